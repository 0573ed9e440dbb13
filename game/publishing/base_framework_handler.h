#pragma once
// The feature handlers' frame: one handler per feature area reads its remote keys once at
// start-up (SetRemoteConfig) and listens to game events while the game runs.
//
// FrameworkHandlerManager::GetHandler<T>() holds the one handler of each class; handlers
// live as long as the engine. A handler is an engine object, so its event registrations
// follow its life.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/services/remote_values.h"

namespace game {

class RemoteConfigurationSystem;
class LevelSystem;

// What FrameworkSystem asks of every handler, in order.
class IFrameworkHandlerBase {
public:
    virtual ~IFrameworkHandlerBase() = default;
    virtual void SetRemoteConfig() = 0;
    virtual void ListenEvents() = 0;
    virtual void UnlistenEvents() = 0;
    // The highest level number cached at the last level load.
    virtual int CachedHighestLevelNumber() const = 0;
};

template <class T> class IFrameworkHandler : public IFrameworkHandlerBase {};

namespace handler_detail {
RemoteConfigurationSystem* FetchRemoteConfig(eng::Handle<RemoteConfigurationSystem>& cache);
int CurrentHighestLevelNumber();
} // namespace handler_detail

// T is the handler class itself. Overrides of ListenEvents / UnlistenEvents call the base first.
template <class T> class BaseFrameworkHandler : public eng::Object, public IFrameworkHandler<T> {
public:
    // The store, fetched from the locator on first use (again once the one fetched is gone).
    static RemoteConfigurationSystem* remoteConfigSys() {
        return handler_detail::FetchRemoteConfig(remoteConfigSys_);
    }
    // The publisher's remote-value reader.
    static eng::services::RemoteValueStore& pubRemoteConfig() {
        return eng::services::RemoteValueStore::GetInstance();
    }

    void SetRemoteConfig() override = 0;
    void ListenEvents() override {
        handlers_ += EventManager::RegisterHandler(this, &BaseFrameworkHandler::OnLevelLoaded);
    }
    void UnlistenEvents() override { handlers_.Clear(); }
    virtual void OnLevelLoaded(const LevelLoadedEvent&) {
        highestLevelNumber = handler_detail::CurrentHighestLevelNumber();
    }

    int CachedHighestLevelNumber() const override { return highestLevelNumber; }

    // The highest level number at the last level load; the level of every report.
    int highestLevelNumber = 0;

private:
    static inline eng::Handle<RemoteConfigurationSystem> remoteConfigSys_;
    EventTokens handlers_;
};

class FrameworkHandlerManager {
public:
    // The one handler of class T, made on first request.
    template <class T> static T* GetHandler() {
        auto& map = handlers();
        auto& slot = map[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<T>();
            eng::Log::Info("game::" + eng::ShortTypeName<T>() + " is created!");
        }
        return static_cast<T*>(slot.get());
    }
    // Handlers made so far.
    static size_t Count() { return handlers().size(); }
    // Drops every handler (with its registrations); the next request makes a new one.
    static void Clear();

private:
    static std::unordered_map<std::type_index, std::unique_ptr<eng::Object>>& handlers();
};

} // namespace game
