/*
 * Sells one hint per key level, for coins or for a rewarded video, and shows a marker over the key
 * basket once it is bought. The basket event stores the target and sets isKeyLevel; the first
 * input reads that flag and puts up one of the two buttons. Both ways of paying end in FindTheKey,
 * the coin way at once and the video way through callbacks that may come much later.
 * isRewardedWatched keeps a second video request from starting meanwhile.
 */
#include "game/boxes/box_key_hint.h"

#include <cmath>
#include <string>

#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/boxes/paid_hint.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/economy/price_rules.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_follow_world_transform.h"
#include "game/levels/level_events.h"
#include "game/publishing/ad_events.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

// Switches the whole object that holds the component, and skips a handle that no longer resolves.
template <class T> void Show(const eng::Handle<T>& h, bool on) {
    if (T* c = h.get()) c->gameObject()->SetActive(on);
}

} // namespace

void FindKeyHintUI::OnCloned(const eng::CloneMap& map) {
    HintButtonCurrency = map.Remap(HintButtonCurrency);
    HintButtonRewarded = map.Remap(HintButtonRewarded);
    CostText = map.Remap(CostText);
    UIFollowWorldTransform = map.Remap(UIFollowWorldTransform);
}

// Read afresh for the label and again for the tap, so a bad configured value logs its warning each
// time.
double FindKeyHintUI::Price() {
    const double remote = ConfigVars::Instance().FindTheKeyCost();
    bool replaced = false;
    const double price = WholeHintPrice(remote, kDefaultPrice, &replaced);
    if (replaced)
        eng::Log::WarningF("\"find_key_cost\" {0} is no price; the key hint costs {1}", remote, price);
    return price;
}

void FindKeyHintUI::Awake() {
    if (eng::ui::Button* coins = HintButtonCurrency.get())
        coins->onClick.AddListener(this, [this] { OnCurrencyButtonClicked(); });
    if (eng::ui::Button* video = HintButtonRewarded.get())
        video->onClick.AddListener(this, [this] { OnRewardedButtonClicked(); });
    // Keeps buttons and marker out of sight until the first input decides what to offer.
    HideAll();
}

void FindKeyHintUI::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &FindKeyHintUI::OnKeyBasket);
    handlers_ += EventManager::RegisterHandler(this, &FindKeyHintUI::OnFirstInput);
    handlers_ += EventManager::RegisterHandler(this, &FindKeyHintUI::OnLevelLoad);
    handlers_ += EventManager::RegisterHandler(this, &FindKeyHintUI::OnPlayingEnd);
    handlers_ += EventManager::RegisterHandler(this, &FindKeyHintUI::OnKeyFound);
}

void FindKeyHintUI::OnDisable() {
    handlers_.Clear();
}

void FindKeyHintUI::HideAll() {
    Show(HintButtonCurrency, false);
    Show(HintButtonRewarded, false);
    if (eng::GameObject* marker = UIFollowWorldTransform.get()) marker->SetActive(false);
}

void FindKeyHintUI::ShowButtons(bool coins) {
    Show(HintButtonCurrency, coins);
    Show(HintButtonRewarded, !coins);
}

// Has to arrive before the first input, which otherwise finds isKeyLevel false and hides the hint.
// The marker gets its target here already, so FindTheKey only needs to switch it on.
void FindKeyHintUI::OnKeyBasket(const OnBasketHasFindTheKey& e) {
    keyBasket = e.target;
    isKeyLevel = true;
    if (eng::GameObject* marker = UIFollowWorldTransform.get())
        if (auto* follow = marker->GetComponent<game::UIFollowWorldTransform>()) follow->Follow = e.target;
}

void FindKeyHintUI::OnFirstInput(const FirstInputEvent&) {
    if (!isKeyLevel) {
        HideAll();
        return;
    }
    const double price = Price();
    // The cast to a whole number matters for the label: std::to_string would print a double of 100
    // as 100.000000.
    if (eng::ui::Text* text = CostText.get())
        text->SetText(std::to_string(eng::SaturatingCast<long long>(price)));
    ShowButtons(CanPayWithCoins(price));
}

void FindKeyHintUI::OnCurrencyButtonClicked() {
    const double price = Price();
    // The balance may have changed since the button was shown, so it is checked again. Without
    // enough coins the tap ends here, with no event and no charge.
    if (!CanPayWithCoins(price)) return;
    EventManager::Send(FindTheKeyTappedEvent::Create(false));
    PayWithCoins(price);
    FindTheKey();
}

void FindKeyHintUI::OnRewardedButtonClicked() {
    if (isRewardedWatched) return;
    EventManager::Send(FindTheKeyTappedEvent::Create(true));
    isRewardedWatched = true;
    // The callbacks may outlive this component, so they hold a handle and look it up when they run
    // instead of capturing this.
    eng::Handle<FindKeyHintUI> self(this);
    // The first callback only drops the guard, so the player can tap again. The second reports the
    // start and needs no component. The last two pass success and failure on to the virtual
    // methods.
    RequestHintVideo(RewardedSourceType::Find_key_hint, kAdContext,
                     {[self] {
                          if (FindKeyHintUI* h = self.get()) h->isRewardedWatched = false;
                      },
                      [] { EventManager::Send(FindTheKeyRwStartedEvent::Create()); },
                      [self] {
                          if (FindKeyHintUI* h = self.get()) h->OnRewardedVideoSucess();
                      },
                      [self] {
                          if (FindKeyHintUI* h = self.get()) h->OnRewardedVideoFailOrSkipped();
                      }});
}

void FindKeyHintUI::OnRewardedVideoSucess() {
    // The guard stays set until the next key level starts, so one video buys one hint.
    EventManager::Send(FindTheKeyRwCompletedEvent::Create());
    FindTheKey();
}

void FindKeyHintUI::OnRewardedVideoFailOrSkipped() {
    // The video button was never hidden, so clearing the guard is enough to allow another try.
    isRewardedWatched = false;
}

void FindKeyHintUI::FindTheKey() {
    Show(HintButtonCurrency, false);
    Show(HintButtonRewarded, false);
    if (eng::GameObject* marker = UIFollowWorldTransform.get()) marker->SetActive(true);
}

void FindKeyHintUI::OnLevelLoad(const OnLevelLoaded&) {
    HideAll();
    // Each level load clears the guard, whether or not the level has a key. isKeyLevel is left
    // alone here; the end of play or the found key resets it.
    isRewardedWatched = false;
}

void FindKeyHintUI::OnPlayingEnd(const GamePlayingEndEvent&) {
    HideAll();
    isKeyLevel = false;
}

void FindKeyHintUI::OnKeyFound(const LockedBasketKeyFound&) {
    HideAll();
    isKeyLevel = false;
}

} // namespace game
