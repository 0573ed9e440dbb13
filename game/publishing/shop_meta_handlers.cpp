// The report tables of the shops, offers and meta features' handlers: the skin shop, the
// grocery shop, the get-money pop-up, the no-ads offer, the chest room, the roulette, the
// bonus level, timed content, the painter and the social app. One ReportOn line is one row.
// Other features' videos are split by kind: every "started" comes from the chest-room
// handler and every "completed" from the bonus-level handler.

#include <cmath>
#include <cstdint>
#include <string>

#include "game/boxes/box_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/skin_shop_window_view.h"
#include "game/framework/game_state_events.h"
#include "game/framework/window_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/analytics_events.h"
#include "game/publishing/framework_handlers.h"
#include "game/publishing/meta_feature_events.h"
#include "game/publishing/shop_offer_events.h"
#include "game/social/social_media_window_view.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

// Fetched at each use; the handlers keep no pointer to the service.
eng::services::AnalyticsService& Analytics() {
    return eng::services::AnalyticsService::GetInstance();
}

// The window of the given type, or null when no window system is registered. Callers pass view
// interfaces and must test the result, as an event can arrive with no such window.
template <class T> T* LiveWindow() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    return windows ? windows->Get<T>() : nullptr;
}

// The balance at the moment of the call, for events that do not carry one. Without gold data it is
// 0, so the transaction is still sent.
double GoldBalance() {
    const CurrencyData* gold = CurrencySystem::FindGold();
    return gold ? gold->Currency() : 0.0;
}

// An offer turned rewarded because it was unaffordable reports the "_rewarded2" name.
std::string Rewarded2(const char* name, bool turnedToRewarded) {
    // For example, "grocery_shop_rw_tapped" becomes "grocery_shop_rw_tapped_rewarded2" when the
    // flag is set and stays as it is otherwise.
    return turnedToRewarded ? std::string(name) + "_rewarded2" : std::string(name);
}

} // namespace

// The "category" of a tapped shop tab: the kind of thing the category sells.
static std::string_view ShopTabCategoryKind(ShopCategory category) {
    // The rooms are folded together here: Boxes and ClosetBox both give "box". Which setup the
    // player was in travels separately, as the report's subcategory.
    switch (category) {
    case ShopCategory::Fridges:
    case ShopCategory::MakeUpDesk:
    case ShopCategory::BathRoomDesk:
    case ShopCategory::ClosetSkin:
        return "skin";
    case ShopCategory::Boxes:
    case ShopCategory::MakeUpBox:
    case ShopCategory::BathRoomBox:
    case ShopCategory::ClosetBox:
        return "box";
    case ShopCategory::Baskets:
    case ShopCategory::MakeUpBasket:
    case ShopCategory::BathRoomBasket:
    case ShopCategory::ClosetBasket:
        return "basket";
    case ShopCategory::Magnets:
        return "magnet";
    }
    // Reached by a category that has no case above. A new shop category needs its own case, or its
    // taps are reported with an empty kind.
    return "";
}

// The "type" of a tapped tab, from the digit in its name.
static std::string ShopTabPageKind(std::string_view tabName) {
    // The digits are tried in order and the first found wins, so a name holding both 1 and 2
    // counts as "popular". A name with none of the three digits is reported unchanged.
    if (tabName.find('1') != std::string_view::npos) return "popular";
    if (tabName.find('2') != std::string_view::npos) return "special";
    if (tabName.find('3') != std::string_view::npos) return "premium";
    return std::string(tabName);
}

// ---- skin shop ----

void SkinShopFrameworkHandler::ListenEvents() {
    // The base registers its own listeners first; each table in these handlers begins with this
    // call.
    BaseFrameworkHandler::ListenEvents();
    ReportOn<ShopButtonTappedEvent>("shop_button_tapped");
    ReportOn<ShopClosedByButtonEvent>("shop_closed");
    // Events go to a method through Listen when a plain row is not enough: when a report depends
    // on the window's state, its name is computed, or a currency transaction goes with it.
    Listen(&SkinShopFrameworkHandler::OnShopTabTapped);
    Listen(&SkinShopFrameworkHandler::OnShopTabScrolledRight);
    Listen(&SkinShopFrameworkHandler::OnShopTabScrolledLeft);
    Listen(&SkinShopFrameworkHandler::OnShopItemEquipped);
    // The lambda copies event fields into the report's parameters. The quoted keys are what the
    // analytics side receives, so renaming an event field is harmless to reports but renaming a
    // key is not.
    ReportOn<ShopRwItemUnlockedEvent>("shop_rw_item_unlocked", [](const auto& e, Params& p) {
        p.Add("ItemName", e.ItemID).Add("Category", e.TabName);
    });
    ReportOn<ShopItemRwTappedEvent>("shop_item_rw_tapped", [](const auto& e, Params& p) {
        p.Add("ItemName", e.Reward).Add("Category", e.TabName);
    });
    ReportOn<ShopItemRwStartedEvent>("shop_item_rw_started", [](const auto& e, Params& p) {
        p.Add("ItemName", e.ItemID).Add("Category", e.TabName);
    });
    ReportOn<ShopItemRwCompletedEvent>("shop_item_rw_completed", [](const auto& e, Params& p) {
        p.Add("ItemName", e.ItemID).Add("Category", e.TabName);
    });
    // This row uses its own keys, "item_type" and "item_id", instead of the "ItemName" and
    // "Category" of the rows above.
    ReportOn<RewardedShopEvent>("rw_shop", [](const auto& e, Params& p) {
        p.Add("item_type", e.ShopItemType).Add("item_id", e.ItemID);
    });
    ReportOn<RewardedShopMoneyEvent>("rw_shop_money");
    ReportOn<ShopUnlockRandomButtonTappedEvent>("shop_unlock_tapped");
    // The tap on the button is the plain row above; the unlock itself also records what was spent,
    // hence a method.
    Listen(&SkinShopFrameworkHandler::OnShopUnlockRandom);
    ReportOn<ShopMoneyRwStartedEvent>("shop_money_rw_started", [](const auto& e, Params& p) {
        p.Add("Reward", e.Reward).Add("Current Shop Category", e.TabName);
    });
    // The started video is only reported, while the completed one also books the money.
    Listen(&SkinShopFrameworkHandler::OnShopMoneyRwCompleted);
}

// Reports a tab chosen by the player, built from three sources: the event's category, the level
// system's current setup and the digit in the tab's name.
void SkinShopFrameworkHandler::OnShopTabTapped(const ShopTabTappedEvent& e) {
    const ISkinShopWindowView* shop = LiveWindow<ISkinShopWindowView>();
    if (!shop || shop->IsJustAppeared()) return; // the tab the shop opens on is not the player's
    // Without a level system the report still goes out, with an empty subcategory.
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    const std::string setup = levels ? std::string(SetupTypeName(levels->CurrentSetupType())) : "";
    Report("shop_tab_tapped", Params()
                                  .Add("category", ShopTabCategoryKind(e.CategoryName))
                                  .Add("subcategory", setup)
                                  .Add("type", ShopTabPageKind(eng::services::NameOf(e.TabName))));
}

// Shared by both scroll directions, which differ only in the event name. The category is read from
// the window, as the scroll events' fields are not used, so a live shop is required.
void SkinShopFrameworkHandler::ReportScroll(const char* name) {
    const ISkinShopWindowView* shop = LiveWindow<ISkinShopWindowView>();
    // Scrolls heard while the shop is still appearing are not reported. This asks IsAppearing,
    // where the tab and equip handlers ask IsJustAppeared.
    if (!shop || shop->IsAppearing()) return;
    Report(name, Params().Add("Category", eng::services::NameOf(shop->CurrentShopTab())));
}

void SkinShopFrameworkHandler::OnShopTabScrolledRight(const ShopTabScrolledRightEvent&) {
    ReportScroll("shop_scrolled_to_right");
}

void SkinShopFrameworkHandler::OnShopTabScrolledLeft(const ShopTabScrolledLeftEvent&) {
    ReportScroll("shop_scrolled_to_left");
}

void SkinShopFrameworkHandler::OnShopItemEquipped(const ShopItemEquippedEvent& e) {
    const ISkinShopWindowView* shop = LiveWindow<ISkinShopWindowView>();
    // The same guard as for tabs: an equip heard with no live shop, or when it has just appeared,
    // is not reported.
    if (!shop || shop->IsJustAppeared()) return;
    Report("shop_item_equipped", Params().Add("ItemName", e.ItemID).Add("Category", e.TabName));
}

// Sends two records: the report of what was unlocked and the transaction of what it cost.
void SkinShopFrameworkHandler::OnShopUnlockRandom(const ShopUnlockRandomEvent& e) {
    Report("shop_unlock_random", Params().Add("item_type", e.ItemType).Add("item_id", e.ItemID));
    const RemoteConfigurationSystem* remote = remoteConfigSys();
    // The event has no price in use here, so the cost is read from the remote configuration at
    // this moment; without that system it is 0 and the transaction still goes out.
    const int cost = remote ? remote->SkinShop->SkinShopCost : 0;
    // The amount is sent without its sign, so a cost of 300 and one of -300 both give 300. The
    // label "skin_shop" tells where the money moved.
    Analytics().Transaction("money", highestLevelNumber, WholeAmount(std::abs(double(cost))),
                            WholeAmount(GoldBalance()), "skin_shop");
}

void SkinShopFrameworkHandler::OnShopMoneyRwCompleted(const ShopMoneyRwCompletedEvent& e) {
    // The report takes the reward through FormatShortest, while the transaction below takes the
    // same number through WholeAmount.
    Report("shop_money_rw_completed",
           Params().Add("Reward", eng::FormatShortest(e.Reward)).Add("Current Shop Category", e.TabName));
    // The label is the tab's name here, not a fixed word, so video money is split by the tab it
    // was earned on. The balance comes with the event.
    Analytics().Transaction("money", highestLevelNumber, WholeAmount(e.Reward),
                            WholeAmount(e.CurrentCurrency), e.TabName);
}

// ---- grocery shop ----

void GroceryShopFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<GroceryShopAllOfferedEvent>("grocery_shop_all_offered");
    ReportOn<GroceryShopAllUnlockedEvent>("grocery_shop_all_unlocked");
    // The offers of the three shops send the same two keys and are told apart by the event name
    // alone. The event fields are spelled differently, itemId here and ItemId in the others.
    ReportOn<GroceryShopOfferedEvent>("grocery_shop_offered", [](const auto& e, Params& p) {
        p.Add("itemName", e.itemId).Add("offerType", e.offerType);
    });
    ReportOn<GroceryMakeUpShopOfferedEvent>("make_up_grocery_shop_offered", [](const auto& e, Params& p) {
        p.Add("itemName", e.ItemId).Add("offerType", e.OfferType);
    });
    ReportOn<GroceryMakeUpShopAllOfferedEvent>("make_up_grocery_shop_all_offered");
    ReportOn<GroceryShopPopupNextLevelTappedEvent>("grocery_shop_popup_next_level_tapped");
    // These three need methods because their names depend on whether the offer was turned into a
    // rewarded one.
    Listen(&GroceryShopFrameworkHandler::OnGroceryShopRewardedCompleted);
    Listen(&GroceryShopFrameworkHandler::OnGroceryShopRwTapped);
    Listen(&GroceryShopFrameworkHandler::OnGroceryShopRwStarted);
    ReportOn<GroceryBathRoomShopOfferedEvent>("bathroom_grocery_shop_offered", [](const auto& e, Params& p) {
        p.Add("itemName", e.ItemId).Add("offerType", e.OfferType);
    });
    ReportOn<GroceryBathRoomShopAllOfferedEvent>("bathroom_grocery_shop_all_items_offered");
    ReportOn<GroceryBathRoomShopAllUnlockedEvent>("bathroom_grocery_shop_all_items_unlocked");
    Listen(&GroceryShopFrameworkHandler::OnGroceryShopItemBoughtEvent);
}

// The key is "itemName" here but "ItemName" in the tapped and started reports; anything that joins
// the three steps has to look for both spellings.
void GroceryShopFrameworkHandler::OnGroceryShopRewardedCompleted(const GroceryShopRewardedCompletedEvent& e) {
    Report(Rewarded2("grocery_shop_rewarded_completed", e.isTurnedToRewarded),
           Params().Add("itemName", e.groceryShopId));
}

void GroceryShopFrameworkHandler::OnGroceryShopRwTapped(const GroceryShopRwTappedEvent& e) {
    Report(Rewarded2("grocery_shop_rw_tapped", e.IsTurnedToRewarded), Params().Add("ItemName", e.ItemName));
}

void GroceryShopFrameworkHandler::OnGroceryShopRwStarted(const GroceryShopRwStartedEvent& e) {
    Report(Rewarded2("grocery_shop_rw_started", e.IsTurnedToRewarded), Params().Add("ItemName", e.ItemName));
}

// One event covers both ways to get an item, and the price type decides which report it becomes.
void GroceryShopFrameworkHandler::OnGroceryShopItemBoughtEvent(const GroceryShopItemBoughtEvent& e) {
    // A video purchase returns before the transaction, as no currency was spent.
    if (e.buttonPriceType == GroceryShopItemPriceType::Rewarded) {
        Report("rw_shopitem", Params().Add("id", e.groceryShopId));
        return;
    }
    // Every price type other than Rewarded comes here, and its name is sent so that they can be
    // told apart.
    Report("currency_shopitem",
           Params().Add("id", e.groceryShopId).Add("type", eng::services::NameOf(e.buttonPriceType)));
    // Price and balance both come from the event, so neither the remote configuration nor the
    // currency system is asked. The sign is dropped as for the skin shop: -250 is sent as 250.
    Analytics().Transaction("money", highestLevelNumber, WholeAmount(std::abs(double(e.Price))),
                            WholeAmount(e.CurrentCurrency), "grocery");
}

// ---- get-money button and pop-up ----

void GetMoneyPopUpFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<GetMoneyButtonTappedEvent>("getfreemoney_tapped");
    // Qualified because this event type lives in the nested namespace publisher_events, unlike its
    // neighbours.
    ReportOn<publisher_events::GetMoneyPopUpClosedEvent>("getfreemoney_closed");
    Listen(&GetMoneyPopUpFrameworkHandler::OnGetMoneyRVCompleted);
    ReportOn<GetMoneyRVStartedEvent>("getfreemoney_rw_started");
    ReportOn<GetMoneyRVTappedEvent>("getfreemoney_rw_tapped");
}

// The event's content is not used: the amount is the configured one and the balance is looked up.
void GetMoneyPopUpFrameworkHandler::OnGetMoneyRVCompleted(const GetMoneyRVCompletedEvent&) {
    Report("getfreemoney_rw_completed");
    const RemoteConfigurationSystem* remote = remoteConfigSys();
    // 0 without the remote configuration; the transaction is then sent with amount 0. It is
    // already an int, so it needs no WholeAmount.
    const int amount = remote ? remote->CurrencyPanelValues->EarnRVCurrencyAmount : 0;
    Analytics().Transaction("money", highestLevelNumber, amount, WholeAmount(GoldBalance()), "get_money");
}

// ---- no-ads offer pop-up ----

void NoAdsPopUpFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<NoAdsPopUpAppearedEvent>("no_ads_pop_up_appeared");
    ReportOn<NoAdsPopUpClosedByNoThanksButtonEvent>("no_ads_pop_up_closed_no_thanks");
    // Marks the tap on the button; no row of this table reports a finished purchase.
    ReportOn<NoAdsPopUpBuyButtonClickedEvent>("no_ads_pop_up_buy_button_clicked");
}

// ---- chest room, and every other feature's video starting ----

void ChestRoomFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    // CollectWay is passed on word for word, so the wording chosen by the sender is what appears
    // in the reports.
    ReportOn<ChestKeyCollectedEvent>("chest_key_collected",
                                     [](const auto& e, Params& p) { p.Add("WayOfCollect", e.CollectWay); });
    ReportOn<ChestBubbleRwAppearedEvent>("chest_bubblekey_rw_appeared");
    ReportOn<ChestBubbleRwTappedEvent>("chest_bubblekey_rw_tapped");
    ReportOn<ChestBubbleRwStartedEvent>("chest_bubblekey_rw_started");
    ReportOn<ChestBubbleRwCompletedEvent>("chest_bubblekey_rw_completed");
    ReportOn<ChestPanelAppearedEvent>("chest_panel_appeared", [](const auto& e, Params& p) {
        p.Add("BestPrizeName", e.BestPrizeID).Add("Category", e.Category);
    });
    ReportOn<ChestTappedEvent>("chest_tapped");
    // A report only: unlike the shop's money video, this row sends no currency transaction.
    ReportOn<ChestMoneyGainedEvent>("chest_money_gained",
                                    [](const auto& e, Params& p) { p.Add("MoneyAmount", e.MoneyAmount); });
    ReportOn<ChestMoreKeysRwTappedEvent>("chest_more_keys_rw_tapped");
    ReportOn<ChestMoreKeysRwStartedEvent>("chest_more_keys_rw_started");
    ReportOn<ChestMoreKeysRwCompletedEvent>("chest_more_keys_rw_completed");
    // Tells how many chests had been opened by the time the best prize turned up, as counted by
    // the sender.
    ReportOn<ChestBestPrizeFoundEvent>("chest_best_prize_found", [](const auto& e, Params& p) {
        p.Add("OpenedChestCount", e.OpenedChestCountSoFar);
    });
    ReportOn<ChestContinueTappedEvent>("chest_panel_continue_tapped");
    ReportOn<RewardedMoreKeysEvent>("rw_more_keys");
    ReportOn<RewardedBubbleKeyEvent>("rw_bubble_key");
    // This row and the three below have their "completed" halves in the bonus level's table. Both
    // handlers must be listening for a video's start and payout to be matched.
    ReportOn<FreezeItRwStartedEvent>("rw_freezeit_started");
    ReportOn<FindTheKeyRwStartedEvent>("rw_findthekey_started");
    ReportOn<HintRwStartedEvent>("rw_hint_started");
    ReportOn<HalloweenEntryRwStartedEvent>("rw_halloweenentry_started");
}

// ---- level-end roulette ----

void RouletteFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    // MoneyEarned is sent as the event holds it; only the "rw_claim" row below multiplies.
    ReportOn<Claim5xRwCompletedEvent>("claim5x_rw_completed",
                                      [](const auto& e, Params& p) { p.Add("MoneyEarned", e.MoneyEarned); });
    ReportOn<Claim5xRwOfferedEvent>("claim5x_rw_offered");
    ReportOn<Claim5xRwRejectedEvent>("claim5x_rw_rejected");
    ReportOn<Claim5xRwTappedEvent>("claim5x_rw_tapped");
    ReportOn<Claim5xRwStartedEvent>("claim5x_rw_started");
    // With multiplier 3 and 200 coins, earn_amount is 600. The cast is on the first factor so that
    // the multiplication itself is done in 64 bits: 5 times 500000000 is 2500000000, beyond a
    // 32-bit int.
    ReportOn<GetFullCurrencyRewardedVideoSuccessEvent>("rw_claim", [](const auto& e, Params& p) {
        // Wide, so a large claim cannot overflow the product.
        p.Add("multiplier", e.multiplier).Add("earn_amount", int64_t(e.multiplier) * e.MoneyEarned);
    });
}

// ---- bonus level, and every other feature's video paying ----

void BonusLevelFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<BonusLevelCompletedEvent>("bonus_level_completed");
    ReportOn<BonusLevelRwStartedEvent>("bonus_level_rw_started");
    ReportOn<BonusLevelRwCompletedEvent>("bonus_level_rw_completed");
    ReportOn<BonusLevelRwOfferedEvent>("bonus_level_rw_offered");
    ReportOn<BonusLevelRwRejectedEvent>("bonus_level_rw_rejected");
    ReportOn<BonusLevelRwTappedEvent>("bonus_level_rw_tapped");
    ReportOn<BonusLevelStartedEvent>("bonus_level_started");
    ReportOn<BonusRewardedEvent>("rw_bonuslevel");
    // The payout halves of the four videos whose starts are in the chest room's table; a new
    // feature's video needs a row in each.
    ReportOn<FreezeItRwCompletedEvent>("rw_freezeit_completed");
    ReportOn<FindTheKeyRwCompletedEvent>("rw_findthekey_completed");
    ReportOn<HintRwCompletedEvent>("rw_hint_completed");
    ReportOn<HalloweenEntryRwCompletedEvent>("rw_halloweenentry_completed");
}

// ---- timed content ----

void TimedContentFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    ReportOn<TimerShelfTappedEvent>("timer_shelf_tapped");
    ReportOn<TimerShelfRVExtraTimeEvent>("timer_shelf_rw_extra_time");
    // Success goes to a method because it also books the money earned; failure is a plain row.
    Listen(&TimedContentFrameworkHandler::OnTimerShelfSucceed);
    ReportOn<TimerShelfFailedEvent>("timer_shelf_failed");
}

void TimedContentFrameworkHandler::OnTimerShelfSucceed(const TimerShelfSucceedEvent& e) {
    // The seconds are floats widened to double, which keeps the float's rounding: 12.3f arrives as
    // about 12.3000002.
    Report("timer_shelf_succeed", Params()
                                      .Add("earned_money", e.EarnedCurrency)
                                      .Add("completion_duration", double(e.CompletionDuration))
                                      .Add("total_time_given", double(e.TotalTimeGiven)));
    // Uses the balance the event carries, which is the one after the reward, so the result does
    // not depend on when this handler runs.
    Analytics().Transaction("money", highestLevelNumber, WholeAmount(e.EarnedCurrency),
                            WholeAmount(e.CurrentCurrency), "timer_shelf");
}

// ---- magnet painter ----

void PainterFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    // The reports say "diy_magnet" where the event types say Painter, so a search for one name
    // does not find the other.
    ReportOn<PainterRVTappedEvent>("diy_magnet_rw_tapped");
    ReportOn<PainterRVStartedEvent>("diy_magnet_rw_started");
    ReportOn<PainterRVCompletedEvent>("diy_magnet_rw_completed");
}

// ---- social app ----

void SocialMediaFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    using eng::services::NameOf;
    ReportOn<ShareButtonRewardedStartedEvent>("social_feature_share_button_rw_start");
    ReportOn<ShareButtonRewardedEndEvent>("social_feature_share_button_rw_completed");
    // The lambdas here can call NameOf without a capture, because the using declaration above is
    // in scope for them.
    ReportOn<FilterRewardedStartEvent>("social_feature_filter_rw_start", [](const auto& e, Params& p) {
        p.Add("filter_type", NameOf(e.filterType));
    });
    ReportOn<FilterRewardedSuccessEvent>("social_feature_filter_rw_completed", [](const auto& e, Params& p) {
        p.Add("filter_type", NameOf(e.filterType));
    });
    ReportOn<SocialAppTappedEvent>("social_app_tapped");
    // A method rather than a row, since the tap counts only when the app window has finished
    // appearing.
    Listen(&SocialMediaFrameworkHandler::OnSocialAppHomeTapped);
    ReportOn<SocialAppClosedEvent>("social_app_closed_event");
    ReportOn<CameraTappedEvent>("camera_tapped");
    ReportOn<CameraClosedEvent>("camera_closed");
    ReportOn<PhotoOfferPopupShowedEvent>("photo_offer_popup_appeared");
    Listen(&SocialMediaFrameworkHandler::OnPhotoOfferCompleted);
    // Sends all four values of the event; the filter goes out by name, so renumbering the enum
    // does not change the reports.
    ReportOn<PhotoShareAcceptedEvent>("photo_share_accepted", [](const auto& e, Params& p) {
        p.Add("caption", e.Caption)
            .Add("like_count", e.LikeCount)
            .Add("post_rank", e.PostRank)
            .Add("filter_type", NameOf(e.filterType));
    });
    ReportOn<PhotoShareRejectedEvent>("photo_share_rejected");
    // The counts travel in the event, so no live window is needed to report them.
    ReportOn<ProfileTappedEvent>("profile_tapped", [](const auto& e, Params& p) {
        p.Add("follower_count", e.FollowerCount).Add("post_count", e.PostCount);
    });
    ReportOn<ProfilePostTappedEvent>("profile_post_tapped", [](const auto& e, Params& p) {
        p.Add("like_count", e.LikeCount).Add("post_rank", e.PostRank);
    });
    ReportOn<SocialAppFeedPhotoLikedEvent>("social_feature_feed_photo_liked");
    ReportOn<CameraPanelPhotoShotDoneEvent>("photo_taken");
}

void SocialMediaFrameworkHandler::OnSocialAppHomeTapped(const SocialAppHomeTappedEvent&) {
    const ISocialMediaWindowView* app = LiveWindow<ISocialMediaWindowView>();
    // Home taps heard while the app is still opening, or with no app window, are dropped.
    if (!app || app->IsAppearing()) return;
    Report("social_app_home_tapped");
    // Logged only after the guard, so the log line appears only for taps that were reported.
    eng::Log::Info("social_app_home_tapped");
}

// The result becomes part of the event name, not a parameter: each distinct Result makes its own
// event, and an empty one would leave just "photo_offer_".
void SocialMediaFrameworkHandler::OnPhotoOfferCompleted(const PhotoOfferCompletedEvent& e) {
    Report("photo_offer_" + e.Result);
}

} // namespace game
