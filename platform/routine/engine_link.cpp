#include "platform/routine/engine_link.h"

namespace eng::detail {

void EngineLink::Attach(Engine& engine, const std::vector<std::pair<Phase, int>>& hooks,
                        std::function<void(Phase)> run) {
    Detach();
    auto token = std::make_shared<Token>();
    token->run = std::move(run);
    engine_ = &engine;
    for (auto [phase, order] : hooks) {
        hookIds_.push_back(engine.AddHook(phase, order, [token, phase = phase] {
            if (token->run) token->run(phase);
        }));
    }
    token_ = token;
}

void EngineLink::Detach() {
    auto token = token_.lock();
    if (token) {
        token->run = nullptr; // a hook copy still running must not call back
        for (int id : hookIds_)
            engine_->RemoveHook(id);
    }
    hookIds_.clear();
    token_.reset();
    engine_ = nullptr;
}

void EngineLink::GiveOwnership(std::shared_ptr<void> owner) {
    if (auto token = token_.lock()) token->owned = std::move(owner);
}

} // namespace eng::detail
