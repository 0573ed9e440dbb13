/*
 * Plays preset haptics behind two gates: the device's support, read once at initialization, and
 * the player's saved setting. TriggerHapticIfEnabled applies both, and the settings toggle, the
 * throttled path and VibrationDeneme's buttons all go through it. TriggerHaptic adds a minimum
 * gap, measured from one time shared by its callers.
 */
#include "game/framework/vibration_system.h"

#include "game/framework/save_system.h"

namespace game {


void VibrationSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Vibration::IsVibrationEnabled, isVibrationEnabled);
}

void VibrationSystem::Initialize() {
    isSupported = eng::Haptics::isSupported();
    // Game time starts again with each run; a time kept from an earlier one would mute
    // every throttled haptic until this run caught up with it.
    lastHapticTime() = 0;
}

void VibrationSystem::TriggerHapticIfEnabled(HapticPreset type) {
    if (isSupported && isVibrationEnabled) eng::Haptics::Play(type);
}

void VibrationSystem::TriggerHaptic(HapticPreset type) {
    if (!isVibrationEnabled) return;
    const double now = gameObject()->engine().time().time;
    // The shared time moves only when the gap has passed, so a burst of calls cannot keep pushing
    // the next haptic back: calls at 1.00, 1.03 and 1.06 play the first and the third.
    if (now - lastHapticTime() > kHapticInterval) {
        TriggerHapticIfEnabled(type);
        lastHapticTime() = now;
    }
}

bool VibrationSystem::ChangeVibrationStatus() {
    isVibrationEnabled = !isVibrationEnabled;
    EventManager::Send(VibrationChangeEvent::Create(isVibrationEnabled));
    // Comes after the flip, so switching vibration off stays silent.
    TriggerHapticIfEnabled(HapticPreset::MediumImpact);
    return isVibrationEnabled;
}

void VibrationDeneme::Play(HapticPreset preset) {
    if (VibrationSystem* system = Tovan::GetSystem<VibrationSystem>()) system->TriggerHapticIfEnabled(preset);
}
void VibrationDeneme::Failure() {
    Play(HapticPreset::Failure);
}
void VibrationDeneme::Heavy() {
    Play(HapticPreset::HeavyImpact);
}
void VibrationDeneme::Light() {
    Play(HapticPreset::LightImpact);
}
void VibrationDeneme::Selection() {
    Play(HapticPreset::Selection);
}
void VibrationDeneme::Medium() {
    Play(HapticPreset::MediumImpact);
}
void VibrationDeneme::Success() {
    Play(HapticPreset::Success);
}
void VibrationDeneme::Warning() {
    Play(HapticPreset::Warning);
}

} // namespace game
