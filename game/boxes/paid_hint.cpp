#include "game/boxes/paid_hint.h"

#include <cmath>

#include "game/economy/currency_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"

namespace game {

namespace {
CurrencyData* Gold() {
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    return currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr;
}
} // namespace

double WholeGoldBalance() {
    const CurrencyData* gold = Gold();
    return gold ? std::floor(gold->Currency()) : 0;
}

bool CanPayWithCoins(double price) {
    return Gold() && price <= WholeGoldBalance();
}

bool PayWithCoins(double price) {
    if (!CanPayWithCoins(price)) return false;
    Gold()->SetCurrency(WholeGoldBalance() - price, false);
    return true;
}

void RequestHintVideo(RewardedSourceType source, const std::string& adContext, HintVideoCalls calls) {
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
