#pragma once
// Star thresholds of a level, in whole percent of its counted cells: the first makes the
// level winnable, the third wins it. The base values come from the remote record
// "pass_conditon2"; with its incremental switch on, thresholds 1 and 2 grow with the
// highest level number and are recomputed at every level load.

#include <vector>

#include "game/config/pass_condition_records.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/core/handle.h"

namespace game {

struct LevelLoadedEvent;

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

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
