/*
 * Declares the handler classes that FrameworkSystem drives; AdFrameworkHandler comes from its own
 * header. Each class passes itself to BaseFrameworkHandler, which lets Listen take pointers to its
 * own private event methods, as IAPFrameworkHandler::ListenEvents shows. SetRemoteConfig runs in
 * the warm-up, before ListenEvents registers those methods, so an event method can count on its
 * remote values having been read. Declaring an event method is not enough: it is called only once
 * ListenEvents has registered it. Apart from the remembered basket and the failed-timer flag, the
 * classes here add no data of their own.
 */
#pragma once
// The 21 feature handlers. Each reads its remote keys once at start-up (SetRemoteConfig,
// run by FrameworkSystem's warm-up in a fixed order) and, from FrameworkSystem's start on,
// listens to game events and reports them to analytics (the rows of each ListenEvents, in
// analytics_handlers.cpp and shop_meta_handlers.cpp; the purchase handler in
// iap_framework_handler.cpp).

#include <string>

#include "game/publishing/ad_framework_handler.h"
#include "game/publishing/base_framework_handler.h"
#include "platform/core/handle.h"

namespace game {

// Forward declarations are enough because the events are taken by reference. A source file that
// reads an event's fields must include the header that defines it.
class BasketController;
class BaseBoxGrid;
struct GamePlayingEvent;
struct GameFailedEvent;
struct GameWonEvent;
struct ObjectPickEvent;
struct BoxOpenMovementEvent;
struct BoxControlResetEvent;
struct RewardedBoxTappedEvent;
struct LabeledBoxStatusEvent;
struct TimerShelfFailedEvent;
struct BasketPickedEvent;
struct UndoButtonClickEvent;
struct MoneyEvent;
struct IsIAPEligibleEvent;
struct IAPItemTappedEvent;
struct IAPItemPurchasedEvent;
struct IAPPaymentFailedEvent;
struct NoAdsBuyEvent;
struct SocialAppHomeTappedEvent;
struct PhotoOfferCompletedEvent;
struct TimerShelfSucceedEvent;
struct GetMoneyRVCompletedEvent;
struct ShopTabTappedEvent;
struct ShopTabScrolledRightEvent;
struct ShopTabScrolledLeftEvent;
struct ShopItemEquippedEvent;
struct ShopUnlockRandomEvent;
struct ShopMoneyRwCompletedEvent;
struct GroceryShopRewardedCompletedEvent;
struct GroceryShopRwTappedEvent;
struct GroceryShopRwStartedEvent;
struct GroceryShopItemBoughtEvent;

class SocialMediaFrameworkHandler : public BaseFrameworkHandler<SocialMediaFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnSocialAppHomeTapped(const SocialAppHomeTappedEvent& e);
    void OnPhotoOfferCompleted(const PhotoOfferCompletedEvent& e);
};

// Takes the success of a timer shelf; the failure of one goes to BoxFrameworkHandler, which keeps
// it as a flag.
class TimedContentFrameworkHandler : public BaseFrameworkHandler<TimedContentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnTimerShelfSucceed(const TimerShelfSucceedEvent& e);
};

class GetMoneyPopUpFrameworkHandler : public BaseFrameworkHandler<GetMoneyPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnGetMoneyRVCompleted(const GetMoneyRVCompletedEvent& e);
};

// Has no ListenEvents of its own, yet stands among the listening handlers of FrameworkSystem, so
// the base version runs for it.
class LevelSegmentFrameworkHandler : public BaseFrameworkHandler<LevelSegmentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

// Declares no event methods. One added here must also be registered in ListenEvents.
class PainterFrameworkHandler : public BaseFrameworkHandler<PainterFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

class NoAdsPopUpFrameworkHandler : public BaseFrameworkHandler<NoAdsPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

class ChestRoomFrameworkHandler : public BaseFrameworkHandler<ChestRoomFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

class SkinShopFrameworkHandler : public BaseFrameworkHandler<SkinShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnShopTabTapped(const ShopTabTappedEvent& e);
    void OnShopTabScrolledRight(const ShopTabScrolledRightEvent& e);
    void OnShopTabScrolledLeft(const ShopTabScrolledLeftEvent& e);
    void OnShopItemEquipped(const ShopItemEquippedEvent& e);
    void OnShopUnlockRandom(const ShopUnlockRandomEvent& e);
    void OnShopMoneyRwCompleted(const ShopMoneyRwCompletedEvent& e);
    void ReportScroll(const char* name);
};

// A rewarded item has separate events for the tap, the start and the completion, while a bought
// item has one event of its own.
class GroceryShopFrameworkHandler : public BaseFrameworkHandler<GroceryShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnGroceryShopRewardedCompleted(const GroceryShopRewardedCompletedEvent& e);
    void OnGroceryShopRwTapped(const GroceryShopRwTappedEvent& e);
    void OnGroceryShopRwStarted(const GroceryShopRwStartedEvent& e);
    void OnGroceryShopItemBoughtEvent(const GroceryShopItemBoughtEvent& e);
};

// Its remote step is empty, so this handler matters only for what ListenEvents sets up.
class RouletteFrameworkHandler : public BaseFrameworkHandler<RouletteFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

class BonusLevelFrameworkHandler : public BaseFrameworkHandler<BonusLevelFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

// Remembers one basket between events within a level. The override of OnLevelLoaded drops it, so a
// basket of the previous level is not carried into the next one.
class BasketFrameworkHandler : public BaseFrameworkHandler<BasketFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
    // The base's level cache, then the last basket is forgotten.
    void OnLevelLoaded(const LevelLoadedEvent& e) override;

    // Null until a basket has been remembered in the current level, and also when the remembered
    // one no longer exists; callers must test it.
    BasketController* lastBasketController() const { return lastBasketController_.get(); }

private:
    void OnGameWon(const GameWonEvent& e);
    void OnObjectPick(const ObjectPickEvent& e);
    // Takes the basket by reference, so a caller holding a handle must resolve and test it first.
    void ReportBasketCheck(const char* action, const BasketController& basket);

    // A handle, not an owning pointer: the handler does not keep the basket alive.
    eng::Handle<BasketController> lastBasketController_;
};

class BoxFrameworkHandler : public BaseFrameworkHandler<BoxFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

    // Set by the first failed timed shelf of the run; never cleared.
    bool isTimerFailed = false;

private:
    void OnBoxOpened(const BoxOpenMovementEvent& e);
    void OnBoxReset(const BoxControlResetEvent& e);
    void OnRewardedBoxTapped(const RewardedBoxTappedEvent& e);
    void OnLabeledBoxStatus(const LabeledBoxStatusEvent& e);
    // Ignores the event's content and sends no report itself. A second failure changes nothing, as
    // the flag is already set.
    void OnTimerShelfFailed(const TimerShelfFailedEvent&) { isTimerFailed = true; }
    void ReportBoxCheck(const char* action, const BaseBoxGrid& grid);
};

class SettingsFrameworkHandler : public BaseFrameworkHandler<SettingsFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

class PlacementFrameworkHandler : public BaseFrameworkHandler<PlacementFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
};

// Besides storing values, the remote step starts the purchase system, so its place within the
// warm-up has an effect outside the store.
class IAPFrameworkHandler : public BaseFrameworkHandler<IAPFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    // Sends two records of one purchase: an analytics report with the localized title and price
    // text, and an attribution event with the numeric price and currency code. A remote token that
    // is not empty wins over the build's token.
    void OnIAPItemPurchasedEvent(const IAPItemPurchasedEvent& e);
    void OnIAPItemTappedEvent(const IAPItemTappedEvent& e);
    // Reports the product's localized title and the failure reason as an enum; no revenue is
    // tracked on this path.
    void OnIAPPaymentFailedEvent(const IAPPaymentFailedEvent& e);
    // The answer comes through a callback, so both callbacks are copied out of the event first;
    // the reference may no longer be valid by then. An empty callback is skipped.
    void OnIsIAPEligibality(const IsIAPEligibleEvent& e);
    // Reports first, then hides the banner before destroying it.
    void OnNoAdsBuy(const NoAdsBuyEvent& e);
};

class ButtonFrameworkHandler : public BaseFrameworkHandler<ButtonFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnUndoButtonClick(const UndoButtonClickEvent& e);
};

// MoneyEvent carries a source, an amount and the new balance. ConsentWindow::OnConsentAccepted,
// for one, sends it with "Consent_Approved" after paying.
class CurrencyFrameworkHandler : public BaseFrameworkHandler<CurrencyFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnMoney(const MoneyEvent& e);
};

// Takes GameFailedEvent, which is a different type from the LevelFailedEvent that GameManager
// reports.
class GameplayFrameworkHandler : public BaseFrameworkHandler<GameplayFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnGameFailed(const GameFailedEvent& e);
};

// Must stay last in FrameworkSystem's order: the listeners are cut off by position, not by type,
// so another handler placed after it would not listen and this one would.
class LevelSystemFrameworkHandler : public BaseFrameworkHandler<LevelSystemFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

} // namespace game
