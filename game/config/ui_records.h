#pragma once
// Remote records and start-up events of the windows and the HUD.

#include "game/framework/event_manager.h"

namespace game {

// The level-segment bar. Field names are the JSON keys; a missing key reads as false or 0.
struct LevelSegmentValues {
    bool IsActive = false;
    int NumberOfUnitLevels = 0;

    LevelSegmentValues() = default;
    LevelSegmentValues(bool isActive, int numberOfUnitLevels)
        : IsActive(isActive), NumberOfUnitLevels(numberOfUnitLevels) {}

    template <class V> void Fields(V& v) {
        v("IsActive", IsActive);
        v("NumberOfUnitLevels", NumberOfUnitLevels);
    }
};

// Start-up progress for the boot loading bar, in percent.
struct SetGameOpenLoadingPercentageEvent : Event<SetGameOpenLoadingPercentageEvent> {
    int Percentage = 0;
};

} // namespace game
