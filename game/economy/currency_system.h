#pragma once
// Coins ("GOLD") and chest keys ("KEY"). This is the start of the currency model: the
// balance in the save store and the add and set operations every feature pays and charges
// with. The fly-in forms, panels and shop events come with the economy's own work.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/services/service_base.h"

namespace game {

// Sent by every add and set.
struct OnCurrencyChanged : Event<OnCurrencyChanged> {};

// One currency. The balance lives in the save store under "Tovan.Currency." + key.
class CurrencyData {
public:
    explicit CurrencyData(std::string key) : key_(std::move(key)) {}

    const std::string& Key() const { return key_; }
    std::string SaveKey() const { return "Tovan.Currency." + key_; }

    // Read from the save store at every access (default 0); a write stores at least 0.
    double Currency() const;
    void SetCurrencyValue(double value);

    // Returns the stored balance. Sends OnCurrencyChanged before and after the write.
    double AddCurrency(double amount, bool isAnimated);
    // Tells the panels the requested change (amount minus the old balance) and sends OnCurrencyChanged.
    double SetCurrency(double amount, bool isAnimated);

    // The panels' subscription: (requested change, isAnimated).
    eng::services::Signal<double, bool> OnVisibleCurrencyUpdate;

private:
    std::string key_;
};

class CurrencySystem : public BaseSystem<CurrencySystem> {
public:
    static constexpr const char* Gold = "GOLD";
    static constexpr const char* Key = "KEY";

    CurrencySystem();
    // The first currency whose key equals `key` exactly; null when none does.
    CurrencyData* GetCurrency(const std::string& key);

    // The currencies set up for the game (coins and keys unless the scene sets others).
    std::vector<std::unique_ptr<CurrencyData>> currencyScriptables;
};

} // namespace game
