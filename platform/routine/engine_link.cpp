/*
 * Connects a service's callbacks to an engine through a shared token that the hook functions own.
 * Attach fills the token and registers the hooks; Detach empties it and removes them. The link
 * keeps only a weak reference, which expires when the hooks go.
 */
#include "platform/routine/engine_link.h"

namespace eng::detail {

void EngineLink::Attach(Engine& engine, const std::vector<std::pair<Phase, int>>& hooks,
                        std::function<void(Phase)> run, std::function<void(const Object&)> destroyed) {
    Detach();
    auto token = std::make_shared<Token>();
    token->run = std::move(run);
    token->destroyed = std::move(destroyed);
    engine_ = &engine;
    for (auto [phase, order] : hooks) {
        hookIds_.push_back(engine.AddHook(phase, order, [token, phase = phase] {
            if (token->run) token->run(phase);
        }));
    }
    if (token->destroyed) {
        // Weak: the hooks alone keep the token, so a dying engine never calls a dead service.
        std::weak_ptr<Token> weak = token;
        destroyListenerId_ = engine.AddDestroyListener([weak](const Object& o) {
            if (auto t = weak.lock(); t && t->destroyed) t->destroyed(o);
        });
    }
    token_ = token;
}

void EngineLink::Detach() {
    // Once the hooks have released the token this lock fails, and engine_ may dangle, so only the
    // fields below are reset.
    auto token = token_.lock();
    if (token) {
        token->run = nullptr; // a hook copy still running must not call back
        token->destroyed = nullptr;
        for (int id : hookIds_)
            engine_->RemoveHook(id);
        if (destroyListenerId_) engine_->RemoveDestroyListener(destroyListenerId_);
    }
    destroyListenerId_ = 0;
    hookIds_.clear();
    token_.reset();
    engine_ = nullptr;
}

// This makes no ownership cycle, because the link inside the owner refers back to the token
// weakly.
void EngineLink::GiveOwnership(std::shared_ptr<void> owner) {
    if (auto token = token_.lock()) token->owned = std::move(owner);
}

} // namespace eng::detail
