#pragma once
// The timed content's screens. The timer panel (on the HUD's "TimerPanel", built there on
// first use) slides in, pulses and counts whole seconds, turning to the attention colour
// below 6. The start banner grows in with the reward. The time-out window's extra-time
// offer counts down from the maximum to the minimum seconds while the clock turns; its
// video button buys the seconds on display, and the give-up button shows near the end.
// Parts found by name: banner "Panel" (with "TimerIcon", "Reward/Text"); time-out window
// "Panel/ExtraTime" (GetExtraTimePanel) with "ExtraTimeButton", "LoseTimedContentButton",
// "ClockParent/Clock", "Bar/Fill", "Seconds".

#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "game/meta/timed_content_rules.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace game {

class TimerPanelHandler : public eng::Component {
public:
    ENG_CLONEABLE(TimerPanelHandler)
    TimerPanelHandler() = default;
    TimerPanelHandler(const TimerPanelHandler& o) : eng::Component(o) {}

    static constexpr float kSlideTime = 0.35f;
    eng::Color normalTimerColor{1, 1, 1, 1};
    eng::Color attentionTimerColor{1, 0.3f, 0.25f, 1};
    eng::Vec2 size{250, 250};

    void Open(float duration, double rewardCurrencyAmount);
    void UpdateTimeText(float currentDuration);
    void Close();
    const std::string& shownText() const { return shown_; }
    // Builds the panel's parts under the HUD's placeholder.
    static TimerPanelHandler* On(eng::GameObject& placeholder);

private:
    void Pulse();
    std::string shown_;
};

class TimedContentStartedCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(TimedContentStartedCanvas)
    TimedContentStartedCanvas() = default;
    TimedContentStartedCanvas(const TimedContentStartedCanvas& o) : IWindow(o), BaseWindow(o) {}

protected:
    void OnEnable() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    void OnAppearingComplete() override;
    eng::Routine DisappearProgress() override;
};

class GetExtraTimePanel : public eng::Component {
public:
    ENG_CLONEABLE(GetExtraTimePanel)
    GetExtraTimePanel() = default;
    GetExtraTimePanel(const GetExtraTimePanel& o) : eng::Component(o) {}

    float countDownDuration = 5;
    int startTime = 15, endTime = 5, currentTime = 15;
    int CurrentTime() const { return currentTime; }
    bool giveUpShown() const;
    void StartCountDown();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CountDown();
    void ShowGiveUp();
    void StopCountDown();
    eng::RoutineHandle countDown_;
    EventTokens handlers_;
};

class GetMoreTimedContentTimeButton : public eng::Component {
public:
    ENG_CLONEABLE(GetMoreTimedContentTimeButton)
    GetMoreTimedContentTimeButton() = default;
    GetMoreTimedContentTimeButton(const GetMoreTimedContentTimeButton& o) : eng::Component(o) {}

    bool isSelectable = false;
    bool isRewardedWatched = false;
    virtual void OnPointerClick();
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();
    void OnVideoNotReady();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

class LoseTimedContentButton : public eng::Component {
public:
    ENG_CLONEABLE(LoseTimedContentButton)
    LoseTimedContentButton() = default;
    LoseTimedContentButton(const LoseTimedContentButton& o) : eng::Component(o) {}

    bool clickable = false;
    virtual void OnPointerClick();

protected:
    void Awake() override;
    void OnEnable() override { clickable = true; }
};

class TimedContentFailedCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(TimedContentFailedCanvas)
    TimedContentFailedCanvas() = default;
    TimedContentFailedCanvas(const TimedContentFailedCanvas& o) : IWindow(o), BaseWindow(o) {}
    GetExtraTimePanel* getExtraTimePanel();
    static void RegisterTypes();

protected:
    void OnAppearingComplete() override;
};

} // namespace game
