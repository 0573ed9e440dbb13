/*
 * Sends game events through the event manager and checks the records that reach a local analytics
 * service. The handlers are set listening first, then a level load gives them the number they
 * report, and from there an event turns into a record within the Send call. Lines writes the
 * records as text with call, name, level and parameters, and most checks compare the whole list,
 * so an extra, missing or reordered record fails. Later tests cover state kept between events: the
 * picked basket, the fill and the timed shelf.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/framework_fixture.h"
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
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/analytics_events.h"
#include "game/publishing/framework_handlers.h"
#include "game/ui/button_manager.h"
#include "game/ui/level_hud.h"
#include "platform/core/application.h"
#include "platform/services/services.h"

using namespace game;
using Json = nlohmann::ordered_json;

namespace {

// The seven handlers of the level road, listening, with level 8 cached from a level load.
class AnalyticsHandlersTest : public FrameworkTest {
protected:
    AnalyticsHandlersTest() {
        eng::services::ResetToLocalStandIns();
        analytics = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics);
        // A one-level list, so a win's level numbers move on without a search.
        dynamic_cast<eng::services::LocalRemoteValueStore&>(eng::services::RemoteValueStore::GetInstance())
            .SetValue("level_ids3", "3");
        levels = Tovan::GetSystem<LevelSystem>();
        Tovan::GetSystem<StarSystem>();
        // Its id and type return in the expected lines: the 3 before @8, level_id 3 and level_type
        // MakeUp.
        level = std::make_shared<LevelData>();
        level->id = 3;
        level->setupType = SetupType::MakeUp;
        levels->SetLevelAssets({level});
        levels->currentLevel = level;
        levels->highestLevelNumber = 8;
        // Listening has to start before the level load below, since the cached level comes from
        // that event. The shared base pointer lets one loop serve seven handler types.
        for (IFrameworkHandlerBase* h : std::vector<IFrameworkHandlerBase*>{
                 FrameworkHandlerManager::GetHandler<GameplayFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<BasketFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<BoxFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<PlacementFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<ButtonFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<CurrencyFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<SettingsFrameworkHandler>()})
            h->ListenEvents();
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 8));
        levels->highestLevelNumber = 9; // a win moves it on; reports keep the cached 8
    }
    // The seasonal flag and the decimal separator are global and outlive the fixture, so a changed
    // value would reach the next test.
    ~AnalyticsHandlersTest() override {
        Features::IsInHalloween() = false;
        eng::Application::SetDecimalSeparator('.');
        eng::services::ResetToLocalStandIns();
    }

    // The level's fill: `placed` of ten counted cells.
    void Fill(int placed) {
        // The count of cells comes first, then an object whose size is its share of them: {9, 1,
        // 1} covers 9 cells of 10, which a win reports as a fill_percentage of 90.
        EventManager::Send(GridCountEvent::Create(10, nullptr, false));
        auto* object = engine().CreateGameObject("object")->AddComponent<ObjectGridDataContainer>();
        object->ObjectData = {placed, 1, 1};
        SpawnObjectPoolableEvent e;
        e.ObjectGridDataContainer = object;
        EventManager::Send(e);
    }
    BasketController* Basket(const char* groceryId, int inLevel, int lying) {
        auto record = std::make_shared<ObjectTypeTemplate>();
        record->groceryShopID = groceryId;
        // The basket is given a bare pointer to the record, so the fixture must own it until the
        // test ends.
        records.push_back(record);
        auto* basket = engine().CreateGameObject(groceryId)->AddComponent<BasketController>();
        basket->BasketObjectData.BasketObject = record.get();
        // The two counts feed different parameters: "total item" is the count for the level,
        // "remaining item" the copies lying in the basket. Basket("milk", 6, 4) reports 4 of 6.
        basket->BasketObjectData.InLevelCount = inLevel;
        for (int i = 0; i < lying; ++i)
            basket->BasketObjects.emplace_back(
                engine().CreateGameObject("copy", basket->transform())->AddComponent<BasketObject>());
        return basket;
    }
    // One event serves for both directions: sent again for the basket already picked, it means
    // putting it down.
    void Pick(BasketController* b) {
        ObjectPickEvent e;
        e.BasketController = b;
        EventManager::Send(e);
    }
    // "name@level {params}" of every record, in order.
    std::vector<std::string> Lines() const {
        // Parameters are dumped in their stored order, so the comparison also fixes that order.
        // Fields a record holds outside its parameters, such as a coin amount, do not show here.
        std::vector<std::string> out;
        for (const auto& r : analytics->records())
            out.push_back(r.call + " " + r.name + "@" + std::to_string(r.level) + " " +
                          r.params.ToJson().dump());
        return out;
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics;
    LevelSystem* levels = nullptr;
    std::shared_ptr<LevelData> level;
    std::vector<std::shared_ptr<ObjectTypeTemplate>> records;
};

TEST_F(AnalyticsHandlersTest, EachEventIsReportedWithItsNameLevelAndOrderedTypedParameters) {
    struct Row {
        const char* what;
        std::function<void()> send;
        std::string line;
    };
    // Wraps an event of a given type in a sender. The captured copy keeps its own type, which Send
    // needs to reach the right listeners, and it is built with the table but sent when its row
    // runs.
    auto row = [](auto event) { return [event] { EventManager::Send(event); }; };
    const Row rows[] = {
        {"next level button", row(NextLevelFirstAppeared{}), "event next_level_button_appeared@8 {}"},
        {"rewarded basket", row(PremiumBasketRwCompletedEvent{}), "event premium_basket_rw_completed@8 {}"},
        {"rewarded basket tap", row(PremiumBasketRwTappedEvent{}), "event premium_basket_rw_tapped@8 {}"},
        {"freeze with a video", row(FreezeItBasketTappedEvent::Create(true)),
         R"(event freeze_it_button_tapped@8 {"type":"rewarded"})"},
        {"freeze with coins", row(FreezeItBasketTappedEvent::Create(false)),
         R"(event freeze_it_button_tapped@8 {"type":"currency"})"},
        {"frozen lost", row(OnFrozenItemExpired{}), "event frozen_items_failed@8 {}"},
        {"frozen done", row(FrozenItemsSuccededEvent{}), "event frozen_items_succeded@8 {}"},
        {"key hint", row(FindTheKeyTappedEvent::Create(false)),
         R"(event find_the_key_button_tapped@8 {"type":"currency"})"},
        {"key found", row(LockedBasketKeyFound{}), "event key_found@8 {}"},
        {"label hint", row(OnHintTappedEvent::Create(true)),
         R"(event hint_button_tapped@8 {"type":"rewarded"})"},
        {"seasonal entry", row(HalloweenEntryTappedEvent{}), "event halloweenentry_button_tapped@8 {}"},
        {"rewarded box open", row(RewardedVideoBoxOpenedEvent{}), "event rw_boxopen@8 {}"},
        {"rewarded box tap", row(RewardedBoxTappedEvent{}),
         R"(event rw_box_tapped@8 {"locked_timer_shelf":"False"})"},
        {"rewarded box video", row(RewardedBoxStartedEvent{}), "event rw_box_started@8 {}"},
        {"rewarded box paid", row(RewardedBoxCompletedEvent{}), "event box_rw_completed@8 {}"},
        {"level end boxes", row(GameEndEvent::Create(6, 9)),
         R"(event level_end_box_datas@8 {"box_count":6,"box_tap_count":9})"},
        {"labeled box done", row(LabeledBoxStatusEvent::Create(true)), "event labeled_box_succeed@8 {}"},
        {"labeled box lost", row(LabeledBoxStatusEvent::Create(false)), "event labeled_box_failed@8 {}"},
        {"undo", row(UndoDoneEvent::Create(4)), R"(event undo_done@8 {"undo_count":4})"},
        {"input shares", row(InputTypeEvent::Create(62.5f, 37.5f)),
         R"(event input_percentages@8 {"tap_percentage":62.5,"drag_percentage":37.5})"},
        {"level end button", row(NextLevelTappedEvent::Create(87)),
         R"(event next_level_tapped@8 {"accuracyRatio":87})"},
        {"restart", row(RestartButtonTappedEvent{}), "event restart_button_tapped@8 {}"},
        {"undo bought", row(UndoButtonClickEvent::Create(std::string("currency"), 50)),
         R"(event undo_button_click@8 {"undoType":"currency","price":50})"},
        {"undo offered", row(UndoButtonRwAppearedEvent{}), "event undo_button_rw_appeared@8 {}"},
        {"undo video paid", row(UndoButtonRwCompletedEvent{}), "event undo_button_rw_completed@8 {}"},
        {"undo video tap", row(UndoButtonRwTappedEvent{}), "event undo_button_rw_tapped@8 {}"},
        {"skip shown", row(SkipLevelAppearedEvent{}), "event skip_level_appeared@8 {}"},
        {"skip tap", row(SkipLevelRwTappedEvent{}), "event skip_level_rw_tapped@8 {}"},
        {"skip video", row(SkipLevelRwStartedEvent{}), "event skip_level_rw_started@8 {}"},
        {"undo granted", row(UndoButtonRewardedVideoSuccessEvent{}), "event rw_undo_button@8 {}"},
        {"coins", row(MoneyEvent::Create(std::string("Claim5x"), 112.5, 1212.5)), "transaction money@8 {}"},
        {"settings", row(SettingsButtonTappedEvent{}), "event settings_button_tapped@8 {}"},
        {"settings closed", row(SettingsPopupClosedEvent{}), "event settings_popup_closed@8 {}"},
        {"sound off", row(SoundOffEvent{}), "event sound_off@8 {}"},
        {"sound on", row(SoundOnEvent{}), "event sound_on@8 {}"},
        {"vibration off", row(VibrationOffEvent{}), "event vibration_off@8 {}"},
        {"vibration on", row(VibrationOnEvent{}), "event vibration_on@8 {}"},
        {"play starts", row(GamePlayingEvent{}), R"(level_started 3@8 {"level_type":"MakeUp","level_id":3})"},
        {"level lost", row(GameFailedEvent{}), "level_failed 3@8 {}"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Clearing first makes the row's line the whole list, so a second handler answering the
        // same event would fail it. The rows expect level 8 though the highest is already 9, which
        // proves the cached number is used.
        analytics->ClearRecords();
        r.send();
        EXPECT_EQ(Lines(), std::vector<std::string>{r.line});
    }
    // A coin change goes out as whole numbers, halves to even.
    EventManager::Send(MoneyEvent::Create(std::string("Claim5x"), 112.5, 1212.5));
    // The amounts sit in the record's full line and not in its parameters, which the table row
    // shows as {}. 112.5 becomes 112 and 1212.5 becomes 1212; rounding halves up would give 113
    // and 1213.
    const Json& line = analytics->records().back().line;
    EXPECT_EQ(line["amount"], 112);
    EXPECT_EQ(line["balance"], 1212);
    EXPECT_EQ(line["source"], "Claim5x");
}

TEST_F(AnalyticsHandlersTest, BasketCheckFollowsPicksAndTheWin) {
    BasketController* a = Basket("milk", 6, 4);
    BasketController* b = Basket("eggs", 3, 3);
    Pick(a);
    // Picking b while a is still picked closes a first, so two reports come from this one event.
    Pick(b);
    Pick(b); // put down
    Fill(9);
    // No basket is picked by now, so the win adds its own line and no basket check.
    EventManager::Send(GameWonEvent{});
    EXPECT_EQ(
        Lines(),
        (std::vector<std::string>{
            R"(event basket_check@8 {"action":"opened","remaining item":4,"total item":6,"item":"milk"})",
            R"(event basket_check@8 {"action":"closed","remaining item":4,"total item":6,"item":"milk"})",
            R"(event basket_check@8 {"action":"opened","remaining item":3,"total item":3,"item":"eggs"})",
            R"(event basket_check@8 {"action":"closed","remaining item":3,"total item":3,"item":"eggs"})",
            R"(level_completed 3@8 {"fill_percentage":90,"level_type":"MakeUp","level_id":3})"}));

    // A win with a basket still picked ends it with "level_done"; a level load forgets it.
    analytics->ClearRecords();
    Pick(a);
    EventManager::Send(GameWonEvent{});
    ASSERT_EQ(analytics->records().size(), 3u);
    // Index 0 is the pick and index 2 the closing report, so the level's completion is recorded
    // ahead of it.
    EXPECT_EQ(analytics->records()[2].params.Text("action"), "level_done");
    Pick(b);
    EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 9));
    // The pick of b was itself recorded, so it is cleared away: what remains to count is the win
    // alone.
    analytics->ClearRecords();
    EventManager::Send(GameWonEvent{});
    EXPECT_EQ(analytics->records().size(), 1u) << "no basket left to close after the load";
}

TEST_F(AnalyticsHandlersTest, BonusSeasonalAndChallengeLevelsReportTheirOwnWay) {
    // Filled once before the loop, since the fill carries over to the rows below.
    Fill(9);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::string> lines; // play start, then win
    };
    // Bonus levels report neither start nor win, seasonal play uses its own event names with level
    // 1, and a challenge reports its win but not its start. The seasonal ratio is text in the
    // device's number format, so 9 of 10 cells gives "0,90".
    const Case cases[] = {
        {"bonus level", [this] { levels->currentLevel = std::make_shared<BonusLevelData>(); }, {}},
        {"seasonal mode, comma device",
         [this] {
             Features::IsInHalloween() = true;
             eng::Application::SetDecimalSeparator(',');
         },
         {"event halloween_level_started@1 {}",
          R"(event halloween_level_completed@1 {"fill_ratio":"0,90"})"}},
        {"weight challenge",
         [this] {
             // Changes a copy, because `level` is the plain level that the loop puts back before
             // each row.
             auto challenge = std::make_shared<LevelData>(*level);
             challenge->gameLevelType = GameLevelType::CHALLENGE;
             levels->currentLevel = challenge;
         },
         {R"(level_completed 3@8 {"fill_percentage":90,"level_type":"MakeUp","level_id":3})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back the previous row's level and season before the new set-up. The decimal comma
        // stays in place, and the challenge row still expects a plain 90.
        levels->currentLevel = level;
        Features::IsInHalloween() = false;
        c.setUp();
        analytics->ClearRecords();
        EventManager::Send(GamePlayingEvent{});
        EventManager::Send(GameWonEvent{});
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(AnalyticsHandlersTest, BoxCheckAndTheTimedShelfLatch) {
    auto* grid = engine().CreateGameObject("box")->AddComponent<BaseBoxGrid>();
    // Sizes and type are set before SetGrid is called. 2 x 3 x 2 gives the volume 12, and with
    // nothing placed the remaining volume is also 12.
    grid->_sizeY = 2;
    grid->_sizeX = 3;
    grid->_sizeZ = 2;
    grid->boxType = BoxType::SmallTall;
    grid->SetGrid();
    // Parented to the grid's object, because the opening event names the controller and the reset
    // names the grid, while both reports must describe the same box.
    auto* box = engine().CreateGameObject("controller", grid->transform())->AddComponent<BoxConroller>();
    BoxOpenMovementEvent open;
    open.BoxController = box;
    EventManager::Send(open);
    EventManager::Send(BoxControlResetEvent::Create(grid));
    EventManager::Send(BoxControlResetEvent::Create(nullptr)); // no grid: nothing to report
    // Kept as one JSON object; substr(1) drops its opening brace so that the action can be put in
    // front.
    const std::string params = R"({"volume":12,"remaining_volume":12,"id":0,"type":"SmallTall"})";
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{R"(event box_check@8 {"action":"opened",)" + params.substr(1),
                                        R"(event box_check@8 {"action":"closed",)" + params.substr(1)}));

    // After the first failed timed shelf every rewarded-box tap carries it, for good.
    analytics->ClearRecords();
    // The failed shelf makes no record of its own, and the level load between the taps does not
    // clear the flag: two records, both "True".
    EventManager::Send(TimerShelfFailedEvent{});
    EventManager::Send(RewardedBoxTappedEvent{});
    EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 9));
    EventManager::Send(RewardedBoxTappedEvent{});
    ASSERT_EQ(analytics->records().size(), 2u);
    for (const auto& r : analytics->records())
        EXPECT_EQ(r.params.Text("locked_timer_shelf"), "True");
}

} // namespace
