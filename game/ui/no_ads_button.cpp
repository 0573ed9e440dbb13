/*
 * Collects plain facts from the shop, remote configuration, level and game state systems, has
 * NoAdsButtonVisible judge them, and switches its own object on or off by the answer. Awake makes
 * the first pass and then subscribes; each event handler passes its own moment through Apply,
 * which reads the facts anew. The tutorial flag is the exception: Awake stores it once, before the
 * first Facts().
 */
#include "game/ui/no_ads_button.h"

#include <string>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "platform/ui/selectable.h"

namespace game {

void BuyNoAdsButton::OnCloned(const eng::CloneMap& map) {
    newImage = map.Remap(newImage);
    uiShiny = map.Remap(uiShiny);
}

NoAdsButtonFacts BuyNoAdsButton::Facts() const {
    NoAdsButtonFacts f;
    f.noAds = IAPSystem::IsNoAds();
    f.newTutorialActive = newTutorialActive;
    // A system that is not registered leaves the field's default, so without remote configuration
    // the offer counts as on.
    if (auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>()) f.showNoAds = remote->ShowNoAds;
    if (auto* levels = Tovan::FindRegistered<LevelSystem>()) {
        f.highestLevelNumber = levels->highestLevelNumber;
        if (std::shared_ptr<LevelData> level = levels->GetCurrentBaseLevelData())
            f.levelType = level->gameLevelType;
    }
    auto* states = Tovan::FindRegistered<GameStateSystem>();
    f.playing = states && states->IsGamePlaying();
    return f;
}

void BuyNoAdsButton::Apply(NoAdsButtonMoment moment) {
    gameObject()->SetActive(NoAdsButtonVisible(moment, Facts()));
}

void BuyNoAdsButton::Awake() {
    newTutorialActive = ConfigVars::Instance().NewTutorialActive() == 1;
    if (auto* button = GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { BuyNoAds(); });
    const NoAdsButtonFacts f = Facts();
    Apply(NoAdsButtonMoment::Created);
    // NoAdsButtonVisible tests showNoAds only for Created, so leaving before the registrations is
    // what keeps LevelLoaded from showing the button while the offer is off.
    if (f.noAds || !f.showNoAds) return;
    // The tokens outlive deactivation, so a button hidden by PlayStarted can come back on the next
    // LevelLoaded.
    handlers_ += EventManager::RegisterHandler(this, &BuyNoAdsButton::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &BuyNoAdsButton::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &BuyNoAdsButton::OnNoAdsBuy);
}

void BuyNoAdsButton::OnLevelLoaded(const LevelLoadedEvent&) {
    Apply(NoAdsButtonMoment::LevelLoaded);
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const bool isNew = remote && remote->IsNewNoADSButtonActive;
    if (eng::GameObject* mark = newImage.get()) mark->SetActive(isNew);
    if (eng::ui::Graphic* shine = uiShiny.get()) shine->SetEnabled(isNew);
}

void BuyNoAdsButton::OnGamePlaying(const GamePlayingEvent&) {
    Apply(NoAdsButtonMoment::PlayStarted);
}

void BuyNoAdsButton::OnNoAdsBuy(const NoAdsBuyEvent&) {
    Apply(NoAdsButtonMoment::NoAdsBought);
    handlers_.Clear();
}

void BuyNoAdsButton::BuyNoAds() {
    if (auto* iap = Tovan::FindRegistered<IAPSystem>()) iap->TryBuyNoAds();
    EventManager::Send(IAPItemTappedEvent::Create(std::string("noads"), std::string("noads_button")));
}

} // namespace game
