#pragma once
// Binds a per-frame service (a routine scheduler, the tween manager) to an
// engine through the engine's hooks (and, when asked, its destroy listener). The hook functions own a shared
// token, so when the engine is destroyed the token goes with its hooks and the service knows not to touch the
// engine again. A service may also hand itself to the token: it then lives exactly as long as the engine's
// hooks (the engine's main scheduler and tween manager live that way).

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace eng::detail {

class EngineLink {
public:
    EngineLink() = default;
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;
    ~EngineLink() { Detach(); }

    // Adds one hook per (phase, order); `run` receives the phase being run, and
    // `destroyed` (when set) every object the engine is about to free.
    void Attach(Engine& engine, const std::vector<std::pair<Phase, int>>& hooks,
                std::function<void(Phase)> run, std::function<void(const Object&)> destroyed = nullptr);
    // Removes the hooks while the engine is alive; safe after the engine died.
    void Detach();
    // The engine, or null once it is gone.
    Engine* engine() const { return token_.expired() ? nullptr : engine_; }
    // The token (and so the engine's hooks) takes ownership of `owner`.
    void GiveOwnership(std::shared_ptr<void> owner);

private:
    struct Token {
        std::function<void(Phase)> run;
        std::function<void(const Object&)> destroyed;
        std::shared_ptr<void> owned; // released last, when the hooks are destroyed
    };
    std::weak_ptr<Token> token_;
    Engine* engine_ = nullptr;
    std::vector<int> hookIds_;
    int destroyListenerId_ = 0;
};

// The engine's own instance of a service type, by engine.
template <class T> std::unordered_map<const Engine*, T*>& MainRegistry() {
    static std::unordered_map<const Engine*, T*> registry;
    return registry;
}

} // namespace eng::detail
