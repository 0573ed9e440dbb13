/*
 * Turns haptic presets into rumble strengths and durations, and hands each one played to the live
 * recorders and then to an optional hook. The integer Play checks its range and forwards to the
 * preset overload, which does the work. That overload returns before anything is recorded unless
 * support was switched on, so SetSupported(true) has to come first. Flag, hook and recorder list
 * live in one process-wide state, not per engine.
 */
#include "platform/haptics/haptics.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
struct State {
    bool supported = false;
    Haptics::RumbleHook hook;
    std::vector<HapticsRecorder*> recorders;
};
// Built on first use, so a recorder with static storage can register during start-up; the state
// then outlives it, because its construction finished first.
State& S() {
    static State s;
    return s;
}
} // namespace

const char* HapticPresetName(HapticPreset p) {
    switch (p) {
    case HapticPreset::None:
        return "None";
    case HapticPreset::Selection:
        return "Selection";
    case HapticPreset::Success:
        return "Success";
    case HapticPreset::Warning:
        return "Warning";
    case HapticPreset::Failure:
        return "Failure";
    case HapticPreset::LightImpact:
        return "LightImpact";
    case HapticPreset::MediumImpact:
        return "MediumImpact";
    case HapticPreset::HeavyImpact:
        return "HeavyImpact";
    case HapticPreset::RigidImpact:
        return "RigidImpact";
    case HapticPreset::SoftImpact:
        return "SoftImpact";
    }
    return "?";
}

bool Haptics::isSupported() {
    return S().supported;
}
void Haptics::SetSupported(bool supported) {
    S().supported = supported;
}

RumblePattern Haptics::PatternFor(HapticPreset p) {
    switch (p) {
    case HapticPreset::Selection:
        return {0.25f, 10};
    case HapticPreset::Success:
        return {0.6f, 60};
    case HapticPreset::Warning:
        return {0.7f, 80};
    case HapticPreset::Failure:
        return {0.9f, 120};
    case HapticPreset::LightImpact:
        return {0.3f, 20};
    case HapticPreset::MediumImpact:
        return {0.55f, 30};
    case HapticPreset::HeavyImpact:
        return {0.9f, 40};
    case HapticPreset::RigidImpact:
        return {1.0f, 15};
    case HapticPreset::SoftImpact:
        return {0.4f, 45};
    case HapticPreset::None:
        break;
    }
    // None and out-of-range values get strength 0 for 0 milliseconds.
    return {};
}

void Haptics::Play(HapticPreset preset) {
    if (preset == HapticPreset::None || !S().supported) return;
    // A cast can put other integers in the enum; such a value is dropped here without the warning
    // the integer overload logs.
    if (int(preset) < 0 || int(preset) > int(HapticPreset::SoftImpact)) return;
    // Time is 0 when no engine is running, so presets can be recorded without one.
    HapticsRecorder::Entry e{Engine::HasCurrent() ? Engine::Current().time().time : 0.0, preset};
    for (HapticsRecorder* r : S().recorders)
        r->entries_.push_back(e);
    if (S().hook) {
        RumbleHook hook = S().hook; // the hook may replace itself
        hook(preset, PatternFor(preset));
    }
}

void Haptics::Play(int preset) {
    if (preset < 0 || preset > int(HapticPreset::SoftImpact)) {
        Log::WarningF("Haptics: unknown preset {0}", preset);
        return;
    }
    Play(static_cast<HapticPreset>(preset));
}

void Haptics::SetRumbleHook(RumbleHook hook) {
    S().hook = std::move(hook);
}

void Haptics::Reset() {
    // Recorders stay registered and keep their entries; with support off they just receive nothing
    // more.
    S().supported = false;
    S().hook = nullptr;
}

HapticsRecorder::HapticsRecorder() {
    S().recorders.push_back(this);
}
HapticsRecorder::~HapticsRecorder() {
    auto& r = S().recorders;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::vector<HapticPreset> HapticsRecorder::presets() const {
    std::vector<HapticPreset> out;
    for (auto& e : entries_)
        out.push_back(e.preset);
    return out;
}

int HapticsRecorder::Count(HapticPreset p) const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [p](const Entry& e) { return e.preset == p; }));
}

} // namespace eng
