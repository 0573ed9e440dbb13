#pragma once
// The screens the game-state machine shows with its states.
// - MainMenuWindow: shown at start. When the first level is ready it is asked to go, and it
//   goes when the player starts: the level's first touch (which passes through the menu to
//   the level once the level is ready) or the menu's play button.
// - GamePlayWindow: the in-level canvas under the level's own controls. The screens that
//   cover the level fade its controls' group (m_MyCanvas); the social app switches the
//   window's own group.
// - GameFailedWindow: the failed state's screen; its retry reloads the current level.
// Their templates give them no fade times: they appear and disappear in one frame.

#include <optional>

#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/ui/fading_window.h"
#include "platform/core/signal.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

namespace game {

struct GamePlayingEvent;
struct LevelLoadedEvent;
struct SocialMediaWindowOpenedEvent;
struct SocialMediaWindowClosedEvent;

class MainMenuWindow : public FadingWindow {
public:
    ENG_CLONEABLE(MainMenuWindow)
    MainMenuWindow() = default;
    MainMenuWindow(const MainMenuWindow& o)
        : IWindow(o), FadingWindow(o), playButton(o.playButton), subtitle(o.subtitle) {}
    void OnCloned(const eng::CloneMap& map) override;

    // A hide asked for while the menu still appears is kept and carried out once it has
    // appeared, so the menu never stays over the level by a dropped request.
    void Disappear(std::optional<float> delay = {}, std::optional<float> duration = {},
                   bool disActivate = true) override;
    // Hides at once, without waiting for the player.
    void ForceDisappear(std::optional<float> delay = {}, std::optional<float> duration = {},
                        bool disActivate = true);
    // The player started (first touch or the play button): a hide in progress completes.
    void OnPlayerStarted() { playerStarted_ = true; }
    bool PlayerStarted() const { return playerStarted_; }

    // Editor value: the play button (it also carries a PlayButton).
    eng::Handle<eng::ui::Button> playButton;
    // Editor value: the line under the title, set to the room's job.
    eng::Handle<eng::ui::Text> subtitle;

protected:
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAppearingComplete() override;
    eng::Routine AppearProgress() override;
    eng::Routine DisappearProgress() override;

private:
    void OnGamePlaying(const GamePlayingEvent&);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void ShowRoomJob(SetupType setup);

    bool playerStarted_ = false;
    bool hidePending_ = false;
    bool pendingDisActivate_ = true;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class GamePlayWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GamePlayWindow)
    GamePlayWindow() = default;
    GamePlayWindow(const GamePlayWindow& o);
    void OnCloned(const eng::CloneMap& map) override;

    void OnGamePlayingStarted(const GamePlayingEvent&);
    // The window's own group: alpha 1 and touches on, or alpha 0 and touches off.
    void SetCanvasGroupActiveness(bool active);
    // Tween the controls' group from its current alpha.
    void HideCanvas(float duration, eng::Ease ease);
    void ShowCanvas(float duration, eng::Ease ease);
    // True while the capsule machine is open: the controls' group goes to 0, else back to 1.
    void GamePlayingCanvasSetVisible(bool isPassive);

    // Editor value: the group the covering screens fade.
    eng::Handle<eng::ui::CanvasGroup> m_MyCanvas;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSocialOpened(const SocialMediaWindowOpenedEvent&) { SetCanvasGroupActiveness(false); }
    void OnSocialClosed(const SocialMediaWindowClosedEvent&) { SetCanvasGroupActiveness(true); }
    void FadeCanvas(float to, float duration, eng::Ease ease);

    eng::Connection rankActive_, rankPassive_, gashapon_;
    eng::Tween canvasTween_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class GameFailedWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GameFailedWindow)
    GameFailedWindow() = default;
    GameFailedWindow(const GameFailedWindow& o) : IWindow(o), FadingWindow(o), retryButton(o.retryButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    // Blocks input with the window's blocker and reloads the current level.
    void _RetryButton();

    // Editor value: the button bound to _RetryButton.
    eng::Handle<eng::ui::Button> retryButton;

protected:
    void Initialize() override;
};

} // namespace game
