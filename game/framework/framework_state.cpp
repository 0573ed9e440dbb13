#include "game/framework/framework_state.h"

#include <algorithm>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"

namespace game {

namespace {
std::vector<void (*)()>& ExtraResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void AddFrameworkStateReset(void (*reset)()) {
    auto& resets = ExtraResets();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetFrameworkState() {
    for (auto reset : ExtraResets())
        reset();
    Tovan::ResetProcessState();
    SaveSystem::ResetSavables();
    EventManager::ResetAll();
}

} // namespace game
