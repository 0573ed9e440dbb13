#pragma once
// The new-room-setup offer after a won level, not built yet. It answers whether it took
// the road on; without it the next level loads.

namespace game {

// The room setups the level offer asks about.
enum class OfferPopupType { Makeup1 = 0, Makeup2 = 1, Bathroom1 = 2, Bathroom2 = 3, Closet = 4 };

class ILevelOffers {
public:
    virtual ~ILevelOffers() = default;
    virtual bool ShowLevelOffer(OfferPopupType /*type*/) { return false; }
};

} // namespace game
