#pragma once
// The synthesis behind soundgen: every clip of the game computed from fixed seeds, and its
// WAV bytes (mono, 16-bit, 22050 Hz). Header-only so the tests can compare the kept clips
// with what the tool writes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

inline int Frames(double seconds) {
    return int(std::lround(seconds * kRate));
}

// A small deterministic noise source (xorshift), values in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    double Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return double(s_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t s_;
};

// Quick rise, then an exponential fall with time constant `tau`.
inline double Envelope(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A tone whose frequency glides exponentially from f0 to f1 over `glide` seconds, with
// harmonics given as (multiple, level) pairs, added into `out` from `start` seconds on.
inline void AddTone(Samples& out, double start, double length, double f0, double f1, double glide,
                    double attack, double tau, double level,
                    const std::vector<std::pair<double, double>>& harmonics = {{1, 1}}) {
    double phase = 0;
    const int first = Frames(start);
    const int n = Frames(length);
    for (int i = 0; i < n && first + i < int(out.size()); ++i) {
        const double t = double(i) / kRate;
        const double k = glide > 0 ? std::min(t / glide, 1.0) : 1.0;
        const double f = f0 * std::pow(f1 / f0, k);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        for (auto [mult, amp] : harmonics)
            v += amp * std::sin(phase * mult);
        out[size_t(first + i)] += level * Envelope(t, attack, tau) * v;
    }
}

// Noise through a one-pole low-pass (cutoff may move) and an optional high-pass.
inline void AddNoise(Samples& out, double start, double length, uint32_t seed, double attack, double tau,
                     double level, const std::function<double(double)>& lowCut, double highCut = 0) {
    Noise noise(seed);
    double lp = 0, hpIn = 0, hpOut = 0;
    const int first = Frames(start);
    const int n = Frames(length);
    for (int i = 0; i < n && first + i < int(out.size()); ++i) {
        const double t = double(i) / kRate;
        const double a = 1 - std::exp(-2 * kPi * lowCut(t) / kRate);
        lp += a * (noise.Next() - lp);
        double v = lp;
        if (highCut > 0) {
            const double r = std::exp(-2 * kPi * highCut / kRate);
            hpOut = r * (hpOut + v - hpIn);
            hpIn = v;
            v = hpOut;
        }
        out[size_t(first + i)] += level * Envelope(t, attack, tau) * v;
    }
}

// Short fades at both ends so no clip starts or stops with a click, then the peak to `peak`.
inline void Finish(Samples& s, double peak, double fadeSeconds = 0.004) {
    const int fade = std::min(Frames(fadeSeconds), int(s.size()) / 2);
    for (int i = 0; i < fade; ++i) {
        const double g = double(i) / fade;
        s[size_t(i)] *= g;
        s[s.size() - 1 - size_t(i)] *= g;
    }
    double max = 0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    if (max > 0)
        for (double& v : s)
            v *= peak / max;
}

inline Samples ButtonClick() {
    Samples s(size_t(Frames(0.06)));
    AddTone(s, 0, 0.06, 1500, 900, 0.02, 0.001, 0.012, 1.0);
    AddNoise(
        s, 0, 0.006, 11, 0.0005, 0.002, 0.5, [](double) { return 6000.0; }, 2000);
    Finish(s, 0.8);
    return s;
}

inline Samples Toggle(bool on) {
    Samples s(size_t(Frames(0.17)));
    const double a = on ? 660 : 990, b = on ? 990 : 660;
    const std::vector<std::pair<double, double>> soft = {{1, 1}, {2, 0.25}};
    AddTone(s, 0, 0.08, a, a, 0, 0.002, 0.03, 1.0, soft);
    AddTone(s, 0.075, 0.095, b, b, 0, 0.002, 0.035, 1.0, soft);
    Finish(s, 0.75);
    return s;
}

inline Samples CurrencyUpdate() {
    Samples s(size_t(Frames(0.36)));
    const std::vector<std::pair<double, double>> bell = {{1, 1}, {3, 0.3}, {4.2, 0.1}};
    AddTone(s, 0, 0.08, 1975.5, 1975.5, 0, 0.001, 0.03, 0.8, bell);
    AddTone(s, 0.07, 0.29, 2637, 2637, 0, 0.001, 0.09, 1.0, bell);
    Finish(s, 0.7);
    return s;
}

inline Samples FridgeOpen() {
    Samples s(size_t(Frames(0.45)));
    // The seal lets go with a soft pop, then air rushes in.
    AddTone(s, 0, 0.12, 140, 60, 0.08, 0.002, 0.025, 1.0);
    AddNoise(
        s, 0.02, 0.43, 5, 0.12, 0.09, 1.4, [](double t) { return 400 + 2600 * std::min(t / 0.25, 1.0); },
        150);
    Finish(s, 0.8, 0.01);
    return s;
}

inline Samples FridgeClose() {
    Samples s(size_t(Frames(0.36)));
    AddTone(s, 0, 0.36, 95, 42, 0.12, 0.002, 0.06, 1.0, {{1, 1}, {2, 0.2}});
    AddNoise(s, 0, 0.1, 7, 0.001, 0.018, 0.8, [](double) { return 900.0; });
    // A light rattle of the bottles in the door.
    AddTone(s, 0.05, 0.1, 1800, 1700, 0.1, 0.001, 0.02, 0.12);
    Finish(s, 0.85, 0.01);
    return s;
}

inline Samples BoxOpen() {
    Samples s(size_t(Frames(0.3)));
    AddNoise(
        s, 0, 0.3, 13, 0.1, 0.07, 1.0, [](double t) { return 1500 + 2500 * std::min(t / 0.2, 1.0); }, 900);
    AddTone(s, 0, 0.3, 300, 520, 0.22, 0.05, 0.08, 0.35, {{1, 1}, {2, 0.3}});
    Finish(s, 0.7, 0.008);
    return s;
}

inline Samples BoxClosed() {
    Samples s(size_t(Frames(0.22)));
    AddTone(s, 0, 0.22, 230, 160, 0.05, 0.001, 0.035, 1.0, {{1, 1}, {2.7, 0.2}});
    AddNoise(
        s, 0, 0.03, 17, 0.0005, 0.005, 0.7, [](double) { return 5000.0; }, 800);
    Finish(s, 0.8, 0.006);
    return s;
}

inline Samples ObjectDespawn() {
    Samples s(size_t(Frames(0.15)));
    AddTone(s, 0, 0.15, 380, 760, 0.05, 0.003, 0.035, 1.0, {{1, 1}, {2, 0.15}});
    Finish(s, 0.8);
    return s;
}

inline Samples PhotoShot() {
    Samples s(size_t(Frames(0.3)));
    for (double at : {0.0, 0.11}) {
        AddNoise(
            s, at, 0.08, 19 + uint32_t(at * 100), 0.0005, 0.012, 1.0, [](double) { return 7000.0; }, 1200);
        AddTone(s, at, 0.05, 520, 380, 0.02, 0.001, 0.01, 0.4);
    }
    Finish(s, 0.75);
    return s;
}

inline Samples IceBoxClick() {
    Samples s(size_t(Frames(0.26)));
    AddTone(s, 0, 0.26, 2100, 2100, 0, 0.001, 0.06, 1.0);
    AddTone(s, 0, 0.2, 3170, 3170, 0, 0.001, 0.04, 0.6);
    AddTone(s, 0, 0.12, 4630, 4630, 0, 0.001, 0.025, 0.4);
    AddNoise(
        s, 0, 0.02, 23, 0.0005, 0.004, 0.5, [](double) { return 8000.0; }, 3000);
    Finish(s, 0.7);
    return s;
}

// A light 16-step loop; note tails that run past the end wrap to the start, so the loop
// joins without a seam.
inline Samples BackgroundMusic() {
    constexpr double kStep = 0.2;
    constexpr int kSteps = 16;
    const int length = Frames(kStep * kSteps);
    auto midi = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    // Pentatonic tune around C5; 0 is a rest.
    const int melody[kSteps] = {72, 0, 76, 79, 81, 0, 79, 76, 74, 0, 76, 72, 69, 0, 72, 74};
    const int bass[kSteps / 4] = {48, 45, 41, 43};

    Samples wide(size_t(length) * 2);
    for (int i = 0; i < kSteps; ++i)
        if (melody[i])
            AddTone(wide, i * kStep, 0.6, midi(melody[i]), midi(melody[i]), 0, 0.008, 0.14, 0.5,
                    {{1, 1}, {2, 0.3}, {3, 0.12}});
    for (int i = 0; i < kSteps / 4; ++i) {
        AddTone(wide, i * 4 * kStep, 0.9, midi(bass[i]), midi(bass[i]), 0, 0.01, 0.25, 0.45,
                {{1, 1}, {2, 0.2}});
        AddTone(wide, (i * 4 + 2) * kStep, 0.5, midi(bass[i] + 7), midi(bass[i] + 7), 0, 0.01, 0.12, 0.25);
    }
    // Soft off-beat hats.
    for (int i = 1; i < kSteps; i += 2)
        AddNoise(
            wide, i * kStep, 0.05, 31 + uint32_t(i), 0.001, 0.01, 0.12, [](double) { return 9000.0; }, 5000);

    Samples s(static_cast<size_t>(length));
    for (size_t i = 0; i < wide.size(); ++i)
        s[i % s.size()] += wide[i];
    double max = 0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    for (double& v : s)
        v *= 0.6 / max;
    return s;
}

inline std::string Wav(const Samples& s) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(s.size() * 2);
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (double v : s)
        u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return out;
}

// The same header and samples within a few steps of each other: another maths library may
// round the synthesis a little differently.
inline bool SameClip(const std::string& a, const std::string& b) {
    constexpr size_t kHeader = 44;
    if (a.size() != b.size() || a.compare(0, kHeader, b, 0, kHeader) != 0) return false;
    for (size_t i = kHeader; i + 1 < a.size(); i += 2) {
        auto sample = [i](const std::string& s) {
            return int(int16_t(uint16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8)));
        };
        if (std::abs(sample(a) - sample(b)) > 3) return false;
    }
    return true;
}

struct Clip {
    const char* name;
    Samples (*make)();
};

inline const Clip kClips[] = {
    {"ButtonClick", ButtonClick},
    {"ToggleButtonEnabled", [] { return Toggle(true); }},
    {"ToggleButtonDisabled", [] { return Toggle(false); }},
    {"CurrencyUpdate", CurrencyUpdate},
    {"FridgeOpen", FridgeOpen},
    {"FridgeClose", FridgeClose},
    {"BoxOpen", BoxOpen},
    {"BoxClosed", BoxClosed},
    {"ObjectDespawn", ObjectDespawn},
    {"PhotoShot", PhotoShot},
    {"IceBoxClick", IceBoxClick},
    {"BackgroundMusic", BackgroundMusic},
};

} // namespace soundgen
