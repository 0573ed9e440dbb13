#pragma once
// The service locator and the base of every system.
//
// Tovan sits on the first scene's object; when it wakes it warms up the systems beside
// it (highest priority first, the first system of each priority only) and then runs
// Init on each of them in component order. Tovan::GetSystem<T>() returns the system
// registered under T; on a miss it finds or makes one and starts it fully first, so
// systems that need each other during start-up start depth first.

#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "game/framework/singleton_component.h"
#include "platform/core/engine.h"

namespace game {

class SavedFieldVisitor;

// The start-up contract.
class ISystem {
public:
    virtual ~ISystem() = default;
    virtual int GetPriority() = 0;
    virtual void Init() = 0;
    virtual void WarmUp() = 0;
    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
};

// The persistence contract. SavedFields lists the saved fields with their keys:
//     void SavedFields(SavedFieldVisitor& v) override { v(SaveKeys::Level::HighestLevelNumber,
//     highestLevelNumber); }
class ISavable {
public:
    virtual ~ISavable() = default;
    virtual void PostLoad() = 0;
    virtual void Load() = 0;
    virtual void PreSave() = 0;
    virtual void Save() = 0;
    virtual void SavedFields(SavedFieldVisitor&) {}
};

class Tovan : public SingletonComponent<Tovan> {
public:
    template <class T> static T* GetSystem() {
        static_assert(std::is_base_of_v<ISystem, T> && std::is_base_of_v<eng::Component, T>);
        if (T* t = FindRegistered<T>()) return t;
        auto& engine = eng::Engine::Current();
        T* system = engine.FindObjectOfType<T>();
        if (!system) {
            eng::GameObject* go = engine.CreateGameObject(eng::ShortTypeName<T>());
            system = go->AddComponent<T>();
        }
        system->Init();
        return FindRegistered<T>();
    }

    // The registered system of T, without finding or making one.
    template <class T> static T* FindRegistered() {
        auto& map = systems();
        auto it = map.find(std::type_index(typeid(T)));
        if (it == map.end()) return nullptr;
        return static_cast<T*>(it->second.get());
    }

    // One system per type: a second one is refused while the first lives.
    template <class T> static void AddSystem(T* system) {
        if (!system) return;
        auto& slot = systems()[std::type_index(typeid(T))];
        if (slot && slot.get() != system) {
            eng::Log::WarningF("A second {0} was not registered; the first one stays",
                               eng::ShortTypeName<T>());
            return;
        }
        slot = eng::Handle<eng::Component>(system);
    }

    // Drops T's entry when it is this system.
    template <class T> static void RemoveService(T* system) {
        auto& map = systems();
        auto it = map.find(std::type_index(typeid(T)));
        if (it != map.end() && (it->second.get() == system || !it->second)) map.erase(it);
    }

    // Forgets every registered system and the instance; each test runs its own engine.
    static void ResetProcessState();

protected:
    void Initialize() override;

private:
    static std::unordered_map<std::type_index, eng::Handle<eng::Component>>& systems();
};

namespace detail {
// The save store's side of a system's start and end (in save_system.cpp).
void SaveDefaultsOf(ISavable& target, const std::string& typeName);
void LoadOf(ISavable& target, const std::string& typeName);
void SaveOf(ISavable& source, const std::string& typeName);
void SaveToRegisteredStore(ISavable& source, const std::string& typeName);
void ForgetSavable(const ISavable& target);
} // namespace detail

// Base of every system; T is the system class itself.
template <class T> class BaseSystem : public eng::Component, public ISystem, public ISavable {
public:
    int GetPriority() override { return 0; }
    void WarmUp() override {}
    void Initialize() override {}
    void DeInitialize() override {}
    void PostLoad() override {}
    void PreSave() override {}
    virtual void SetDefaults() {}

    // Runs once: register, defaults, the store's defaults, load, then the system's own start.
    void Init() final {
        if (isInitialized_) return;
        isInitialized_ = true;
        Tovan::AddSystem<T>(static_cast<T*>(this));
        SetDefaults();
        detail::SaveDefaultsOf(*this, eng::ShortTypeName<T>());
        Load();
        Initialize();
    }
    void Load() final { detail::LoadOf(*this, eng::ShortTypeName<T>()); }
    // Copies the saved fields into the store (memory only).
    void Save() final { detail::SaveOf(*this, eng::ShortTypeName<T>()); }

    bool isInitialized() const { return isInitialized_; }

protected:
    // Subclasses that override this call it.
    void OnDestroy() override {
        if (Tovan::HasInstance()) {
            Tovan::RemoveService<T>(static_cast<T*>(this));
            DeInitialize();
            // Only into a store that is still there: no new store is made while tearing down.
            detail::SaveToRegisteredStore(*this, eng::ShortTypeName<T>());
        }
        detail::ForgetSavable(*this);
    }

private:
    bool isInitialized_ = false;
};

} // namespace game
