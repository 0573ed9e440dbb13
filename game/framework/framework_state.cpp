/*
 * Resets the systems first, then the savables and event handlers that such systems can have
 * registered.
 */
#include "game/framework/framework_state.h"

#include "game/framework/event_manager.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"

namespace game {

void ResetFrameworkState() {
    Tovan::ResetProcessState();
    SaveSystem::ResetSavables();
    EventManager::ResetAll();
}

} // namespace game
