#pragma once
// Star thresholds of a level, in whole percent of its counted cells. This is the start of
// the pass-condition system: the base thresholds taken from the remote record. The
// per-level growth and the star bar come with the levels' own work.

#include <vector>

#include "game/framework/tovan.h"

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

struct PassCondition {
    std::vector<int> PassConditions;
};

class PassConditionSystem : public BaseSystem<PassConditionSystem> {
public:
    // Both the thresholds in force and the base thresholds become copies of the record's PassRatios.
    void SetDefaultPassCondition();

    // Stars 1, 2, 3; empty until the remote record was applied.
    const std::vector<int>& PassConditions() const { return passCondition.PassConditions; }
    const std::vector<int>& BasePassConditions() const { return basePassCondition.PassConditions; }

private:
    PassCondition passCondition;
    PassCondition basePassCondition;
};

} // namespace game
