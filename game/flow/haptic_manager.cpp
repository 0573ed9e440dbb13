/*
 * Subscribes to placement and no-ads events while the component is enabled and answers each with a
 * vibration of fitting strength. The handlers share one vibration system, fetched on first use
 * through System.
 */
#include "game/flow/haptic_manager.h"

namespace game {

void HapticManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &HapticManager::OnObjectPlaced);
    handlers_ += EventManager::RegisterHandler(this, &HapticManager::OnObjectNotPlaceable);
    handlers_ += EventManager::RegisterHandler(this, &HapticManager::OnNoAdsNoThanks);
    handlers_ += EventManager::RegisterHandler(this, &HapticManager::OnNoAdsBuy);
}

void HapticManager::OnDisable() {
    handlers_.Clear();
}

VibrationSystem* HapticManager::System() {
    // The lookup repeats until a system is found, so the result can still be null and each handler
    // checks it.
    if (!vibrationSystem_) vibrationSystem_ = Tovan::GetSystem<VibrationSystem>();
    return vibrationSystem_.get();
}

void HapticManager::OnObjectPlaced(const ObjectPlaceHapticEvent&) {
    if (VibrationSystem* s = System()) s->TriggerMedium();
}

void HapticManager::OnObjectNotPlaceable(const ObjectNonPlacableHpaticEvent&) {
    const float now = float(gameObject()->engine().time().time);
    // A dropped event does not move the stamp, so a steady stream still pulses: after a failure at
    // 10.0 s, one at 10.2 is dropped and one at 10.4 is felt.
    if (now - lastFailHapticTime <= kFailHapticInterval) return;
    if (VibrationSystem* s = System()) s->TriggerFailure();
    lastFailHapticTime = now;
}

void HapticManager::OnNoAdsNoThanks(const NoAdsPopUpNoThanksButtonClickedEvent&) {
    if (VibrationSystem* s = System()) s->TriggerLight();
}

void HapticManager::OnNoAdsBuy(const NoAdsPopUpBuyButtonClickEvent&) {
    if (VibrationSystem* s = System()) s->TriggerSuccess();
}

} // namespace game
