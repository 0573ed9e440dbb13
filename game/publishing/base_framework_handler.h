#pragma once
// The feature handlers' frame: one handler per feature area reads its remote keys once at
// start-up (SetRemoteConfig) and listens to game events while the game runs, turning them
// into analytics reports at the highest level number cached at the last level load.
//
// A handler's ListenEvents calls the base first (the level cache), then adds its rows:
//     void SettingsFrameworkHandler::ListenEvents() {
//         BaseFrameworkHandler::ListenEvents();
//         ReportOn<SoundOnEvent>("sound_on");                                  // no parameters
//         ReportOn<FreezeItBasketTappedEvent>("freeze_it_button_tapped",
//             [](const auto& e, Params& p) { p.Add("type", RewardedOrCurrency(e.isRewarded)); });
//         Listen(&SettingsFrameworkHandler::OnSomething);                      // a method of its own
//     }
// UnlistenEvents (the base's) removes every row and method together.
//
// FrameworkHandlerManager::GetHandler<T>() holds the one handler of each class; handlers
// live as long as the engine. A handler is an engine object, so its event registrations
// follow its life.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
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

// The "type" of a report about something bought with a video or with coins.
inline const char* RewardedOrCurrency(bool isRewarded) {
    return isRewarded ? "rewarded" : "currency";
}

// An amount as the analytics take it: whole, a half going to the even neighbour, 0 when
// not a number.
inline int64_t WholeAmount(double value) {
    return std::isfinite(value) ? int64_t(std::nearbyint(value)) : int64_t(0);
}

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

protected:
    using Params = eng::services::AnalyticsParams;

    // One analytics event at the cached level, its parameters in the order added.
    void Report(const std::string& name, const Params& params = {}) const {
        eng::services::AnalyticsService::GetInstance().Event(name, highestLevelNumber, params);
    }
    // A method of the handler hears E until UnlistenEvents.
    template <EventType E, class C> void Listen(void (C::*method)(const E&)) {
        handlers_ += EventManager::RegisterHandler(static_cast<T*>(this), method);
    }
    // One row of the report table: E is reported as `name` (a literal; one row per name),
    // with the parameters `params` adds from the event.
    template <EventType E>
    void ReportOn(const char* name, std::function<void(const E&, Params&)> params = nullptr) {
        handlers_ += EventManager::RegisterHandler<E>(
            this,
            [this, name, params = std::move(params)](const E& e) {
                Params bag;
                if (params) params(e, bag);
                Report(name, bag);
            },
            name);
    }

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
