#pragma once
// The small in-level controls of the HUD:
// - LevelPanel: the level's number on its plate before play starts; both hidden once the player acts.
// - PlayButton: loads the level at the current number, once per enabling.
// - RestartButton: restarts the current level during play, behind the restart pop-up when
//   "level_end_popups" is on, followed by an interstitial request when its pacing record
//   asks for one. One restart at a time: a tap while one is under way does nothing.

#include "game/framework/event_manager.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

struct GamePlayingEvent;
struct GamePlayingEndEvent;
struct LevelLoadedEvent;
struct FridgeControlInputEvent;

// The restart button asks for the restart pop-up; the pop-up's button reports its closing.
struct OnShowRestartPopupEvent : Event<OnShowRestartPopupEvent> {};
struct OnHideRestartPopupEvent : Event<OnHideRestartPopupEvent> {};
// A restart begins (analytics "restart_button_tapped").
struct RestartButtonTappedEvent : Event<RestartButtonTappedEvent> {};
// The level is about to be reloaded by the restart button.
struct RestartButtonClickedEvent : Event<RestartButtonClickedEvent> {};

class LevelPanel : public eng::Component {
public:
    ENG_CLONEABLE(LevelPanel)
    LevelPanel() = default;
    LevelPanel(const LevelPanel& o) : eng::Component(o), levelText(o.levelText) {}
    void OnCloned(const eng::CloneMap& map) override { levelText = map.Remap(levelText); }

    static constexpr const char* kLevelWord = "Level";
    static constexpr const char* kBonusLevelText = "Bonus Level";

    // Editor value.
    eng::Handle<eng::ui::Text> levelText;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGamePlaying(const GamePlayingEvent&) { SetTextEnabled(false); }
    void OnFridgeInput(const FridgeControlInputEvent&) { SetTextEnabled(false); }
    void SetTextEnabled(bool enabled);

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class PlayButton : public eng::Component {
public:
    ENG_CLONEABLE(PlayButton)

    void _StartFirstLevel();
    bool canEnter = true;

protected:
    void Awake() override;
    void OnEnable() override { canEnter = true; }
};

class RestartButton : public eng::Component {
public:
    ENG_CLONEABLE(RestartButton)

    static constexpr const char* kInterContext = "inter_restart";

    bool IsActiveRestartButton();
    void _RestartLevel();

    bool CanRestart() const { return canRestart; }
    bool IsWaitingForPopup() const { return waitingForPopup_; }

protected:
    void Awake() override;
    void OnEnable() override { canRestart = true; }
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine RestartRoutine();
    void OnGamePlaying(const GamePlayingEvent&);
    void OnGamePlayingEnd(const GamePlayingEndEvent&);
    void OnRestartPopupHidden(const OnHideRestartPopupEvent&) { _isRestartPopupDisappeared = true; }

    bool canRestart = true;
    bool _isRestartPopupDisappeared = false;
    bool newTutorialActive = false;
    bool waitingForPopup_ = false;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
