/*
 * Hands out reusable copies of an original object and takes them back instead of destroying them.
 * Spawn takes a parked copy or instantiates one, places it, and only then activates it, runs its
 * IPoolable hooks and tells the spawn listeners. Despawn runs the hooks and listeners first, then
 * deactivates the copy and parks it for the next Spawn. The per-original pools and the per-copy
 * tracking table are both keyed by instance id and must agree on which copies are out. Hooks and
 * listeners may destroy what is being worked on, so handles are checked again after such calls.
 */
#include "platform/pool/pool.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace eng {

namespace {

Handle<PoolManager> g_instance;

// Unparenting keeps an object in its old scene, and parked copies live in the
// persistent one; a parentless spawn belongs to the active scene, so route it
// through a short-lived object there.
void MoveToActiveSceneRoot(GameObject* go) {
    Engine& engine = go->engine();
    // A root object already in the active scene needs no move, which spares creating and
    // destroying an anchor.
    if (!go->transform()->parent() && go->scene() == engine.activeScene()) return;
    GameObject* anchor = engine.CreateGameObject("[PoolAnchor]");
    go->transform()->SetParent(anchor->transform(), false);
    go->transform()->SetParent(nullptr, false);
    engine.DestroyImmediate(anchor);
}

} // namespace

PoolManager& PoolManager::Instance() {
    Engine& engine = Engine::Current();
    PoolManager* pm = g_instance.get();
    // The handle reads null once the manager is destroyed, and the engine comparison rejects a
    // manager left from another engine, so either case builds a new one.
    if (!pm || &pm->gameObject()->engine() != &engine) {
        GameObject* go = engine.CreateGameObject("[Pools]");
        engine.DontDestroyOnLoad(go);
        pm = go->AddComponent<PoolManager>();
        g_instance.Reset(pm);
    }
    return *pm;
}

void PoolManager::Awake() {
    // Parked copies sit under an inactive child, so a fresh copy made there is
    // not awoken before it is first handed out.
    GameObject* parked = gameObject()->engine().CreateGameObject("Parked", transform());
    parked->SetActive(false);
    parked_.Reset(parked);
}

PoolManager::Pool* PoolManager::FindPool(const GameObject* original) {
    auto it = pools_.find(original->InstanceId());
    return it == pools_.end() ? nullptr : &it->second;
}

const PoolManager::Pool* PoolManager::FindPool(const GameObject* original) const {
    auto it = pools_.find(original->InstanceId());
    return it == pools_.end() ? nullptr : &it->second;
}

void PoolManager::Prune(std::vector<Handle<GameObject>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<GameObject>& h) { return !h; }),
               list.end());
}

// The returned copy is inactive and in neither the parked nor the spawned list; the caller must
// put it in one, as Activate and Prewarm do.
GameObject* PoolManager::TakeCopy(const GameObject* original) {
    Pool& pool = pools_[original->InstanceId()];
    if (!pool.original) pool.original.Reset(const_cast<GameObject*>(original));
    // Copies destroyed behind the pool's back (with a scene, say) are skipped.
    while (!pool.parked.empty()) {
        GameObject* go = pool.parked.back().get();
        pool.parked.pop_back();
        // An object whose destruction is pending still has a live handle, so the handle test alone
        // would hand out a dying copy.
        if (go && !go->destroyRequested()) return go;
    }
    if (!parked_) Awake(); // the parking child was destroyed: make another
    GameObject* go = gameObject()->engine().Instantiate(original, parked_->transform(), false);
    if (!go) return nullptr;
    // Being under the inactive parent is not enough: with its own flag still on, the copy would
    // wake as soon as Spawn reparents it, before its pose is set.
    go->SetActive(false);
    Tracked& t = tracked_[go->InstanceId()];
    t.pool = original->InstanceId();
    t.object.Reset(go);
    // Keep the bookkeeping of dead copies from growing without bound.
    if (tracked_.size() > 256 && tracked_.size() % 256 == 0)
        for (auto it = tracked_.begin(); it != tracked_.end();)
            it = it->second.object ? std::next(it) : tracked_.erase(it);
    return go;
}

void PoolManager::Activate(GameObject* go, const GameObject* original) {
    Handle<GameObject> alive(go);
    Tracked& t = tracked_[go->InstanceId()];
    // Marked and listed before activation, so code run by SetActive or OnSpawned already sees the
    // copy as spawned and can despawn it.
    t.spawned = true;
    pools_[t.pool].spawned.push_back(alive);
    go->SetActive(true);
    if (!alive) return;
    for (IPoolable* p : go->GetComponentsInChildren<IPoolable>(true)) {
        p->OnSpawned();
        if (!alive) return;
    }
    Notify(true, go, original);
}

GameObject* PoolManager::Spawn(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Warning("PoolManager.Spawn: no original given");
        return nullptr;
    }
    GameObject* go = TakeCopy(original);
    if (!go) return nullptr;
    Transform* t = go->transform();
    const Transform* src = original->transform();
    // The original's local pose, under the parent or (worldPositionStays) in the world.
    if (parent)
        t->SetParent(parent, false);
    else
        MoveToActiveSceneRoot(go);
    // Scale, position and rotation are written on every spawn because a reused copy still carries
    // the values its last use left.
    t->SetLocalScale(src->localScale());
    if (parent && worldPositionStays) {
        Vec3 ps = parent->lossyScale();
        // Dividing by the parent's scale cancels it: an original scale of 1 under a parent scaled
        // by 2 gives a local 0.5, so 1 in the world. An axis where the parent's scale is almost
        // zero keeps the original's value instead of dividing.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        const Vec3& s = src->localScale();
        t->SetLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
        t->SetPositionAndRotation(src->localPosition(), src->localRotation());
    } else {
        t->SetLocalPosition(src->localPosition());
        t->SetLocalRotation(src->localRotation());
    }
    Activate(go, original);
    return go;
}

GameObject* PoolManager::Spawn(const GameObject* original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    if (!original) {
        Log::Warning("PoolManager.Spawn: no original given");
        return nullptr;
    }
    GameObject* go = TakeCopy(original);
    if (!go) return nullptr;
    Transform* t = go->transform();
    if (parent)
        t->SetParent(parent, false);
    else
        MoveToActiveSceneRoot(go);
    t->SetLocalScale(original->transform()->localScale());
    // Position and rotation are world values even with a parent, while the scale set above is
    // local and so is multiplied by the parent's.
    t->SetPositionAndRotation(position, rotation);
    Activate(go, original);
    return go;
}

void PoolManager::Despawn(GameObject* go) {
    if (!go) return;
    auto it = tracked_.find(go->InstanceId());
    if (it == tracked_.end() || !it->second.object) {
        Log::Warning(
            Format("PoolManager.Despawn: '{0}' did not come from a pool; destroying it", go->name()));
        go->engine().Destroy(go);
        return;
    }
    if (!it->second.spawned) return; // already parked
    // Cleared before the hooks run, so a nested Despawn of the same copy from OnDespawned returns
    // early instead of parking it twice.
    it->second.spawned = false;
    uint64_t poolId = it->second.pool;
    Pool& pool = pools_[poolId];
    auto& sp = pool.spawned;
    auto pos = std::find(sp.begin(), sp.end(), go);
    if (pos != sp.end()) sp.erase(pos);

    // The copy is still active and in its place while hooks and listeners run; it is switched off
    // and moved only afterwards.
    Handle<GameObject> alive(go);
    for (IPoolable* p : go->GetComponentsInChildren<IPoolable>(true)) {
        p->OnDespawned();
        if (!alive) return;
    }
    Notify(false, go, pool.original.get());
    if (!alive) return;
    // A hook may have spawned it again: then it stays out.
    auto again = tracked_.find(go->InstanceId());
    if (again == tracked_.end() || again->second.spawned) return;
    go->SetActive(false);
    if (!parked_) Awake();
    go->transform()->SetParent(parked_->transform(), false);
    pools_[poolId].parked.push_back(alive);
}

void PoolManager::DespawnAll() {
    // Works on a snapshot, since Despawn edits the spawned lists and hooks may spawn more; copies
    // spawned meanwhile stay out. Handles let the loop pass over copies that a hook destroyed
    // before their turn.
    std::vector<Handle<GameObject>> all;
    for (auto& [id, pool] : pools_) {
        Prune(pool.spawned);
        all.insert(all.end(), pool.spawned.begin(), pool.spawned.end());
    }
    // Spawn order across pools: instance ids grow with creation, not with spawning,
    // so keep each pool's order and go pool by pool.
    for (auto& h : all)
        if (GameObject* go = h.get()) Despawn(go);
    for (auto it = tracked_.begin(); it != tracked_.end();)
        it = it->second.object ? std::next(it) : tracked_.erase(it);
}

void PoolManager::DespawnAll(const GameObject* original) {
    if (!original) return;
    // A lookup that does not insert, so asking for an original never pooled leaves no empty pool
    // behind.
    Pool* pool = FindPool(original);
    if (!pool) return;
    std::vector<Handle<GameObject>> list = pool->spawned; // Despawn edits the pool's list
    for (auto& h : list)
        if (GameObject* go = h.get()) Despawn(go);
}

void PoolManager::Prewarm(const GameObject* original, int count) {
    if (!original) return;
    // All copies are taken before any is parked, otherwise TakeCopy would return the one just
    // parked. Parked copies count towards the total: with 2 parked, a count of 5 makes 3 new ones
    // and ends with 5 parked.
    std::vector<GameObject*> made;
    for (int i = 0; i < count; ++i)
        if (GameObject* go = TakeCopy(original)) made.push_back(go);
    Pool& pool = pools_[original->InstanceId()];
    for (GameObject* go : made)
        pool.parked.push_back(Handle<GameObject>(go));
}

bool PoolManager::IsSpawned(const GameObject* go) const {
    if (!go) return false;
    auto it = tracked_.find(go->InstanceId());
    // The entry of a destroyed copy can linger until a sweep, so its handle is tested as well as
    // the flag.
    return it != tracked_.end() && it->second.object && it->second.spawned;
}

bool PoolManager::IsPooled(const GameObject* go) const {
    if (!go) return false;
    auto it = tracked_.find(go->InstanceId());
    return it != tracked_.end() && it->second.object;
}

int PoolManager::SpawnedCount(const GameObject* original) const {
    const Pool* pool = original ? FindPool(original) : nullptr;
    if (!pool) return 0;
    // Destroyed copies stay listed until pruned, so only live handles count: 3 spawned and 1
    // destroyed with its scene gives 2.
    return int(std::count_if(pool->spawned.begin(), pool->spawned.end(), [](auto& h) { return bool(h); }));
}

int PoolManager::ParkedCount(const GameObject* original) const {
    const Pool* pool = original ? FindPool(original) : nullptr;
    if (!pool) return 0;
    return int(std::count_if(pool->parked.begin(), pool->parked.end(), [](auto& h) { return bool(h); }));
}

int PoolManager::SpawnedCount() const {
    int n = 0;
    for (auto& [id, pool] : pools_)
        n += int(std::count_if(pool.spawned.begin(), pool.spawned.end(), [](auto& h) { return bool(h); }));
    return n;
}

int PoolManager::AddSpawnListener(Listener fn, Handle<Object> owner) {
    // Remembered at registration, because later an empty owner handle could mean either no owner
    // or a destroyed one, and only the second drops the listener.
    bool hasOwner = bool(owner);
    listeners_.push_back({nextListener_, true, std::move(fn), owner, hasOwner});
    return nextListener_++;
}

int PoolManager::AddDespawnListener(Listener fn, Handle<Object> owner) {
    bool hasOwner = bool(owner);
    listeners_.push_back({nextListener_, false, std::move(fn), owner, hasOwner});
    return nextListener_++;
}

void PoolManager::RemoveListener(int id) {
    // Blanks the function rather than erasing the entry, so a Notify walking by index does not
    // have entries shift under it. The end of a completed Notify erases blanked entries.
    for (auto& l : listeners_)
        if (l.id == id) l.fn = nullptr;
}

// The size is read again on each turn, so a listener of the same kind added during the walk is
// called in that same pass.
void PoolManager::Notify(bool spawn, GameObject* go, const GameObject* original) {
    Handle<PoolManager> self(this);
    Handle<GameObject> alive(go);
    // Listeners may add or remove listeners: walk by index, copy before calling.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        ListenerEntry& l = listeners_[i];
        if (!l.fn || l.onSpawn != spawn) continue;
        if (l.hasOwner && !l.owner) {
            l.fn = nullptr;
            continue;
        }
        Listener fn = l.fn;
        fn(go, original);
        // Once the manager itself is gone even listeners_ may not be touched, so this leaves
        // without the cleanup below.
        if (!self || !alive) return;
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return !l.fn; }),
                     listeners_.end());
}

} // namespace eng
