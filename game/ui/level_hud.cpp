#include "game/ui/level_hud.h"

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/placement/input_events.h"
#include "game/publishing/ad_events.h"
#include "game/ui/level_popups.h"
#include "platform/core/log.h"

namespace game {

namespace {

bool IsChallenge(const ILevel* level) {
    auto* data = dynamic_cast<const LevelData*>(level);
    return data && data->gameLevelType == GameLevelType::CHALLENGE;
}

// The HUD reads the level system the game started and never makes one: a level system made
// on demand by a button would set up its own hooks in the middle of a state change.
int HighestLevelNumber() {
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}

} // namespace

// ---- level panel ----

void LevelPanel::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LevelPanel::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &LevelPanel::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &LevelPanel::OnFridgeInput);
}

void LevelPanel::OnDisable() {
    handlers_.Clear();
}

void LevelPanel::SetTextEnabled(bool enabled) {
    if (levelText) levelText->SetEnabled(enabled);
    // The plate behind the number goes with it, so no empty panel stays over the room.
    if (auto* plate = gameObject()->GetComponent<eng::ui::Image>()) plate->SetEnabled(enabled);
}

void LevelPanel::OnLevelLoaded(const LevelLoadedEvent& e) {
    SetTextEnabled(!IsChallenge(e.LevelData.get()));
    if (!levelText) return;
    if (dynamic_cast<const BonusLevelData*>(e.LevelData.get())) {
        levelText->SetText(kBonusLevelText);
        return;
    }
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    int number = e.HighestLevelNumber;
    if (levels)
        number = Features::IsInHalloween() ? levels->HalloweenLevelNumber() : levels->highestLevelNumber;
    levelText->SetText(eng::Format("{0} {1}", kLevelWord, number));
}

// ---- play button ----

void PlayButton::Awake() {
    if (auto* button = gameObject()->GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { _StartFirstLevel(); });
}

void PlayButton::_StartFirstLevel() {
    if (!canEnter) return;
    canEnter = false;
    if (auto* levels = Tovan::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
}

// ---- restart button ----

void RestartButton::Awake() {
    newTutorialActive = ConfigVars::Instance().NewTutorialActive() == 1;
    auto* states = Tovan::FindRegistered<GameStateSystem>();
    gameObject()->SetActive(states && states->IsGamePlaying() && IsActiveRestartButton());
    handlers_ += EventManager::RegisterHandler(this, &RestartButton::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &RestartButton::OnGamePlayingEnd);
    handlers_ += EventManager::RegisterHandler(this, &RestartButton::OnRestartPopupHidden);
    if (auto* button = gameObject()->GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { _RestartLevel(); });
}

void RestartButton::OnDestroy() {
    handlers_.Clear();
}

void RestartButton::OnDisable() {
    canRestart = false;
    waitingForPopup_ = false;
}

void RestartButton::OnGamePlaying(const GamePlayingEvent&) {
    gameObject()->SetActive(IsActiveRestartButton());
}

void RestartButton::OnGamePlayingEnd(const GamePlayingEndEvent&) {
    gameObject()->SetActive(false);
}

bool RestartButton::IsActiveRestartButton() {
    if (newTutorialActive && HighestLevelNumber() == 1) return false;
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    return !IsChallenge(level.get());
}

void RestartButton::_RestartLevel() {
    // Taken at the tap rather than after the pop-up: a second tap during the wait would
    // otherwise start a second restart that reloads the level again.
    if (!canRestart) return;
    canRestart = false;
    eng::StartRoutine(this, RestartRoutine());
}

eng::Routine RestartButton::RestartRoutine() {
    if (ConfigVars::Instance().IsNewGoogleAdPolicy()) {
        // The ad layer shows the pop-up; until one listens, the button shows it itself so the
        // wait below can end.
        if (EventManager::HandlerCount<OnShowRestartPopupEvent>() == 0) {
            if (auto* popUps = Tovan::GetSystem<PopUpSystem>()) popUps->Show<RestartPopup>();
        }
        EventManager::Send(OnShowRestartPopupEvent::Create());
        _isRestartPopupDisappeared = false;
        waitingForPopup_ = true;
        eng::Handle<RestartButton> self(this);
        auto closed = eng::WaitUntil([self] { return !self || self->_isRestartPopupDisappeared; });
        co_await std::move(closed);
        waitingForPopup_ = false;
    }
    EventManager::Send(RestartButtonTappedEvent::Create());
    EventManager::Send(RestartButtonClickedEvent::Create());
    // Read before the reload replaces the current level.
    auto* levels = Tovan::GetSystem<LevelSystem>();
    if (levels) {
        if (levels->IsCurrentLevelBonus())
            levels->ConfigureAndLoadBonusLevel();
        else
            levels->ConfigureAndLoadLevel();
    }
    if (IAPSystem::IsNoAds()) co_return;
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    if (remote && remote->IsRestartButtonInterActive && remote->IsRestartButtonInterActive->TriggerAd())
        EventManager::Send(ShowInterstitialAdEvent::Create(
            InterstitialAdType::Level, InterstitialType::Restart_level_inter, std::string(kInterContext)));
}

} // namespace game
