// The grocery shop: its rules as tables, the system over a made-up next level, and the
// window with its three slots over the shipped template.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/grocery_level_seam.h"
#include "game/economy/grocery_shop_seam.h"
#include "game/economy/grocery_shop_system.h"
#include "game/economy/grocery_shop_window.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/assets/assets.h"
#include "platform/ui/selectable.h"

namespace {

using namespace game;
using S = GroceryShopStatus;

// ---------------------------------------------------------------- rules

TEST(GroceryRules, EveryNLevelsCountsTheDistanceToTheStartBothWays) {
    // A level qualifies when its distance from the start is a multiple of the frequency, before
    // the start as well as after it. With start 5 and frequency 3, level 2 is at distance -3 and
    // passes, while level 4 is at -1 and does not. The INT_MIN rows need wider arithmetic, because
    // the distance from INT_MIN to INT_MAX does not fit in an int.
    struct Row {
        int start, frequency;
        std::vector<int> yes, no;
    } rows[] = {
        {5, 3, {2, 5, 8, 11}, {1, 3, 4, 6, 7, 9}},
        {5, 0, {5}, {1, 4, 6, 10}}, // no division by zero: only the start level
        {2, 1, {1, 2, 3, 50}, {}},
        {2, -1, {1, 2, 3, 50}, {}},
        {5, -3, {2, 8}, {6}},
        {INT_MIN, -1, {INT_MAX, 1}, {}},
        {INT_MIN, 0, {INT_MIN}, {INT_MAX}},
    };
    for (const Row& r : rows) {
        for (int h : r.yes)
            EXPECT_TRUE(IsGroceryLevel(h, r.start, r.frequency)) << h << " " << r.frequency;
        for (int h : r.no)
            EXPECT_FALSE(IsGroceryLevel(h, r.start, r.frequency)) << h << " " << r.frequency;
    }
}

// Each row gives the ids in list order, their statuses and the ids already taken by other slots,
// and expects one product and the list of ids to be reset. A reset happens when no unbought id is
// still waiting: with milk bought and cake shown, only cake is reset, and it is then picked.
TEST(GroceryRules, APickTakesTheFirstWaitingIdThatFitsAnUnlabelledBasket) {
    const std::vector<GroceryProduct> products = {
        {"milk", "", "", ItemGroup::Dairy, {1, 1, 2}},
        {"cake", "", "", ItemGroup::None, {2, 2, 1}},
        {"apple", "", "", ItemGroup::Fruits, {1, 1, 1}},
    };
    // The first list holds the labelled groups, the second the baskets with their group and size.
    // The apple has a basket of exactly its size, so only its labelled group, Fruits, keeps it
    // out.
    const GroceryLevelView level{
        {ItemGroup::Fruits},
        {{ItemGroup::None, {2, 2, 1}}, {ItemGroup::Dairy, {1, 1, 2}}, {ItemGroup::Fruits, {1, 1, 1}}}};
    struct Row {
        const char* name;
        std::vector<std::string> ids;
        std::map<std::string, S> status;
        std::vector<std::string> taken;
        const char* want; // "" for none
        std::vector<std::string> reset;
    } rows[] = {
        {"list order wins", {"milk", "cake"}, {}, {}, "milk", {}},
        {"shown waits for a new cycle", {"milk", "cake"}, {{"milk", S::Shown}}, {}, "cake", {}},
        {"bought never comes back",
         {"milk", "cake"},
         {{"milk", S::Bought}, {"cake", S::Shown}},
         {},
         "cake",
         {"cake"}},
        {"a new cycle",
         {"milk", "cake"},
         {{"milk", S::Shown}, {"cake", S::Shown}},
         {},
         "milk",
         {"milk", "cake"}},
        {"labelled group is left out", {"apple"}, {}, {}, "", {}},
        {"unknown id is skipped", {"ghost", "cake"}, {}, {}, "cake", {}},
        {"no basket of its size", {"cake"}, {}, {}, "", {}},
        {"the reset stays when nothing fits", {"apple"}, {{"apple", S::Shown}}, {}, "", {"apple"}},
        {"another slot's product stays shown",
         {"milk", "cake"},
         {{"milk", S::Shown}, {"cake", S::Shown}},
         {"milk"},
         "cake",
         {"cake"}},
    };
    for (const Row& r : rows) {
        // Each row works on its own copy, so removing a basket does not affect the rows after it.
        GroceryLevelView view = level;
        // The row's name switches this on, so renaming the row in the table would silently drop
        // the step. The first basket, 2 x 2 x 1, is the only one of the cake's size.
        if (std::string(r.name) == "no basket of its size") view.baskets.erase(view.baskets.begin());
        // An id missing from the row's map counts as Default, that is, still waiting. The picker
        // only gets a way to read statuses, which is why it reports the ids to reset in its
        // result.
        const GroceryPick pick = PickGroceryItem(
            r.ids,
            [&](const std::string& id) { return r.status.contains(id) ? r.status.at(id) : S::Default; },
            products, view, r.taken);
        EXPECT_EQ(pick.product ? pick.product->id : "", std::string(r.want)) << r.name;
        // Checked even where no product is found, because a reset is reported whether or not
        // anything then fits.
        EXPECT_EQ(pick.reset, r.reset) << r.name;
    }
}

// ---------------------------------------------------------------- system

struct FakeGroceryLevel : IGroceryLevel {
    // Tests write these fields directly to describe the level being played and the one after it.
    // Keeping the two setups apart lets a test show which of them the shop follows.
    SetupType current = SetupType::Fridge, next = SetupType::Fridge;
    bool halloween = false;
    GroceryLevelView view;
    std::map<SetupType, std::vector<GroceryProduct>> products;
    // Counts the load requests, so a test can tell one from two.
    int loads = 0;
    SetupType CurrentSetupType() const override { return current; }
    bool IsInHalloween() const override { return halloween; }
    SetupType NextSetupType() const override { return next; }
    // Returns the same view whatever the next setup is, so a test that changes the setup need not
    // rebuild the baskets.
    GroceryLevelView NextLevel() const override { return view; }
    std::vector<GroceryProduct> Products(SetupType s) const override {
        return products.contains(s) ? products.at(s) : std::vector<GroceryProduct>{};
    }
    // Searches the products of all setups, not just the next one, so a product of another room
    // still counts as known.
    bool IsKnownProduct(const std::string& id) const override {
        for (const auto& [s, list] : products)
            for (const GroceryProduct& p : list)
                if (p.id == id) return true;
        return false;
    }
    void LoadNextLevel() override { ++loads; }
};

// Sets up the shop system on a fake level with four products, two cheap, one expensive and one
// rewarded, and a single basket that each of them fits. Tests then change the fake or the remote
// texts and ask the shop again.
class GroceryShopTest : public FrameworkTest {
protected:
    GroceryShopTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        auto fake = std::make_unique<FakeGroceryLevel>();
        // The raw pointer is taken before ownership moves to the seam registry. It stays usable
        // only as long as the registry keeps that object, and the fixture must not delete it.
        level = fake.get();
        Seams::Provide<IGroceryLevel>(std::move(fake));
        remote = Tovan::GetSystem<RemoteConfigurationSystem>();
        SetLists(GroceryItems({"c1", "c2"}, {"e1"}, {"r1"}));
        level->products[SetupType::Fridge] = {P("c1"), P("c2"), P("e1"), P("r1")};
        level->view = {{}, {{ItemGroup::None, {1, 1, 1}}}};
        // Fetched after the fake level and the lists are in place, so the shop finds both from its
        // first use.
        shop = Tovan::GetSystem<GroceryShopSystem>();
        probe = engine().CreateGameObject("probe");
    }
    static GroceryProduct P(std::string id, Vec3Int size = {1, 1, 1}) {
        return {std::move(id), "", "#FF0000FF", ItemGroup::None, size};
    }
    // The fridge list as every remote text of it merged.
    void SetLists(GroceryItems items) {
        // Writes the lists as JSON text, the form in which the remote configuration holds them.
        // The two later texts are set to empty objects so that they add nothing to the lists given
        // here.
        remote->groceryItemsJson = "{\"CheapItems\":" + Ids(items.CheapItems) +
                                   ",\"ExpensiveItems\":" + Ids(items.ExpensiveItems) +
                                   ",\"RewardedItems\":" + Ids(items.RewardedItems) + "}";
        remote->groceryItemsJsonV2 = remote->groceryItemsJsonV3 = "{}";
    }
    static std::string Ids(const std::vector<std::string>& ids) {
        std::string s = "[";
        // Joins the ids into a JSON array: c1 and c2 become ["c1","c2"], and an empty list becomes
        // []. The ids are not escaped, so they must not contain quotes or backslashes.
        for (size_t i = 0; i < ids.size(); ++i)
            s += (i ? ",\"" : "\"") + ids[i] + "\"";
        return s + "]";
    }
    // Turns an empty result into "none", so a failed comparison prints a readable id instead of
    // needing a separate check.
    std::string Pick(std::optional<GroceryProduct> p) { return p ? p->id : "none"; }
    template <class E> int Count() {
        auto n = std::make_shared<int>(0);
        EventManager::RegisterHandler<E>(probe, [n](const E&) { ++*n; });
        counters_.push_back(n);
        return 0;
    }

    FakeGroceryLevel* level = nullptr;
    RemoteConfigurationSystem* remote = nullptr;
    GroceryShopSystem* shop = nullptr;
    eng::GameObject* probe = nullptr;
    std::vector<std::shared_ptr<int>> counters_;
};

// Sets the frequency record first and then announces a loaded level, passing the highest level
// number as the last argument. The same shop object is asked in each row, so its answer has to
// change with each load. For start 5 and frequency 3, level 8 is three away and passes, while
// level 6 is one away and does not.
TEST_F(GroceryShopTest, AvailabilityFollowsTheFrequencyRecordAtEachLevelLoad) {
    struct Row {
        int start, frequency, highest;
        bool want;
    } rows[] = {{5, 3, 2, true},  {5, 3, 8, true}, {5, 3, 6, false}, {5, 0, 5, true},
                {5, 0, 6, false}, {5, 1, 9, true}, {5, -1, 7, true}};
    for (const Row& r : rows) {
        remote->SetGroceryFrequency("{\"GroceryShopStartLevel\":" + std::to_string(r.start) +
                                    ",\"GroceryFrequency\":" + std::to_string(r.frequency) + "}");
        EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, r.highest));
        EXPECT_EQ(shop->IsGroceryAvalibleInThisLevel(), r.want) << r.highest << " by " << r.frequency;
    }
}

// Shows the order in which a slot tries the lists when its own has nothing that fits. Getting c1
// twice in a row also shows that these calls do not mark the product as shown, since c2 would
// otherwise be next.
TEST_F(GroceryShopTest, EachSlotFallsBackAlongItsChain) {
    // Only 1x1x1 baskets: r1 and e1 are too big in turn.
    level->products[SetupType::Fridge] = {P("c1"), P("c2"), P("e1", {2, 1, 1}), P("r1", {2, 2, 1})};
    EXPECT_EQ(Pick(shop->ForceGetRewardedItemByCurrentLevel()), "c1") << "rewarded, expensive, then cheap";
    EXPECT_EQ(Pick(shop->ForceGetExpensiveItemByCurrentLevel()), "c1");
    // With a 2 x 1 x 1 basket added e1 fits, but r1 at 2 x 2 x 1 still does not, so the rewarded
    // slot now stops at the expensive list.
    level->view.baskets.push_back({ItemGroup::None, {2, 1, 1}});
    EXPECT_EQ(Pick(shop->ForceGetRewardedItemByCurrentLevel()), "e1");
    // The ids passed in are excluded from the pick. With both cheap ones excluded, the cheap slot
    // has to look in the expensive list.
    EXPECT_EQ(Pick(shop->ForceGetCheapItemByCurrentLevel({"c1", "c2"})), "e1")
        << "cheap falls back to expensive";
    EXPECT_EQ(Pick(shop->ForceGetCheapItemByCurrentLevel()), "c1");
}

// The played level is MakeUp while the next one is Fridge, so counting both events shows which of
// the two the shop follows.
TEST_F(GroceryShopTest, AllBoughtEndsTheOfferAndAnnouncesItOnceForTheNextSetup) {
    int fridge = 0, makeUp = 0;
    EventManager::RegisterHandler<GroceryShopAllUnlockedEvent>(probe, [&](const auto&) { ++fridge; });
    EventManager::RegisterHandler<GroceryMakeUpShopAllUnlockedEvent>(probe, [&](const auto&) { ++makeUp; });
    for (const char* id : {"c1", "c2", "e1", "r1"})
        shop->SetShopStatus(id, S::Bought);
    // The level played is a make-up one; the shop's list, flag and event are the next level's.
    level->current = SetupType::MakeUp;
    EXPECT_FALSE(shop->IsOfferAvailable());
    // The second call must give the same answer without sending the event again, so the count
    // below stays at one.
    EXPECT_FALSE(shop->IsOfferAvailable());
    EXPECT_EQ(fridge, 1);
    EXPECT_EQ(makeUp, 0);
    // The stored flag has the next setup's name, Fridge, in its key, not that of the level being
    // played.
    EXPECT_EQ(eng::Preferences::Instance().GetInt("Fridge_grocery_all_unlocked", 0), 1);
}

// A product counts as offered once it is shown or bought. Three are shown first and the check
// stays silent because r1 is still waiting; buying r1 completes the set.
TEST_F(GroceryShopTest, AllOfferedIsTheNextSetupsAnnouncement) {
    int fridge = 0;
    EventManager::RegisterHandler<GroceryShopAllOfferedEvent>(probe, [&](const auto&) { ++fridge; });
    level->current = SetupType::Closet;
    for (const char* id : {"c1", "c2", "e1"})
        shop->SetShopStatus(id, S::Shown);
    shop->CheckAllItemsOffered();
    EXPECT_EQ(fridge, 0) << "r1 still waits";
    shop->SetShopStatus("r1", S::Bought);
    shop->CheckAllItemsOffered();
    // A repeated check with nothing changed must not announce again.
    shop->CheckAllItemsOffered();
    EXPECT_EQ(fridge, 1);
    EXPECT_EQ(eng::Preferences::Instance().GetInt("Fridge_grocery_all_offered", 0), 1);
}

// Covers the forced list from adding to restart. It keeps the order of adding and allows
// duplicates, and removing an id takes out its first occurrence only: c1, e1, c1 becomes e1, c1.
TEST_F(GroceryShopTest, TheForcedListIsStoredByEachWriterAndReadAsACopy) {
    shop->AddForceShownObject("c1");
    shop->AddForceShownObject("e1");
    shop->AddForceShownObject("c1");
    ForceShownObjects copy = shop->GetForceShownObjects();
    // Clearing the returned object must leave the stored list as it was, which the next line
    // checks.
    copy.ids.clear();
    EXPECT_EQ(shop->GetForceShownObjects().ids, (std::vector<std::string>{"c1", "e1", "c1"}));
    shop->RemoveForceShownObject("c1");
    EXPECT_EQ(shop->GetForceShownObjects().ids, (std::vector<std::string>{"e1", "c1"}))
        << "the first one goes";
    // Another setup's product stays; one no setup has any more is dropped.
    level->products[SetupType::MakeUp] = {P("lipstick")};
    shop->AddForceShownObject("lipstick");
    shop->AddForceShownObject("gone");
    // Reads once through the interface as well. After this read "gone" is no longer listed,
    // because no setup has such a product, while "lipstick" stays although it belongs to another
    // room.
    Seams::Get<IGroceryShop>().GetForceShownObjects();
    EXPECT_EQ(shop->GetForceShownObjects().ids, (std::vector<std::string>{"e1", "c1", "lipstick"}));
    shop->ClearForceShownObject();
    EXPECT_TRUE(shop->GetForceShownObjects().ids.empty());
    shop->AddForceShownObject("r1");
    // The list is written out before the restart. Afterwards the system is looked up again,
    // because the pointer in the fixture was obtained before it.
    Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    Restart();
    EXPECT_EQ(Tovan::GetSystem<GroceryShopSystem>()->GetForceShownObjects().ids,
              std::vector<std::string>{"r1"});
}

// Only the cheap list has an entry, so the rewarded slot reaches h1 by falling through two empty
// lists. The fridge lists set up by the fixture must not contribute anything.
TEST_F(GroceryShopTest, TheSeasonalModeReadsTheSeasonalList) {
    remote->groceryHalloweenItemsJson = R"({"CheapItems":["h1"],"ExpensiveItems":[],"RewardedItems":[]})";
    level->next = SetupType::HalloweenFridge;
    level->products[SetupType::HalloweenFridge] = {P("h1")};
    level->halloween = true;
    EXPECT_EQ(Pick(shop->ForceGetRewardedItemByCurrentLevel()), "h1");
    EXPECT_EQ(shop->GetAllGroceryItems(), std::vector<std::string>{"h1"});
}

// ---------------------------------------------------------------- windows

class GroceryWindowTest : public GroceryShopTest {
protected:
    // A power of two, so adding up frame times brings no rounding error: 40 frames are exactly
    // 1.25 seconds.
    static constexpr float kDt = 1.0f / 32;
    // Registers handlers that answer for the ad side and record what the window sends. They are
    // tied to the probe object, and the tests read the recorded lists and counters afterwards.
    GroceryWindowTest() {
        level->products[SetupType::Fridge] = {P("c1"), P("c2"), P("e1"), P("r1")};
        level->view.baskets = {{ItemGroup::None, {1, 1, 1}}};
        // Answers within the send, so the window knows whether a video is ready before its own
        // call continues. Tests can change the answer through adReady.
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(probe, [this](const IsRewardedAdReadyEvent& e) {
            if (e.OnRewardedVideoReadyCallback) e.OnRewardedVideoReadyCallback(adReady);
        });
        // Finishes the video at once: videoPays selects the completed or the skipped callback, so
        // no frames need to pass between the tap and its result.
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(probe, [this](const ShowRewardedVideoEvent& e) {
            (videoPays ? e.OnCompletedCallback : e.OnSkipCallback)();
        });
        EventManager::RegisterHandler<GroceryShopItemBoughtEvent>(
            probe, [this](const GroceryShopItemBoughtEvent& e) { bought.push_back(e); });
        EventManager::RegisterHandler<GroceryShopItemBoughtFailEvent>(probe,
                                                                      [this](const auto&) { ++failed; });
        EventManager::RegisterHandler<MoneyEvent>(probe, [this](const MoneyEvent& e) { money.push_back(e); });
        EventManager::RegisterHandler<GroceryShopRewardedCompletedEvent>(
            probe, [this](const auto&) { ++completed; });
        // Stores the id and offer type as one text, such as "r1:rewarded", so the order and
        // content of the offers can be compared in one step.
        EventManager::RegisterHandler<GroceryShopOfferedEvent>(
            probe,
            [this](const GroceryShopOfferedEvent& e) { offered.push_back(e.itemId + ":" + e.offerType); });
        EventManager::RegisterHandler<GroceryClosetShopOfferedEvent>(probe,
                                                                     [this](const auto&) { ++closet; });
    }
    void Coins(double n) {
        Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->SetCurrency(n, false);
    }
    double Balance() {
        return Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->Currency();
    }
    // Gets the window, makes it appear and runs 40 frames, so the tests start with its slots
    // filled. Opening also marks the offered products as shown, which matters to a test that opens
    // it more than once.
    GroceryShopWindow& Open() {
        auto* w = Tovan::GetSystem<WindowSystem>()->ForceGet<GroceryShopWindow>();
        EXPECT_NE(w, nullptr);
        w->Appear();
        Frames(40);
        return *w;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().Tick(kDt);
    }
    // The window hands out its slots by their base type. This gives access to the buttons and
    // colours of the concrete controller and requires the slot to be of that type.
    static GroceryShopItemController& Slot(BaseGroceryShopItemController* s) {
        return *dynamic_cast<GroceryShopItemController*>(s);
    }
    // Fires the click listeners directly, without a pointer position or hit test. The button has
    // to be on the same object as the component passed in.
    static void Tap(eng::Component* c) { c->gameObject()->GetComponent<eng::ui::Button>()->onClick.Invoke(); }

    bool adReady = true, videoPays = true;
    std::vector<GroceryShopItemBoughtEvent> bought;
    std::vector<MoneyEvent> money;
    std::vector<std::string> offered;
    int failed = 0, completed = 0, closet = 0;
};

// Each slot takes the first product of its own list. The offers are reported in the order
// rewarded, expensive, cheap, which other tests rely on when they index the recorded list.
TEST_F(GroceryWindowTest, ThreeSlotsShowThreeProductsAndMarkThemShown) {
    GroceryShopWindow& w = Open();
    EXPECT_EQ(w.RewardedSlot()->Product()->id, "r1");
    EXPECT_EQ(w.ExpensiveSlot()->Product()->id, "e1");
    EXPECT_EQ(w.CheapSlot()->Product()->id, "c1");
    EXPECT_EQ(offered, (std::vector<std::string>{"r1:rewarded", "e1:expensive", "c1:cheap"}));
    for (const char* id : {"r1", "e1", "c1"})
        EXPECT_EQ(shop->GetShopStatus(id), S::Shown) << id;
}

// Opens the window once with the flag off and once with it on. With 300 coins the cheap slot can
// be bought and the expensive one cannot, so only the expensive slot should change.
TEST_F(GroceryWindowTest, AnUnaffordableSlotTurnsRewardedOnlyWithTheRemoteFlag) {
    for (bool turn : {false, true}) {
        remote->IsUnaffordableGroceryItemsTurnRewarded = turn;
        Coins(300);
        offered.clear();
        // The previous round left products marked as shown, so all four are set back to Default to
        // make both rounds start from the same offers.
        for (const char* id : {"r1", "e1", "c1", "c2"})
            shop->SetShopStatus(id, S::Default);
        GroceryShopWindow& w = Open();
        GroceryShopItemController& cheap = Slot(w.CheapSlot());
        GroceryShopItemController& expensive = Slot(w.ExpensiveSlot());
        EXPECT_TRUE(cheap.buyButtonHandler->ShowsActive());
        EXPECT_EQ(expensive.CurrentPriceType(),
                  turn ? GroceryShopItemPriceType::Rewarded : GroceryShopItemPriceType::Expensive);
        EXPECT_EQ(expensive.buyButtonHandler->gameObject()->activeSelf(), !turn);
        EXPECT_EQ(expensive.claimButtonHandler->gameObject()->activeSelf(), turn);
        EXPECT_EQ(expensive.backgroundImage->color(),
                  turn ? expensive.rewardedBackground : expensive.normalBackground);
        // Index 1 is the expensive slot. A slot that has turned rewarded reports "rewarded2",
        // which keeps it apart from the slot that was rewarded from the start.
        EXPECT_EQ(offered[1], turn ? "e1:rewarded2" : "e1:expensive");
        // The buy button is active only in the round without the flag. That round comes first and
        // is the only one with a tap, so exactly one failure is expected.
        if (!turn) {
            EXPECT_FALSE(expensive.buyButtonHandler->ShowsActive());
            Tap(expensive.buyButtonHandler.get());
            EXPECT_EQ(failed, 1) << "too few coins: refused";
            EXPECT_EQ(Balance(), 300);
        }
        // Leaves the window and runs a few frames, so the next round opens it again instead of
        // reusing the one on screen.
        w.LoadNextLevel();
        Frames(4);
    }
}

// Follows one purchase through the balance, both events, the product's status and the forced list.
// The price is 200, so 450 becomes 250, and both events must carry the balance after the charge.
TEST_F(GroceryWindowTest, ACoinPurchaseChargesAndReportsTheBalanceAfter) {
    Coins(450);
    GroceryShopWindow& w = Open();
    Tap(Slot(w.CheapSlot()).buyButtonHandler.get());
    EXPECT_EQ(Balance(), 250);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].Price, 200);
    EXPECT_EQ(bought[0].CurrentCurrency, 250);
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0].sender, "GroceryShop_c1");
    // The amount is signed: spending 200 coins is reported as -200.
    EXPECT_EQ(money[0].transaction, -200);
    EXPECT_EQ(money[0].finalAmount, 250);
    EXPECT_EQ(shop->GetShopStatus("c1"), S::Bought);
    EXPECT_EQ(shop->GetForceShownObjects().ids, std::vector<std::string>{"c1"});
    // At 250 coins a second purchase for 200 would still be affordable, so an unchanged balance
    // shows that the slot itself refuses it.
    Tap(Slot(w.CheapSlot()).buyButtonHandler.get());
    EXPECT_EQ(Balance(), 250) << "a bought slot does not charge again";
}

// Taps the same slot twice, first with a skipped video and then with a completed one. The skip
// counts as a failure and leaves r1 as shown, so the second tap can still claim it.
TEST_F(GroceryWindowTest, AVideoClaimReportsOncePaysNothingAndSkippingBuysNothing) {
    Coins(100);
    GroceryShopWindow& w = Open();
    videoPays = false;
    Tap(Slot(w.RewardedSlot()).claimButtonHandler.get());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(shop->GetShopStatus("r1"), S::Shown);
    videoPays = true;
    Tap(Slot(w.RewardedSlot()).claimButtonHandler.get());
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].Price, 0);
    // Zero although 100 coins are held: a claim by video does not report the balance. No money
    // event is sent for it either.
    EXPECT_EQ(bought[0].CurrentCurrency, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(money.empty());
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(shop->GetShopStatus("r1"), S::Bought);
}

// The closet offer depends on the level being played, which changes here while the next setup
// stays Fridge. One report per slot gives three.
TEST_F(GroceryWindowTest, AClosetOrToolBoxLevelReportsTheClosetOffer) {
    for (SetupType s : {SetupType::Closet, SetupType::ToolBox}) {
        level->current = s;
        // The counter and the statuses are reset for each setup, so the second round does not
        // build on the first.
        closet = 0;
        for (const char* id : {"r1", "e1", "c1", "c2"})
            shop->SetShopStatus(id, S::Default);
        GroceryShopWindow& w = Open();
        EXPECT_EQ(closet, 3) << int(s);
        w.LoadNextLevel();
        Frames(4);
    }
}

// Both taps arrive before a frame has run, so the second one reaches a window that is still
// closing. It must not ask for another load.
TEST_F(GroceryWindowTest, ContinueLoadsTheNextLevelOnceAndHidesTheWindow) {
    GroceryShopWindow& w = Open();
    Tap(w.continueButton.get());
    Tap(w.continueButton.get());
    Frames(4);
    EXPECT_EQ(level->loads, 1);
    EXPECT_FALSE(w.IsVisible());
}

TEST_F(GroceryWindowTest, TheTitleNamesTheNextLevelsShop) {
    level->next = SetupType::Bathroom;
    // The Bathroom setup gets the fridge's products, so the next level has products of its own
    // once the setup is changed.
    level->products[SetupType::Bathroom] = level->products[SetupType::Fridge];
    GroceryShopWindow& w = Open();
    EXPECT_EQ(w.titleText->text(), "BATHROOM SHOP");
    // Created directly and never opened, because only its choice of title is needed. It gives
    // Laundry the general title but keeps a separate one for Closet.
    HalloweenGroceryShopWindow seasonal;
    EXPECT_EQ(seasonal.TitleFor(SetupType::Laundry), "GROCERY SHOP");
    EXPECT_EQ(seasonal.TitleFor(SetupType::Closet), "CLOSET SHOP");
}

} // namespace
