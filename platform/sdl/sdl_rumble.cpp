/*
 * Keeps one process-wide record of the open rumble device, which OpenRumble fills and the hook
 * reads for each preset. A controller is tried first and a plain haptic device only when no
 * controller rumbles, so at most one of the two handles is set. CloseRumble undoes the steps in
 * reverse order and resets the record, after which OpenRumble can start over.
 */
#include "platform/sdl/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

namespace eng {

namespace {

struct RumbleState {
    bool open = false;
    bool subsystem = false;
    bool supportBefore = false;
    SDL_GameController* pad = nullptr;
    SDL_Haptic* haptic = nullptr;
};

RumbleState& S() {
    static RumbleState s;
    return s;
}

SDL_GameController* OpenPad() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad && SDL_GameControllerHasRumble(pad)) return pad;
        if (pad) SDL_GameControllerClose(pad);
    }
    return nullptr;
}

SDL_Haptic* OpenHaptic() {
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) return h;
        if (h) SDL_HapticClose(h);
    }
    return nullptr;
}

void Rumble(HapticPreset, RumblePattern p) {
    const float strength = std::clamp(p.strength, 0.0f, 1.0f);
    const Uint32 ms = Uint32(std::max(p.milliseconds, 0));
    if (SDL_GameController* pad = S().pad) {
        // Full strength maps to 65535 for both motors; 0.5 gives 32767.
        const auto level = Uint16(strength * 0xffff);
        SDL_GameControllerRumble(pad, level, level, ms);
    } else if (SDL_Haptic* h = S().haptic) {
        SDL_HapticRumblePlay(h, strength, ms);
    }
}

} // namespace

bool OpenRumble() {
    RumbleState& s = S();
    // A repeated call must stop here: saving the support flag again would store the forced true
    // and lose the value CloseRumble has to restore.
    if (s.open) return s.pad || s.haptic;
    // Set before any step can fail, so CloseRumble still restores the support flag after an early
    // return.
    s.open = true;
    s.supportBefore = Haptics::isSupported();
    Haptics::SetSupported(true);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        Log::InfoF("Haptics are recorded only: no controller support ({0})", SDL_GetError());
        return false;
    }
    s.subsystem = true;
    s.pad = OpenPad();
    if (!s.pad) s.haptic = OpenHaptic();
    if (!s.pad && !s.haptic) {
        Log::Info("Haptics are recorded only: no device offers rumble");
        return false;
    }
    Haptics::SetRumbleHook(Rumble);
    return true;
}

void CloseRumble() {
    RumbleState& s = S();
    if (!s.open) return;
    // The hook goes first, because Rumble reads handles that are about to be closed.
    Haptics::SetRumbleHook(nullptr);
    if (s.pad) SDL_GameControllerClose(s.pad);
    if (s.haptic) SDL_HapticClose(s.haptic);
    if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    Haptics::SetSupported(s.supportBefore);
    s = RumbleState{};
}

} // namespace eng
