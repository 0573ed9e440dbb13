#pragma once
// Preset haptics, played when the device supports them and the player has not switched
// vibration off (a saved setting).

#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "platform/haptics/haptics.h"

namespace game {

using HapticPreset = eng::HapticPreset;

struct VibrationChangeEvent : Event<VibrationChangeEvent> {
    bool VibrationStatus = false;
};

class VibrationSystem : public BaseSystem<VibrationSystem> {
public:
    // Least game time between two haptics played through TriggerHaptic.
    static constexpr double kHapticInterval = 0.05;

    void SavedFields(SavedFieldVisitor& v) override;
    void SetDefaults() override { isVibrationEnabled = true; }

    bool IsVibrationEnabled() const { return isVibrationEnabled; }
    void SetIsVibrationEnabled(bool enabled) { isVibrationEnabled = enabled; }

    void TriggerHapticIfEnabled(HapticPreset type);
    // As above, at most once per kHapticInterval of game time over all callers.
    void TriggerHaptic(HapticPreset type);
    void TriggerSelection() { TriggerHapticIfEnabled(HapticPreset::Selection); }
    void TriggerSuccess() { TriggerHapticIfEnabled(HapticPreset::Success); }
    void TriggerWarning() { TriggerHapticIfEnabled(HapticPreset::Warning); }
    void TriggerFailure() { TriggerHapticIfEnabled(HapticPreset::Failure); }
    void TriggerLight() { TriggerHapticIfEnabled(HapticPreset::LightImpact); }
    void TriggerMedium() { TriggerHapticIfEnabled(HapticPreset::MediumImpact); }
    void TriggerHeavy() { TriggerHapticIfEnabled(HapticPreset::HeavyImpact); }
    void TriggerSoft() { TriggerHapticIfEnabled(HapticPreset::SoftImpact); }
    bool IsHapticsSupported() const { return eng::Haptics::isSupported(); }
    // Flips the setting, tells VibrationChangeEvent, confirms "on" with a medium tap and
    // returns the new state.
    bool ChangeVibrationStatus();

    // Shared by every caller of TriggerHaptic.
    struct State {
        double lastHapticTime = 0;
    };
    // Game-wide, held by the engine.
    static double& lastHapticTime() { return GameWide<State>().lastHapticTime; }

protected:
    // Reads the device's support once.
    void Initialize() override;

private:
    bool isVibrationEnabled = true;
    bool isSupported = false;
};

// Example: one call per preset, for test buttons.
class VibrationDeneme : public eng::Component {
public:
    ENG_CLONEABLE(VibrationDeneme)
    void Failure();
    void Heavy();
    void Light();
    void Selection();
    void Medium();
    void Success();
    void Warning();

private:
    void Play(HapticPreset preset);
};

} // namespace game
