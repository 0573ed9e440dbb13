/*
 * Keeps a per-level move count in step with game events and runs the two popups that follow when
 * it runs out. The controller reads its budget lists in Start, sets the count when level data
 * loads, reveals it on first input and lowers it on each move. The popups do not call the
 * controller: SoClose sends AddExtraMoveCount and LevelFailed sends LevelFailedEvent, and the
 * controller's handlers react. Bonus levels are left out through IsMoveCountActive, which the
 * load, input and move handlers ask first.
 */
#include "game/ui/move_count.h"

#include <cmath>
#include <string>

#include "game/boxes/basket_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/economy/currency_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/move_count_rules.h"
#include "game/levels/star_system.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/placement_events.h"
#include "game/publishing/ad_events.h"
#include "game/ui/button_manager.h"
#include "game/ui/level_hud.h"
#include "game/ui/main_windows.h"
#include "platform/services/analytics.h"

namespace game {

namespace {

LevelSystem* Levels() {
    return Tovan::FindRegistered<LevelSystem>();
}
int HighestLevelNumber() {
    LevelSystem* levels = Levels();
    // Without a level system the player counts as being on level 1.
    return levels ? levels->highestLevelNumber : 1;
}
float FillProgress() {
    StarSystem* stars = Tovan::FindRegistered<StarSystem>();
    // No star system reads as nothing filled, so the offer rule and the win reports then work with
    // 0.
    return stars ? stars->CurrentProgressInLevel() : 0.0f;
}
void Report(const std::string& name, const eng::services::AnalyticsParams& params = {}) {
    eng::services::AnalyticsService::GetInstance().Event(name, HighestLevelNumber(), params);
}
void ReportRewardedMoves(const char* name) {
    Report(name, eng::services::AnalyticsParams().Add("rewarded_move_count",
                                                      ConfigVars::Instance().AdditionalMoveCount()));
}
// The video's moves arrive whether or not the offer is still on screen.
void GrantVideoMoves() {
    // Only the event is sent; the count itself changes in OnAddExtraMoveCount.
    EventManager::Send(AddExtraMoveCount::Create());
    ReportRewardedMoves("move_count_shuffle_completed");
}

} // namespace

// ---------------------------------------------------------------- counter

void MoveCountController::OnCloned(const eng::CloneMap& map) {
    moveCount = map.Remap(moveCount);
    moveCountUI = map.Remap(moveCountUI);
}

void MoveCountController::Start() {
    // Comes before the switch check, so a counter assigned in the editor is hidden even when the
    // mode is off.
    SetCounterShown(false);
    // With the mode off no handler is registered, so the counts stay 0 and Listening() stays
    // false.
    if (!ConfigVars::Instance().IsMoveCountActive()) return;
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnMoveMade);
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnAddExtraMoveCount);
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnLevelDataLoaded);
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnLevelFailed);
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnFirstInput);
    handlers_ += EventManager::RegisterHandler(this, &MoveCountController::OnGameWon);
    handlers_ += EventManager::RegisterHandler<RestartButtonClickedEvent>(
        this, [this](const RestartButtonClickedEvent&) { Deactivate(); });
    handlers_ += EventManager::RegisterHandler<SkipButtonClicked>(
        this, [this](const SkipButtonClicked&) { Deactivate(); });
    handlers_ +=
        EventManager::RegisterHandler<BonusLevelStartedEvent>(this, [this](const BonusLevelStartedEvent&) {
            Deactivate();
            // Makes IsMoveCountActive false until the bonus level's completed event, whatever the
            // level system says about the current level.
            _isBonusLevelActive = true;
        });
    handlers_ += EventManager::RegisterHandler<BonusLevelCompletedEvent>(
        this, [this](const BonusLevelCompletedEvent&) { _isBonusLevelActive = false; });
    ConfigVars& vars = ConfigVars::Instance();
    // Both lists are read once here, so later levels use the values found at start. The size of an
    // extra grant is read anew at each use.
    _moveRemotes =
        MoveCountList(vars.LevelMoveCounts(), rk::LevelMoveCounts.key, ConfigVars::LevelMoveCountDefault);
    _moveRepRemotes = MoveCountList(vars.LevelMoveCountRepetition(), rk::LevelMoveCountRepetition.key,
                                    ConfigVars::LevelMoveCountRep);
    _move = 0;
    listening_ = true;
}

bool MoveCountController::IsMoveCountActive() {
    LevelSystem* levels = Levels();
    // A bonus level is recognised in two ways: by the level system here and by the event flag
    // below. Either one is enough to switch counting off.
    if (levels && levels->IsCurrentLevelBonus()) return false;
    ConfigVars& vars = ConfigVars::Instance();
    // The start level itself counts: with a start level of 5, level 5 has the mode and level 4
    // does not.
    return HighestLevelNumber() >= vars.MoveCountStartLevel() && vars.IsMoveCountActive() &&
           !_isBonusLevelActive;
}

void MoveCountController::OnLevelDataLoaded(const LevelDataLoadedEvent&) {
    // A level without a budget reports zeros, never the previous level's counts.
    _move = 0;
    _initialMoveCount = 0;
    if (!IsMoveCountActive()) return;
    const int h = HighestLevelNumber();
    const std::optional<int> budget =
        MoveBudget(h, ConfigVars::Instance().MoveCountStartLevel(), _moveRemotes, _moveRepRemotes);
    // Without a budget for this level both counts keep the zeros set above.
    if (!budget) return;
    _levelNumber = h;
    _move = _initialMoveCount = *budget;
    // Writes the number without revealing it; the counter appears in OnFirstInput.
    ShowCount();
}

void MoveCountController::OnFirstInput(const FirstInputEvent&) {
    if (IsMoveCountActive()) SetCounterShown(true);
}

void MoveCountController::OnMoveMade(const MoveMade&) {
    if (!IsMoveCountActive()) return;
    // Lowered and drawn before the rule is asked, so the rule sees the moves left after this one:
    // with 1 left, the counter shows 0 and the rule gets 0. There is no floor, so the count can go
    // below zero.
    --_move;
    ShowCount();
    if (!ShouldOfferMoves(_move, FillProgress())) return;
    if (auto* popUps = Tovan::FindRegistered<PopUpSystem>()) popUps->Show<SoClose>();
}

void MoveCountController::OnAddExtraMoveCount(const AddExtraMoveCount&) {
    // Sets the count instead of adding to it: with -1 left and a grant of 5 the player has 5
    // moves, not 4.
    _move = ConfigVars::Instance().AdditionalMoveCount();
    ShowCount();
}

void MoveCountController::OnLevelFailed(const LevelFailedEvent&) {
    Deactivate();
    // Reports the budget the level began with, not the moves left. LevelFail sends this event
    // before it reloads, because loading new level data overwrites that budget.
    Report("level_failed",
           eng::services::AnalyticsParams().Add("reason", "move_count").Add("move_count", _initialMoveCount));
}

void MoveCountController::OnGameWon(const GameWonEvent&) {
    LevelSuccess();
    Deactivate();
}

void MoveCountController::LevelSuccess() {
    Deactivate();
    // Read once, so that both events below carry the same progress.
    const float p = FillProgress();
    EventManager::Send(LevelEndButtonEvent::Create(p));
    // Turns the fraction into a whole percent. In the default rounding mode halves go to the even
    // number: 0.875 gives 87.5 and then 88, while 0.625 gives 62.5 and then 62.
    EventManager::Send(NextLevelTappedEvent::Create(int(std::nearbyint(double(p) * 100.0))));
    LevelSystem* levels = Levels();
    if (levels) levels->IsLevelEndedFully = false;
    // The level is won already: winning it again would count it twice.
    if (auto* states = Tovan::FindRegistered<GameStateSystem>(); states && !states->IsGameWon())
        states->WinGame();
    // With no level system or no current level, the report below names the type as Fridge.
    const ILevel* level = levels ? levels->currentLevel.get() : nullptr;
    Report("level_completed",
           eng::services::AnalyticsParams()
               .Add("initial_move_count", _initialMoveCount)
               .Add("remaining_move_count", _move)
               .Add("type", SetupTypeName(level ? level->GetSetupType() : SetupType::Fridge)));
}

void MoveCountController::Deactivate() {
    // Hides the counter only. The count and the handlers stay, so the next level's first input can
    // show it again.
    SetCounterShown(false);
}

bool MoveCountController::CounterShown() const {
    const eng::GameObject* ui = moveCountUI.get();
    return ui && ui->activeSelf();
}

void MoveCountController::FindCounter() {
    // Each handle is looked up only while it is unset, so an editor value is kept. A failed search
    // leaves it unset and the next call tries again.
    if (moveCountUI && moveCount) return;
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    GamePlayWindow* window = windows ? windows->ForceGet<GamePlayWindow>() : nullptr;
    if (!window) return;
    if (!moveCountUI)
        if (eng::Transform* t = window->transform()->Find(kCounterPath)) moveCountUI = t->gameObject();
    if (!moveCount)
        if (eng::Transform* t = window->transform()->Find(kCounterTextPath))
            moveCount = t->GetComponent<eng::ui::Text>();
}

void MoveCountController::ShowCount() {
    FindCounter();
    if (eng::ui::Text* text = moveCount.get()) text->SetText(std::to_string(_move));
}

void MoveCountController::SetCounterShown(bool shown) {
    // Only showing needs the search; hiding a counter that was never found has nothing to do.
    if (shown) FindCounter();
    if (eng::GameObject* ui = moveCountUI.get()) ui->SetActive(shown);
}

// ---------------------------------------------------------------- offer

SoClose::SoClose(const SoClose& o)
    : IWindow(o), NoticePopUp(o), keepPlaying(o.keepPlaying), noThanks(o.noThanks),
      getExtraXMovesText(o.getExtraXMovesText), moneyAmountText(o.moneyAmountText), moneyIcon(o.moneyIcon),
      videoIcon(o.videoIcon) {}

void SoClose::OnCloned(const eng::CloneMap& map) {
    NoticePopUp::OnCloned(map);
    keepPlaying = map.Remap(keepPlaying);
    noThanks = map.Remap(noThanks);
    getExtraXMovesText = map.Remap(getExtraXMovesText);
    moneyAmountText = map.Remap(moneyAmountText);
    moneyIcon = map.Remap(moneyIcon);
    videoIcon = map.Remap(videoIcon);
}

namespace {
void Shown(eng::Component* c, bool shown) {
    // A null component is ignored, so popup parts left unset in the editor are allowed.
    if (c) c->gameObject()->SetActive(shown);
}
} // namespace

CurrencyData* SoClose::Gold() const {
    return CurrencySystem::FindGold();
}

void SoClose::Initialize() {
    NoticePopUp::Initialize();
    if (keepPlaying) keepPlaying->onClick.AddListener(this, [this] { KeepPlaying(); });
    if (noThanks) noThanks->onClick.AddListener(this, [this] { EndGame(); });
    // All the price parts start hidden, so the switch below only has to turn on those that match
    // the payment.
    Shown(videoIcon.get(), false);
    Shown(moneyIcon.get(), false);
    Shown(moneyAmountText.get(), false);
    ConfigVars& vars = ConfigVars::Instance();
    // Kept for KeepPlaying, so the tap follows the same cost type as the offer on screen.
    _additionalMoveCountCostType = vars.AdditionalMoveCountCostType();
    // A grant of 5 reads "Get 5 Extra Moves!".
    if (getExtraXMovesText)
        getExtraXMovesText->SetText(kOfferVerb + std::to_string(vars.AdditionalMoveCount()) + kOfferTail);
    const CurrencyData* gold = Gold();
    const int cost = vars.AdditionalMoveCountCost();
    // A missing gold currency counts as a balance of 0.
    switch (MoveOfferPay(_additionalMoveCountCostType, gold ? gold->Currency() : 0, cost)) {
    case MoveOfferPayment::Coins:
        Shown(moneyIcon.get(), true);
        Shown(moneyAmountText.get(), true);
        if (moneyAmountText) moneyAmountText->SetText(std::to_string(cost));
        break;
    case MoveOfferPayment::Video:
        Shown(videoIcon.get(), true);
        break;
    case MoveOfferPayment::Nothing:
        break;
    }
}

void SoClose::KeepPlaying() {
    // One answer per offer: a second tap while it closes would pay twice.
    if (answered_) return;
    ConfigVars& vars = ConfigVars::Instance();
    const int cost = vars.AdditionalMoveCountCost();
    // Type 1 tries coins first and goes on to the video when they do not suffice. Type 0 goes
    // straight to the video. Another type returns with answered_ still false, so the other button
    // keeps working.
    if (_additionalMoveCountCostType == 1) {
        Report("additional_move_count_offer_tapped",
               eng::services::AnalyticsParams().Add("type", "soft_currency"));
        CurrencyData* gold = Gold();
        // The payment is worked out again with the present balance, which may have changed since
        // the offer was drawn.
        if (gold && MoveOfferPay(1, gold->Currency(), cost) == MoveOfferPayment::Coins) {
            // Set before paying, so a further tap stops at the check above. A balance of 150 at a
            // price of 100 then drops to 50.
            answered_ = true;
            gold->AddCurrency(-double(cost), true);
            EventManager::Send(AddExtraMoveCount::Create());
            ForceDisappear({}, {}, false);
            return;
        }
    } else if (_additionalMoveCountCostType != 0) {
        return;
    }
    answered_ = true;
    Report("additional_move_count_offer_tapped", eng::services::AnalyticsParams().Add("type", "rewarded"));
    ShowRewardedAd();
    ForceDisappear({}, {}, false);
}

void SoClose::ShowRewardedAd() {
    eng::Handle<SoClose> self(this);
    AskRewardedReady([self](bool ready) {
        // The answer may come after the popup has gone, so the handle is checked first.
        if (SoClose* s = self.get()) s->IsRewardedVideoReady(ready);
    });
}

void SoClose::IsRewardedVideoReady(bool ready) {
    // Without a ready video no moves are granted; the event's context tells listeners which offer
    // asked.
    if (!ready) {
        isRewardedWatched = false;
        EventManager::Send(AdIsNotReadyEvent::Create(std::string(kNotReadyContext)));
        return;
    }
    ReportRewardedMoves("move_count_shuffle_started");
    eng::Handle<SoClose> self(this);
    auto succeeded = [self] {
        // A live popup goes through its virtual hook, which a derived class can override. Once it
        // is gone the moves are granted directly.
        if (SoClose* s = self.get())
            s->OnRewardedVideoSuccess();
        else
            GrantVideoMoves();
    };
    auto failed = [self] {
        if (SoClose* s = self.get()) s->OnRewardedVideoFailOrSkipped();
    };
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Booster,
                                                     RewardedSourceType::Move_count_get_more_counts,
                                                     succeeded, failed, failed, succeeded));
}

void SoClose::OnRewardedVideoSuccess() {
    GrantVideoMoves();
}

void SoClose::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
}

void SoClose::EndGame() {
    // Shares its flag with KeepPlaying, so one offer cannot be both accepted and declined.
    if (answered_) return;
    answered_ = true;
    ForceDisappear({}, {}, false);
    auto* grid = Tovan::FindRegistered<LevelGridManager>();
    // Without a grid manager the level cannot be shown to be filled, so it goes on to the failure
    // popup.
    if (grid && grid->IsFillConditionSatisfied()) {
        if (auto* states = Tovan::FindRegistered<GameStateSystem>()) states->WinGame();
        return;
    }
    // This only opens the popup; LevelFailedEvent is sent when the player taps its retry button.
    if (auto* popUps = Tovan::FindRegistered<PopUpSystem>()) popUps->Show<LevelFailed>();
}

// ---------------------------------------------------------------- failure

void LevelFailed::OnCloned(const eng::CloneMap& map) {
    NoticePopUp::OnCloned(map);
    retryButton = map.Remap(retryButton);
}

void LevelFailed::Initialize() {
    NoticePopUp::Initialize();
    if (retryButton) retryButton->onClick.AddListener(this, [this] { LevelFail(); });
}

void LevelFailed::LevelFail() {
    // A second tap while the popup closes would report the failure and reload the level again.
    if (retried_) return;
    retried_ = true;
    EventManager::Send(LevelFailedEvent::Create());
    // Without a level system nothing reloads, but the event has gone out and the popup still
    // closes.
    if (LevelSystem* levels = Levels()) levels->ConfigureAndLoadLevel();
    ForceDisappear({}, {}, false);
}

} // namespace game
