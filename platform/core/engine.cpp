/*
 * Builds, wakes, updates and frees the objects of a running game and keeps the scenes they live
 * in. objects_ owns the GameObjects; scenes, frame lists and queues refer to them by plain pointer
 * or Handle. A component goes through ActivateComponent (Awake, OnEnable) and then FlushStarts
 * (Start), which puts it on the lists Tick walks; DeactivateComponent takes it off again. Deferred
 * destroys and asynchronous scene work are queued and carried out at the end of Tick. Callbacks
 * can call back into the engine, so many loops walk by index, over a copy, or through handles that
 * are checked again.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
// While true, OnComponentAttached and PropagateActive do nothing, so Instantiate can build, rewire
// and place a copy before any Awake runs. Whoever sets it saves the old value and puts that back,
// because the two Instantiate overloads nest.
bool g_activationSuspended = false;
}  // namespace

Engine::Engine() {
    if (g_current) Log::Error("A second engine was created; the newest one is now current");
    g_current = this;
    active_ = NewScene("Main");
    persistent_ = NewScene("DontDestroyOnLoad");
    persistent_->persistent_ = true;
    templates_ = NewScene("__templates");
    templates_->isTemplateStore_ = true;
}

Engine::~Engine() {
    // Raised first, so a callback that calls Tick during teardown gets an immediate return.
    quitting_ = true;
    // Live scenes first (with callbacks), then templates (never awoken).
    for (auto& s : scenes_) {
        if (s.get() == templates_) continue;
        while (!s->roots_.empty()) DestroyNow(s->roots_.back());
    }
    while (!templates_->roots_.empty()) DestroyNow(templates_->roots_.back());
    objects_.clear();
    // An older engine that goes away after a newer one was created must leave the newer one
    // current.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("No engine is running");
        // The return type is a reference, so there is nothing to hand back here. Code that may run
        // without an engine asks HasCurrent first.
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

Scene* Engine::NewScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    // The index is the number of records held at creation: the constructor's three scenes get 0, 1
    // and 2. It is not renumbered when other records are erased.
    s->buildIndex_ = int(scenes_.size());
    // The scene lives on the heap, so this pointer stays valid when scenes_ grows and moves its
    // owners.
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

// ---------------------------------------------------------------- frame loop

int Engine::AddHook(Phase phase, int order, std::function<void()> fn) {
    auto& list = hooks_[phase];
    int id = nextHookId_++;
    // upper_bound places a new hook after those of equal order, so equal orders run in the order
    // they were added. With orders 0, 10, 10, a new 10 goes to index 3 and a new 5 to index 1.
    auto it = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& x) { return o < x.order; });
    list.insert(it, Hook{id, order, std::move(fn)});
    return id;
}

// Empties the function but leaves the entry, so indices don't shift under a RunHooks walk in
// progress. An unknown id changes nothing.
void Engine::RemoveHook(int id) {
    for (auto& [phase, list] : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;  // compacted on the next run
}

void Engine::RunHooks(Phase p) {
    auto it = hooks_.find(p);
    if (it == hooks_.end()) return;
    // Map nodes stay put, so this reference survives a hook that adds the first hook of another
    // phase.
    auto& list = it->second;
    // Hooks may add or remove hooks: walk by index, copy each function before calling it.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) continue;
        // The copy keeps the running function alive if it removes itself or if the vector
        // reallocates during the call.
        auto fn = list[i].fn;
        fn();
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }), list.end());
}

// The position is kept in frameCursor_, not in a local, so ListFrameCallbacks can move it when it
// inserts at or before the running entry. A component listed behind the cursor waits for the next
// run; one listed ahead of it is still reached in this one.
template <class F> void Engine::RunFrameList(int kind, F&& f) {
    auto& list = frameLists_[kind];
    // By index: callbacks may list components (before or after this one) or unlist them.
    for (frameCursor_[kind] = 0; frameCursor_[kind] < list.size(); ++frameCursor_[kind]) {
        Component* c = list[frameCursor_[kind]].component;
        // A component waiting for a deferred destroy is still listed, so both flags are tested
        // here to silence it at once. Only its own object's flag is read, not those of ancestors.
        if (c && c->started_ && c->enabledCalled_ && !c->destroyRequested_ && !c->gameObject_->destroyRequested_) f(c);
    }
    // SIZE_MAX means the list isn't running, so inserts leave the cursor alone.
    frameCursor_[kind] = SIZE_MAX;
}

// Bit k of frameCallbacks_ stands for list k: a value of 5 (binary 101) puts the component on
// lists 0 and 2. A frameSlot_ of 0 or more means it is already listed, which makes repeated calls
// harmless.
void Engine::ListFrameCallbacks(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (!(c->frameCallbacks_ & (1 << k)) || c->frameSlot_[k] >= 0) continue;
        auto& list = frameLists_[k];
        // Newly woken components have the highest order so far and usually end up here, with no
        // search. Dead entries keep their order, so the comparison with the last one still holds.
        if (list.empty() || list.back().order < c->awakeOrder_) {
            c->frameSlot_[k] = int(list.size());
            list.push_back({c->awakeOrder_, c});
            continue;
        }
        // Finds the first entry whose order isn't lower. With orders 3, 5 (left empty) and 8, a
        // returning 5 refills index 1, while a 6 is inserted at index 2 and moves 8 to index 3.
        auto it = std::lower_bound(list.begin(), list.end(), c->awakeOrder_,
                                   [](const FrameEntry& e, uint64_t order) { return e.order < order; });
        const size_t at = size_t(it - list.begin());
        if (it != list.end() && it->order == c->awakeOrder_ && !it->component) {
            // Its own old place, kept since it left.
            it->component = c;
            c->frameSlot_[k] = int(at);
            --deadFrameEntries_[k];
            continue;
        }
        list.insert(it, {c->awakeOrder_, c});
        // UnlistFrameCallbacks finds entries by frameSlot_, so whatever the insert moved needs its
        // new index.
        for (size_t i = at; i < list.size(); ++i)
            if (list[i].component) list[i].component->frameSlot_[k] = int(i);
        // The running entry has moved one place up as well. With the cursor at 4 and an insert at
        // 4, it now sits at 5; without this step the walk would call it a second time.
        if (frameCursor_[k] != SIZE_MAX && at <= frameCursor_[k]) ++frameCursor_[k];
    }
}

// Blanks the entries instead of erasing them, so no other slot changes and a running walk keeps
// its place. Does nothing for a component that is on no list.
void Engine::UnlistFrameCallbacks(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (c->frameSlot_[k] < 0) continue;
        frameLists_[k][size_t(c->frameSlot_[k])].component = nullptr;
        c->frameSlot_[k] = -1;
        ++deadFrameEntries_[k];
    }
}

// Renumbers slots, so it must not run while a frame list is being walked; Tick calls it after the
// last one.
void Engine::CompactFrameLists() {
    for (int k = 0; k < 3; ++k) {
        auto& list = frameLists_[k];
        // Compacts only with more than 64 dead entries that also make up over a quarter of the
        // list. 100 dead of 300 qualifies (400 > 300); 100 of 500 waits (400 <= 500).
        if (deadFrameEntries_[k] <= 64 || deadFrameEntries_[k] * 4 <= list.size()) continue;
        std::erase_if(list, [](const FrameEntry& e) { return !e.component; });
        for (size_t i = 0; i < list.size(); ++i)
            list[i].component->frameSlot_[k] = int(i);
        deadFrameEntries_[k] = 0;
    }
}

// Takes the queue in batches: a Start that enables new components refills startQueue_, and the
// outer loop runs their Starts in the same flush.
void Engine::FlushStarts() {
    while (!startQueue_.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(startQueue_);
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the checks, so a component that was disabled before its Start is
            // dropped here and can be queued again by ActivateComponent when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || c->destroyRequested_) continue;
            // Set before the call, so a component that is switched off and on inside its own Start
            // isn't queued for a second one.
            c->started_ = true;
            c->Start();
            // Start may have destroyed or disabled the component, so the handle is tested before c
            // is touched again.
            if (h && c->enabledCalled_ && !c->destroyRequested_) ListFrameCallbacks(c);
        }
    }
}

void Engine::Tick(float dt) {
    if (quitting_) return;
    // Written as a negated comparison so that NaN becomes 0 too, not just negative values.
    if (!(dt >= 0)) dt = 0;
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;

    RunHooks(Phase::EarlyUpdate);

    // The cap limits how many steps a long frame can cause. From an empty accumulator, a 1-second
    // frame at the default settings adds 0.3333, which gives 16 steps of 0.02 and carries about
    // 0.0133 over to the next frame.
    fixedAccumulator_ += std::min(t.deltaTime, t.maximumDeltaTime);
    // deltaTime holds the step length during fixed steps, so the frame's own value is kept here
    // and put back before Update.
    const float frameDelta = t.deltaTime;
    // A tiny tolerance keeps 0.02-second frames from drifting a step behind.
    while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        // Flushed in every step, so a component enabled during one step gets its Start before its
        // first FixedUpdate in the next.
        FlushStarts();
        RunFrameList(0, [](Component* c) { c->FixedUpdate(); });
        RunHooks(Phase::FixedUpdate);
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = false;
    }
    t.deltaTime = frameDelta;

    FlushStarts();
    RunFrameList(1, [](Component* c) { c->Update(); });
    RunHooks(Phase::Update);

    // Components enabled during Update or its hooks get their Start now and can take part in this
    // frame's LateUpdate.
    FlushStarts();
    RunFrameList(2, [](Component* c) { c->LateUpdate(); });
    RunHooks(Phase::LateUpdate);

    RunHooks(Phase::Render);
    RunHooks(Phase::EndOfFrame);

    // Runs before the scene work, so objects destroyed during the frame are gone when a scene
    // builder runs. A Destroy requested by the scene work itself waits for the end of the next
    // Tick.
    ProcessDestroys();
    ProcessSceneOps();

    CompactFrameLists();
    // Same thresholds as for the frame lists. The survivors keep their order, and registryIndex_
    // is rewritten because Unregister uses it to find the entry.
    if (deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size()) {
        std::vector<Component*> live;
        live.reserve(behaviours_.size() - deadBehaviours_);
        for (Component* c : behaviours_)
            if (c) {
                c->registryIndex_ = int(live.size());
                live.push_back(c);
            }
        behaviours_.swap(live);
        deadBehaviours_ = 0;
    }
}

// A Quit in the middle of a frame lets that frame finish; no further one begins.
void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !quitting_; ++i) Tick(dt);
}

void Engine::RunSeconds(double seconds, float dt) {
    if (dt <= 0) return;
    // Rounds to the nearest whole number of frames: 1 second at 0.3 is 3.33, so 3 frames run; at
    // 0.6 it is 1.67, so 2 run.
    int frames = int(seconds / dt + 0.5);
    RunFrames(frames, dt);
}

// The flag is set before the callbacks, so they read the new value from paused(). Tick doesn't
// look at it: frames go on for as long as the caller runs them.
void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && c->enabledCalled_ && !c->destroyRequested_) c->OnApplicationPause(paused);
    }
}

// Tells the enabled components and then stops further ticks. Nothing is freed here; the objects
// last until the engine is destroyed.
void Engine::Quit() {
    if (quitting_) return;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (c && c->enabledCalled_) c->OnApplicationQuit();
    }
    quitting_ = true;
}

// ---------------------------------------------------------------- lifecycle

void Engine::Register(Component* c) {
    if (c->registryIndex_ >= 0) return;
    // Taken just before Awake and used to sort the frame lists. The counter only goes up, so no
    // two components share a number, and one added during another's Awake comes after it.
    c->awakeOrder_ = nextAwakeOrder_++;
    c->registryIndex_ = int(behaviours_.size());
    behaviours_.push_back(c);
}

void Engine::Unregister(Component* c) {
    UnlistFrameCallbacks(c);
    // Transforms end here: ActivateComponent returns before registering them, yet DestroyNow
    // passes them in with the other components.
    if (c->registryIndex_ < 0) return;
    // Left as null so the registryIndex_ of the others stays right until Tick compacts the vector.
    behaviours_[size_t(c->registryIndex_)] = nullptr;
    c->registryIndex_ = -1;
    ++deadBehaviours_;
}

void Engine::OnComponentAttached(Component* c) {
    if (g_activationSuspended) return;
    if (c->gameObject_->activeInHierarchy()) ActivateComponent(c);
}

// Brings a component as far as its state allows: Awake once, OnEnable on each switch from off to
// on, and a queued Start the first time. The flags make repeated calls harmless, so callers
// needn't know what has already run.
void Engine::ActivateComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyRequested_ || !go->activeInHierarchy()) return;
    bool isTransform = c == go->transform_;
    if (!c->awoken_) {
        // Set before Awake runs, so an activation triggered from inside it can't call Awake again.
        c->awoken_ = true;
        // A transform only gets its flags set: no callbacks, no registration and no place in the
        // frame lists.
        if (isTransform) {
            c->enabledCalled_ = true;
            return;
        }
        Register(c);
        c->Awake();
        // Awake may have requested a destroy or switched the object off. OnEnable is then left for
        // a later activation.
        if (c->destroyRequested_ || !go->activeInHierarchy()) return;
    }
    if (isTransform) return;
    // A component disabled on an active object has had its Awake by now but gets no OnEnable until
    // it is enabled.
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_ && c->enabledCalled_) {
            c->startQueued_ = true;
            startQueue_.emplace_back(c);
        }
        // A component that has already started goes straight back on its lists. A new one is
        // listed by FlushStarts, after its Start.
        if (c->started_ && c->enabledCalled_ && !c->destroyRequested_) ListFrameCallbacks(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (c == c->gameObject_->transform_) return;
    if (c->enabledCalled_) {
        // The flag and the list entries go before OnDisable, so a nested call from the callback
        // finds nothing left to do and OnDisable runs once. A Start still waiting in the queue is
        // skipped by FlushStarts while the flag is off.
        c->enabledCalled_ = false;
        UnlistFrameCallbacks(c);
        c->OnDisable();
    }
}

// Handles an object's own components first, then its children. Each child works out its active
// state afresh, so one that is switched off itself stays off under an active parent.
void Engine::PropagateActive(GameObject* g) {
    if (g_activationSuspended) return;
    bool active = g->activeInHierarchy();
    // Copy: callbacks may add components or children.
    std::vector<Handle<Component>> comps;
    comps.reserve(g->components_.size());
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c) continue;
        if (active) ActivateComponent(c);
        else DeactivateComponent(c);
    }
    std::vector<Handle<GameObject>> kids;
    for (Transform* ch : g->transform_->children_) kids.emplace_back(ch->gameObject());
    for (auto& k : kids)
        if (GameObject* kg = k.get()) PropagateActive(kg);
}

// ---------------------------------------------------------------- objects

void Engine::SetRoot(GameObject* go, Scene* scene) {
    if (!scene) scene = active_;
    go->scene_ = scene;
    scene->roots_.push_back(go);
}

void Engine::RemoveRoot(GameObject* go) {
    Scene* s = go->scene_;
    if (!s) return;
    auto& r = s->roots_;
    // Keeps the order of the remaining roots, which is the order Walk visits them in.
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
    go->scene_ = nullptr;
}

// objects_ becomes the owner. An object with a parent goes into the parent's child list, one
// without becomes a root of the active scene.
GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> up(new GameObject(*this, name));
    GameObject* go = up.get();
    objects_[go] = std::move(up);
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    } else {
        SetRoot(go, active_);
    }
    // Only the transform is woken here; components added later come through OnComponentAttached.
    // This also runs while activation is suspended, which has no visible effect because a
    // transform gets no callbacks.
    if (go->activeInHierarchy()) ActivateComponent(go->transform_);
    return go;
}

// Unlike CreateGameObject, it activates nothing, not even the transform.
GameObject* Engine::CreateTemplate(const std::string& name) {
    std::unique_ptr<GameObject> up(new GameObject(*this, name));
    GameObject* go = up.get();
    objects_[go] = std::move(up);
    SetRoot(go, templates_);
    return go;
}

// Copies one object and recurses into its children, recording each original and its copy in the
// map for OnCloned. Activation has to be suspended by the caller, or components would wake as they
// are attached, before their references are rewired.
GameObject* Engine::CloneTree(const GameObject* src, Transform* parent, CloneMap& map) {
    GameObject* go = CreateGameObject(src->name_, parent);
    if (!parent) {
        RemoveRoot(go);
        SetRoot(go, active_);
    }
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    map.Add(src, go);
    // The transform may be a subclass: copy it whole, then restore the links.
    if (auto t = src->transform_->CloneComponent()) {
        auto* nt = dynamic_cast<Transform*>(t.release());
        std::unique_ptr<Transform> owned(nt);
        go->SwapTransform(std::move(owned));
    }
    go->transform_->CopyPoseFrom(*src->transform_);
    // Must come after the swap above, or the map would lead to the transform that was replaced.
    map.Add(src->transform_, go->transform_);
    // Starts at 1 because index 0 holds the transform, which is already copied.
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* c = src->components_[i].get();
        if (c->destroyRequested_) continue;
        auto copy = c->CloneComponent();
        if (!copy) {
            Log::ErrorF("Component '{0}' on '{1}' can't be copied; the copy goes without it",
                        ShortTypeName(typeid(*c)), src->name_);
            continue;
        }
        Component* raw = copy.get();
        go->Attach(std::move(copy));
        map.Add(c, raw);
    }
    for (Transform* ch : src->transform_->children_) CloneTree(ch->gameObject(), go->transform_, map);
    return go;
}

GameObject* Engine::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    CloneMap map;
    bool was = g_activationSuspended;
    g_activationSuspended = true;
    // Copied without the parent, which is attached further down. An object can therefore be copied
    // into its own subtree without the walk running into the new copy.
    GameObject* root = CloneTree(original, nullptr, map);
    // References inside the copied tree point at the copies.
    std::vector<Component*> copies;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) copies.push_back(c.get());
        for (Transform* ch : g->transform_->children_) stack.push_back(ch->gameObject());
    }
    // Waits until the whole tree exists, since a component may refer to an object that is copied
    // later than itself.
    for (Component* c : copies) c->OnCloned(map);
    if (parent) {
        if (worldPositionStays) {
            root->transform_->SetParent(parent, true);
        } else {
            // The copy keeps the original's local pose under the new parent: the values are read
            // before SetParent and written back after it. Writing the fields directly bypasses the
            // setters, hence the MarkDirty at the end.
            Vec3 lp = root->transform_->localPosition_;
            Quat lr = root->transform_->localRotation_;
            Vec3 ls = root->transform_->localScale_;
            root->transform_->SetParent(parent, false);
            root->transform_->localPosition_ = lp;
            root->transform_->localRotation_ = lr;
            root->transform_->localScale_ = ls;
            root->transform_->dirty_ = false;
            root->transform_->MarkDirty();
        }
    }
    // When called from the overload with a position, this stays true, so the PropagateActive below
    // does nothing and the outer call wakes the copy once it is placed.
    g_activationSuspended = was;
    PropagateActive(root);
    return root;
}

GameObject* Engine::Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    bool was = g_activationSuspended;
    g_activationSuspended = true;  // place it before anything wakes up
    GameObject* go = Instantiate(original, parent, false);
    if (go) go->transform_->SetPositionAndRotation(position, rotation);
    g_activationSuspended = was;
    if (go) PropagateActive(go);
    return go;
}

// Only flags and queues. Until ProcessDestroys runs, the object's own components get no frame
// callbacks and Walk skips it with its subtree; OnDisable and OnDestroy come later.
void Engine::Destroy(GameObject* go) {
    if (!go || go->destroyRequested_) return;
    go->destroyRequested_ = true;
    destroyQueue_.emplace_back(go);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    if (c == c->gameObject_->transform_) {
        Log::Error("A Transform can't be destroyed; destroy its object instead");
        return;
    }
    c->destroyRequested_ = true;
    destroyComponentQueue_.emplace_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go) DestroyNow(go);
}

void Engine::DestroyImmediate(Component* c) {
    if (!c) return;
    if (c == c->gameObject_->transform_) {
        Log::Error("A Transform can't be destroyed; destroy its object instead");
        return;
    }
    DestroyComponentNow(c);
}

// Runs OnDisable, then OnDestroy if Awake ever ran, then the destroy listeners. Any of these may
// destroy the component in a nested call, so the handle is tested after each before c is used
// again.
void Engine::DestroyComponentNow(Component* c) {
    Handle<Component> h(c);
    c->destroyRequested_ = true;
    DeactivateComponent(c);
    if (!h) return;
    if (c->awoken_) c->OnDestroy();
    if (!h) return;
    NotifyDestroyed(*c);
    if (!h) return;
    // Must come before RemoveComponent, or the registry and frame lists would keep a pointer to a
    // component that is gone.
    Unregister(c);
    c->gameObject_->RemoveComponent(c);
}

// Works in passes over the whole subtree: disable everything, call OnDestroy, detach, tell the
// listeners, free. An OnDestroy can therefore still reach relatives that no callback has freed in
// the meantime.
void Engine::DestroyNow(GameObject* go) {
    Handle<GameObject> root(go);
    if (!root) return;
    // Whole subtree, parents before children.
    std::vector<Handle<GameObject>> all;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        all.emplace_back(g);
        g->destroyRequested_ = true;
        // Pushed in reverse so the first child is popped first: for children A and B the order is
        // root, A with its subtree, then B.
        for (auto it = g->transform_->children_.rbegin(); it != g->transform_->children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    for (auto& h : all)
        if (GameObject* g = h.get())
            for (auto& c : g->components_) {
                c->destroyRequested_ = true;
                DeactivateComponent(c.get());
            }
    for (auto& h : all)
        if (GameObject* g = h.get())
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (g->components_[i]->awoken_ && g->components_[i].get() != g->transform_) g->components_[i]->OnDestroy();
    // A callback may have destroyed the same root in a nested call, which has then done the
    // remaining work.
    if (!root) return;
    // Detach the root, then free children before parents.
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& sib = t->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
        t->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    for (auto& h : all)
        if (GameObject* g = h.get()) {
            for (size_t i = 0; i < g->components_.size(); ++i)
                NotifyDestroyed(*g->components_[i]);
            NotifyDestroyed(*g);
        }
    // Parents come first in the list, so walking it backwards frees children before them.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* g = it->get();
        if (!g) continue;
        // The registry and frame lists hold plain pointers, which have to go before erase frees
        // the components with their object.
        for (auto& c : g->components_) Unregister(c.get());
        // The children were freed in earlier turns of this loop, so these pointers must not be
        // followed any more.
        g->transform_->children_.clear();
        objects_.erase(g);
    }
}

// Loops until both queues are empty, so a Destroy called from OnDestroy takes effect in the same
// pass. The queues are swapped out first because callbacks may add to them, and handles skip what
// an earlier destroy already took.
void Engine::ProcessDestroys() {
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<Handle<Component>> comps;
        comps.swap(destroyComponentQueue_);
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyComponentNow(c);
        std::vector<Handle<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& h : objs)
            if (GameObject* g = h.get()) DestroyNow(g);
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Moves the topmost ancestor, and so the whole tree, even when given a child deep inside it.
    Transform* r = go->transform_->root();
    GameObject* rootGo = r->gameObject();
    if (rootGo->isTemplate()) return;
    RemoveRoot(rootGo);
    SetRoot(rootGo, persistent_);
}

// Goes through all objects on each call. Inactive ones count, and so do those whose destroy is
// still pending.
size_t Engine::objectCount() const {
    size_t n = 0;
    for (auto& [p, up] : objects_) n += !p->isTemplate();
    return n;
}

// ---------------------------------------------------------------- finding

bool Engine::WalkObject(GameObject* g, bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    // A true result from visit ends the entire search. An object that is skipped hides its subtree
    // too, which is why activeSelf_ is enough in the next test: the ancestors were tested on the
    // way down.
    if (g->destroyRequested_) return false;
    if (!includeInactive && !g->activeSelf_) return false;
    if (visit(g)) return true;
    for (Transform* ch : g->transform_->children_)
        if (WalkObject(ch->gameObject(), includeInactive, visit)) return true;
    return false;
}

// Visits the persistent scene last. The visitor runs inside loops over roots_ and children_, so it
// must not create, destroy or move objects.
void Engine::Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    auto walkScene = [&](const Scene* s) {
        for (GameObject* r : s->roots_)
            if (WalkObject(r, includeInactive, visit)) return true;
        return false;
    };
    for (auto& s : scenes_) {
        if (s.get() == templates_ || s.get() == persistent_ || !s->loaded_) continue;
        if (walkScene(s.get())) return;
    }
    walkScene(persistent_);
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    // The comma expression stores the match and returns true, which stops the walk at the first
    // one.
    Walk(false, [&](GameObject* g) { return g->tag_ == tag ? (found = g, true) : false; });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    // Returns false even on a match, so the walk goes on to collect the rest.
    Walk(false, [&](GameObject* g) {
        if (g->tag_ == tag) out.push_back(g);
        return false;
    });
    return out;
}

GameObject* Engine::Find(const std::string& name) const {
    GameObject* found = nullptr;
    Walk(false, [&](GameObject* g) { return g->name_ == name ? (found = g, true) : false; });
    return found;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

Scene* Engine::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s->loaded_ && !s->isTemplateStore_) return s.get();
    return nullptr;
}

// Returns a separate vector, so LoadScene can unload scenes while it goes through the result.
const std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_ && !s->isTemplateStore_ && !s->persistent_) out.push_back(s.get());
    return out;
}

void Engine::SetActiveScene(Scene* s) {
    if (s && s->loaded_ && !s->isTemplateStore_ && !s->persistent_) active_ = s;
}

Scene* Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto it = builders_.find(name);
    // Checked before anything is unloaded: an unknown name leaves the current scenes as they are.
    if (it == builders_.end()) {
        Log::ErrorF("Scene '{0}' couldn't be loaded: it is not registered", name);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : loadedScenes()) {
            while (!s->roots_.empty()) DestroyNow(s->roots_.back());
            s->loaded_ = false;
            NotifyScene(*s, false);
        }
    }
    Scene* scene = NewScene(name);
    Scene* previous = active_;
    // Objects without a parent go to the active scene, so the new one must be active while its
    // builder runs. An additive load hands the role back afterwards, before the listeners are
    // told.
    active_ = scene;
    auto builder = it->second;  // the builder may register scenes
    builder(*this, *scene);
    if (mode == LoadSceneMode::Additive && previous && previous->loaded_) active_ = previous;
    NotifyScene(*scene, true);
    // Drop unloaded scene records.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [](auto& s) { return !s->loaded_ && s->roots_.empty(); }),
                  scenes_.end());
    return scene;
}

void Engine::LoadSceneAsync(const std::string& name, LoadSceneMode mode, std::function<void(Scene*)> done,
                            std::function<void(float)> progress) {
    // The 2 counts calls of ProcessSceneOps. A load requested during a frame drops to 1 at the end
    // of that frame and reports 0.9, then reaches 0 at the end of the next and is carried out.
    pendingLoads_.push_back({name, mode, std::move(done), std::move(progress), 2});
    if (pendingLoads_.back().progress) pendingLoads_.back().progress(0.0f);
}

bool Engine::UnloadScene(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s || s->persistent_) return false;
    while (!s->roots_.empty()) DestroyNow(s->roots_.back());
    s->loaded_ = false;
    NotifyScene(*s, false);
    // active_ must keep pointing at a live record, because new roots are put there. The first
    // scene still loaded takes over, or a new empty one if none is left.
    if (active_ == s) {
        auto loaded = loadedScenes();
        active_ = loaded.empty() ? NewScene("Untitled") : loaded.front();
    }
    // Frees the record, so a Scene pointer kept by a listener is invalid from here on.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }),
                  scenes_.end());
    return true;
}

std::vector<std::string> Engine::registeredScenes() const {
    std::vector<std::string> out;
    out.reserve(builders_.size());
    for (auto& [name, builder] : builders_) out.push_back(name);
    // builders_ is unordered, so sorting gives a stable result.
    std::sort(out.begin(), out.end());
    return out;
}

int Engine::AddSceneLoadedListener(SceneListener fn, Handle<Object> owner) {
    // Remembered separately because an empty handle alone can't tell an owner that is gone from
    // one that was never given.
    bool hasOwner = bool(owner);
    sceneListeners_.push_back({nextSceneListener_, true, std::move(fn), std::move(owner), hasOwner});
    return nextSceneListener_++;
}

int Engine::AddSceneUnloadedListener(SceneListener fn, Handle<Object> owner) {
    bool hasOwner = bool(owner);
    sceneListeners_.push_back({nextSceneListener_, false, std::move(fn), std::move(owner), hasOwner});
    return nextSceneListener_++;
}

int Engine::AddDestroyListener(DestroyListener fn) {
    int id = nextDestroyListener_++;
    destroyListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::RemoveDestroyListener(int id) {
    for (auto& [lid, fn] : destroyListeners_)
        if (lid == id) fn = nullptr;
    // During a notification the entry is only blanked, since erasing it would shift the indices
    // NotifyDestroyed is walking. The outermost notification removes it at the end.
    if (notifyingDestroyed_ == 0) std::erase_if(destroyListeners_, [](const auto& l) { return !l.second; });
}

void Engine::NotifyDestroyed(const Object& o) {
    // A depth count, not a flag: a listener may destroy something else and start a nested
    // notification, which must not compact the list under the outer one.
    ++notifyingDestroyed_;
    // By index: a listener may add or remove listeners.
    for (size_t i = 0; i < destroyListeners_.size(); ++i)
        if (DestroyListener fn = destroyListeners_[i].second) fn(o);
    if (--notifyingDestroyed_ == 0) std::erase_if(destroyListeners_, [](const auto& l) { return !l.second; });
}

void Engine::RemoveSceneListener(int id) {
    std::erase_if(sceneListeners_, [id](const SceneListenerEntry& l) { return l.id == id; });
}

void Engine::NotifyScene(Scene& scene, bool loaded) {
    std::erase_if(sceneListeners_, [](const SceneListenerEntry& l) { return l.hasOwner && !l.owner; });
    // Copy: a listener may add or remove listeners.
    auto listeners = sceneListeners_;
    for (auto& l : listeners) {
        if (l.onLoad != loaded || !l.fn || (l.hasOwner && !l.owner)) continue;
        // The copy still holds listeners that were removed during this round, so each id is looked
        // up in the live list before its call. Listeners added during the round wait for the next
        // one.
        if (std::none_of(sceneListeners_.begin(), sceneListeners_.end(),
                         [&](const SceneListenerEntry& x) { return x.id == l.id; }))
            continue; // removed by an earlier listener
        l.fn(scene);
    }
}

void Engine::UnloadSceneAsync(const std::string& name, std::function<void(bool)> done) {
    pendingUnloads_.push_back({name, std::move(done)});
}

void Engine::ProcessSceneOps() {
    if (!pendingUnloads_.empty()) {
        std::vector<PendingUnload> unloads;
        // Swapped out first, so an unload requested from a done callback waits for the next frame.
        unloads.swap(pendingUnloads_);
        for (auto& u : unloads) {
            bool ok = UnloadScene(u.name);
            if (u.done) u.done(ok);
        }
    }
    if (pendingLoads_.empty()) return;
    // Due loads are collected before any runs, because a builder or callback may call
    // LoadSceneAsync and so change pendingLoads_.
    std::vector<PendingLoad> ready;
    for (auto it = pendingLoads_.begin(); it != pendingLoads_.end();) {
        if (--it->framesLeft > 0) {
            if (it->progress) it->progress(0.9f);
            ++it;
        } else {
            ready.push_back(std::move(*it));
            it = pendingLoads_.erase(it);
        }
    }
    for (auto& l : ready) {
        // Null if the name isn't registered; progress still reports 1 and done receives the null.
        Scene* s = LoadScene(l.name, l.mode);
        if (l.progress) l.progress(1.0f);
        if (l.done) l.done(s);
    }
}

}  // namespace eng
