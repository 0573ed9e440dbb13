/*
 * Opens the skin shop from its button and, at each level load, decides whether that button is
 * visible, how it is coloured, whether the shop opens by itself and whether a dot marks it. The
 * controller gathers level data, remote settings and gold into plain values, and the rule
 * functions it calls make the decisions. The animated dot handles the same level event separately
 * and also depends on a saved flag, which the first opening of the shop sets.
 */
#include "game/economy/shop_button.h"

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/shop_rules.h"
#include "game/economy/skin_level_seam.h"
#include "game/economy/skin_shop.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

// A missing gold currency counts as 0 coins, so the dot rules need no null case.
double Gold() {
    const CurrencyData* g = CurrencySystem::FindGold();
    return g ? g->Currency() : 0;
}

// Null when the remote system or its shop record is absent; OnLevelLoaded then takes the shop as
// enabled, but not as enabled in the closet setup.
const game::SkinShop* Record() {
    const RemoteConfigurationSystem* r = Tovan::GetSystem<RemoteConfigurationSystem>();
    return r && r->SkinShop ? r->SkinShop.get() : nullptr;
}

} // namespace

void ShopButton::OnCloned(const eng::CloneMap& map) {
    backgroundImage = map.Remap(backgroundImage);
    shadeImage = map.Remap(shadeImage);
}

void ShopButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OpenShop(); });
}

// Shared by the tap and ShopLanding. A window that is still disappearing counts as closed and is
// opened again; one that is fully up is left alone.
void ShopButton::OpenShop() {
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    SkinShopWindow* shop = windows ? windows->ForceGet<SkinShopWindow>() : nullptr;
    if (!shop) return;
    if (shop->IsVisible() && !shop->IsDisappearing()) return;
    // Appear first: a closed shop is inactive and could start no routine.
    shop->Appear();
    shop->MarkJustAppeared();
    // Also sent when ShopLanding opens the shop, so a listener cannot take it as proof of a real
    // tap.
    EventManager::Send(ShopButtonTappedEvent::Create());
}

// With isOn false both images keep the colours they had; nothing is reset.
void ShopButton::Initialize(bool isOn, eng::Color background, eng::Color shade) {
    if (!isOn) return;
    if (auto* i = backgroundImage.get()) i->SetColor(background);
    if (auto* i = shadeImage.get()) i->SetColor(shade);
}

void ShopButtonController::OnCloned(const eng::CloneMap& map) {
    shopButton = map.Remap(shopButton);
    notification = map.Remap(notification);
}

void ShopButtonController::Awake() {
    // Read once; OnLevelLoaded reuses the stored value, so this component does not see a later
    // change of the variable.
    newTutorialActive = ConfigVars::Instance().NewTutorialActive() == 1;
}

void ShopButtonController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ShopButtonController::OnLevelLoaded);
    // Hides the button once play begins; the next LevelLoadedEvent decides its visibility anew.
    handlers_ += EventManager::RegisterHandler<GamePlayingEvent>(this, [this](const GamePlayingEvent&) {
        if (ShopButton* b = shopButton.get()) b->gameObject()->SetActive(false);
    });
}

void ShopButtonController::OnDisable() {
    handlers_.Clear();
}

void ShopButtonController::ShopLanding() {
    if (ShopButton* b = shopButton.get()) b->OpenShop();
}

void ShopButtonController::OnLevelLoaded(const LevelLoadedEvent& e) {
    const ISkinLevel& level = Seams::Get<ISkinLevel>();
    const game::SkinShop* shop = Record();
    const RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // A level number of 0 or less in the event counts as not given, and the level seam is asked
    // instead.
    const int highest = e.HighestLevelNumber > 0 ? e.HighestLevelNumber : level.HighestLevelNumber();
    const bool enabled = !shop || shop->IsSkinShopEnabled;

    ShopButtonInputs in;
    // The event's own level data wins; the seam's current setup is used only when the event
    // carries none.
    in.setup = e.LevelData ? e.LevelData->GetSetupType() : level.CurrentSetupType();
    in.newTutorialActive = newTutorialActive;
    in.highestLevel = highest;
    in.challengeLevel = level.IsChallengeLevel();
    in.shopExcluded = level.IsShopExcludedConcept();
    in.inHalloween = level.IsInHalloween();
    in.skinShopEnabled = enabled;
    in.enabledInCloset = shop && shop->IsEnabledInClosetSetup;
    const bool visible = ShopButtonVisible(in);
    if (ShopButton* b = shopButton.get()) b->gameObject()->SetActive(visible);

    shineOn = remote && remote->IsNewShopButtonActive;
    // Bathroom and make-up have their own colour pairs; a closet or fridge level gets the normal
    // pair.
    const bool bath = in.setup == SetupType::Bathroom, make = in.setup == SetupType::MakeUp;
    if (ShopButton* b = shopButton.get())
        b->Initialize(enabled,
                      bath   ? bathRoom
                      : make ? makeUp
                             : normal,
                      bath   ? bathRoomShade
                      : make ? makeUpShade
                             : normalShade);

    // Without remote landing values a level load does not open the shop.
    if (remote && remote->ShopLandingValues) {
        const game::ShopLanding& l = *remote->ShopLandingValues;
        if (ShopLands(l.IsShopLandingActive, l.FirstLandingLevel, l.LevelFrequency, l.RepeatCount,
                      e.LoadingType == LoadingType::InOnly, lastLoadedLevel, highest, visible))
            ShopLanding();
    }
    // The rule gets enabled, not visible, so a hidden button does not enter into the dot's state.
    if (eng::GameObject* dot = notification.get()) dot->SetActive(ShopDotShown(highest, Gold(), enabled));
    // Written last, because ShopLands above must still see the level of the previous load, which
    // is -1 on the first one.
    lastLoadedLevel = highest;
}

void NotificationController::OnEnable() {
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent&) {
        const bool shown =
            Tovan::GetSystem<SaveSystem>()->Get<bool>(ShopButtonController::kEverShownKey, false);
        // Feeds the log line only; whether the dot moves is decided by ShopDotAnimates.
        const bool enough = Gold() >= kShopDotCoins;
        eng::Log::Info(eng::Format("IsShopEverShown : {0} , EnoughMoney : {1}", shown ? "True" : "False",
                                   enough ? "True" : "False"));
        if (ShopDotAnimates(Gold(), shown))
            Animate();
        else
            Stop();
    });
    handlers_ +=
        EventManager::RegisterHandler<ShopWindowOpenedEvent>(this, [this](const ShopWindowOpenedEvent&) {
            SaveSystem* save = Tovan::GetSystem<SaveSystem>();
            // Only the first opening goes on to write the flag. Later ones return without Stop,
            // and the dot keeps its state until the close event.
            if (save->Get<bool>(ShopButtonController::kEverShownKey, false)) return;
            save->Set<bool>(ShopButtonController::kEverShownKey, true);
            Stop();
        });
    handlers_ += EventManager::RegisterHandler<ShopWindowClosedEvent>(this, [this](const auto&) { Stop(); });
}

// The routine may be stopped in the middle of a wiggle, so the 8 degree tilt is undone here.
void NotificationController::OnDisable() {
    pulse_.Stop();
    transform()->SetLocalRotation(eng::Quat::Identity());
    handlers_.Clear();
}

// Stops the old pulse first; otherwise a second level load would leave two routines writing the
// same scale.
void NotificationController::Animate() {
    pulse_.Stop();
    for (auto* g : gameObject()->GetComponentsInChildren<eng::ui::Graphic>(true))
        g->SetEnabled(true);
    animating_ = true;
    pulse_ = eng::StartRoutine(this, Pulse());
}

// Disables the graphics and not the object: deactivating the object would run OnDisable, which
// clears the handlers, and the dot would miss the next level load.
void NotificationController::Stop() {
    pulse_.Stop();
    animating_ = false;
    transform()->SetLocalScale({1, 1, 1});
    for (auto* g : gameObject()->GetComponentsInChildren<eng::ui::Graphic>(true))
        g->SetEnabled(false);
}

// Grows in, then breathes between 1 and 1.1 every half second, with a wiggle every eleventh step.
eng::Routine NotificationController::Pulse() {
    transform()->SetLocalScale({1.1f, 1.1f, 1});
    for (;;) {
        for (float s : {1.0f, 1.1f}) {
            auto wait = eng::WaitSeconds(0.5f);
            co_await std::move(wait);
            transform()->SetLocalScale({s, s, 1});
            // Ten steps are upright while index climbs to 10; the eleventh makes it 11, resets it
            // to 0 and tilts the dot for one half-second step. The count is a member, so it
            // carries over when the pulse restarts.
            if (++index > 10) {
                index = 0;
                transform()->SetLocalEulerAngles({0, 0, 8});
            } else {
                transform()->SetLocalRotation(eng::Quat::Identity());
            }
        }
    }
}

} // namespace game
