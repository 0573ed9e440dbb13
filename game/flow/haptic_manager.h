#pragma once
// Turns the placement's and the no-ads offer's events into haptics. Wrong fits are
// throttled: a drag over many cells that do not fit gives at most one failure per 0.3 s.

#include "game/economy/economy_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/vibration_system.h"
#include "game/placement/placement_events.h"

namespace game {

class HapticManager : public eng::Component {
public:
    ENG_CLONEABLE(HapticManager)

    static constexpr float kFailHapticInterval = 0.3f;

    // Game time of the last failure haptic.
    float lastFailHapticTime = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnObjectPlaced(const ObjectPlaceHapticEvent& e);
    void OnObjectNotPlaceable(const ObjectNonPlacableHpaticEvent& e);
    void OnNoAdsNoThanks(const NoAdsPopUpNoThanksButtonClickedEvent& e);
    void OnNoAdsBuy(const NoAdsPopUpBuyButtonClickEvent& e);
    VibrationSystem* System();

    eng::Handle<VibrationSystem> vibrationSystem_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
