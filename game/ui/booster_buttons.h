#pragma once
// The in-level boosters on the rewarded-button base. The skip button shows 30 s (real time)
// into a standard level that is not yet winnable and has no timed content running; its
// video skips the level with 100 coins, and only a paid video counts as skipping. The
// full-currency button shows unless every star is reached; its video pays 300 coins less
// 100 a star and loads the level again a second later. Both hide when the level becomes
// winnable.
// Found by name in the in-level buttons: "SkipButton", "GetFullCurrencyButton".

#include "game/framework/event_manager.h"
#include "game/meta/playing_canvas_button.h"
#include "platform/routine/routine.h"

namespace game {

// Both boosters: a tap asks for the video; shown or hidden in place.
class BoosterButton : public PlayingCanvasButton {
public:
    BoosterButton() = default;
    BoosterButton(const BoosterButton& o) : PlayingCanvasButton(o) {}
    bool shown() const { return shown_; }
    void Show(bool shown);

protected:
    void Awake() override;
    bool shown_ = false;
};

class SkipButtonRewardedButton : public BoosterButton {
public:
    ENG_CLONEABLE(SkipButtonRewardedButton)
    SkipButtonRewardedButton() = default;
    SkipButtonRewardedButton(const SkipButtonRewardedButton& o) : BoosterButton(o) {}

    bool isGameWinnable = false;
    bool isCountCompleted = false;
    bool isContinuePopupDissapperared = false;

    void InternalInitiaize() override;
    void InternalDeinitilize() override;
    void _ShowRewardedAd() override;
    void IsRewardedVideoReady(bool isReady) override;
    void OnRewardedVideoSucess() override;
    void OnRewardedVideoFailOrSkipped() override;

private:
    eng::Routine Appear();
    eng::Routine Click();
    void ShowIfDue();
    eng::RoutineHandle appearRoutine_, click_;
    EventTokens handlers_;
};

class GetFullCurrencyButton : public BoosterButton {
public:
    ENG_CLONEABLE(GetFullCurrencyButton)
    GetFullCurrencyButton() = default;
    GetFullCurrencyButton(const GetFullCurrencyButton& o) : BoosterButton(o) {}

    bool isGameWinnable = false;

    void InternalInitiaize() override;
    void InternalDeinitilize() override;
    void OnRewardedVideoSucess() override;
    void OnRewardedVideoFailOrSkipped() override;

private:
    eng::Routine Appear();
    eng::RoutineHandle appearRoutine_;
    EventTokens handlers_;
};

// Registers the boosters' template types (ProvideGameSeams).
void RegisterBoosterTypes();

} // namespace game
