#include "game/config/base_framework_handler.h"

#include "game/config/config_state.h"
#include "game/config/remote_configuration_system.h"
#include "game/levels/level_system.h"

namespace game {

namespace handler_detail {
RemoteConfigurationSystem* FetchRemoteConfig(eng::Handle<RemoteConfigurationSystem>& cache) {
    if (!cache) cache = Tovan::GetSystem<RemoteConfigurationSystem>();
    return cache.get();
}

int CurrentHighestLevelNumber() {
    return Tovan::GetSystem<LevelSystem>()->highestLevelNumber;
}
} // namespace handler_detail

std::unordered_map<std::type_index, std::unique_ptr<eng::Object>>& FrameworkHandlerManager::handlers() {
    static std::unordered_map<std::type_index, std::unique_ptr<eng::Object>> map;
    static const bool registered = (RegisterConfigStateReset(), true);
    (void)registered;
    return map;
}

void FrameworkHandlerManager::Clear() {
    handlers().clear();
}

} // namespace game
