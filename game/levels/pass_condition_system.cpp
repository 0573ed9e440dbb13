/*
 * Keeps two copies of the star thresholds, the base ones and the ones in force, and raises the
 * latter as the player's highest level grows. A level load recomputes them from the remote record
 * and then tells the star bar to move its stars. Readers and the recomputation both fill unset
 * thresholds from the record first.
 */
#include "game/levels/pass_condition_system.h"

#include <cstdint>

#include "game/config/remote_configuration_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "game/levels/level_events.h"

namespace game {

namespace {

// Low bound first, then the high one, so a maximum below 0 cannot invert the range.
int ClampPercent(int64_t value, int max) {
    if (value < 0) return 0;
    if (value > max) return max;
    return int(value);
}

} // namespace

void PassConditionSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &PassConditionSystem::OnLevelLoaded);
}

void PassConditionSystem::DeInitialize() {
    handlers_.Clear();
}

void PassConditionSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::PassCondition::IsDefaultPassConditionSet, isDefaultPassConditionSet);
}

const PassConditionValues& PassConditionSystem::currentPassConditionValues() const {
    return *Tovan::GetSystem<RemoteConfigurationSystem>()->PassConditionValues;
}

void PassConditionSystem::SetDefaultPassCondition() {
    const auto& ratios = currentPassConditionValues().PassRatios;
    passCondition = PassCondition{ratios};
    basePassCondition = PassCondition{ratios};
}

void PassConditionSystem::EnsureThresholds() {
    // Fewer than three entries in either copy counts as unset, and both are then replaced together
    // so they stay in step.
    if (basePassCondition.PassConditions.size() < 3 || passCondition.PassConditions.size() < 3)
        SetDefaultPassCondition();
}

int PassConditionSystem::Threshold(int star) {
    EnsureThresholds();
    const auto& t = passCondition.PassConditions;
    // A record with too few ratios can leave the list short even now; a missing star then needs
    // 100 percent.
    if (star < 0 || star >= int(t.size())) return 100;
    return t[size_t(star)];
}

void PassConditionSystem::UpdateThresholds(int highestLevelNumber) {
    EnsureThresholds();
    const PassConditionValues& values = currentPassConditionValues();
    auto& now = passCondition.PassConditions;
    const auto& base = basePassCondition.PassConditions;
    // Writing the base values back undoes growth from an earlier level load when the switch has
    // since gone off.
    if (!values.IsIncramentalActive || values.MaxPassRatios.size() < 2) {
        now[0] = base[0];
        now[1] = base[1];
        return;
    }
    const int frequency = values.IncreaseFrequency;
    // Whole steps only, always counted from the base so repeated loads do not add up. With
    // frequency 10 and percentage 5, level 25 gives 24 / 10 = 2 steps and a rise of 10: a base of
    // 60 becomes 70, or 65 under a maximum of 65. Frequency 0 means no growth.
    const int64_t steps = frequency == 0 ? 0 : (int64_t(highestLevelNumber) - 1) / frequency;
    const int64_t rise = steps * values.IncreasePercentage;
    now[0] = ClampPercent(base[0] + rise, values.MaxPassRatios[0]);
    now[1] = ClampPercent(base[1] + rise, values.MaxPassRatios[1]);
}

void PassConditionSystem::OnLevelLoaded(const LevelLoadedEvent& e) {
    UpdateThresholds(e.HighestLevelNumber);
    // Searched until found: the bar may come with a later scene.
    if (!_inGameStarPanel)
        _inGameStarPanel.Reset(eng::Engine::Current().FindObjectOfType<StarThresholdListener>());
    if (StarThresholdListener* bar = _inGameStarPanel.get()) bar->UpdateStarsPositions();
}

} // namespace game
