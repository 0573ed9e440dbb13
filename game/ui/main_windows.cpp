/*
 * Drives the main menu, the in-level canvas and the failed screen by overriding the fading
 * window's lifecycle hooks. The menu's hide passes through shared flags: Disappear may hold a
 * request, OnAppearingComplete replays it, and DisappearProgress waits for playerStarted_ or the
 * playing state before it lets the base fade run. The gameplay window listens to events and
 * signals between OnEnable and OnDisable, and its fades of m_MyCanvas share one tween. The failed
 * screen's button blocks input and then reloads the level.
 */
#include "game/ui/main_windows.h"

#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_seam.h"
#include "game/meta/ranking_seam.h"
#include "game/social/social_events.h"
#include "game/ui/menu_rules.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---- main menu ----

void MainMenuWindow::OnCloned(const eng::CloneMap& map) {
    // The copied handles still name the source's objects, so each one goes through the clone map.
    FadingWindow::OnCloned(map);
    playButton = map.Remap(playButton);
    subtitle = map.Remap(subtitle);
}

void MainMenuWindow::Initialize() {
    FadingWindow::Initialize();
    // The button only sets playerStarted_; the menu leaves once a hide is also under way.
    if (playButton) playButton->onClick.AddListener(this, [this] { OnPlayerStarted(); });
}

void MainMenuWindow::OnEnable() {
    FadingWindow::OnEnable();
    handlers_ += EventManager::RegisterHandler(this, &MainMenuWindow::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &MainMenuWindow::OnLevelLoaded);
    // A level loaded before this window was enabled has already sent its event, so the line is set
    // once from the level system; later loads come through OnLevelLoaded.
    if (auto* levels = Tovan::FindRegistered<LevelSystem>()) ShowRoomJob(levels->CurrentSetupType());
}

void MainMenuWindow::OnLevelLoaded(const LevelLoadedEvent& e) {
    if (e.LevelData) ShowRoomJob(e.LevelData->GetSetupType());
}

void MainMenuWindow::ShowRoomJob(SetupType setup) {
    if (eng::ui::Text* t = subtitle.get()) t->SetText(std::string(RoomJobLine(setup)));
}

void MainMenuWindow::OnDisable() {
    handlers_.Clear();
    FadingWindow::OnDisable();
}

void MainMenuWindow::OnGamePlaying(const GamePlayingEvent&) {
    playerStarted_ = true;
}

void MainMenuWindow::Disappear(std::optional<float> delay, std::optional<float> duration, bool disActivate) {
    if (IsAppearing()) {
        // Only disActivate is kept: the replay passes an empty delay and duration. A second
        // request held meanwhile overwrites the first.
        hidePending_ = true;
        pendingDisActivate_ = disActivate;
        return;
    }
    FadingWindow::Disappear(delay, duration, disActivate);
}

void MainMenuWindow::ForceDisappear(std::optional<float> delay, std::optional<float> duration,
                                    bool disActivate) {
    // Set before the base call, so that the wait in DisappearProgress, if this hide runs it, ends
    // on its first check. Dropping the held request keeps OnAppearingComplete from starting a
    // second hide.
    playerStarted_ = true;
    hidePending_ = false;
    FadingWindow::ForceDisappear(delay, duration, disActivate);
}

void MainMenuWindow::OnAppearingComplete() {
    FadingWindow::OnAppearingComplete();
    if (!hidePending_) return;
    hidePending_ = false;
    // Calls the base directly, because this class's own Disappear would hold the request again if
    // IsAppearing were still true.
    FadingWindow::Disappear({}, {}, pendingDisActivate_);
}

eng::Routine MainMenuWindow::AppearProgress() {
    // Shown anew: the next start is a new one.
    playerStarted_ = false;
    auto progress = FadingWindow::AppearProgress();
    co_await std::move(progress);
}

eng::Routine MainMenuWindow::DisappearProgress() {
    // The menu no longer takes touches (the hide turned its group's blocking off), so the
    // level under it gets the first touch; it stays on screen until the player starts.
    eng::Handle<MainMenuWindow> self(this);
    auto started = eng::WaitUntil([self] {
        if (!self || self->playerStarted_) return true;
        auto* states = Tovan::FindRegistered<GameStateSystem>();
        // AppearProgress clears playerStarted_, so a game that is already playing is noticed here
        // by its state rather than by an event.
        return states && states->IsGamePlaying();
    });
    co_await std::move(started);
    auto progress = FadingWindow::DisappearProgress();
    co_await std::move(progress);
}

// ---- gameplay window ----

GamePlayWindow::GamePlayWindow(const GamePlayWindow& o)
    : IWindow(o), FadingWindow(o), m_MyCanvas(o.m_MyCanvas) {}

void GamePlayWindow::OnCloned(const eng::CloneMap& map) {
    FadingWindow::OnCloned(map);
    m_MyCanvas = map.Remap(m_MyCanvas);
}

void GamePlayWindow::OnEnable() {
    FadingWindow::OnEnable();
    handlers_ += EventManager::RegisterHandler(this, &GamePlayWindow::OnGamePlayingStarted);
    handlers_ += EventManager::RegisterHandler(this, &GamePlayWindow::OnSocialOpened);
    handlers_ += EventManager::RegisterHandler(this, &GamePlayWindow::OnSocialClosed);
    eng::Handle<GamePlayWindow> self(this);
    // The ranking screen turning active hides the controls and turning passive shows them. Each
    // callback checks its handle before it touches the window.
    rankActive_ = Seams::Get<IRankingManager>().OnRakingSystemUIActive.Connect([self](float d, eng::Ease e) {
        if (self) self->HideCanvas(d, e);
    });
    rankPassive_ =
        Seams::Get<IRankingManager>().OnRakingSystemUIPassive.Connect([self](float d, eng::Ease e) {
            if (self) self->ShowCanvas(d, e);
        });
    gashapon_ = Seams::Get<IGashaponController>().OnGashaponSetVisible.Connect([self](bool open) {
        if (self) self->GamePlayingCanvasSetVisible(open);
    });
}

void GamePlayWindow::OnDisable() {
    handlers_.Clear();
    rankActive_.Disconnect();
    rankPassive_.Disconnect();
    gashapon_.Disconnect();
    canvasTween_.Kill();
    FadingWindow::OnDisable();
}

void GamePlayWindow::OnGamePlayingStarted(const GamePlayingEvent&) {
    Appear();
}

void GamePlayWindow::SetCanvasGroupActiveness(bool active) {
    if (auto* g = CanvasGroup()) {
        g->SetAlpha(active ? 1.0f : 0.0f);
        // Alpha and touch blocking are separate settings, so an invisible group must also stop
        // blocking.
        g->SetBlocksRaycasts(active);
    }
}

void GamePlayWindow::FadeCanvas(float to, float duration, eng::Ease ease) {
    if (!m_MyCanvas) return;
    // A tween still running would overwrite the new alpha, so it is stopped before either branch.
    canvasTween_.Kill();
    // A zero or negative duration sets the alpha at once and leaves the ease unused.
    if (duration <= 0) {
        m_MyCanvas->SetAlpha(to);
        return;
    }
    canvasTween_ = eng::tween::Fade(m_MyCanvas.get(), to, duration).SetEase(ease);
}

void GamePlayWindow::HideCanvas(float duration, eng::Ease ease) {
    FadeCanvas(0, duration, ease);
}

void GamePlayWindow::ShowCanvas(float duration, eng::Ease ease) {
    FadeCanvas(1, duration, ease);
}

// True means hidden: the open machine passes true, which gives alpha 0.
void GamePlayWindow::GamePlayingCanvasSetVisible(bool isPassive) {
    if (!m_MyCanvas) return;
    canvasTween_.Kill();
    m_MyCanvas->SetAlpha(isPassive ? 0.0f : 1.0f);
}

// ---- failed window ----

void GameFailedWindow::OnCloned(const eng::CloneMap& map) {
    FadingWindow::OnCloned(map);
    retryButton = map.Remap(retryButton);
}

void GameFailedWindow::Initialize() {
    FadingWindow::Initialize();
    if (retryButton) retryButton->onClick.AddListener(this, [this] { _RetryButton(); });
}

void GameFailedWindow::_RetryButton() {
    // Raised before the load, so that another tap does not ask for a second reload.
    SetActiveBlocker(true);
    if (auto* levels = Tovan::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
}

} // namespace game
