#pragma once
// The photo feed's hub in the scene, as far as the level end needs it: whether the feed
// is on, and the level-end photo offer. It keeps the offer's two callbacks; the offer
// pop-up (photo_offer_seam.h) answers through Answer and ends the photo flow through
// CompletePhotoFlow. While no pop-up is provided, an offer is declined at once, so the level end never waits
// for a pop-up that cannot appear.

#include <functional>

#include "game/framework/event_manager.h"
#include "platform/core/object.h"

namespace game {

struct SocialMediaLevelEndOfferRequestedEvent;

class SocialMediaUIManager : public eng::Component {
public:
    ENG_CLONEABLE(SocialMediaUIManager)

    // The remote switch is on and the highest level number has reached the start level.
    bool IsSocialMediaActive() const;

    void OnOfferRequested(const SocialMediaLevelEndOfferRequestedEvent& e);
    // The player's answer; each callback runs at most once per offer.
    void Answer(bool accepted);
    // The feed window closed or the camera panel was cancelled.
    void CompletePhotoFlow();
    bool HasPendingOffer() const { return static_cast<bool>(answer_); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::function<void(bool)> answer_;
    std::function<void()> completed_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
