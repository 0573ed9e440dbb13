#pragma once
// Whether the seasonal event mode runs. The mode itself belongs to the meta features;
// the level system reads the flag to pick the event's level list and number. The flag is
// game-wide, held by the engine.

#include "game/framework/game_wide.h"

namespace game {

struct Features {
    // Set by the seasonal event while its mode runs (HalloweenEntered / HalloweenExited).
    static bool& IsInHalloween() { return GameWide<Features>().isInHalloween_; }

    bool isInHalloween_ = false;
};

} // namespace game
