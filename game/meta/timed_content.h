#pragma once
// The timed box and basket. The spawners ask whether a level gets one; opening the timed
// box (or picking the timed basket) starts it: the start banner with the reward, the timer
// panel, then (0.3 s after the banner) the countdown. Each frame success is tested first:
// the box full (or the basket empty) pays the reward and ends it; otherwise at 0 the
// time-out window offers extra seconds for a video, or giving up (the box is returned, the
// basket turns into a rewarded one). The first object placed after a start marks the level
// as played with it, so a restart before any placement offers it again.

#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/meta/timed_content_events.h"
#include "game/meta/timed_content_rules.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"

namespace game {

class BaseBoxGrid;
class BasketController;
class TimerPanelHandler;
struct BoxOpenEvent;
struct TimedBasketPickedEvent;
struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct SpawnObjectPoolableEvent;

class BaseTimedContentManager : public eng::Component {
public:
    BaseTimedContentManager() = default;
    BaseTimedContentManager(const BaseTimedContentManager& o) : eng::Component(o) {}

    virtual const TimedContentValues& timedContentValues() const = 0;
    virtual TimedContentType ContentType() const = 0;
    virtual eng::Vec2 GetCurrencyAnimationRootPosition() = 0;
    virtual bool IsDoneSuccessfully() = 0;
    virtual float GetDuration() = 0;
    virtual void Initialize() { isActive = false; }
    virtual void DeInitialize() { isActive = false; }
    virtual void Success() { DeInitialize(); }
    virtual void Lose() { DeInitialize(); }

    void SetActive(bool active) { isActive = active; }
    bool IsActive() const { return isActive; }
    double GetCurrencyReward() const { return timedContentValues().CurrencyReward; }
    float GetMaxExtraTimeByAds() const { return timedContentValues().MaxAdditionalDurationByAds; }
    float GetMinExtraTimeByAds() const { return timedContentValues().MinAdditionalDurationByAds; }

protected:
    bool isActive = false;
};

class TimedBoxManager : public BaseTimedContentManager {
public:
    ENG_CLONEABLE(TimedBoxManager)
    TimedBoxManager() = default;
    TimedBoxManager(const TimedBoxManager& o) : BaseTimedContentManager(o) {}

    const TimedContentValues& timedContentValues() const override;
    TimedContentType ContentType() const override { return TimedContentType::Box; }
    eng::Vec2 GetCurrencyAnimationRootPosition() override;
    // The timed box is full, not whichever box is open.
    bool IsDoneSuccessfully() override;
    float GetDuration() override;
    void Success() override;
    void Lose() override { Success(); }
    eng::Handle<BaseBoxGrid> timedBox;
};

class TimedBasketManager : public BaseTimedContentManager {
public:
    ENG_CLONEABLE(TimedBasketManager)
    TimedBasketManager() = default;
    TimedBasketManager(const TimedBasketManager& o) : BaseTimedContentManager(o) {}

    const TimedContentValues& timedContentValues() const override;
    TimedContentType ContentType() const override { return TimedContentType::Basket; }
    eng::Vec2 GetCurrencyAnimationRootPosition() override;
    bool IsDoneSuccessfully() override;
    float GetDuration() override;
    void Success() override;
    void Lose() override;
    eng::Handle<BasketController> timedBasket;
};

class TimedContentSystem : public BaseSystem<TimedContentSystem> {
public:
    static constexpr float kBannerShowTime = 2.0f;
    static constexpr float kCountdownDelay = 0.3f;
    static constexpr float kExtraTimeDelay = 0.25f;

    bool CheckForTimedContentAvailability(TimedContentType type);
    bool IsTimerActive() const { return isTimerActive; }
    bool IsTimedContentActive() const { return isTimedContentActive; }
    BaseTimedContentManager* CurrentTimedContent() const { return current_.get(); }
    const TimerDataHolder& TimerData() const { return timerDataHolder; }
    bool OutOfTime() const;
    TimedBoxManager* BoxManager();
    TimedBasketManager* BasketManager();
    TimerPanelHandler* TimerPanel();

    void Initialize() override;
    void DeInitialize() override;
    void SavedFields(SavedFieldVisitor& v) override;

    int lastTimedBoxIndex = 0;
    int lastTimedBasketIndex = 0;

protected:
    void Update() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnBoxOpen(const BoxOpenEvent& e);
    // In its own file: the basket events' header clashes with the publisher events'.
    void ListenToTimedBaskets();
    void BeginBasket(BasketController* basket);
    void OnOutOfTime(const TimerOutOfTimeEvent& e);
    void OnGetMoreTime(const TimedContentGetMoreTimeEvent& e);
    void OnLoseButton(const TimedContentLoseButtonClickdEvent& e);
    void OnFirstObject(const SpawnObjectPoolableEvent& e);
    void Begin(BaseTimedContentManager* manager);
    eng::Routine StartRoutine();
    eng::Routine ResumeLater();
    void Succeed();
    void HideTimeOutWindow();
    void StopAll();

    eng::Handle<BaseTimedContentManager> current_;
    bool isTimerActive = false;
    bool isTimedContentActive = false;
    bool isTimedContentWaitingForFirstMove = false;
    bool hasTimer_ = false;
    TimerDataHolder timerDataHolder;
    eng::RoutineHandle start_, resume_;
    EventTokens handlers_;
    EventTokens firstObject_;
};

// Hands the spawners and the basket strip the timed content (ProvideGameSeams).
void ProvideTimedContentSeams();

} // namespace game
