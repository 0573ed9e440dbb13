// The move-count mode: budgets from the remote lists, the out-of-moves offer and how it is
// paid, declining into a win or a failure, the retry, and one win per won level.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_system.h"
#include "game/framework/popup_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/move_count_rules.h"
#include "game/levels/star_system.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/publishing/ad_events.h"
#include "game/ui/button_manager.h"
#include "game/ui/move_count.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"

using namespace box_test;
using namespace game;

namespace {

TEST(MoveCountRules, BudgetsComeFromTheListThenCycleTheRepeatList) {
    // The list is read at position level minus one: level 3 takes the third entry, 115, and level
    // 4 the last, 110. Level 2 lies below the first level, 3, and gets no budget. Past the end the
    // repeat list cycles: level 5 is its entry 0, and level 1000 is (1000 - 5) % 2 = 1, so 125.
    const std::vector<int> list = *ParseMoveCountList("120,130,115,110");
    const std::vector<int> repeat = *ParseMoveCountList("120, 125");
    const std::pair<int, std::optional<int>> cases[] = {{2, std::nullopt}, {3, 115}, {4, 110},   {5, 120},
                                                        {6, 125},          {7, 120}, {1000, 125}};
    for (const auto& [h, moves] : cases) {
        SCOPED_TRACE(h);
        EXPECT_EQ(MoveBudget(h, 3, list, repeat), moves);
    }
    EXPECT_EQ(MoveBudget(9, 3, list, {}), std::nullopt) << "no repeat list past the end: no budget";
}

TEST(MoveCountRules, AListThatIsNotWholeNumbersWarnsAndKeepsTheBuiltInOne) {
    // An empty text, an empty field, a word, a fraction and a trailing comma each reject the whole
    // list; the numbers that do parse are not kept.
    for (const char* bad : {"", "12,,3", "12,abc", "1.5,2", "7,"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseMoveCountList(bad), std::nullopt);
        eng::LogCapture log;
        EXPECT_EQ(MoveCountList(bad, "level_move_counts", "120,125"), (std::vector<int>{120, 125}));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.entries()[0].message.find("\"level_move_counts\""), std::string::npos);
    }
}

TEST(MoveCountRules, TheOfferShowsBelowNearlyFullAndCoinsNeedMoreThanThePrice) {
    // The values are the moves left and the filled share, and both must allow the offer: zero or
    // fewer moves, and a share under 0.99, where 0.99 itself is already too full.
    EXPECT_TRUE(ShouldOfferMoves(0, 0.98f));
    EXPECT_TRUE(ShouldOfferMoves(-3, 0.5f));
    EXPECT_FALSE(ShouldOfferMoves(0, 0.99f));
    EXPECT_FALSE(ShouldOfferMoves(1, 0.1f));
    // With 1 as the first argument the balance decides and must be strictly above the price. With
    // 0 even a million coins lead to the video, and with 2 neither payment is open.
    EXPECT_EQ(MoveOfferPay(1, 201, 200), MoveOfferPayment::Coins);
    EXPECT_EQ(MoveOfferPay(1, 200, 200), MoveOfferPayment::Video);
    EXPECT_EQ(MoveOfferPay(0, 1e6, 200), MoveOfferPayment::Video);
    EXPECT_EQ(MoveOfferPay(2, 1e6, 200), MoveOfferPayment::Nothing);
}

enum class Ad { Completes, Skips };

// One level of 20 cells at highest level 3 with a budget of two moves.
class MoveCountTest : public BoxTest {
protected:
    // The order matters: the remote values are set before ConfigVars is reset, so a set built from
    // other values is not kept, and the level numbers are in place before the counter exists.
    MoveCountTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        analytics = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics->SetFileEnabled(false);
        // The analytics service is shared by the whole process, so the earlier one is kept and put
        // back in the destructor.
        previous = eng::services::AnalyticsService::SetInstance(analytics);
        SetRemote("is_move_count_active", true);
        // Level 3 reads the third entry, so the list needs all three to give it a budget of 2.
        SetRemote("level_move_counts", "2,2,2");
        SetRemote("additional_move_count", 20);
        ConfigVars::ResetInstance();
        states = Tovan::GetSystem<GameStateSystem>();
        popUps = Tovan::GetSystem<PopUpSystem>();
        Tovan::GetSystem<StarSystem>();
        grids = Tovan::GetSystem<LevelGridManager>();
        gold = Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold);
        Levels()->highestLevelNumber = 3;
        Levels()->currentLevelNumber = 3;
        counter = engine().CreateGameObject("counter")->AddComponent<MoveCountController>();
        engine().RunFrames(1, 1.0f / 60);
    }
    ~MoveCountTest() override {
        eng::services::AnalyticsService::SetInstance(previous);
        ConfigVars::ResetInstance();
    }

    // The budget is taken at LevelDataLoadedEvent; the bonus level test reads it after that event
    // alone. The box already exists when the events go out, and the game is started before the
    // first input.
    void StartLevel() {
        box = MakeBox({.rows = 2, .columns = 10, .floors = 1});
        EventManager::Send(LevelDataLoadedEvent::Create());
        LoadLevel();
        states->StartGame();
        EventManager::Send(FirstInputEvent::Create());
    }
    // A move that fills `columns` more cells of the first row.
    void Move(int columns) {
        // filled carries on from one move to the next. Past the tenth cell the pieces go into the
        // second row: with filled at 13 the cell is row 1, column 3.
        for (int c = 0; c < columns; ++c, ++filled) {
            auto* o = engine()
                          .CreateGameObject("o", box.root->transform())
                          ->AddComponent<ObjectGridDataContainer>();
            o->ObjectData = {1, 1, 1};
            o->widthCoordinates = {filled / 10};
            o->lengthCoordinates = {filled % 10};
            o->heightCoordinates = {0};
            // The cell is marked and the grid told before MoveMade goes out, because the offer
            // depends on the fill at that moment. Sent earlier, the move that fills the box would
            // be judged at 19 of 20.
            if (auto* cell = box.grid->grids().Find(filled / 10, filled % 10, 0)) cell->isFilled = true;
            SpawnObjectPoolableEvent e{};
            e.ObjectGridDataContainer = o;
            e.BaseBoxGrid = box.grid;
            EventManager::Send(e);
            box.grid->OnSpawnObject(o);
        }
        EventManager::Send(MoveMade::Create());
    }
    SoClose* Offer() { return popUps->Get<SoClose>(); }
    // Plays the ad provider: it reports a video as ready, notes which source asked and calls one
    // of the two callbacks inside the handler, so tests read the outcome right after KeepPlaying,
    // without running frames.
    void AdLayer(Ad ad) {
        eng::GameObject* ads = engine().CreateGameObject("ads");
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
            ads, [](const IsRewardedAdReadyEvent& e) { e.OnRewardedVideoReadyCallback(true); });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(ads,
                                                              [this, ad](const ShowRewardedVideoEvent& e) {
                                                                  source = e.Source;
                                                                  if (ad == Ad::Completes)
                                                                      e.OnCompletedCallback();
                                                                  if (ad == Ad::Skips) e.OnSkipCallback();
                                                              });
    }
    std::string Param(const char* event, const char* key) const {
        const eng::services::AnalyticsRecord* r = analytics->Last(event);
        // An event that was never recorded reads as "(none)", so the comparison fails with a
        // readable text instead of following a null pointer.
        return r ? r->params.Text(key) : "(none)";
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics;
    std::shared_ptr<eng::services::AnalyticsService> previous;
    GameStateSystem* states = nullptr;
    PopUpSystem* popUps = nullptr;
    LevelGridManager* grids = nullptr;
    CurrencyData* gold = nullptr;
    MoveCountController* counter = nullptr;
    Box box;
    int filled = 0;
    std::optional<RewardedSourceType> source;
};

TEST_F(MoveCountTest, TheOfferShowsOnlyWhileTheBoxesAreNotNearlyFull) {
    StartLevel();
    ASSERT_TRUE(counter->Listening());
    EXPECT_EQ(counter->MovesLeft(), 2);
    EXPECT_TRUE(counter->CounterShown());
    // The three moves of this test take the counter from 2 to 1, 0 and -1 while the filled share
    // goes 0.05, 0.95 and 1.
    Move(1);
    EXPECT_EQ(Offer(), nullptr);
    Move(18); // 19 of 20: below 0.99
    ASSERT_NE(Offer(), nullptr);
    EXPECT_TRUE(Offer()->videoIcon->gameObject()->activeSelf()) << "no coins: a video";
    EXPECT_FALSE(Offer()->moneyIcon->gameObject()->activeSelf());
    EXPECT_EQ(Offer()->getExtraXMovesText->text(), "Get 20 Extra Moves!");
    // Takes the offer away without accepting or declining it; the frames let it leave, so that the
    // later null check is about a new offer.
    Offer()->ForceDisappear({}, {}, false);
    engine().RunFrames(30, 1.0f / 60);
    Move(1); // full: no offer, though the counter is below zero
    EXPECT_EQ(counter->MovesLeft(), -1);
    EXPECT_EQ(Offer(), nullptr);
}

TEST_F(MoveCountTest, ABalanceEqualToThePriceTakesTheVideoAndTheMovesAreSetNotAdded) {
    AdLayer(Ad::Completes);
    gold->SetCurrency(200, false);
    StartLevel();
    Move(1);
    Move(1);
    ASSERT_NE(Offer(), nullptr);
    Offer()->KeepPlaying();
    EXPECT_EQ(source, RewardedSourceType::Move_count_get_more_counts);
    EXPECT_EQ(counter->MovesLeft(), 20);
    EXPECT_EQ(gold->Currency(), 200);
    std::vector<std::string> types;
    for (const auto& r : analytics->records())
        if (r.name == "additional_move_count_offer_tapped") types.push_back(r.params.Text("type"));
    // One tap leaves two records, soft_currency first and rewarded second, though no coins are
    // taken.
    EXPECT_EQ(types, (std::vector<std::string>{"soft_currency", "rewarded"}));
    EXPECT_EQ(analytics->Count("move_count_shuffle_completed"), 1);

    // With more than the price the coins pay, once however often the button is tapped.
    engine().RunFrames(30, 1.0f / 60);
    gold->SetCurrency(250, false);
    // These moves place nothing: the counter falls from 20 to 0 while the box stays at 2 of 20,
    // well under the 0.99 limit.
    for (int i = 0; i < 20; ++i)
        EventManager::Send(MoveMade::Create());
    ASSERT_NE(Offer(), nullptr);
    EXPECT_TRUE(Offer()->moneyIcon->gameObject()->activeSelf());
    EXPECT_EQ(Offer()->moneyAmountText->text(), "200");
    Offer()->KeepPlaying();
    Offer()->KeepPlaying();
    EXPECT_EQ(gold->Currency(), 50);
    EXPECT_EQ(counter->MovesLeft(), 20);
}

TEST_F(MoveCountTest, ASkippedVideoGrantsNothingAndTheNextMoveOffersAgain) {
    AdLayer(Ad::Skips);
    StartLevel();
    Move(1);
    Move(1);
    Offer()->KeepPlaying();
    EXPECT_EQ(counter->MovesLeft(), 0);
    engine().RunFrames(30, 1.0f / 60);
    EXPECT_EQ(Offer(), nullptr);
    // The counter is already at 0 and this move takes it to -1; zero or fewer moves left allow an
    // offer, so it comes up again.
    Move(1);
    EXPECT_NE(Offer(), nullptr);
}

TEST_F(MoveCountTest, DecliningWinsAFilledEnoughLevelAndOtherwiseFailsIt) {
    struct Case {
        int cells; // of 20
        bool wins;
    };
    for (const Case c : {Case{13, true}, Case{10, false}}) {
        SCOPED_TRACE(c.cells);
        Levels()->highestLevelNumber = 3; // a win moves it on
        StartLevel();
        // Two moves use up the budget in both cases: 1 + 12 cells fill 0.65 of the box, 1 + 9 fill
        // 0.5. Declining turns the first into a win and the second into a failure.
        Move(1);
        Move(c.cells - 1);
        ASSERT_NE(Offer(), nullptr);
        Offer()->EndGame();
        EXPECT_EQ(states->IsGameWon(), c.wins);
        EXPECT_EQ(popUps->Get<LevelFailed>() != nullptr, !c.wins);
        if (!c.wins) {
            const int number = Levels()->currentLevelNumber;
            popUps->Get<LevelFailed>()->LevelFail();
            EXPECT_EQ(Levels()->currentLevelNumber, number) << "the retry plays the same level";
            EXPECT_EQ(Param("level_failed", "reason"), "move_count");
            EXPECT_EQ(Param("level_failed", "move_count"), "2");
            EXPECT_FALSE(counter->CounterShown());
        }
        engine().RunFrames(30, 1.0f / 60);
        // The level is unloaded while its box still exists, and filled returns to 0 so that the
        // next case starts at the first cell of its new box.
        EventManager::Send(LevelUnloadedEvent::Create());
        engine().DestroyImmediate(box.root);
        filled = 0;
    }
}

TEST_F(MoveCountTest, AWonLevelIsCountedOnceAndReportsItsOwnCounts) {
    auto ends = Collect<LevelEndButtonEvent>();
    auto taps = Collect<NextLevelTappedEvent>();
    StartLevel();
    Move(5);
    states->WinGame();
    EXPECT_EQ(states->GamesWon(), 1);
    ASSERT_EQ(ends->size(), 1u);
    ASSERT_EQ(taps->size(), 1u);
    // 5 of 20 cells are 25 percent, and one of the two moves is used, which leaves the 1 reported
    // below.
    EXPECT_EQ(taps->back().accuracyRatio, 25);
    EXPECT_FALSE(Levels()->IsLevelEndedFully);
    EXPECT_EQ(Param("level_completed", "initial_move_count"), "2");
    EXPECT_EQ(Param("level_completed", "remaining_move_count"), "1");
    EXPECT_EQ(Param("level_completed", "type"), "Fridge");

    // Highest level 2 has no budget: its report says so rather than repeat level 3's.
    Levels()->highestLevelNumber = 2;
    EventManager::Send(LevelDataLoadedEvent::Create());
    EXPECT_EQ(counter->MovesLeft(), 0);
    counter->LevelSuccess();
    EXPECT_EQ(Param("level_completed", "initial_move_count"), "0");
    EXPECT_EQ(Param("level_completed", "remaining_move_count"), "0");
}

TEST_F(MoveCountTest, ABonusLevelPausesTheModeUntilItIsCompleted) {
    EventManager::Send(BonusLevelStartedEvent::Create());
    // Loading level 3 would otherwise give 2 moves; during the bonus level it gives 0. After the
    // completion the data is loaded again, as the load is where the budget is taken.
    EventManager::Send(LevelDataLoadedEvent::Create());
    EXPECT_FALSE(counter->IsMoveCountActive());
    EXPECT_EQ(counter->MovesLeft(), 0);
    EventManager::Send(BonusLevelCompletedEvent::Create());
    EventManager::Send(LevelDataLoadedEvent::Create());
    EXPECT_EQ(counter->MovesLeft(), 2);
}

} // namespace
