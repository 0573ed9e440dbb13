#pragma once
// Coins ("GOLD") and chest keys ("KEY"): the balance in the save store, the add and set
// operations every feature pays and charges with, and the affordability and spend requests.
//
// The currency system itself answers IsCurrencyEnoughEvent and applies CurrencySpentEvent and
// the free-coins video's EarnRVCurrencySucessfulEvent, once per request: the coin panels only
// show the balance (through the visible-update and fly-in callbacks), so the number of
// panels on screen never changes what is charged or paid. A flight's onComplete runs once,
// whichever panels take the icons.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/economy_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/core/math.h"
#include "platform/services/service_base.h"

namespace eng::ui {
class RectTransform;
}

namespace game {

// Sent once by every add and set, after the write: which currency and its new balance.
struct OnCurrencyChanged : Event<OnCurrencyChanged> {
    std::string Key;
    double Balance = 0;
};

// Charges `Amount` coins (the skin shop's random unlock after an "enough" answer).
struct CurrencySpentEvent : Event<CurrencySpentEvent> {
    float Amount = 0;
};

namespace shop {
// Can the player pay `Price` coins? Exactly one callback runs (a null one is skipped).
struct IsCurrencyEnoughEvent : Event<IsCurrencyEnoughEvent> {
    float Price = 0;
    std::function<void()> HaveEnoughCallback;
    std::function<void()> NotHaveEnoughCallback;
};
} // namespace shop

namespace currency {
// The same question about chest keys; a type of its own, so coin answers never mix with it.
struct IsCurrencyEnoughEvent : Event<IsCurrencyEnoughEvent> {
    float Price = 0;
    std::function<void()> HaveEnoughCallback;
    std::function<void()> NotHaveEnoughCallback;
};
} // namespace currency

// One currency. The balance lives in the save store under "Tovan.Currency." + key.
class CurrencyData {
public:
    explicit CurrencyData(std::string key) : key_(std::move(key)) {}

    const std::string& Key() const { return key_; }
    std::string SaveKey() const { return "Tovan.Currency." + key_; }

    // Display settings of the panels.
    const std::string& IconSprite() const { return icon; }
    const std::string& Sound() const { return sound; }
    bool WillAbbrivate() const { return willAbbrivate; }
    bool WillFormat() const { return willFormat; }
    const std::string& SpecialFormat() const { return specialFormat; }
    bool WillTrackFlow() const { return willTrackFlow; }

    // Highest balance kept; far beyond what play earns, and whole parts still fit an int.
    static constexpr double kMaxBalance = 1e9;
    // A balance as it may be kept: within [0, kMaxBalance], not-a-number as `ifNaN`.
    static double ClampBalance(double value, double ifNaN);

    // Read from the save store at every access (default 0). A stored balance outside
    // [0, kMaxBalance] or not a number (a damaged or edited save) is put right, once, with a
    // warning. A write stores the balance clamped to that range and sends nothing; a write of
    // not-a-number leaves the balance as it was.
    double Currency() const;
    void SetCurrencyValue(double value);

    // Each returns the stored balance and sends OnCurrencyChanged once, after the write.
    double AddCurrency(double amount, bool isAnimated);
    // Icons fly from a point of the main camera's world (x, y) or from a UI element; the
    // balance is written at once, the counter moves when they arrive and then onComplete runs.
    double AddCurrency(double amount, eng::Vec2 senderPos, std::function<void()> onComplete);
    double AddCurrency(double amount, eng::ui::RectTransform* rectTransform,
                       std::function<void()> onComplete);
    double SetCurrency(double amount, bool isAnimated);
    double SetCurrency(double amount, eng::Vec2 senderPos, std::function<void()> onComplete);
    double SetCurrency(double amount, eng::ui::RectTransform* rectTransform,
                       std::function<void()> onComplete);

    // The panels' subscriptions. Each gets the change actually made to the balance.
    eng::services::Signal<double, bool> OnVisibleCurrencyUpdate;
    eng::services::Signal<double, eng::Vec2, std::function<void()>> OnCurrencyUpdateFlow;
    eng::services::Signal<double, eng::ui::RectTransform*, std::function<void()>> OnCurrencyUpdateFlowRect;

    // Editor values.
    std::string icon;
    std::string sound;
    bool willAbbrivate = true;
    bool willFormat = true;
    std::string specialFormat;
    bool willTrackFlow = true;

private:
    // Writes the balance; returns the change made (new minus old).
    double Write(double amount);
    double Finish();
    // With no panel taking the icons, the counter update and onComplete happen at once:
    // a caller waiting on onComplete must not wait for ever.
    void Arrive(double change, const std::function<void()>& onComplete);

    std::string key_;
};

class CurrencySystem : public BaseSystem<CurrencySystem> {
public:
    static constexpr const char* Gold = "GOLD";
    static constexpr const char* Key = "KEY";

    CurrencySystem();
    // The first currency whose key equals `key` exactly; null when none does.
    CurrencyData* GetCurrency(const std::string& key);
    // The coins, or null. GoldCurrency makes the currency system when it isn't up yet;
    // FindGold only asks the one registered (none before boot has made it).
    static CurrencyData* GoldCurrency();
    static CurrencyData* FindGold();

    // The currencies set up for the game (coins and keys unless the scene sets others).
    std::vector<std::unique_ptr<CurrencyData>> currencyScriptables;

    // Listens to the affordability and spend requests.
    void Initialize() override;
    void DeInitialize() override;

private:
    void OnShopIsCurrencyEnough(const shop::IsCurrencyEnoughEvent& e);
    void OnKeyIsCurrencyEnough(const currency::IsCurrencyEnoughEvent& e);
    void OnCurrencySpent(const CurrencySpentEvent& e);
    void OnEarnRVCurrency(const EarnRVCurrencySucessfulEvent& e);

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
