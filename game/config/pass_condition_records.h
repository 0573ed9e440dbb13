#pragma once
// The star thresholds' remote record (the pass conditions of game/levels/pass_condition_system.h).

#include <utility>
#include <vector>

namespace game {

// The JSON object of the remote key "pass_conditon2". Field names are the JSON keys.
struct PassConditionValues {
    std::vector<int> PassRatios;
    bool IsIncramentalActive = false;
    int IncreasePercentage = 0;
    int IncreaseFrequency = 0;
    std::vector<int> MaxPassRatios; // bounds of thresholds 1 and 2; the third is not read

    PassConditionValues() = default;
    PassConditionValues(std::vector<int> passRatios, bool isIncramentalActive, int increasePercentage,
                        int increaseFrequency, std::vector<int> maxPassRatios)
        : PassRatios(std::move(passRatios)), IsIncramentalActive(isIncramentalActive),
          IncreasePercentage(increasePercentage), IncreaseFrequency(increaseFrequency),
          MaxPassRatios(std::move(maxPassRatios)) {}

    // The thresholds index three pass ratios and two maxima; anything else is unusable.
    bool IsWellFormed() const { return PassRatios.size() == 3 && MaxPassRatios.size() >= 2; }

    template <class V> void Fields(V& v) {
        v("PassRatios", PassRatios);
        v("IsIncramentalActive", IsIncramentalActive);
        v("IncreasePercentage", IncreasePercentage);
        v("IncreaseFrequency", IncreaseFrequency);
        v("MaxPassRatios", MaxPassRatios);
    }
};

// The in-level star bar's side: it moves its stars once the level's thresholds are known.

} // namespace game
