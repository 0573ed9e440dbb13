#pragma once
// An unlock effect pool: hears its request event, waits a moment so the lock's own
// animation leads, then spawns one effect from its prefab at the requested place plus an
// offset. Waiting effects stop with the pool's despawn and deinitialisation.

#include "game/framework/event_manager.h"
#include "game/framework/pool_controllers.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"

namespace game {

template <class Fx, class RequestEvent> class DelayedFXPoolController : public BaseInGamePoolController<Fx> {
public:
    static constexpr float kDelay = 0.9f;

    eng::Handle<Fx> effectPrefab;
    eng::Vec3 offset{-0.5f, 0.25f, 0};

    void OnCloned(const eng::CloneMap& map) override { effectPrefab = map.Remap(effectPrefab); }

    void Initialize() override {
        BaseInGamePoolController<Fx>::Initialize();
        handlers_ += EventManager::RegisterHandler(this, &DelayedFXPoolController::OnRequested);
    }
    void DeInitialize() override {
        handlers_.Clear();
        eng::StopAllRoutines(this);
        BaseInGamePoolController<Fx>::DeInitialize();
    }
    // Also stops the effects still waiting to show.
    void DespawnAll() override {
        eng::StopAllRoutines(this);
        BaseInGamePoolController<Fx>::DespawnAll();
    }

private:
    void OnRequested(const RequestEvent& e) {
        if (this->isActiveAndEnabled()) eng::StartRoutine(this, ShowAfterDelay(e.TransformData.position));
    }
    eng::Routine ShowAfterDelay(eng::Vec3 position) {
        co_await eng::WaitSeconds(kDelay);
        const Fx* prefab = effectPrefab.get();
        if (!prefab) co_return;
        if (Fx* fx = this->Spawn(prefab, this->transform(), false))
            fx->transform()->SetPosition(position + offset);
    }

    EventTokens handlers_;
};

} // namespace game
