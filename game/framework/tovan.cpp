/*
 * Holds the registry of systems by type and starts the systems on Tovan's own object in two
 * passes, WarmUp by priority and then Init in component order.
 */
#include "game/framework/tovan.h"

#include <algorithm>
#include <vector>

namespace game {

std::unordered_map<std::type_index, eng::Handle<eng::Component>>& Tovan::systems() {
    static std::unordered_map<std::type_index, eng::Handle<eng::Component>> map;
    return map;
}

void Tovan::ResetProcessState() {
    systems().clear();
    ResetState();
}

void Tovan::Initialize() {
    struct Entry {
        eng::Handle<eng::Component> component;
        ISystem* system;
        int priority;
    };
    // Handles are kept beside the raw pointers because a WarmUp or Init may destroy a component;
    // each later call checks the handle first.
    std::vector<Entry> found;
    for (const auto& c : gameObject()->components()) {
        if (c->destroyed()) continue;
        if (auto* s = dynamic_cast<ISystem*>(c.get()))
            found.push_back({eng::Handle<eng::Component>(c.get()), s, 0});
    }
    for (auto& e : found)
        e.priority = e.system->GetPriority();

    // Every priority from the highest down to 0 warms up the first system holding it.
    std::vector<int> priorities;
    // A negative priority opts out of WarmUp but not of Init.
    for (const auto& e : found)
        if (e.priority >= 0) priorities.push_back(e.priority);
    std::sort(priorities.begin(), priorities.end(), std::greater<int>());
    // Priorities 5, 0, 5, -1 become 5, 0, so two systems warm up.
    priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
    for (int p : priorities) {
        auto it = std::find_if(found.begin(), found.end(), [p](const Entry& e) { return e.priority == p; });
        if (it->component) it->system->WarmUp();
    }

    // A system already started through GetSystem returns at once from BaseSystem::Init.
    for (auto& e : found)
        if (e.component) e.system->Init();
}

} // namespace game
