#pragma once
// Double cash: at the level load numbered "two_x_cash_level_interval" of the app run the
// button offers, once a run, double coins at the level end for "two_x_cash_time" minutes
// against a video. A paid video stores its time ("LastTwoTimesCashTime"), sets the coin
// multiplier to 2 and shows the countdown; the booster ends on time (the multiplier back
// to 1, the button hidden) whether or not the button is on screen, and survives a restart.
// A failed or skipped video stores nothing and spends the offer. The clock is the
// injectable one.
// Parts found by name: "TwoXCashButton" with "Ready" and "Cooldown" (and its "Text").

#include <optional>

#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "platform/core/clock.h"

namespace game {

struct LevelLoadedEvent;
struct GameWonEvent;

class TwoXCashButton : public eng::Component {
public:
    ENG_CLONEABLE(TwoXCashButton)
    TwoXCashButton() = default;
    TwoXCashButton(const TwoXCashButton& o) : eng::Component(o) {}

    static constexpr const char* kTimeKey = "LastTwoTimesCashTime";
    int intervalTime = 5;
    bool isBoosterReady = false;
    bool isClaimedThisSession = false;
    bool isClicked = false;

    void Initialize();
    void Claim();
    void SetUI();
    // The countdown's text, the end of the booster on time.
    void UpdateUI();
    void OnRewardedVideoSuccess();
    void OnRewardedVideoSkipOrFail();
    void OnVideoStarted();
    void OnVideoNotReady() {}
    std::optional<eng::DateTime> lastBoostTime() const;
    double Remaining() const;

protected:
    void Awake() override;
};

class TwoXCashCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(TwoXCashCanvas)
    TwoXCashCanvas() = default;
    TwoXCashCanvas(const TwoXCashCanvas& o) : IWindow(o), BaseWindow(o) {}
    TwoXCashButton* button();
    static void RegisterTypes();
};

class TwoXCashController : public eng::Component {
public:
    ENG_CLONEABLE(TwoXCashController)
    TwoXCashController() = default;
    TwoXCashController(const TwoXCashController& o) : eng::Component(o) {}

    int levelsPlayed = 0;
    TwoXCashButton* twoXCashButton();
    void ShowButton(bool shown);
    bool buttonShown();

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGameWon(const GameWonEvent& e);
    EventTokens handlers_;
};

} // namespace game
