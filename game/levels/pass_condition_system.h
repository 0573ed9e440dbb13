#pragma once
// Star thresholds of a level, in whole percent of its counted cells: the first makes the
// level winnable, the third wins it. The base values come from the remote record
// "pass_conditon2"; with its incremental switch on, thresholds 1 and 2 grow with the
// highest level number and are recomputed at every level load.

#include <vector>

#include "game/framework/tovan.h"
#include "platform/core/handle.h"

namespace game {

struct LevelLoadedEvent;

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
class StarThresholdListener {
public:
    virtual ~StarThresholdListener() = default;
    virtual void UpdateStarsPositions() = 0;
};

struct PassCondition {
    std::vector<int> PassConditions;
};

class PassConditionSystem : public BaseSystem<PassConditionSystem> {
public:
    // Both the thresholds in force and the base thresholds become copies of the record's PassRatios.
    void SetDefaultPassCondition();

    // Stars 1, 2, 3; empty until the remote record was applied or a level loaded.
    const std::vector<int>& PassConditions() const { return passCondition.PassConditions; }
    const std::vector<int>& BasePassConditions() const { return basePassCondition.PassConditions; }
    // Threshold of star 0, 1 or 2 in percent; taken from the record in force while none is set.
    int Threshold(int star);

    // The record in force and its fields, read at every use.
    const PassConditionValues& currentPassConditionValues() const;
    bool isPassIncramentalActive() const { return currentPassConditionValues().IsIncramentalActive; }
    int passConditionIncreasePercentage() const { return currentPassConditionValues().IncreasePercentage; }
    int passConditionIncreaseFrequency() const { return currentPassConditionValues().IncreaseFrequency; }
    const std::vector<int>& maxPassRatios() const { return currentPassConditionValues().MaxPassRatios; }

    // Thresholds 1 and 2 for the highest level number; the third stays the base value. Then
    // the star bar in the scene, when there is one, moves its stars.
    void UpdateThresholds(int highestLevelNumber);
    void OnLevelLoaded(const LevelLoadedEvent& e);

    void SavedFields(SavedFieldVisitor& v) override;

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    // A start whose remote text was the literal null never ran SetDefaultPassCondition.
    void EnsureThresholds();

    PassCondition passCondition;
    PassCondition basePassCondition;
    bool isDefaultPassConditionSet = false; // saved; nothing reads it
    eng::Handle<StarThresholdListener> _inGameStarPanel;
};

} // namespace game
