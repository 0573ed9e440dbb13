/*
 * Keeps the gold and key balances in the save store and tells the rest of the game when they
 * change. A change runs through Write, which clamps and stores it, then through a visible-update
 * signal, and ends in Finish, which announces the new balance and asks for a save. The balance is
 * not cached: it is read from the store each time, so listeners that ask during a signal already
 * see the new amount. CurrencySystem owns the currencies and turns price checks, spending and
 * reward events into calls on them.
 */
#include "game/economy/currency_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/framework/save_system.h"
#include "platform/core/log.h"

namespace game {

double CurrencyData::ClampBalance(double value, double ifNaN) {
    // NaN must be caught first, because std::clamp would pass it through: its comparisons with NaN
    // are false. Infinity, by contrast, clamps to the maximum.
    if (std::isnan(value)) return ifNaN;
    return std::clamp(value, 0.0, kMaxBalance);
}

double CurrencyData::Currency() const {
    SaveSystem* store = Tovan::GetSystem<SaveSystem>();
    const double stored = store->Get<double>(SaveKey(), 0.0);
    const double kept = ClampBalance(stored, 0.0);
    // Also true for a stored NaN, which differs from everything, so a broken balance is replaced
    // by 0 in the store and the warning does not repeat on each read.
    if (kept != stored) {
        eng::Log::WarningF("The balance of {0} ({1}) is outside 0 to {2}; it is set to {3}", key_, stored,
                           kMaxBalance, kept);
        store->Set<double>(SaveKey(), kept);
    }
    return kept;
}

void CurrencyData::SetCurrencyValue(double value) {
    Write(value);
}

// Returns the change that really took place. With a balance of 30, adding -50 asks for -20, stores
// 0 and returns -30. A NaN amount keeps the old balance and returns 0.
double CurrencyData::Write(double amount) {
    const double old = Currency();
    const double kept = ClampBalance(amount, old);
    Tovan::GetSystem<SaveSystem>()->Set<double>(SaveKey(), kept);
    return kept - old;
}

double CurrencyData::Finish() {
    // Read again rather than passed in, so a change made by a listener or completion in the
    // meantime is included.
    const double balance = Currency();
    EventManager::Send(OnCurrencyChanged::Create(key_, balance));
    // A balance the player earned or spent is worth a write of its own.
    if (SaveSystem* store = Tovan::FindRegistered<SaveSystem>()) store->PersistSoon();
    return balance;
}

// Stands in for the icon flight when nobody listens for it: the display is updated without
// animation and the completion runs at once.
void CurrencyData::Arrive(double change, const std::function<void()>& onComplete) {
    OnVisibleCurrencyUpdate.Emit(change, false);
    if (onComplete) onComplete();
}

double CurrencyData::AddCurrency(double amount, bool isAnimated) {
    return SetCurrency(Currency() + amount, isAnimated);
}

double CurrencyData::AddCurrency(double amount, eng::Vec2 senderPos, std::function<void()> onComplete) {
    return SetCurrency(Currency() + amount, senderPos, std::move(onComplete));
}

double CurrencyData::AddCurrency(double amount, eng::ui::RectTransform* rectTransform,
                                 std::function<void()> onComplete) {
    return SetCurrency(Currency() + amount, rectTransform, std::move(onComplete));
}

double CurrencyData::SetCurrency(double amount, bool isAnimated) {
    const double change = Write(amount);
    OnVisibleCurrencyUpdate.Emit(change, isAnimated);
    return Finish();
}

namespace {
// Each panel that takes the icons runs the completion on its arrival; the caller's runs once.
std::function<void()> Once(std::function<void()> fn) {
    // An empty function stays empty, so receivers can still test for one.
    if (!fn) return nullptr;
    auto held = std::make_shared<std::function<void()>>(std::move(fn));
    return [held] {
        // All copies share the held function. It is taken out before it runs, so a second arrival,
        // or a call from inside the completion, finds nothing left to run.
        if (auto f = std::exchange(*held, nullptr)) f();
    };
}
} // namespace

double CurrencyData::SetCurrency(double amount, eng::Vec2 senderPos, std::function<void()> onComplete) {
    // Stored before any signal goes out. The flight is only for show, and the balance does not
    // wait for the icons to land.
    const double change = Write(amount);
    if (OnCurrencyUpdateFlow.listenerCount() > 0)
        OnCurrencyUpdateFlow.Emit(change, senderPos, Once(std::move(onComplete)));
    else
        Arrive(change, onComplete);
    return Finish();
}

double CurrencyData::SetCurrency(double amount, eng::ui::RectTransform* rectTransform,
                                 std::function<void()> onComplete) {
    const double change = Write(amount);
    if (OnCurrencyUpdateFlowRect.listenerCount() > 0)
        OnCurrencyUpdateFlowRect.Emit(change, rectTransform, Once(std::move(onComplete)));
    else
        Arrive(change, onComplete);
    return Finish();
}

CurrencySystem::CurrencySystem() {
    // Created in the constructor, so GetCurrency finds both before Initialize has registered any
    // handlers. Each lives behind its own pointer, which keeps handed-out addresses valid if the
    // list grows.
    currencyScriptables.push_back(std::make_unique<CurrencyData>(Gold));
    currencyScriptables.push_back(std::make_unique<CurrencyData>(Key));
}

CurrencyData* CurrencySystem::GetCurrency(const std::string& key) {
    for (const auto& c : currencyScriptables)
        if (c && c->Key() == key) return c.get();
    return nullptr;
}

CurrencyData* CurrencySystem::GoldCurrency() {
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    return currencies ? currencies->GetCurrency(Gold) : nullptr;
}

CurrencyData* CurrencySystem::FindGold() {
    CurrencySystem* currencies = Tovan::FindRegistered<CurrencySystem>();
    return currencies ? currencies->GetCurrency(Gold) : nullptr;
}

void CurrencySystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &CurrencySystem::OnShopIsCurrencyEnough);
    handlers_ += EventManager::RegisterHandler(this, &CurrencySystem::OnKeyIsCurrencyEnough);
    handlers_ += EventManager::RegisterHandler(this, &CurrencySystem::OnCurrencySpent);
    handlers_ += EventManager::RegisterHandler(this, &CurrencySystem::OnEarnRVCurrency);
}

// Drops the registrations made in Initialize together; the balances stay in the store.
void CurrencySystem::DeInitialize() {
    handlers_.Clear();
}

namespace {
// Runs one of the two callbacks and takes no money. A balance equal to the price is enough: 100
// buys an item for 100. With no such currency neither callback runs.
template <class E> void Answer(const CurrencyData* currency, const E& e) {
    if (!currency) return;
    const auto& callback =
        currency->Currency() >= double(e.Price) ? e.HaveEnoughCallback : e.NotHaveEnoughCallback;
    if (callback) callback();
}
} // namespace

void CurrencySystem::OnShopIsCurrencyEnough(const shop::IsCurrencyEnoughEvent& e) {
    Answer(GetCurrency(Gold), e);
}

void CurrencySystem::OnKeyIsCurrencyEnough(const currency::IsCurrencyEnoughEvent& e) {
    Answer(GetCurrency(Key), e);
}

void CurrencySystem::OnCurrencySpent(const CurrencySpentEvent& e) {
    // Converted to double before the sign is turned. Spending more than the balance leaves 0, as
    // Write clamps it.
    if (CurrencyData* gold = GetCurrency(Gold)) gold->AddCurrency(-double(e.Amount), false);
}

void CurrencySystem::OnEarnRVCurrency(const EarnRVCurrencySucessfulEvent& e) {
    if (CurrencyData* gold = GetCurrency(Gold)) gold->AddCurrency(double(e.CurrencyAmount), false);
}

} // namespace game
