#include "game/economy/currency_system.h"

#include <algorithm>

#include "game/framework/save_system.h"

namespace game {

double CurrencyData::Currency() const {
    return Tovan::GetSystem<SaveSystem>()->Get<double>(SaveKey(), 0.0);
}

void CurrencyData::SetCurrencyValue(double value) {
    Tovan::GetSystem<SaveSystem>()->Set<double>(SaveKey(), std::max(value, 0.0));
}

double CurrencyData::AddCurrency(double amount, bool isAnimated) {
    EventManager::Send(OnCurrencyChanged::Create());
    return SetCurrency(Currency() + amount, isAnimated);
}

double CurrencyData::SetCurrency(double amount, bool isAnimated) {
    const double old = Currency();
    SetCurrencyValue(amount);
    OnVisibleCurrencyUpdate.Emit(amount - old, isAnimated);
    EventManager::Send(OnCurrencyChanged::Create());
    return Currency();
}

CurrencySystem::CurrencySystem() {
    currencyScriptables.push_back(std::make_unique<CurrencyData>(Gold));
    currencyScriptables.push_back(std::make_unique<CurrencyData>(Key));
}

CurrencyData* CurrencySystem::GetCurrency(const std::string& key) {
    for (const auto& c : currencyScriptables)
        if (c && c->Key() == key) return c.get();
    return nullptr;
}

} // namespace game
