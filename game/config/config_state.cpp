/*
 * Drops the remote configuration's process-wide state in one call, and registers that call with
 * the framework so both are cleared together.
 */
#include "game/config/config_state.h"

#include "game/config/base_framework_handler.h"
#include "game/config/config_vars.h"
#include "game/economy/iap_system.h"
#include "game/framework/framework_state.h"

namespace game {

void ResetConfigState() {
    ConfigVars::ResetInstance();
    FrameworkHandlerManager::Clear();
    IAPSystem::IsNoAds = false;
}

void RegisterConfigStateReset() {
    AddFrameworkStateReset(&ResetConfigState);
}

} // namespace game
