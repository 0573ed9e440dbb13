// The report tables of the level road's handlers: gameplay, baskets, boxes, placement,
// in-level buttons, coin changes and settings. One ReportOn line is one row.

#include <cmath>
#include <string>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/levels/star_system.h"
#include "game/placement/input_events.h"
#include "game/placement/placement_events.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/analytics_events.h"
#include "game/publishing/framework_handlers.h"
#include "game/ui/button_manager.h"
#include "game/ui/level_hud.h"
#include "platform/core/application.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

eng::services::AnalyticsService& Analytics() {
    return eng::services::AnalyticsService::GetInstance();
}

// The level system the game started; handlers never start one of their own.
LevelSystem* Levels() {
    // Null when no level system is registered, so each caller checks the result before using it.
    return Tovan::FindRegistered<LevelSystem>();
}

// Without a star system the fill reads 0, so a win is still reported, with a zero fill.
float FillProgress() {
    StarSystem* stars = Tovan::FindRegistered<StarSystem>();
    return stars ? stars->CurrentProgressInLevel() : 0.0f;
}

// The fill in percent, a half going to the even neighbour.
int FillPercentage(float progress) {
    // In the default rounding mode 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38.
    return int(std::nearbyint(progress * 100.0f));
}

// Two decimals in the device's number format ("0,90" where the separator is a comma).
std::string DeviceFixed2(double value) {
    std::string text = eng::FormatFixed(value, 2);
    // The formatted text has a '.' as its separator, and only that character is swapped. The
    // result is therefore text for display in the device's style, not a number to parse back.
    for (char& c : text)
        if (c == '.') c = eng::Application::decimalSeparator();
    return text;
}

// The current level's id, setup and type, for the level reports.
struct LevelFacts {
    int id = 0;
    // These defaults are what a report carries when there is no level system: id 0, "Fridge",
    // neither bonus nor challenge.
    std::string setup = "Fridge";
    bool bonus = false;
    bool challenge = false;
};

// Reads the level system afresh on each call, so the facts belong to the moment of the event,
// unlike highestLevelNumber, which is cached at level load. With a level system but no current
// level, the id stays 0 while the bonus flag and setup are still filled in.
LevelFacts CurrentLevel() {
    LevelFacts f;
    LevelSystem* levels = Levels();
    if (!levels) return f;
    f.bonus = levels->IsCurrentLevelBonus();
    if (const auto& level = levels->currentLevel) {
        f.id = level->ID();
        // Only LevelData carries gameLevelType. For a level of another class the cast gives null
        // and challenge stays false.
        if (const auto* data = dynamic_cast<const LevelData*>(level.get()))
            f.challenge = data->gameLevelType == GameLevelType::CHALLENGE;
    }
    f.setup = std::string(SetupTypeName(levels->CurrentSetupType()));
    return f;
}

} // namespace

// ---- gameplay ----

void GameplayFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    Listen(&GameplayFrameworkHandler::OnGamePlaying);
    Listen(&GameplayFrameworkHandler::OnGameFailed);
    ReportOn<NextLevelFirstAppeared>("next_level_button_appeared");
}

// The order of the checks decides the report. A bonus level sends nothing, even in Halloween mode;
// Halloween mode is tested before the challenge type, so a challenge level played in that mode is
// still sent as a Halloween start; only what is left goes out as a normal level start.
void GameplayFrameworkHandler::OnGamePlaying(const GamePlayingEvent&) {
    const LevelFacts level = CurrentLevel();
    if (level.bonus) return;
    if (Features::IsInHalloween()) {
        LevelSystem* levels = Levels();
        Analytics().Event("halloween_level_started", levels ? levels->HalloweenLevelNumber() : 1);
        return;
    }
    if (level.challenge) return;
    // Two different numbers go out here: the player's highest level number as cached at load, and
    // the id of the level being played, once as text and once as a parameter.
    Analytics().LevelStarted(highestLevelNumber, std::to_string(level.id),
                             Params().Add("level_type", level.setup).Add("level_id", level.id));
}

void GameplayFrameworkHandler::OnGameFailed(const GameFailedEvent&) {
    Analytics().LevelFailed(highestLevelNumber, std::to_string(CurrentLevel().id));
}

// ---- baskets ----

void BasketFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<PremiumBasketRwCompletedEvent>("premium_basket_rw_completed");
    ReportOn<PremiumBasketRwTappedEvent>("premium_basket_rw_tapped");
    Listen(&BasketFrameworkHandler::OnGameWon);
    Listen(&BasketFrameworkHandler::OnObjectPick);
    ReportOn<FreezeItBasketTappedEvent>("freeze_it_button_tapped", [](const auto& e, Params& p) {
        p.Add("type", RewardedOrCurrency(e.isRewarded));
    });
    ReportOn<OnFrozenItemExpired>("frozen_items_failed");
    ReportOn<FrozenItemsSuccededEvent>("frozen_items_succeded");
    ReportOn<FindTheKeyTappedEvent>("find_the_key_button_tapped", [](const auto& e, Params& p) {
        p.Add("type", RewardedOrCurrency(e.isRewarded));
    });
    ReportOn<LockedBasketKeyFound>("key_found");
    ReportOn<OnHintTappedEvent>("hint_button_tapped", [](const auto& e, Params& p) {
        p.Add("type", RewardedOrCurrency(e.isRewarded));
    });
    ReportOn<HalloweenEntryTappedEvent>("halloweenentry_button_tapped");
}

// Overrides the virtual method that the base registers in ListenEvents, so it needs no Listen line
// of its own. The base call refreshes highestLevelNumber; then the remembered basket is dropped,
// so that the first pick in the new level sends no "closed" for a basket of the old one.
void BasketFrameworkHandler::OnLevelLoaded(const LevelLoadedEvent& e) {
    BaseFrameworkHandler::OnLevelLoaded(e);
    lastBasketController_.Reset();
}

// The counts are read at the moment of the call, so they show the basket as it is when opened,
// closed or at the win. A basket without an object reports an empty item.
void BasketFrameworkHandler::ReportBasketCheck(const char* action, const BasketController& basket) {
    const ObjectTypeTemplate* object = basket.GetBasketObject();
    Report("basket_check", Params()
                               .Add("action", action)
                               .Add("remaining item", basket.ActiveObjectCount())
                               .Add("total item", basket.InLevelCount())
                               .Add("item", object ? object->groceryShopID : std::string()));
}

// Turns single picks into open and close pairs by remembering the last basket. Picking A, B, B
// sends opened A, closed A, opened B, closed B, and then no basket is remembered. A pick without a
// basket changes nothing, so the remembered one stays open.
void BasketFrameworkHandler::OnObjectPick(const ObjectPickEvent& e) {
    BasketController* basket = e.BasketController;
    if (!basket) return;
    BasketController* last = lastBasketController_.get();
    // The picked basket is not null here, so this cannot match when no basket is remembered.
    if (basket == last) {
        ReportBasketCheck("closed", *basket);
        lastBasketController_.Reset();
        return;
    }
    // The old basket is closed before the new one is remembered, which keeps the reports in order
    // with at most one basket open.
    if (last) ReportBasketCheck("closed", *last);
    lastBasketController_.Reset(basket);
    ReportBasketCheck("opened", *basket);
}

// A bonus win leaves at once, so it sends neither a completion nor a "level_done" basket check.
// The fill goes out in two forms: a progress of 0.9 is the text "0.90" (with the device's
// separator) in Halloween mode, and the whole number 90 otherwise.
void BasketFrameworkHandler::OnGameWon(const GameWonEvent&) {
    const LevelFacts level = CurrentLevel();
    if (level.bonus) return;
    const float progress = FillProgress();
    if (Features::IsInHalloween()) {
        LevelSystem* levels = Levels();
        Analytics().Event("halloween_level_completed", levels ? levels->HalloweenLevelNumber() : 1,
                          Params().Add("fill_ratio", DeviceFixed2(progress)));
    } else {
        Analytics().LevelCompleted(highestLevelNumber, std::to_string(level.id),
                                   Params()
                                       .Add("fill_percentage", FillPercentage(progress))
                                       .Add("level_type", level.setup)
                                       .Add("level_id", level.id));
    }
    // Sent only if a basket is still open at the win. The handle is not reset here; the next level
    // load does that.
    if (BasketController* last = lastBasketController_.get()) ReportBasketCheck("level_done", *last);
}

// ---- boxes ----

void BoxFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<RewardedVideoBoxOpenedEvent>("rw_boxopen");
    Listen(&BoxFrameworkHandler::OnRewardedBoxTapped);
    ReportOn<RewardedBoxStartedEvent>("rw_box_started");
    ReportOn<RewardedBoxCompletedEvent>("box_rw_completed");
    Listen(&BoxFrameworkHandler::OnBoxOpened);
    Listen(&BoxFrameworkHandler::OnBoxReset);
    ReportOn<GameEndEvent>("level_end_box_datas", [](const GameEndEvent& e, Params& p) {
        p.Add("box_count", e.BaseboxGridsCount).Add("box_tap_count", e.BoxTapCount);
    });
    Listen(&BoxFrameworkHandler::OnLabeledBoxStatus);
    Listen(&BoxFrameworkHandler::OnTimerShelfFailed);
}

void BoxFrameworkHandler::OnRewardedBoxTapped(const RewardedBoxTappedEvent&) {
    // Carries the flag's value at the moment of the tap.
    Report("rw_box_tapped", Params().Add("locked_timer_shelf", isTimerFailed));
}

void BoxFrameworkHandler::OnLabeledBoxStatus(const LabeledBoxStatusEvent& e) {
    Report(e.isComplete ? "labeled_box_succeed" : "labeled_box_failed");
}

// The remaining volume is the number of unfilled cells: a grid of 6 with 4 filled reports 2.
void BoxFrameworkHandler::ReportBoxCheck(const char* action, const BaseBoxGrid& grid) {
    Report("box_check", Params()
                            .Add("action", action)
                            .Add("volume", grid.Volume())
                            .Add("remaining_volume", grid.GridCount() - grid.FilledGridCount())
                            .Add("id", grid.BoxID())
                            .AddEnum("type", grid.GetBoxType()));
}

// Looks for the grid among the box's parents first and falls back on the controller's own
// reference. If neither gives one, or the event has no box, nothing is reported.
void BoxFrameworkHandler::OnBoxOpened(const BoxOpenMovementEvent& e) {
    BaseBoxGrid* grid = e.BoxController ? e.BoxController->GetComponentInParent<BaseBoxGrid>() : nullptr;
    if (!grid && e.BoxController) grid = e.BoxController->baseBoxGripd();
    if (grid) ReportBoxCheck("opened", *grid);
}

void BoxFrameworkHandler::OnBoxReset(const BoxControlResetEvent& e) {
    if (e.BaseBoxGrid) ReportBoxCheck("closed", *e.BaseBoxGrid);
}

// ---- placement ----

void PlacementFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<UndoDoneEvent>("undo_done",
                            [](const UndoDoneEvent& e, Params& p) { p.Add("undo_count", e.UndoCount); });
    ReportOn<InputTypeEvent>("input_percentages", [](const InputTypeEvent& e, Params& p) {
        p.Add("tap_percentage", e.TapPercentage).Add("drag_percentage", e.DragPercantage);
    });
}

// ---- in-level buttons ----

void ButtonFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<NextLevelTappedEvent>("next_level_tapped", [](const NextLevelTappedEvent& e, Params& p) {
        p.Add("accuracyRatio", e.accuracyRatio);
    });
    ReportOn<RestartButtonTappedEvent>("restart_button_tapped");
    Listen(&ButtonFrameworkHandler::OnUndoButtonClick);
    ReportOn<UndoButtonRwAppearedEvent>("undo_button_rw_appeared");
    ReportOn<UndoButtonRwCompletedEvent>("undo_button_rw_completed");
    ReportOn<UndoButtonRwTappedEvent>("undo_button_rw_tapped");
    ReportOn<SkipLevelAppearedEvent>("skip_level_appeared");
    ReportOn<SkipLevelRwTappedEvent>("skip_level_rw_tapped");
    ReportOn<SkipLevelRwStartedEvent>("skip_level_rw_started");
    ReportOn<UndoButtonRewardedVideoSuccessEvent>("rw_undo_button");
}

// A method rather than a ReportOn row, because the click is also written to the log.
void ButtonFrameworkHandler::OnUndoButtonClick(const UndoButtonClickEvent& e) {
    Report("undo_button_click", Params().Add("undoType", e.undoType).Add("price", e.price));
    eng::Log::Info("UNDO_BUTTON_CLICKED");
}

// ---- coin changes ----

void CurrencyFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    Listen(&CurrencyFrameworkHandler::OnMoney);
}

// Calls Transaction directly instead of Report, so the level number has to be passed by hand. Both
// amounts are rounded to whole numbers: 2.5 becomes 2, 3.5 becomes 4, and an infinite or NaN
// amount becomes 0.
void CurrencyFrameworkHandler::OnMoney(const MoneyEvent& e) {
    Analytics().Transaction("money", highestLevelNumber, WholeAmount(e.transaction),
                            WholeAmount(e.finalAmount), e.sender);
}

// ---- settings ----

void SettingsFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<SettingsButtonTappedEvent>("settings_button_tapped");
    ReportOn<SettingsPopupClosedEvent>("settings_popup_closed");
    ReportOn<SoundOffEvent>("sound_off");
    ReportOn<SoundOnEvent>("sound_on");
    ReportOn<VibrationOffEvent>("vibration_off");
    ReportOn<VibrationOnEvent>("vibration_on");
}

} // namespace game
