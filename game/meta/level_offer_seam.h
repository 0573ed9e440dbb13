#pragma once
// The new-room-setup offer after a won level (RewardedLevelOffer provides it). It answers
// whether it took the road on; without it the next level loads.

#include <string_view>
#include <utility>

#include "platform/json/json.h"

namespace game {

// The room setups the level offer asks about.
enum class OfferPopupType { Makeup1 = 0, Makeup2 = 1, Bathroom1 = 2, Bathroom2 = 3, Closet = 4 };

class ILevelOffers {
public:
    virtual ~ILevelOffers() = default;
    virtual bool ShowLevelOffer(OfferPopupType /*type*/) { return false; }
};

} // namespace game

template <> struct eng::JsonEnumNames<game::OfferPopupType> {
    using E = game::OfferPopupType;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Makeup1, "Makeup1"},     {E::Makeup2, "Makeup2"}, {E::Bathroom1, "Bathroom1"},
        {E::Bathroom2, "Bathroom2"}, {E::Closet, "Closet"},
    };
};
