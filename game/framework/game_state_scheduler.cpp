/*
 * Hangs a routine scheduler on an object of the current engine and finds it again through a cached
 * handle. Get and Start both go through Holder, which creates the object when needed; the
 * scheduler itself is made on first use.
 */
#include "game/framework/game_state_scheduler.h"

#include <memory>

#include "platform/core/engine.h"

namespace game {

namespace {

class SchedulerHolder : public eng::Component {
public:
    eng::RoutineScheduler& scheduler() {
        if (!scheduler_) scheduler_ = std::make_unique<eng::RoutineScheduler>(gameObject()->engine());
        return *scheduler_;
    }

protected:
    // The engine is still whole while its objects are destroyed, so the hooks come off cleanly.
    void OnDestroy() override { scheduler_.reset(); }

private:
    std::unique_ptr<eng::RoutineScheduler> scheduler_;
};

eng::Handle<SchedulerHolder>& Cached() {
    static eng::Handle<SchedulerHolder> holder;
    return holder;
}

SchedulerHolder& Holder() {
    auto& cached = Cached();
    eng::Engine& engine = eng::Engine::Current();
    // The cache outlives a single engine, so a holder counts only if its object belongs to the
    // current one; otherwise a new holder replaces it.
    if (!cached || &cached->gameObject()->engine() != &engine) {
        eng::GameObject* go = engine.CreateGameObject("SeparateRoutineScheduler");
        engine.DontDestroyOnLoad(go);
        cached.Reset(go->AddComponent<SchedulerHolder>());
    }
    return *cached;
}

} // namespace

eng::RoutineScheduler& SeparateRoutineScheduler::Get() {
    return Holder().scheduler();
}

eng::RoutineHandle SeparateRoutineScheduler::Start(eng::Routine routine) {
    SchedulerHolder& holder = Holder();
    return holder.scheduler().Start(&holder, std::move(routine));
}

} // namespace game
