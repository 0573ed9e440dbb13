/*
 * Checks what ten framework handlers send to analytics for shop, offer and meta-feature events.
 * The fixture installs a recording analytics service, prepares a level, a gold balance and the
 * window system, and makes the handlers listen; each test then sends events through EventManager
 * and compares the recorded calls. A report can depend on more than its event: on the level's
 * setup type, the cached level number, the gold balance, or the state of a window registered with
 * WindowSystem. Those are therefore set up before the events that need them are sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/framework_fixture.h"
#include "game/boxes/box_events.h"
#include "game/economy/currency_system.h"
#include "game/economy/skin_shop_window_view.h"
#include "game/framework/game_state_events.h"
#include "game/framework/window_base.h"
#include "game/framework/window_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/analytics_events.h"
#include "game/publishing/framework_handlers.h"
#include "game/publishing/meta_feature_events.h"
#include "game/publishing/shop_offer_events.h"
#include "game/social/social_media_window_view.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "publishing/analytics_recorder.h"

using namespace game;
using Json = nlohmann::ordered_json;

namespace {

// Stand-ins for the skin shop and social app windows: only what the handlers read.
class FakeSkinShopWindow : public BaseWindow, public ISkinShopWindowView {
public:
    ENG_CLONEABLE(FakeSkinShopWindow)
    bool IsJustAppeared() const override { return justAppeared; }
    bool IsAppearing() const override { return appearing; }
    ShopTabs CurrentShopTab() const override { return tab; }
    bool justAppeared = false;
    // Both flags start as false, so a window from OpenWindow counts as fully open until a test
    // raises them.
    bool appearing = false;
    // The scroll events carry no tab of their own. Their reports take it from the open window,
    // which is why the table expects "Box2" as the category there.
    ShopTabs tab = ShopTabs::Box2;
};

class FakeSocialMediaWindow : public BaseWindow, public ISocialMediaWindowView {
public:
    ENG_CLONEABLE(FakeSocialMediaWindow)
    bool IsAppearing() const override { return appearing; }
    // The social handler looks at this state before it reports the home button: true keeps the
    // report back, false lets it through.
    bool appearing = false;
};

// The ten handlers of shops, offers and meta features, listening at cached level 8, over a
// bathroom level with 700 coins.
class ShopMetaHandlersTest : public FrameworkTest {
protected:
    ShopMetaHandlersTest() {
        eng::services::ResetToLocalStandIns();
        // Installed after the reset, which would otherwise put another analytics service in the
        // recorder's place.
        recorder.Install();
        levels = Tovan::GetSystem<LevelSystem>();
        auto level = std::make_shared<LevelData>();
        // The id 5 differs from the level number 8 used below, so a report that mixed up the two
        // would show.
        level->id = 5;
        // The shop tab reports give the setup type as their subcategory, so the table expects
        // "Bathroom" in each of them.
        level->setupType = SetupType::Bathroom;
        levels->SetLevelAssets({level});
        // The same level object is both in the asset list and current, so a handler finds the
        // Bathroom type through either.
        levels->currentLevel = level;
        levels->highestLevelNumber = 8;
        // Events such as the random unlock and the get-money video carry no balance. Their
        // transactions report this 700 instead.
        Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->SetCurrencyValue(700);
        windows = Tovan::GetSystem<WindowSystem>();
        // GetHandler gives a different type for each handler, so they are gathered as base
        // pointers to make one loop possible. They start listening while the level number is still
        // 8 and before the level load is sent, so they can hear it.
        for (IFrameworkHandlerBase* h : std::vector<IFrameworkHandlerBase*>{
                 FrameworkHandlerManager::GetHandler<SkinShopFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<GroceryShopFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<GetMoneyPopUpFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<NoAdsPopUpFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<ChestRoomFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<RouletteFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<BonusLevelFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<TimedContentFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<PainterFrameworkHandler>(),
                 FrameworkHandlerManager::GetHandler<SocialMediaFrameworkHandler>()})
            h->ListenEvents();
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 8));
        // Raising the live number afterwards keeps the two sources apart: a handler that read
        // LevelSystem at the time of the report would give @9 where the tests expect @8.
        levels->highestLevelNumber = 9; // reports keep the cached 8
    }
    // Analytics is reached through a global instance, so it is replaced here and the next test
    // doesn't write into this recorder.
    ~ShopMetaHandlersTest() override { eng::services::ResetToLocalStandIns(); }

    // Creates the component and registers it with the window system. The registration matters, as
    // the window rules depend on whether the system holds such a window. The returned pointer lets
    // a test change the flags while the window stays open.
    template <class W> W* OpenWindow() {
        auto* w = engine().CreateGameObject("window")->AddComponent<W>();
        windows->Add(w);
        return w;
    }
    // A line holds the kind of call, the name, the level after the @ and the parameters as JSON,
    // for example: event chest_money_gained@8 {"MoneyAmount":40}. Transactions appear here with
    // empty braces, so their amounts are compared through Transactions().
    std::vector<std::string> Lines() const { return recorder.Lines(); }
    // The transactions' amount, balance and source.
    std::vector<std::string> Transactions() const {
        std::vector<std::string> out;
        // Other calls are skipped, so an event that gives both a report and a transaction adds one
        // entry here. The numbers are written as JSON, which shows their type: an integer 60 stays
        // 60, while a double would read 60.0.
        for (const auto& r : analytics->records())
            if (r.call == "transaction")
                out.push_back(r.line["amount"].dump() + " " + r.line["balance"].dump() + " " +
                              r.line["source"].get<std::string>());
        return out;
    }

    tidyup_test::AnalyticsRecorder recorder;
    // Members are initialised in the order they are declared. This one reads recorder.service, so
    // it must stay below recorder.
    std::shared_ptr<eng::services::LocalAnalyticsService> analytics = recorder.service;
    LevelSystem* levels = nullptr;
    WindowSystem* windows = nullptr;
};

TEST_F(ShopMetaHandlersTest, EachEventIsReportedWithItsNameLevelAndOrderedTypedParameters) {
    // Both windows are open and past their opening before the table runs. Without them the tab,
    // scroll, equip and home rows would record nothing, as the window rules test shows.
    OpenWindow<FakeSkinShopWindow>();
    OpenWindow<FakeSocialMediaWindow>();
    struct Row {
        const char* what;
        // The events are of many unrelated types. Wrapping each send in a std::function hides the
        // type, so that all of them fit in one table.
        std::function<void()> send;
        // The complete output expected for the event, in order. An empty list means the event must
        // leave no record, as for the closet and laundry offers; two entries mean a report
        // followed by its transaction, as for the random unlock.
        std::vector<std::string> lines;
    };
    // The returned lambda keeps its own copy of the event, because the send happens later, in the
    // loop, when the argument given to row is gone.
    auto row = [](auto event) { return [event] { EventManager::Send(event); }; };
    using S = std::string;
    // The tab rows take the category from ShopCategory and the type from the tab: ClosetSkin with
    // Fridge2 gives "skin" and "special", Boxes with Fridge3 gives "box" and "premium". JSON types
    // count too: the free money reward is the text "200", the chest coins the integer 40 and the
    // shelf money the double 60.0. The roulette claim multiplies its two values, 3 x 50 = 150. A
    // grocery item bought with a video gives a report but no transaction.
    const Row rows[] = {
        // skin shop
        {"shop button", row(ShopButtonTappedEvent{}), {"event shop_button_tapped@8 {}"}},
        {"shop closed", row(ShopClosedByButtonEvent{}), {"event shop_closed@8 {}"}},
        {"premium box tab",
         row(ShopTabTappedEvent::Create(ShopTabs::Fridge3, ShopCategory::Boxes)),
         {R"(event shop_tab_tapped@8 {"category":"box","subcategory":"Bathroom","type":"premium"})"}},
        {"popular closet basket tab",
         row(ShopTabTappedEvent::Create(ShopTabs::ClosetBasket1, ShopCategory::ClosetBasket)),
         {R"(event shop_tab_tapped@8 {"category":"basket","subcategory":"Bathroom","type":"popular"})"}},
        {"special closet skin tab",
         row(ShopTabTappedEvent::Create(ShopTabs::Fridge2, ShopCategory::ClosetSkin)),
         {R"(event shop_tab_tapped@8 {"category":"skin","subcategory":"Bathroom","type":"special"})"}},
        {"magnet tab",
         row(ShopTabTappedEvent::Create(ShopTabs::Magnet3, ShopCategory::Magnets)),
         {R"(event shop_tab_tapped@8 {"category":"magnet","subcategory":"Bathroom","type":"premium"})"}},
        {"scrolled right",
         row(ShopTabScrolledRightEvent{}),
         {R"(event shop_scrolled_to_right@8 {"Category":"Box2"})"}},
        {"scrolled left",
         row(ShopTabScrolledLeftEvent{}),
         {R"(event shop_scrolled_to_left@8 {"Category":"Box2"})"}},
        {"equipped",
         row(ShopItemEquippedEvent::Create(S("pink"), S("Box2"))),
         {R"(event shop_item_equipped@8 {"ItemName":"pink","Category":"Box2"})"}},
        {"rewarded unlocked",
         row(ShopRwItemUnlockedEvent::Create(S("pink"), S("Box2"))),
         {R"(event shop_rw_item_unlocked@8 {"ItemName":"pink","Category":"Box2"})"}},
        {"rewarded tapped",
         row(ShopItemRwTappedEvent::Create(S("Box2"), S("pink"))),
         {R"(event shop_item_rw_tapped@8 {"ItemName":"pink","Category":"Box2"})"}},
        {"rewarded started",
         row(ShopItemRwStartedEvent::Create(S("pink"), S("Box2"))),
         {R"(event shop_item_rw_started@8 {"ItemName":"pink","Category":"Box2"})"}},
        {"rewarded completed",
         row(ShopItemRwCompletedEvent::Create(S("pink"), S("Box2"))),
         {R"(event shop_item_rw_completed@8 {"ItemName":"pink","Category":"Box2"})"}},
        {"rewarded shop",
         row(RewardedShopEvent::Create(S("pink"), S("Box"))),
         {R"(event rw_shop@8 {"item_type":"Box","item_id":"pink"})"}},
        {"free money tapped", row(RewardedShopMoneyEvent::Create(S("Box2"))), {"event rw_shop_money@8 {}"}},
        {"unlock tapped", row(ShopUnlockRandomButtonTappedEvent{}), {"event shop_unlock_tapped@8 {}"}},
        {"random unlock",
         row(ShopUnlockRandomEvent::Create(S("teal"), S("Basket"))),
         {R"(event shop_unlock_random@8 {"item_type":"Basket","item_id":"teal"})", "transaction money@8 {}"}},
        {"free money started",
         row(ShopMoneyRwStartedEvent::Create(S("Box2"), S("200"))),
         {R"(event shop_money_rw_started@8 {"Reward":"200","Current Shop Category":"Box2"})"}},
        {"free money paid",
         row(ShopMoneyRwCompletedEvent::Create(S("Box2"), 200.0, 900.0)),
         {R"(event shop_money_rw_completed@8 {"Reward":"200","Current Shop Category":"Box2"})",
          "transaction money@8 {}"}},
        {"never heard", row(ShopRwMoneyGainedEvent{}), {}},
        // grocery shop
        {"all offered", row(GroceryShopAllOfferedEvent{}), {"event grocery_shop_all_offered@8 {}"}},
        {"all unlocked", row(GroceryShopAllUnlockedEvent{}), {"event grocery_shop_all_unlocked@8 {}"}},
        {"offered",
         row(GroceryShopOfferedEvent::Create(S("milk"), S("cheap"))),
         {R"(event grocery_shop_offered@8 {"itemName":"milk","offerType":"cheap"})"}},
        {"make-up offered",
         row(GroceryMakeUpShopOfferedEvent::Create(S("lipstick"), S("rewarded"))),
         {R"(event make_up_grocery_shop_offered@8 {"itemName":"lipstick","offerType":"rewarded"})"}},
        {"make-up all offered",
         row(GroceryMakeUpShopAllOfferedEvent{}),
         {"event make_up_grocery_shop_all_offered@8 {}"}},
        {"next level",
         row(GroceryShopPopupNextLevelTappedEvent{}),
         {"event grocery_shop_popup_next_level_tapped@8 {}"}},
        {"rewarded paid",
         row(GroceryShopRewardedCompletedEvent::Create(S("milk"), false)),
         {R"(event grocery_shop_rewarded_completed@8 {"itemName":"milk"})"}},
        {"rewarded paid, turned",
         row(GroceryShopRewardedCompletedEvent::Create(S("milk"), true)),
         {R"(event grocery_shop_rewarded_completed_rewarded2@8 {"itemName":"milk"})"}},
        {"rewarded tapped",
         row(GroceryShopRwTappedEvent::Create(S("milk"), false)),
         {R"(event grocery_shop_rw_tapped@8 {"ItemName":"milk"})"}},
        {"rewarded tapped, turned",
         row(GroceryShopRwTappedEvent::Create(S("milk"), true)),
         {R"(event grocery_shop_rw_tapped_rewarded2@8 {"ItemName":"milk"})"}},
        {"rewarded started",
         row(GroceryShopRwStartedEvent::Create(S("milk"), false)),
         {R"(event grocery_shop_rw_started@8 {"ItemName":"milk"})"}},
        {"rewarded started, turned",
         row(GroceryShopRwStartedEvent::Create(S("milk"), true)),
         {R"(event grocery_shop_rw_started_rewarded2@8 {"ItemName":"milk"})"}},
        {"bathroom offered",
         row(GroceryBathRoomShopOfferedEvent::Create(S("soap"), S("cheap"))),
         {R"(event bathroom_grocery_shop_offered@8 {"itemName":"soap","offerType":"cheap"})"}},
        {"bathroom all offered",
         row(GroceryBathRoomShopAllOfferedEvent{}),
         {"event bathroom_grocery_shop_all_items_offered@8 {}"}},
        {"bathroom all unlocked",
         row(GroceryBathRoomShopAllUnlockedEvent{}),
         {"event bathroom_grocery_shop_all_items_unlocked@8 {}"}},
        {"bought for coins",
         row(GroceryShopItemBoughtEvent::Create(S("milk"), GroceryShopItemPriceType::Expensive, 120, 580.0)),
         {R"(event currency_shopitem@8 {"id":"milk","type":"Expensive"})", "transaction money@8 {}"}},
        {"bought with a video",
         row(GroceryShopItemBoughtEvent::Create(S("milk"), GroceryShopItemPriceType::Rewarded, 0, 700.0)),
         {R"(event rw_shopitem@8 {"id":"milk"})"}},
        {"closet offer", row(GroceryClosetShopOfferedEvent::Create(S("shirt"), S("cheap"))), {}},
        {"laundry offer", row(GroceryLaundryShopOfferedEvent::Create(S("sock"), S("cheap"))), {}},
        {"new make-up offer", row(GroceryNewMakeupShopOfferedEvent::Create(S("brush"), S("cheap"))), {}},
        {"make-up all unlocked", row(GroceryMakeUpShopAllUnlockedEvent{}), {}},
        // get-money pop-up
        {"get money", row(GetMoneyButtonTappedEvent{}), {"event getfreemoney_tapped@8 {}"}},
        {"get money closed",
         row(publisher_events::GetMoneyPopUpClosedEvent{}),
         {"event getfreemoney_closed@8 {}"}},
        {"get money paid",
         row(GetMoneyRVCompletedEvent{}),
         {"event getfreemoney_rw_completed@8 {}", "transaction money@8 {}"}},
        {"get money video", row(GetMoneyRVStartedEvent{}), {"event getfreemoney_rw_started@8 {}"}},
        {"get money tap", row(GetMoneyRVTappedEvent{}), {"event getfreemoney_rw_tapped@8 {}"}},
        // no-ads offer
        {"no-ads shown", row(NoAdsPopUpAppearedEvent{}), {"event no_ads_pop_up_appeared@8 {}"}},
        {"no-ads declined",
         row(NoAdsPopUpClosedByNoThanksButtonEvent{}),
         {"event no_ads_pop_up_closed_no_thanks@8 {}"}},
        {"no-ads buy",
         row(NoAdsPopUpBuyButtonClickedEvent{}),
         {"event no_ads_pop_up_buy_button_clicked@8 {}"}},
        // chest room
        {"key",
         row(ChestKeyCollectedEvent::Create(S("Collected from box!"))),
         {R"(event chest_key_collected@8 {"WayOfCollect":"Collected from box!"})"}},
        {"bubble shown", row(ChestBubbleRwAppearedEvent{}), {"event chest_bubblekey_rw_appeared@8 {}"}},
        {"bubble tapped", row(ChestBubbleRwTappedEvent{}), {"event chest_bubblekey_rw_tapped@8 {}"}},
        {"bubble video", row(ChestBubbleRwStartedEvent{}), {"event chest_bubblekey_rw_started@8 {}"}},
        {"bubble paid", row(ChestBubbleRwCompletedEvent{}), {"event chest_bubblekey_rw_completed@8 {}"}},
        {"chest panel",
         row(ChestPanelAppearedEvent::Create(S("crown"), S("Magnets"))),
         {R"(event chest_panel_appeared@8 {"BestPrizeName":"crown","Category":"Magnets"})"}},
        {"chest", row(ChestTappedEvent{}), {"event chest_tapped@8 {}"}},
        {"chest coins",
         row(ChestMoneyGainedEvent::Create(40)),
         {R"(event chest_money_gained@8 {"MoneyAmount":40})"}},
        {"more keys tap", row(ChestMoreKeysRwTappedEvent{}), {"event chest_more_keys_rw_tapped@8 {}"}},
        {"more keys video", row(ChestMoreKeysRwStartedEvent{}), {"event chest_more_keys_rw_started@8 {}"}},
        {"more keys paid", row(ChestMoreKeysRwCompletedEvent{}), {"event chest_more_keys_rw_completed@8 {}"}},
        {"best prize",
         row(ChestBestPrizeFoundEvent::Create(3)),
         {R"(event chest_best_prize_found@8 {"OpenedChestCount":3})"}},
        {"chest continue", row(ChestContinueTappedEvent{}), {"event chest_panel_continue_tapped@8 {}"}},
        {"more keys granted", row(RewardedMoreKeysEvent{}), {"event rw_more_keys@8 {}"}},
        {"bubble key granted", row(RewardedBubbleKeyEvent{}), {"event rw_bubble_key@8 {}"}},
        {"freeze video", row(FreezeItRwStartedEvent{}), {"event rw_freezeit_started@8 {}"}},
        {"key hint video", row(FindTheKeyRwStartedEvent{}), {"event rw_findthekey_started@8 {}"}},
        {"hint video", row(HintRwStartedEvent{}), {"event rw_hint_started@8 {}"}},
        {"seasonal video", row(HalloweenEntryRwStartedEvent{}), {"event rw_halloweenentry_started@8 {}"}},
        // roulette
        {"claim paid",
         row(Claim5xRwCompletedEvent::Create(250)),
         {R"(event claim5x_rw_completed@8 {"MoneyEarned":250})"}},
        {"claim offered", row(Claim5xRwOfferedEvent{}), {"event claim5x_rw_offered@8 {}"}},
        {"claim declined", row(Claim5xRwRejectedEvent{}), {"event claim5x_rw_rejected@8 {}"}},
        {"claim tapped", row(Claim5xRwTappedEvent{}), {"event claim5x_rw_tapped@8 {}"}},
        {"claim video", row(Claim5xRwStartedEvent{}), {"event claim5x_rw_started@8 {}"}},
        {"claim 3 x 50",
         row(GetFullCurrencyRewardedVideoSuccessEvent::Create(3, 50)),
         {R"(event rw_claim@8 {"multiplier":3,"earn_amount":150})"}},
        // bonus level
        {"bonus won", row(BonusLevelCompletedEvent{}), {"event bonus_level_completed@8 {}"}},
        {"bonus video", row(BonusLevelRwStartedEvent{}), {"event bonus_level_rw_started@8 {}"}},
        {"bonus paid", row(BonusLevelRwCompletedEvent{}), {"event bonus_level_rw_completed@8 {}"}},
        {"bonus offered", row(BonusLevelRwOfferedEvent{}), {"event bonus_level_rw_offered@8 {}"}},
        {"bonus declined", row(BonusLevelRwRejectedEvent{}), {"event bonus_level_rw_rejected@8 {}"}},
        {"bonus tapped", row(BonusLevelRwTappedEvent{}), {"event bonus_level_rw_tapped@8 {}"}},
        {"bonus starts", row(BonusLevelStartedEvent{}), {"event bonus_level_started@8 {}"}},
        {"bonus granted", row(BonusRewardedEvent{}), {"event rw_bonuslevel@8 {}"}},
        {"freeze paid", row(FreezeItRwCompletedEvent{}), {"event rw_freezeit_completed@8 {}"}},
        {"key hint paid", row(FindTheKeyRwCompletedEvent{}), {"event rw_findthekey_completed@8 {}"}},
        {"hint paid", row(HintRwCompletedEvent{}), {"event rw_hint_completed@8 {}"}},
        {"seasonal paid", row(HalloweenEntryRwCompletedEvent{}), {"event rw_halloweenentry_completed@8 {}"}},
        // timed content
        {"shelf tapped", row(TimerShelfTappedEvent{}), {"event timer_shelf_tapped@8 {}"}},
        {"shelf extra time", row(TimerShelfRVExtraTimeEvent{}), {"event timer_shelf_rw_extra_time@8 {}"}},
        {"shelf done",
         row(TimerShelfSucceedEvent::Create(60.0, 760.0, 12.5f, 30.0f)),
         {R"(event timer_shelf_succeed@8 {"earned_money":60.0,"completion_duration":12.5,"total_time_given":30.0})",
          "transaction money@8 {}"}},
        {"shelf lost", row(TimerShelfFailedEvent{}), {"event timer_shelf_failed@8 {}"}},
        // painter
        {"painter tapped", row(PainterRVTappedEvent{}), {"event diy_magnet_rw_tapped@8 {}"}},
        {"painter video", row(PainterRVStartedEvent{}), {"event diy_magnet_rw_started@8 {}"}},
        {"painter paid", row(PainterRVCompletedEvent{}), {"event diy_magnet_rw_completed@8 {}"}},
        // social app
        {"share video",
         row(ShareButtonRewardedStartedEvent{}),
         {"event social_feature_share_button_rw_start@8 {}"}},
        {"share paid",
         row(ShareButtonRewardedEndEvent{}),
         {"event social_feature_share_button_rw_completed@8 {}"}},
        {"filter video",
         row(FilterRewardedStartEvent::Create(SocialMediaFilterType::Heart)),
         {R"(event social_feature_filter_rw_start@8 {"filter_type":"Heart"})"}},
        {"filter paid",
         row(FilterRewardedSuccessEvent::Create(SocialMediaFilterType::Tropical)),
         {R"(event social_feature_filter_rw_completed@8 {"filter_type":"Tropical"})"}},
        {"app", row(SocialAppTappedEvent{}), {"event social_app_tapped@8 {}"}},
        {"home", row(SocialAppHomeTappedEvent{}), {"event social_app_home_tapped@8 {}"}},
        {"app closed", row(SocialAppClosedEvent{}), {"event social_app_closed_event@8 {}"}},
        {"camera", row(CameraTappedEvent{}), {"event camera_tapped@8 {}"}},
        {"camera closed", row(CameraClosedEvent{}), {"event camera_closed@8 {}"}},
        {"photo offer", row(PhotoOfferPopupShowedEvent{}), {"event photo_offer_popup_appeared@8 {}"}},
        {"photo offer taken",
         row(PhotoOfferCompletedEvent::Create(S("Accepted"))),
         {"event photo_offer_Accepted@8 {}"}},
        {"photo shared",
         row(PhotoShareAcceptedEvent::Create(S("my fridge"), 2, SocialMediaFilterType::Flower, 31)),
         {R"(event photo_share_accepted@8 {"caption":"my fridge","like_count":31,"post_rank":2,"filter_type":"Flower"})"}},
        {"photo not shared", row(PhotoShareRejectedEvent{}), {"event photo_share_rejected@8 {}"}},
        {"profile",
         row(ProfileTappedEvent::Create(120, 4)),
         {R"(event profile_tapped@8 {"follower_count":120,"post_count":4})"}},
        {"profile post",
         row(ProfilePostTappedEvent::Create(2, 31)),
         {R"(event profile_post_tapped@8 {"like_count":31,"post_rank":2})"}},
        {"photo liked", row(SocialAppFeedPhotoLikedEvent{}), {"event social_feature_feed_photo_liked@8 {}"}},
        {"photo taken", row(CameraPanelPhotoShotDoneEvent{}), {"event photo_taken@8 {}"}},
    };
    for (const Row& r : rows) {
        // The rows share one assertion, so the trace is what names the failing row.
        SCOPED_TRACE(r.what);
        // The fixture and the earlier rows leave records behind. Clearing them first ties each
        // line to the event sent next.
        analytics->ClearRecords();
        r.send();
        // The whole list is compared, so an additional report fails as surely as a lost one, for
        // instance when two handlers answer the same event.
        EXPECT_EQ(Lines(), r.lines);
    }
}

TEST_F(ShopMetaHandlersTest, TransactionsCarryTheirAmountBalanceAndSource) {
    // This event names only the item and its type. The amount of 1000 comes from the remote
    // default and the balance of 700 from the gold currency, so the first entry depends on both.
    EventManager::Send(ShopUnlockRandomEvent::Create(std::string("teal"), std::string("Basket")));
    // Here the event brings its own amount and balance, 200 and 900, which are reported although
    // the gold currency still holds 700. The source is the shop tab given in the event, not a
    // fixed name.
    EventManager::Send(ShopMoneyRwCompletedEvent::Create(std::string("Box2"), 200.0, 900.0));
    // An event without any data: the amount is the remote default again, and the balance is still
    // 700. Reporting the earlier transactions has not changed the currency itself.
    EventManager::Send(GetMoneyRVCompletedEvent{});
    // The price of 120 and the 580 left after it both come from the event, and the source is the
    // fixed name grocery.
    EventManager::Send(
        GroceryShopItemBoughtEvent::Create(std::string("milk"), GroceryShopItemPriceType::Cheap, 120, 580.0));
    // An item paid for with a video moves no coins. Six events are sent in this test but five
    // transactions are expected, and this is the one without an entry.
    EventManager::Send(GroceryShopItemBoughtEvent::Create(std::string("milk"),
                                                          GroceryShopItemPriceType::Rewarded, 0, 580.0));
    // The fractions test the conversion to whole numbers: 60.5 and 760.5 are recorded as 60 and
    // 760. The event report for the same kind of event keeps its money as a double.
    EventManager::Send(TimerShelfSucceedEvent::Create(60.5, 760.5, 12.0f, 30.0f));
    // The remote defaults: a random unlock costs 1000, the get-money video pays 200.
    EXPECT_EQ(Transactions(),
              (std::vector<std::string>{"1000 700 skin_shop", "200 900 Box2", "200 700 get_money",
                                        "120 580 grocery", "60 760 timer_shelf"}));
}

TEST_F(ShopMetaHandlersTest, WindowRulesReportNothingWithoutTheWindowOrWhileItOpens) {
    // Returns how many lines this one event produced. Clearing first keeps the reports of earlier
    // sends out of the count.
    auto send = [&](auto event) {
        analytics->ClearRecords();
        EventManager::Send(event);
        return Lines().size();
    };
    // The same tab event is sent in each window state, so a different result can only come from
    // the window.
    const auto tab = ShopTabTappedEvent::Create(ShopTabs::Fridge3, ShopCategory::Boxes);
    // No windows yet.
    EXPECT_EQ(send(tab), 0u);
    // Scrolling, equipping and the home button need their window too, not just the tab. With none
    // registered the handlers must stay quiet rather than fail on the window they can't find.
    EXPECT_EQ(send(ShopTabScrolledRightEvent{}), 0u);
    EXPECT_EQ(send(ShopItemEquippedEvent{}), 0u);
    EXPECT_EQ(send(SocialAppHomeTappedEvent{}), 0u);

    auto* shop = OpenWindow<FakeSkinShopWindow>();
    // Raises both flags, as in the first moment of opening. They are lowered one at a time below,
    // which shows which flag holds back which report.
    shop->justAppeared = true;
    shop->appearing = true;
    EXPECT_EQ(send(tab), 0u) << "the tab the shop opens on";
    // Equipping is silent as well while the shop opens. Both flags are up here, so this check does
    // not tell which of them is the cause.
    EXPECT_EQ(send(ShopItemEquippedEvent{}), 0u);
    EXPECT_EQ(send(ShopTabScrolledLeftEvent{}), 0u);
    // Only this flag goes down and the tab is reported at once, although appearing is still true.
    // The tab rule therefore depends on justAppeared alone, and the scroll rule on appearing.
    shop->justAppeared = false;
    EXPECT_EQ(send(tab), 1u);
    EXPECT_EQ(send(ShopTabScrolledLeftEvent{}), 0u) << "still appearing";
    shop->appearing = false;
    // The scroll reports once the opening is over, with nothing else changed since the silent
    // attempt just before.
    EXPECT_EQ(send(ShopTabScrolledLeftEvent{}), 1u);

    // The skin shop stays open and fully shown here, so the silence that follows must come from
    // the social window's own state.
    auto* app = OpenWindow<FakeSocialMediaWindow>();
    app->appearing = true;
    EXPECT_EQ(send(SocialAppHomeTappedEvent{}), 0u);
    app->appearing = false;
    // Captured from here on, so the log entry found below can't stem from the earlier attempts. A
    // report that goes out is also written to the log at Info level under its event name.
    eng::LogCapture log;
    EXPECT_EQ(send(SocialAppHomeTappedEvent{}), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "social_app_home_tapped"));
}

TEST_F(ShopMetaHandlersTest, ABonusLevelWonIsLoggedAndReportedByTheBonusHandler) {
    // The capture has to start before the send, because the handler writes its log entry while the
    // event is being delivered.
    eng::LogCapture log;
    EventManager::Send(BonusLevelCompletedEvent::Create());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "BonusLevelCompleted"));
    // All ten handlers are listening, yet exactly one line may appear. A second handler that
    // reported the same win would make the list longer and fail the test.
    EXPECT_EQ(Lines(), std::vector<std::string>{"event bonus_level_completed@8 {}"});
}

} // namespace
