#include "game/levels/pass_condition_system.h"

#include "game/config/remote_configuration_system.h"

namespace game {

void PassConditionSystem::SetDefaultPassCondition() {
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    const auto& ratios = store->PassConditionValues->PassRatios;
    passCondition = PassCondition{ratios};
    basePassCondition = PassCondition{ratios};
}

} // namespace game
