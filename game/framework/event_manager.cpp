/*
 * Collects one reset function per event type in use, so ResetAll can empty every handler list
 * without knowing the types.
 */
#include "game/framework/event_manager.h"

#include <vector>

namespace game {

namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void detail::RegisterEventReset(void (*reset)()) {
    Resets().push_back(reset);
}

void EventManager::ResetAll() {
    for (auto reset : Resets())
        reset();
}

} // namespace game
