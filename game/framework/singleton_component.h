#pragma once
// A component of which one instance lives at a time. The first one to wake becomes
// the instance and runs Initialize; a later one logs an error and removes itself.

#include <mutex>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

template <class T> class SingletonComponent : public eng::Component {
public:
    // An instance exists and the app is not shutting down.
    static bool HasInstance() { return state().instance && !state().isShuttingDown; }
    static bool IsInitialized() { return state().isInitialized; }
    static bool IsShuttingDown() { return state().isShuttingDown; }

    // Finds or makes the instance (on an object that survives scene changes). The game
    // itself goes through the systems' lookup instead.
    static T* Instance() {
        State& s = state();
        if (s.isShuttingDown) {
            eng::Log::WarningF("Singleton Instance '{0}' already destroyed. Returning null.",
                               eng::ShortTypeName<T>());
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(s.lockObject);
        if (!s.instance) {
            auto& engine = eng::Engine::Current();
            if (T* found = engine.FindObjectOfType<T>()) {
                s.instance = found;
            } else {
                eng::GameObject* go = engine.CreateGameObject(eng::ShortTypeName<T>());
                engine.DontDestroyOnLoad(go);
                go->AddComponent<T>(); // wakes and claims the instance
            }
        }
        T* inst = s.instance.get();
        if (inst && !s.isInitialized) {
            s.isInitialized = true;
            static_cast<SingletonComponent*>(inst)->Initialize();
        }
        return s.instance.get();
    }

    // Back to "never created"; each test runs its own engine.
    static void ResetState() {
        State& s = state();
        s.isInitialized = false;
        s.isShuttingDown = false;
        s.instance.Reset();
    }

protected:
    void Awake() override {
        State& s = state();
        T* self = static_cast<T*>(this);
        if (!s.instance) {
            s.instance = self;
        } else if (s.instance.get() != self) {
            eng::Log::ErrorF("Another instance of '{0}' already exists! Destroying self...",
                             eng::ShortTypeName<T>());
            // Marked gone at once; freed at the end of the frame, as the engine is still
            // inside this callback.
            gameObject()->engine().Destroy(this);
            return;
        }
        if (!s.isInitialized) {
            s.isInitialized = true;
            Initialize();
        }
    }

    void OnDestroy() override {
        State& s = state();
        if (s.instance.get() != this) return; // a rejected newcomer changes nothing
        s.isShuttingDown = true;
        s.isInitialized = false;
        DeInitialize();
    }

    void OnApplicationQuit() override {
        state().isShuttingDown = true;
        state().isInitialized = false;
    }

    virtual void Initialize() {}
    virtual void DeInitialize() {}

private:
    struct State {
        bool isInitialized = false;
        bool isShuttingDown = false;
        std::mutex lockObject;
        eng::Handle<T> instance;
    };
    static State& state() {
        static State s;
        return s;
    }
};

} // namespace game
