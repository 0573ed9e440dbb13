#pragma once
// Pools of the level's scene objects. Each controller spawns through the engine's
// object pools and keeps what it spawned; while enabled it is registered, by its
// concrete type, with GamePlayPoolSystem, whose DespawnAll the level unload calls so
// that every pooled object of the level is parked before the next level is built.

#include <algorithm>
#include <typeindex>
#include <vector>

#include "game/framework/extensions.h"
#include "game/framework/tovan.h"
#include "platform/pool/pool.h"
#include "platform/render/particle_system.h"

namespace game {

class IDespawnablePoolController {
public:
    virtual ~IDespawnablePoolController() = default;
    virtual void DespawnAll() = 0;
};

// One controller per concrete type at a time. Controllers are components: an entry
// reads as gone once its controller is destroyed.
class GamePlayPoolSystem : public BaseSystem<GamePlayPoolSystem> {
public:
    // A type that already has a live controller keeps it; the newcomer is not registered.
    void AddToPool(IDespawnablePoolController* poolManagerInstance);
    // Only the registered controller itself can remove its type's entry.
    void RemoveFromPool(IDespawnablePoolController* poolManagerInstance);
    template <class T> T* GetPoolManager() {
        for (auto& e : entries_)
            if (e.type == std::type_index(typeid(T))) return dynamic_cast<T*>(e.controller.get());
        return nullptr;
    }
    // Every registered controller's DespawnAll, in registration order.
    void DespawnAll();
    size_t registeredCount();

private:
    struct Entry {
        std::type_index type;
        eng::Handle<IDespawnablePoolController> controller;
    };
    void Prune();
    std::vector<Entry> entries_;
};

template <class T> class BaseInGamePoolController : public eng::Component, public IDespawnablePoolController {
    static_assert(std::is_base_of_v<eng::Component, T>);

public:
    BaseInGamePoolController() = default;
    // A copy starts with nothing spawned.
    BaseInGamePoolController(const BaseInGamePoolController& o) : eng::Component(o) {}

    virtual void Initialize() { Tovan::GetSystem<GamePlayPoolSystem>()->AddToPool(this); }
    virtual void DeInitialize() {
        // Never makes the registry while the scene is torn down.
        if (auto* registry = Tovan::FindRegistered<GamePlayPoolSystem>()) registry->RemoveFromPool(this);
    }

    virtual T* Spawn(const T* prefab, eng::Transform* parent, bool worldPositionStays) {
        T* spawned = eng::PoolManager::Instance().Spawn(prefab, parent, worldPositionStays);
        if (spawned) spawnedObjects.emplace_back(spawned);
        return spawned;
    }
    virtual T* Spawn(const T* prefab, const eng::Vec3& position, const eng::Quat& rotation) {
        T* spawned = eng::PoolManager::Instance().Spawn(prefab, position, rotation);
        if (spawned) spawnedObjects.emplace_back(spawned);
        return spawned;
    }
    // Only what this controller spawned, once.
    virtual void Despawn(T* instance) {
        if (!instance) return;
        auto it = std::find_if(spawnedObjects.begin(), spawnedObjects.end(),
                               [instance](const eng::Handle<T>& h) { return h.get() == instance; });
        if (it == spawnedObjects.end()) return;
        spawnedObjects.erase(it);
        eng::PoolManager::Instance().Despawn(instance);
    }
    void DespawnAll() override { ListExtentions::DespawnCachedList(spawnedObjects); }

    const std::vector<eng::Handle<T>>& SpawnedObjects() const { return spawnedObjects; }

protected:
    void OnEnable() override { Initialize(); }
    void OnDisable() override { DeInitialize(); }

    std::vector<eng::Handle<T>> spawnedObjects;
};

class WinFXPoolController : public BaseInGamePoolController<eng::ParticleSystem> {
public:
    ENG_CLONEABLE(WinFXPoolController)
    void OnCloned(const eng::CloneMap& map) override { winFXPrefab = map.Remap(winFXPrefab); }

    eng::ParticleSystem* SetWinFx(const eng::Vec3& position, const eng::Quat& rotation) {
        return winFXPrefab ? Spawn(winFXPrefab.get(), position, rotation) : nullptr;
    }

    eng::Handle<eng::ParticleSystem> winFXPrefab;
};

} // namespace game
