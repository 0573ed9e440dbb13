/*
 * Follows the chest room from the rule that grants keys, through the draw behind each chest, to a
 * whole visit in its window. The rule tests call functions directly; the others use the level-end
 * fixture, where keys are a currency, the data holder decides what each opened chest contains, and
 * the canvas drives the chests and buttons. A visit must be prepared before a draw, because that
 * step picks the prize on offer. Opening three chests ends a turn, and a video then pays for the
 * next one.
 */
#include <gtest/gtest.h>

#include "game/economy/category_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/shop_catalogue.h"
#include "game/meta/chest_room_canvas.h"
#include "game/meta/chest_room_rules.h"
#include "game/meta/chest_room_seam.h"
#include "game/meta/chest_room_system.h"
#include "game/publishing/meta_feature_events.h"
#include "meta/level_end_fixture.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

// Key levels start at the first level and repeat every perLevel levels: with first 3 and repeat 2,
// level 5 qualifies and level 4 does not. The last column holds the level that already paid its
// key, which is why level 5 with last key 5 is refused.
TEST(ChestRoomRules, KeyAndBubbleLevels) {
    struct Case {
        bool active, featureSwitch, bonus;
        int highest, first, perLevel, lastKey;
        bool expected;
    } cases[] = {
        {true, true, false, 3, 3, 2, 0, true}, // the first level
        {true, true, false, 5, 3, 2, 0, true}, // every second from it
        {true, true, false, 4, 3, 2, 0, false},
        {true, true, false, 2, 3, 2, 0, false},  // before the first
        {false, true, false, 3, 3, 2, 0, false}, // the room off
        {true, false, false, 3, 3, 2, 0, false}, // the bubble's switch off
        {true, true, true, 3, 3, 2, 0, false},   // a bonus level
        {true, true, false, 5, 3, 2, 5, false},  // a replay after its bubble key
        {true, true, false, 3, 3, 0, 0, true},   // repeat 0: only the first
        {true, true, false, 5, 3, 0, 0, false},
        {true, true, false, 4, 3, -1, 0, true}, // repeat -1: every level from the first
        {true, true, false, 2, 3, -1, 0, false},
    };
    for (const Case& c : cases) {
        KeyLevelFacts f{c.active, c.featureSwitch, c.bonus, c.highest, c.first, c.perLevel, c.lastKey};
        EXPECT_EQ(IsKeyLevel(f), c.expected) << "level " << c.highest << " first " << c.first << " every "
                                             << c.perLevel << " last key " << c.lastKey;
    }
}

TEST(ChestRoomRules, ThePrizeChanceRisesByTheChestsOpened) {
    // Each of the three chances covers three chests, counted from 1. The last is 1.0, so a prize
    // not yet won is certain at the seventh chest.
    const ChestRoomItemValues v(0.1f, 0.3f, 1.0f, 20, 30);
    const float expected[] = {0.1f, 0.1f, 0.1f, 0.3f, 0.3f, 0.3f, 1.0f, 1.0f, 1.0f};
    for (int opened = 1; opened <= 9; ++opened)
        EXPECT_FLOAT_EQ(BestPrizeChance(v, opened), expected[opened - 1]) << opened;
}

class ChestRoomTest : public level_end_test::LevelEndTest {
protected:
    ChestRoomTest() {
        // Must run before OpenRoom, which reaches the room through its seam.
        ProvideChestRoomSeams();
        system = Tovan::GetSystem<ChestRoomSystem>();
        categories = Tovan::GetSystem<CategorySystem>();
    }

    CurrencyData& Keys() { return *Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Key); }

    // Shows the room and waits until its chests take taps.
    ChestRoomCanvas* OpenRoom() {
        Seams::Get<IChestRoom>().ShowChestRoom(0.35f);
        ChestRoomCanvas* room = windows->Get<ChestRoomCanvas>();
        // Chests cannot be tapped while the window is still appearing. If that takes more than 200
        // frames the result is null, so callers assert it before use.
        if (!room || !FramesUntil([&] { return room->IsVisible() && !room->IsAppearing(); }, 200))
            return nullptr;
        return room;
    }
    static Chest* ChestAt(ChestRoomCanvas* room, int i) {
        return static_cast<Chest*>(room->grid()->spawnedChests[size_t(i)].get());
    }
    // Taps three unopened chests and lets their lids lift.
    void OpenTurn(ChestRoomCanvas* room) {
        int tapped = 0;
        // Opened chests are no longer selectable and are skipped, so successive turns take chests
        // 0 to 2, 3 to 5 and 6 to 8. That is why the visit test looks at chest 0 as an opened one
        // and chest 3 as one still closed. No time passes here; callers run the clock themselves.
        for (int i = 0; i < kChestCount && tapped < 3; ++i)
            if (Chest* c = ChestAt(room, i); c->isSelectable) {
                c->OnPointerClick();
                ++tapped;
            }
        ASSERT_EQ(tapped, 3);
    }

    ChestRoomSystem* system = nullptr;
    CategorySystem* categories = nullptr;
};

TEST_F(ChestRoomTest, ThreeKeysAreEnoughAndTwoAreNot) {
    // A fraction does not round up to the third key.
    Keys().SetCurrencyValue(2.9);
    EXPECT_FALSE(system->IsEnoughKeyCollected());
    Keys().SetCurrencyValue(3);
    EXPECT_TRUE(system->IsEnoughKeyCollected());
}

TEST_F(ChestRoomTest, OneVisitDrawsThePrizeOnceAndCoinsWithinTheRange) {
    const auto items = categories->GetChestRoomItems(SetupType::Fridge);
    ASSERT_FALSE(items.empty());
    ChestRoomDataHolder& holder = system->DataHolder();
    holder.roll = [] { return 0.0f; }; // every draw would win the prize
    holder.PrepareForChestRoom(categories);
    ASSERT_EQ(holder.BestPrize, items.front());
    const ChestContentContainer first = holder.GetContentContainer();
    EXPECT_TRUE(first.IsItemContainer);
    // The item is unlocked by the draw itself, before any window shows it.
    EXPECT_TRUE(Tovan::GetSystem<InventorySystem>()->IsItemUnlocked(items.front()->ItemID));
    for (int i = 0; i < 200; ++i) {
        // Without the fixed roll the holder draws by itself. The prize is already taken, so
        // however many chests follow, each must hold coins from 20 to 30, both ends included.
        holder.roll = nullptr;
        const ChestContentContainer c = holder.GetContentContainer();
        ASSERT_FALSE(c.IsItemContainer);
        ASSERT_GE(c.CurrencyAmount, 20);
        ASSERT_LE(c.CurrencyAmount, 30);
    }
    // The next visit offers the next unowned item, or coins only when none is left.
    holder.PrepareForChestRoom(categories);
    EXPECT_NE(holder.BestPrize, items.front());
}

TEST_F(ChestRoomTest, TheDrawFollowsTheChanceOfTheChestsOpened) {
    ChestRoomDataHolder& holder = system->DataHolder();
    holder.PrepareForChestRoom(categories);
    ASSERT_NE(holder.BestPrize, nullptr);
    holder.roll = [] { return 0.29f; }; // above the first chance, below the second
    // 0.29 loses against the first chance for three draws and wins on the fourth, when the second
    // chance applies. Each call therefore counts as one opened chest without the test raising a
    // counter.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(holder.GetContentContainer().IsItemContainer) << i;
    EXPECT_TRUE(holder.GetContentContainer().IsItemContainer);
    EXPECT_TRUE(holder.BestPrizeOwned);
}

TEST_F(ChestRoomTest, AVisitSpendsAKeyAChestThenOffersMoreKeysThenContinue) {
    Keys().SetCurrencyValue(3);
    adAnswer = AdAnswer::Completed;
    ChestRoomCanvas* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    ChestRoomButtonsController* buttons = room->buttons();
    OpenTurn(room);
    EXPECT_DOUBLE_EQ(Keys().Currency(), 0);
    EXPECT_TRUE(ChestAt(room, 3)->isSelectable == false); // the turn is over
    // The two checks at 0.45 s and 0.55 s after the last tap enclose the moment the video button
    // appears. Continue must come later than that, so the player sees the video offer first.
    Seconds(0.45f);
    EXPECT_FALSE(buttons->getMoreButton()->gameObject()->activeSelf());
    Seconds(0.1f);
    EXPECT_TRUE(buttons->getMoreButton()->gameObject()->activeSelf());
    EXPECT_FALSE(buttons->continueButton()->gameObject()->activeSelf());
    Seconds(2.0f);
    EXPECT_TRUE(buttons->continueButton()->gameObject()->activeSelf());

    // The video pays three keys; the opened chests stay open, the others take taps again.
    const double gold = Gold();
    // At most one of the three chests can hold the prize, so coins have been paid whatever the
    // draw gave.
    EXPECT_GT(gold, 0);
    buttons->getMoreButton()->OnVideoDone();
    EXPECT_DOUBLE_EQ(Keys().Currency(), 3);
    EXPECT_TRUE(ChestAt(room, 0)->IsOpeningCompleted);
    EXPECT_FALSE(ChestAt(room, 0)->isSelectable);
    EXPECT_TRUE(ChestAt(room, 3)->isSelectable);
    Seconds(0.6f);
    EXPECT_FALSE(buttons->continueButton()->gameObject()->activeSelf());

    // After all nine chests only continue comes, 0.5 s after the last tap.
    OpenTurn(room);
    // Gives the video button time to come back before its completion is called again.
    Seconds(3.0f);
    buttons->getMoreButton()->OnVideoDone();
    OpenTurn(room);
    // With no chest left to open, more keys would be useless, so the video button must stay hidden
    // and continue takes its place.
    Seconds(0.7f);
    EXPECT_FALSE(buttons->getMoreButton()->gameObject()->activeSelf());
    EXPECT_TRUE(buttons->continueButton()->gameObject()->activeSelf());
    EXPECT_EQ(system->DataHolder().OpenedChests, 9);

    int closed = 0;
    // Registered just before closing, so the count covers this one close. The second of waiting
    // afterwards would also reveal a repeated event.
    EventManager::RegisterHandler<ChestRoomClosedEvent>(room, [&](const ChestRoomClosedEvent&) { ++closed; });
    Seconds(0.5f);
    room->Close();
    Seconds(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(room->isOpen());
}

TEST_F(ChestRoomTest, WithoutAPrizeThePanelIsNotReportedAndEveryChestHoldsCoins) {
    // Owning every item of the setup leaves the holder nothing to offer, so its prize is null.
    for (const ShopItemDataSO* item : categories->GetChestRoomItems(SetupType::Fridge))
        Tovan::GetSystem<InventorySystem>()->BuyItem(item->ItemID);
    int reported = 0;
    // Attached before the room opens, since a wrong report would be sent during the opening.
    EventManager::RegisterHandler<ChestPanelAppearedEvent>(
        engine().CreateGameObject("probe2"), [&](const ChestPanelAppearedEvent&) { ++reported; });
    Keys().SetCurrencyValue(3);
    ChestRoomCanvas* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(system->DataHolder().BestPrize, nullptr);
    EXPECT_EQ(reported, 0);
    OpenTurn(room);
    Seconds(0.7f);
    EXPECT_FALSE(system->DataHolder().BestPrizeOwned);
    EXPECT_FALSE(Seams::Get<IChestRoom>().bestPrizeOwned());
}

TEST_F(ChestRoomTest, ABubbleKeyIsPaidAndTheLevelOffersNoOther) {
    remoteConfig->IsChestRoomActive = std::make_shared<const ChestRoom>(true, 2, 2, true, 1, -1);
    EXPECT_TRUE(system->IsRwBubbleActiveInLevel());
    // Stands for a finished bubble video by sending its event directly, with an empty handle for
    // the bubble's rect.
    EventManager::Send(KeyBubbleRewardedAdCompletedEvent::Create(1, eng::Handle<eng::ui::RectTransform>()));
    EXPECT_DOUBLE_EQ(Keys().Currency(), 1);
    // The level is remembered as the one that paid, and this record is what turns the bubble off
    // on the next line.
    EXPECT_EQ(system->LastKeyLevelIndex(), levels->highestLevelNumber);
    EXPECT_FALSE(system->IsRwBubbleActiveInLevel());
}

} // namespace
