#pragma once
// The engine: owns scene objects and scenes, runs the frame loop and keeps time.
//
// One frame (Tick):
//   1. time advances; EarlyUpdate hooks (input delivery)
//   2. fixed steps: pending Starts, FixedUpdate, FixedUpdate hooks (physics)
//   3. pending Starts, Update, Update hooks (routines, then tweens)
//   4. pending Starts, LateUpdate, LateUpdate hooks
//   5. Render hooks, EndOfFrame hooks (end-of-frame routines)
//   6. deferred destroys, finished scene loads
//
// FixedUpdate, Update and LateUpdate reach only the started, enabled components whose
// class overrides them, in the order the components woke: each callback keeps its own
// list, changed as components are enabled, disabled and destroyed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace eng {

class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    bool isTemplateStore_ = false;
    bool persistent_ = false;
    std::vector<GameObject*> roots_;
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;           // game time (scaled)
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333f;  // caps the fixed steps run in one frame
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

enum class Phase { EarlyUpdate, FixedUpdate, Update, LateUpdate, Render, EndOfFrame };

enum class LoadSceneMode { Single, Additive };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine game code runs in; one per process at a time.
    static Engine& Current();
    static bool HasCurrent();

    // ---- frame loop ----
    void Tick(float unscaledDeltaSeconds);
    void RunFrames(int frames, float dt);
    void RunSeconds(double seconds, float dt);
    // Hooks run in ascending order within a phase. Returns an id for RemoveHook.
    int AddHook(Phase phase, int order, std::function<void()> fn);
    void RemoveHook(int id);
    bool quitting() const { return quitting_; }
    const TimeState& time() const { return time_; }
    TimeState& mutableTime() { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    void SetFixedDeltaTime(float s) { time_.fixedDeltaTime = s > 0 ? s : 0.02f; }

    // App lifecycle, delivered to every active component.
    void SendApplicationPause(bool paused);
    void Quit();
    bool paused() const { return paused_; }

    // ---- objects ----
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // A template: lives outside the scenes, gets no callbacks, is only copied.
    GameObject* CreateTemplate(const std::string& name);
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    void DontDestroyOnLoad(GameObject* go);

    // Search among loaded scenes (not templates), scene by scene in load order,
    // roots in order, depth first.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](GameObject* g) {
            if ((found = g->GetComponent<T>())) return true;
            return false;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](GameObject* g) {
            for (T* p : g->GetComponents<T>()) out.push_back(p);
            return false;
        });
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;  // active objects only

    // ---- scenes ----
    using SceneBuilder = std::function<void(Engine&, Scene&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* s);
    const std::vector<Scene*> loadedScenes() const;
    // Loads now; builders run at once. Single unloads every other scene but the persistent one.
    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes at the end of the next frame; progress goes 0 -> 0.9 -> 1.
    void LoadSceneAsync(const std::string& name, LoadSceneMode mode, std::function<void(Scene*)> done,
                        std::function<void(float)> progress = nullptr);
    bool UnloadScene(const std::string& name);
    void UnloadSceneAsync(const std::string& name, std::function<void(bool)> done);
    Scene* persistentScene() const { return persistent_; }
    // Every registered scene name, sorted.
    std::vector<std::string> registeredScenes() const;
    // Told after a scene's builder ran, and after a scene was unloaded (its objects are gone,
    // the record still readable). A listener with an owner is dropped once the owner is gone.
    using SceneListener = std::function<void(Scene&)>;
    int AddSceneLoadedListener(SceneListener fn, Handle<Object> owner = {});
    int AddSceneUnloadedListener(SceneListener fn, Handle<Object> owner = {});
    void RemoveSceneListener(int id);
    // Told of every scene object and component just before its memory goes (after its
    // OnDestroy), so what is bound to it can end while it is still whole.
    using DestroyListener = std::function<void(const Object&)>;
    int AddDestroyListener(DestroyListener fn);
    void RemoveDestroyListener(int id);

    // Number of live (not template) objects, for tests and benchmarks.
    size_t objectCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::function<void(Scene*)> done;
        std::function<void(float)> progress;
        int framesLeft;
    };
    struct PendingUnload {
        std::string name;
        std::function<void(bool)> done;
    };
    struct SceneListenerEntry {
        int id;
        bool onLoad;
        SceneListener fn;
        Handle<Object> owner;
        bool hasOwner;
    };
    void NotifyScene(Scene& scene, bool loaded);
    void NotifyDestroyed(const Object& o);

    void Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
    bool WalkObject(GameObject* g, bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
    Scene* NewScene(const std::string& name);
    void RunHooks(Phase p);
    void FlushStarts();
    // The frame callback `kind` (0 FixedUpdate, 1 Update, 2 LateUpdate) on its list.
    template <class F> void RunFrameList(int kind, F&& f);
    void ListFrameCallbacks(Component* c);
    void UnlistFrameCallbacks(Component* c);
    void CompactFrameLists();
    void ProcessDestroys();
    void ProcessSceneOps();

    // Lifecycle plumbing used by GameObject.
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // Awake (once) and OnEnable when it applies
    void DeactivateComponent(Component* c);  // OnDisable when it applies
    void PropagateActive(GameObject* g);     // after activeInHierarchy may have changed
    void Register(Component* c);
    void Unregister(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void SetRoot(GameObject* go, Scene* scene);
    void RemoveRoot(GameObject* go);
    GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map);

    TimeState time_;
    double fixedAccumulator_ = 0;
    std::map<Phase, std::vector<Hook>> hooks_;
    int nextHookId_ = 1;
    bool quitting_ = false;
    bool paused_ = false;

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* templates_ = nullptr;
    std::unordered_map<std::string, SceneBuilder> builders_;

    std::vector<Component*> behaviours_;  // awake components, nulls compacted at frame end
    size_t deadBehaviours_ = 0;
    uint64_t nextAwakeOrder_ = 1;
    // Per frame callback: the started, enabled components whose class has it, in the order
    // they woke. A component leaving a list leaves a null that keeps its place (it takes it
    // back when enabled again) until the list is compacted at the end of a frame.
    struct FrameEntry {
        uint64_t order;
        Component* component;
    };
    std::vector<FrameEntry> frameLists_[3];
    size_t deadFrameEntries_[3] = {};
    size_t frameCursor_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX}; // the entry being called, while a list runs
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> destroyComponentQueue_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<PendingUnload> pendingUnloads_;
    std::vector<SceneListenerEntry> sceneListeners_;
    int nextSceneListener_ = 1;
    std::vector<std::pair<int, DestroyListener>> destroyListeners_;
    int nextDestroyListener_ = 1;
    int notifyingDestroyed_ = 0;
};

// Short forms for game code.
inline const TimeState& Time() { return Engine::Current().time(); }

}  // namespace eng
