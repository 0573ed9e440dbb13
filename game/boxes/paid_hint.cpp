/*
 * Lets the player pay for a hint with whole coins or by watching a rewarded video.
 */
#include "game/boxes/paid_hint.h"

#include <cmath>

#include "game/economy/currency_system.h"
#include "game/framework/event_manager.h"

namespace game {

// Rounds down, so 9.7 gold counts as 9; without a gold currency the balance is 0.
double WholeGoldBalance() {
    const CurrencyData* gold = CurrencySystem::GoldCurrency();
    return gold ? std::floor(gold->Currency()) : 0;
}

bool CanPayWithCoins(double price) {
    return CurrencySystem::GoldCurrency() && price <= WholeGoldBalance();
}

bool PayWithCoins(double price) {
    if (!CanPayWithCoins(price)) return false;
    // The rest is worked out from the whole balance: 9.7 gold less a price of 5 leaves 4.
    CurrencySystem::GoldCurrency()->SetCurrency(WholeGoldBalance() - price, false);
    return true;
}

void RequestHintVideo(RewardedSourceType source, const std::string& adContext, HintVideoCalls calls) {
    // The callback owns copies of its data, so the answer may come after this function has
    // returned.
    AskRewardedReady([source, adContext, calls = std::move(calls)](bool ready) {
        if (!ready) {
            calls.notReady();
            EventManager::Send(AdIsNotReadyEvent::Create(adContext));
            return;
        }
        calls.started();
        ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Booster, source, calls.succeeded,
                                                         calls.failed, calls.failed, calls.succeeded));
    });
}

} // namespace game
