/*
 * Drives the shipped shop window through its own click handlers and checks the events, labels,
 * gold and stored skins that result. The fixture starts the skins and registers a listener that
 * answers the advert requests and writes event names to a log in order of arrival. A test calls
 * Open first, which sets the window pointer that the other helpers use, then moves to a page,
 * acts, and runs frames where the window needs time. The tests share saved state with the window
 * through the inventory, category and currency systems.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/skin_fixture.h"
#include "game/economy/currency_system.h"
#include "game/economy/skin_shop.h"
#include "game/framework/game_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/window_system.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/assets/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using namespace game;

namespace {

// The shipped shop window over the shipped catalogue; the currency system answers the coin
// question, rewarded videos end as `video` says.
class ShopWindowTest : public SkinTest {
protected:
    // How the next advert request ends. It is read when the event arrives, so a test can change it
    // between clicks.
    enum class Video { Completed, Skipped, NotReady };

    // The asset root is set before the systems start, so that they find the shipped content when
    // they load it.
    ShopWindowTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Start();
        Listen();
    }
    // The handlers hang on the listener object. A test that calls FreshInstall must call this
    // again afterwards to have a listener in the new session.
    void Listen() {
        listener = engine().CreateGameObject("Listener");
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(listener, [this](const auto& e) {
            if (e.OnRewardedVideoReadyCallback) e.OnRewardedVideoReadyCallback(video != Video::NotReady);
        });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(listener, [this](const auto& e) {
            // NotReady takes the skip path as well, so a video requested in spite of the readiness
            // answer still cannot pay out. Callbacks are tested first because calling an empty
            // std::function throws.
            const auto& cb = video == Video::Completed ? e.OnCompletedCallback : e.OnSkipCallback;
            if (cb) cb();
        });
        Record<CurrencySpentEvent>("spent");
        Record<ShopUnlockRandomButtonTappedEvent>("tapped");
        Record<ShopItemSelectedEvent>("selected");
        Record<ShopItemPreviewedEvent>("previewed");
        Record<ShopItemBoughtEvent>("bought");
        Record<ShopUnlockRandomEvent>("unlocked");
    }
    // Keeps the pointer to the name, not a copy, so pass a string literal that outlives the
    // handler.
    template <class E> void Record(const char* name) {
        EventManager::RegisterHandler<E>(listener, [this, name](const E&) { log.push_back(name); });
    }
    double Gold() {
        return Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->Currency();
    }
    void SetGold(double v) {
        Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->SetCurrencyValue(v);
    }
    // Rounds down to whole frames and adds one, so at least the given time passes: 0.1 seconds
    // runs 7 frames at 60 per second.
    void Frames(float seconds) { engine().RunFrames(int(seconds * 60) + 1, 1.0f / 60.0f); }
    // Waits for the window to be up and then empties the log, so that a test sees only the events
    // of its own actions.
    SkinShopWindow& Open() {
        Tovan::GetSystem<WindowSystem>()->GetShop();
        Frames(0.6f);
        shop = Tovan::GetSystem<WindowSystem>()->Get<SkinShopWindow>();
        EXPECT_NE(shop, nullptr);
        log.clear();
        return *shop;
    }
    // The category is changed first because the tab is one of that category's pages.
    void GoTo(ShopCategory c, ShopTabs t) {
        shop->ChangeCategory(c);
        shop->ChangeShopTab(t);
    }
    std::vector<ShopItem*> Page() { return shop->CurrentContainer()->Items(); }
    // A missing label reads as a dash, which keeps it apart from a label whose text is empty.
    static std::string Label(const eng::Handle<eng::ui::Text>& t) { return t ? t->text() : std::string("-"); }

    eng::GameObject* listener = nullptr;
    SkinShopWindow* shop = nullptr;
    Video video = Video::Completed;
    std::vector<std::string> log;
};

TEST_F(ShopWindowTest, TheCoinUnlockSendsItsEventsInOrderForManyAndForOneUnownedItem) {
    SetGold(5000);
    Open();
    GoTo(ShopCategory::Boxes, ShopTabs::Box1);
    shop->OnClaimWithGemButtonClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"spent", "tapped"}));
    // The random unlock plays out over time: 8 steps of 0.2 seconds, plus a margin. The log is not
    // cleared in between, so the full list shows that the charge and the tap came before the
    // prize.
    Frames(8 * 0.2f + 0.2f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"spent", "tapped", "selected", "previewed", "bought", "unlocked"}));

    // All but one owned: the last one is bought at once, before the charge.
    std::vector<std::string> unownedIds;
    for (ShopItem* i : Page())
        if (!i->IsOwned) unownedIds.push_back(i->ItemID());
    ASSERT_GE(unownedIds.size(), 2u);
    // Leaves the last item unowned. The others are bought straight from the inventory, which the
    // open window does not show by itself, so UpdateAllShop has to run before the page is read
    // again.
    unownedIds.pop_back();
    for (const std::string& id : unownedIds)
        Inv().BuyItem(id);
    shop->UpdateAllShop();
    GoTo(ShopCategory::Boxes, ShopTabs::Box1);
    int unowned = 0;
    for (ShopItem* i : Page())
        unowned += i->IsOwned ? 0 : 1;
    ASSERT_EQ(unowned, 1);
    // Drops the events of the setup purchases. With a single candidate there is nothing to
    // shuffle, so the whole sequence is in the log without running any frames.
    log.clear();
    shop->OnClaimWithGemButtonClicked();
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "previewed", "bought", "spent", "tapped"}));
}

TEST_F(ShopWindowTest, ThePriceLabelIsTheCostTimesThePagesMultiplier) {
    Open();
    struct Case {
        ShopCategory category;
        ShopTabs tab;
        std::string price;
    } cases[] = {
        {ShopCategory::Boxes, ShopTabs::Box1, "1000"},
        {ShopCategory::Boxes, ShopTabs::Box2, "2000"},
        {ShopCategory::Fridges, ShopTabs::Fridge1, "1000"},
    };
    for (const Case& c : cases) {
        GoTo(c.category, c.tab);
        EXPECT_EQ(Label(shop->gemPriceText), c.price) << EnumName(c.tab);
        EXPECT_EQ(Label(shop->rewardedText), "500");
    }
}

TEST_F(ShopWindowTest, FreeCoinsComeOnlyFromACompletedVideo) {
    SetGold(100);
    Open();
    struct Case {
        Video video;
        // The gold adds up over the rows, so the paying row has to come last: 100 stays 100 twice
        // and then becomes 100 + 500.
        double gold;
    } cases[] = {{Video::Skipped, 100}, {Video::NotReady, 100}, {Video::Completed, 600}};
    for (const Case& c : cases) {
        video = c.video;
        shop->OnClaimWithRewardedVideoButtonClicked();
        Frames(0.1f);
        EXPECT_EQ(Gold(), c.gold) << int(c.video);
    }
}

TEST_F(ShopWindowTest, ARewardedItemCountsItsVideosAndUnlocksOnTheLast) {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    struct Case {
        int max;
        std::string before;
    } cases[] = {{3, "2/3"}, {1, "2/1"}};
    // Two videos are counted before the click in both rows. With a maximum of 3 the click adds the
    // third and unlocks the item. With a maximum of 1 the count is already past it; the label
    // shows 2/1 uncapped, and one click must still unlock.
    for (const Case& c : cases) {
        remote->ShopItemRewardedVideoCount = c.max;
        Open();
        GoTo(ShopCategory::Fridges, ShopTabs::Fridge2);
        RewardedVideoShopItem* item = nullptr;
        // Takes the first unowned item that is sold for videos. The cast gives null for other
        // kinds, and the search then goes on. In the second round the item from the first is
        // owned, so another one is found.
        for (ShopItem* i : Page())
            if (!i->IsOwned && !item) item = dynamic_cast<RewardedVideoShopItem*>(i);
        ASSERT_NE(item, nullptr);
        const std::string id = item->ItemID();
        // The events raise the stored count only; the label on the item is refreshed by the
        // explicit call below.
        for (int n = 0; n < 2; ++n)
            EventManager::Send(ShopRewardedVideoIncreaseEvent::Create(id));
        item->UpdateRewardedVideoStack();
        EXPECT_EQ(Label(item->stackCountText), c.before);
        EXPECT_TRUE(item->stackCountParent->activeSelf());
        EXPECT_FALSE(Inv().IsItemUnlocked(id));
        item->OnClick();
        EXPECT_TRUE(Inv().IsItemUnlocked(id));
        EXPECT_TRUE(Cats().IsKeyMatchingCurrents(id)) << "bought and equipped";
        EXPECT_FALSE(item->stackCountParent->activeSelf());
        // The window is closed and given a second to go away, so the next round opens it anew with
        // the other maximum.
        shop->CloseShop();
        Frames(1);
    }
}

TEST_F(ShopWindowTest, TheMakeUpBoxPairFollowsTheRemoteChoice) {
    struct Case {
        bool glassy;
        const char* equipped;
        const char* other;
    } cases[] = {{true, CategorySystem::kGlassyBox, CategorySystem::kStandardBox},
                 {false, CategorySystem::kStandardBox, CategorySystem::kGlassyBox}};
    for (const Case& c : cases) {
        // The order matters. The box defaults are applied once per save, and the fixture has
        // already started the skins, so the save must be wiped first. That also replaces the fake
        // level, so its setup is set after the wipe and before the new start.
        FreshInstall();
        level->setup = SetupType::MakeUp;
        Start(c.glassy);
        Listen();
        Open();
        GoTo(ShopCategory::MakeUpBox, ShopTabs::MakeUpBox1);
        const std::vector<ShopItem*> page = Page();
        ASSERT_GE(page.size(), 2u);
        EXPECT_EQ(page[0]->ItemID(), c.equipped);
        EXPECT_TRUE(page[0]->IsOwned);
        EXPECT_TRUE(page[0]->IsSelected);
        EXPECT_EQ(page[1]->ItemID(), c.other);
        EXPECT_FALSE(page[1]->IsOwned) << "the other box of the pair is for sale";
        EXPECT_TRUE(page[1]->IsLocked);
        EXPECT_FALSE(page[1]->IsSelected);
    }
}

TEST_F(ShopWindowTest, TheOpeningNamesWhereItOpenedAndMagnetsToggleInAndOut) {
    // Collects the open point of each opening. The first happens in the initial game state and
    // counts as the main menu; the second follows a won game and counts as its end.
    std::vector<ShopOpenPoint> points;
    EventManager::RegisterHandler<ShopWindowOpenedEvent>(
        listener, [&](const ShopWindowOpenedEvent& e) { points.push_back(e.OpenPoint); });
    Open();
    shop->CloseShop();
    Frames(1);
    Tovan::GetSystem<GameStateSystem>()->SetCurrentGameState(std::make_shared<GameWonState>());
    Open();
    EXPECT_EQ(points, (std::vector<ShopOpenPoint>{ShopOpenPoint::MainMenu, ShopOpenPoint::GameEnd}));

    GoTo(ShopCategory::Magnets, ShopTabs::Magnet1);
    auto magnets = [&] {
        return Cats().GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet);
    };
    const std::vector<std::string> before = magnets();
    ShopItem* extra = nullptr;
    for (ShopItem* i : Page())
        if (!i->IsSelected && !extra) extra = i;
    ASSERT_NE(extra, nullptr);
    // The inventory and the item on the page each hold an owned state, so both are set. The click
    // then equips the magnet instead of trying to sell it.
    Inv().BuyItem(extra->ItemID());
    extra->SetOwnedState(true);
    extra->OnClick();
    // The new magnet must be at the end of the list, because the comparison includes the order.
    std::vector<std::string> added = before;
    added.push_back(extra->ItemID());
    EXPECT_EQ(magnets(), added) << "a tapped magnet joins the ones on the fridge";
    EXPECT_TRUE(extra->IsSelected);
    extra->OnClick();
    EXPECT_EQ(magnets(), before) << "a second tap takes it off";
    EXPECT_FALSE(extra->IsSelected);
}

TEST_F(ShopWindowTest, TheUnlockButtonsHideOnAPageWithNothingLeftToWin) {
    Open();
    GoTo(ShopCategory::Boxes, ShopTabs::Box2);
    EXPECT_TRUE(shop->openRandomWithGemButton->gameObject()->activeSelf());
    for (ShopItem* i : Page())
        Inv().BuyItem(i->ItemID());
    shop->UpdateAllShop();
    GoTo(ShopCategory::Boxes, ShopTabs::Box2);
    EXPECT_FALSE(shop->openRandomWithGemButton->gameObject()->activeSelf());
    EXPECT_FALSE(shop->openRandomWithRewardedVideo->gameObject()->activeSelf());
    log.clear();
    // The handler is called although its button is hidden, so the check for something to win has
    // to be in the handler as well. Two seconds are longer than the 1.6 of a full draw, so a late
    // charge would be seen too.
    shop->OnClaimWithGemButtonClicked();
    Frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "spent"), 0) << "nothing to win costs nothing";
}

} // namespace
