/*
 * Backs the handler templates with the code that needs the full system types, and keeps the
 * handler map in game-wide storage, where GetHandler fills it on demand and Clear empties it.
 */
#include "game/publishing/base_framework_handler.h"

#include "game/config/remote_configuration_system.h"
#include "game/framework/game_wide.h"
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

namespace {
// Held by the engine: a fresh engine makes its handlers anew.
struct Handlers {
    std::unordered_map<std::type_index, std::unique_ptr<eng::Object>> map;
};
} // namespace

std::unordered_map<std::type_index, std::unique_ptr<eng::Object>>& FrameworkHandlerManager::handlers() {
    return GameWide<Handlers>().map;
}

void FrameworkHandlerManager::Clear() {
    // Destroys the handlers, so a pointer got earlier from GetHandler must not be used after this.
    handlers().clear();
}

} // namespace game
