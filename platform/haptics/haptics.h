#pragma once
// Preset haptic patterns. Whether the device supports them is a setting; the
// window back end may install a rumble hook that turns a preset into a
// controller or phone vibration. Recorders capture what played, for tests.

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class HapticPreset {
    None = -1,
    Selection = 0,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact = 8,
};
const char* HapticPresetName(HapticPreset p);

// A rumble for one preset: strength 0..1 for a number of milliseconds.
struct RumblePattern {
    float strength = 0;
    int milliseconds = 0;
};

class Haptics {
public:
    static bool isSupported();
    static void SetSupported(bool supported); // false by default (desktop, tests)

    // Plays a preset when supported; None and unknown values do nothing.
    static void Play(HapticPreset preset);
    // The library's integer form; values outside 0..8 are ignored with a warning.
    static void Play(int preset);

    // The back end's vibration; called for every preset played.
    using RumbleHook = std::function<void(HapticPreset, RumblePattern)>;
    static void SetRumbleHook(RumbleHook hook);
    static RumblePattern PatternFor(HapticPreset preset);

    // Back to unsupported with no hook (tests).
    static void Reset();
};

class HapticsRecorder {
public:
    struct Entry {
        double time = 0; // engine game time
        HapticPreset preset = HapticPreset::None;
    };
    HapticsRecorder();
    ~HapticsRecorder();
    HapticsRecorder(const HapticsRecorder&) = delete;
    HapticsRecorder& operator=(const HapticsRecorder&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<HapticPreset> presets() const;
    int Count(HapticPreset p) const;
    void Clear() { entries_.clear(); }

private:
    friend class Haptics;
    std::vector<Entry> entries_;
};

} // namespace eng
