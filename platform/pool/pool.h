#pragma once
// Pools of scene objects: copies of a template are handed out by Spawn and
// parked again by Despawn instead of being destroyed, so busy effects and
// level objects cost no allocation after warm-up.
//
// Parked copies are inactive and live under the pool root, which survives scene
// changes. A spawned copy is parented, given its template's local pose and scale,
// activated (OnEnable), then told OnSpawned; a despawned one is told
// OnDespawned first, then deactivated (OnDisable) and parked.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace eng {

// Components that reset themselves when reused. Found on the copy and its
// children, active or not.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

class PoolManager : public Component {
public:
    // The pools of the current engine, made on first use.
    static PoolManager& Instance();

    // A copy of `original` (a template or a scene object) under `parent`; its
    // local pose is the original's, or, with worldPositionStays, its world pose is.
    GameObject* Spawn(const GameObject* original, Transform* parent = nullptr,
                      bool worldPositionStays = false);
    GameObject* Spawn(const GameObject* original, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);
    template <class T>
    requires std::derived_from<T, Component> T* Spawn(const T* original, Transform* parent = nullptr,
                                                      bool worldPositionStays = false) {
        GameObject* go = original ? Spawn(original->gameObject(), parent, worldPositionStays) : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    requires std::derived_from<T, Component> T* Spawn(const T* original, const Vec3& position,
                                                      const Quat& rotation, Transform* parent = nullptr) {
        GameObject* go = original ? Spawn(original->gameObject(), position, rotation, parent) : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Parks a spawned copy. Despawning a parked copy again does nothing; an object
    // that came from no pool gets a warning and is destroyed.
    void Despawn(GameObject* instance);
    void Despawn(Component* c) { Despawn(c ? c->gameObject() : nullptr); }
    // Every spawned copy (of one original), in spawn order.
    void DespawnAll();
    void DespawnAll(const GameObject* original);

    // Parked copies made ahead of need, without running their callbacks.
    void Prewarm(const GameObject* original, int count);

    bool IsSpawned(const GameObject* instance) const;
    bool IsPooled(const GameObject* instance) const; // spawned or parked
    int SpawnedCount(const GameObject* original) const;
    int ParkedCount(const GameObject* original) const;
    int SpawnedCount() const;

    // Pool-wide signals, after the copy's own hooks. A listener with an owner
    // is skipped (and dropped) once the owner is destroyed.
    using Listener = std::function<void(GameObject* instance, const GameObject* original)>;
    int AddSpawnListener(Listener fn, Handle<Object> owner = {});
    int AddDespawnListener(Listener fn, Handle<Object> owner = {});
    void RemoveListener(int id);

    Transform* parkingRoot() const { return parked_.get() ? parked_->transform() : nullptr; }

    void Awake() override;

private:
    struct Pool {
        Handle<GameObject> original;
        std::vector<Handle<GameObject>> parked;
        std::vector<Handle<GameObject>> spawned; // spawn order
    };
    struct Tracked {
        uint64_t pool = 0;
        Handle<GameObject> object;
        bool spawned = false;
    };
    struct ListenerEntry {
        int id;
        bool onSpawn;
        Listener fn;
        Handle<Object> owner;
        bool hasOwner;
    };

    Pool* FindPool(const GameObject* original);
    const Pool* FindPool(const GameObject* original) const;
    GameObject* TakeCopy(const GameObject* original);
    void Activate(GameObject* go, const GameObject* original);
    void Notify(bool spawn, GameObject* go, const GameObject* original);
    static void Prune(std::vector<Handle<GameObject>>& list);

    Handle<GameObject> parked_;
    std::unordered_map<uint64_t, Pool> pools_;      // by the original's instance id
    std::unordered_map<uint64_t, Tracked> tracked_; // by the copy's instance id
    std::vector<ListenerEntry> listeners_;
    int nextListener_ = 1;
};

} // namespace eng
