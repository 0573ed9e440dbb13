#pragma once
// Whether the seasonal event mode runs. The mode itself belongs to the meta features;
// the level system reads the flag to pick the event's level list and number.

namespace game {

struct Features {
    // Set by the seasonal event while its mode runs (HalloweenEntered / HalloweenExited).
    static inline bool IsInHalloween = false;
};

} // namespace game
