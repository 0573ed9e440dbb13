#pragma once
// State that belongs to one engine instance (input queues, collider lists,
// screen settings) without the engine knowing about it. The state is created
// on first use and lives exactly as long as that engine: a hook owns it, so
// it goes when the engine's hooks go, after every object has been destroyed.

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace eng {

namespace detail {
template <class T> struct EngineLocalSlot {
    Engine* engine;
    std::weak_ptr<T> state;
};
template <class T> std::vector<EngineLocalSlot<T>>& EngineLocalSlots() {
    static std::vector<EngineLocalSlot<T>> slots;
    // An expired slot means its engine is gone; a new engine may reuse the address.
    std::erase_if(slots, [](const EngineLocalSlot<T>& s) { return s.state.expired(); });
    return slots;
}
} // namespace detail

// The engine's T, or null when none was made yet. Never adds hooks, so it is
// safe to call from inside any hook.
template <class T> T* FindEngineLocal(Engine& engine) {
    for (auto& s : detail::EngineLocalSlots<T>())
        if (s.engine == &engine) return s.state.lock().get();
    return nullptr;
}

// The engine's T, made (T(Engine&)) on first use.
template <class T> T& EngineLocal(Engine& engine) {
    if (T* p = FindEngineLocal<T>(engine)) return *p;
    auto p = std::make_shared<T>(engine);
    engine.AddHook(Phase::EndOfFrame, INT_MAX, [p] {});
    detail::EngineLocalSlots<T>().push_back({&engine, p});
    return *p;
}

} // namespace eng
