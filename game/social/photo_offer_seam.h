#pragma once
// The level-end photo-offer pop-up, not built yet. It answers through the feed hub's
// Answer and CompletePhotoFlow; without it an offer is declined at once, so the level end
// never waits for a pop-up that cannot appear.

namespace game {

class SocialMediaUIManager;

class IPhotoOffer {
public:
    virtual ~IPhotoOffer() = default;
    // False when no pop-up can be shown.
    virtual bool ShowOfferPopup(SocialMediaUIManager& /*feed*/) { return false; }
};

} // namespace game
