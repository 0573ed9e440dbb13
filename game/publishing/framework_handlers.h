#pragma once
// The 21 feature handlers. Each reads its remote keys once at start-up (SetRemoteConfig,
// run by FrameworkSystem's warm-up in a fixed order) and, from FrameworkSystem's start on,
// listens to game events and reports them to analytics (the rows of each ListenEvents, in
// analytics_handlers.cpp; the purchase handler in iap_framework_handler.cpp).

#include <string>

#include "game/publishing/ad_framework_handler.h"
#include "game/publishing/base_framework_handler.h"
#include "platform/core/handle.h"

namespace game {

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

class SocialMediaFrameworkHandler : public BaseFrameworkHandler<SocialMediaFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class TimedContentFrameworkHandler : public BaseFrameworkHandler<TimedContentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class GetMoneyPopUpFrameworkHandler : public BaseFrameworkHandler<GetMoneyPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class LevelSegmentFrameworkHandler : public BaseFrameworkHandler<LevelSegmentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class PainterFrameworkHandler : public BaseFrameworkHandler<PainterFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class NoAdsPopUpFrameworkHandler : public BaseFrameworkHandler<NoAdsPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class ChestRoomFrameworkHandler : public BaseFrameworkHandler<ChestRoomFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class SkinShopFrameworkHandler : public BaseFrameworkHandler<SkinShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class GroceryShopFrameworkHandler : public BaseFrameworkHandler<GroceryShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class RouletteFrameworkHandler : public BaseFrameworkHandler<RouletteFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class BonusLevelFrameworkHandler : public BaseFrameworkHandler<BonusLevelFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class BasketFrameworkHandler : public BaseFrameworkHandler<BasketFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;
    // The base's level cache, then the last basket is forgotten.
    void OnLevelLoaded(const LevelLoadedEvent& e) override;

    BasketController* lastBasketController() const { return lastBasketController_.get(); }

private:
    void OnGameWon(const GameWonEvent& e);
    void OnObjectPick(const ObjectPickEvent& e);
    void ReportBasketCheck(const char* action, const BasketController& basket);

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
    void OnTimerShelfFailed(const TimerShelfFailedEvent&) { isTimerFailed = true; }
    void ReportBoxCheck(const char* action, const BaseBoxGrid& grid);

    eng::Handle<BaseBoxGrid> lastBaseBoxGrid_;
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

    BasketController* lastPickedBasket() const { return lastPickedBasket_.get(); }

private:
    void OnBasketPicked(const BasketPickedEvent& e);

    eng::Handle<BasketController> lastPickedBasket_;
};

class IAPFrameworkHandler : public BaseFrameworkHandler<IAPFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnIAPItemPurchasedEvent(const IAPItemPurchasedEvent& e);
    void OnIAPItemTappedEvent(const IAPItemTappedEvent& e);
    void OnIAPPaymentFailedEvent(const IAPPaymentFailedEvent& e);
    void OnIsIAPEligibality(const IsIAPEligibleEvent& e);
    void OnNoAdsBuy(const NoAdsBuyEvent& e);
};

class ButtonFrameworkHandler : public BaseFrameworkHandler<ButtonFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnUndoButtonClick(const UndoButtonClickEvent& e);
};

class CurrencyFrameworkHandler : public BaseFrameworkHandler<CurrencyFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnMoney(const MoneyEvent& e);
};

class GameplayFrameworkHandler : public BaseFrameworkHandler<GameplayFrameworkHandler> {
public:
    void SetRemoteConfig() override;
    void ListenEvents() override;

private:
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnGameFailed(const GameFailedEvent& e);
};

class LevelSystemFrameworkHandler : public BaseFrameworkHandler<LevelSystemFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

} // namespace game
