/*
 * Reacts to level loads, purchases and full-screen windows by showing, hiding and moving HUD
 * elements. On a level load, OnLevelLoaded collects the facts, DecideHudLayout turns them into a
 * HudLayout without touching the scene, and Apply writes that layout to the canvas and refits the
 * main camera's viewport. A no-ads purchase goes straight to HideBanner, and the window events
 * toggle the canvas or its children without a new layout. Subscriptions last from OnEnable to
 * OnDisable.
 */
#include "game/ui/hud_canvas_rules.h"

#include <algorithm>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/economy_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/meta/ranking_seam.h"
#include "game/social/social_events.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

// The two ways to lose the banner differ: noAds also lowers the painter button, while bannerOff
// alone removes the backdrop and leaves the button where it is.
HudLayout DecideHudLayout(const HudLevelFacts& f) {
    HudLayout out;
    if (f.noAds) {
        out.bannerBackground = false;
        out.painterLowered = true;
    } else {
        out.bannerBackground = !f.bannerOff;
    }
    // All four conditions must hold. With painterFirstLevel 5 in a Fridge level, a highest level
    // of 4 gives no button and 5 gives one.
    out.painterButton = f.painterActive && !f.bonusLevel && f.setup == SetupType::Fridge &&
                        f.highestLevelNumber >= f.painterFirstLevel;
    out.shopButton = f.setup != SetupType::MoneyBonus;
    const bool challenge = f.levelType == GameLevelType::CHALLENGE;
    out.settingsPanel = !challenge;
    out.canvasVisible = challenge ? 0 : 1;
    return out;
}

StaticMainCanvasRules* StaticMainCanvasRules::Attach(StaticMainCanvas* canvas) {
    if (!canvas) return nullptr;
    // Returning the component already there keeps a repeated Attach from adding a second one,
    // whose handlers would react to each event again.
    if (auto* rules = canvas->GetComponent<StaticMainCanvasRules>()) return rules;
    return canvas->gameObject()->AddComponent<StaticMainCanvasRules>();
}

StaticMainCanvas* StaticMainCanvasRules::Canvas() {
    return GetComponent<StaticMainCanvas>();
}

void StaticMainCanvasRules::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnNoAdsBuy);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnShopOpened);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnShopClosed);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnPainterOpened);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnPainterClosed);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnSocialOpened);
    handlers_ += EventManager::RegisterHandler(this, &StaticMainCanvasRules::OnSocialClosed);
    // The HUD fades out while the rank-up pop-up is open.
    eng::Handle<StaticMainCanvasRules> self(this);
    // The lambdas capture a handle instead of this and test it before use, so a signal that finds
    // the component gone does nothing.
    rankActive_ =
        Seams::Get<IRankingManager>().OnRakingSystemUIActive.Connect([self](float duration, eng::Ease ease) {
            if (StaticMainCanvas* c = self ? self->Canvas() : nullptr) c->HideCanvas(duration, ease);
        });
    rankPassive_ =
        Seams::Get<IRankingManager>().OnRakingSystemUIPassive.Connect([self](float duration, eng::Ease ease) {
            if (StaticMainCanvas* c = self ? self->Canvas() : nullptr) c->ShowCanvas(duration, ease);
        });
}

// The ranking connections are held apart from handlers_, so clearing the tokens alone would leave
// a disabled component still fading the HUD.
void StaticMainCanvasRules::OnDisable() {
    handlers_.Clear();
    rankActive_.Disconnect();
    rankPassive_.Disconnect();
}

namespace {
// Zero scale hides the element but leaves its object active, which is why FitGameViewAboveBanner
// checks the scale as well as activeInHierarchy.
void SetScaled(eng::ui::RectTransform* rt, bool one) {
    if (rt) rt->SetLocalScale(one ? eng::Vec3::One() : eng::Vec3::Zero());
}
void SetShown(eng::ui::RectTransform* rt, bool active) {
    if (rt) rt->gameObject()->SetActive(active);
}
} // namespace

void StaticMainCanvasRules::Apply(const HudLayout& layout) {
    StaticMainCanvas* canvas = Canvas();
    if (!canvas) return;
    SetScaled(canvas->bannerBackground.get(), layout.bannerBackground);
    // HideBanner also zeroes the backdrop's scale. That agrees with the line above, since
    // DecideHudLayout sets painterLowered only together with bannerBackground false.
    if (layout.painterLowered) HideBanner();
    SetShown(canvas->magnetPainterButton.get(), layout.painterButton);
    SetShown(canvas->shopButtonParent.get(), layout.shopButton);
    SetShown(canvas->settingsPanel.get(), layout.settingsPanel);
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(layout.canvasVisible);
    // Must come last: it reads the backdrop scale set above.
    FitGameViewAboveBanner();
}

void StaticMainCanvasRules::FitGameViewAboveBanner() {
    StaticMainCanvas* canvas = Canvas();
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!canvas || !camera) return;
    float share = 0;
    eng::ui::RectTransform* backdrop = canvas->bannerBackground.get();
    const int screenHeight = eng::Screen::height();
    // A backdrop that is inactive or scaled to zero leaves share at 0, and the height check
    // prevents a division by zero.
    if (backdrop && backdrop->gameObject()->activeInHierarchy() && backdrop->localScale().y > 0 &&
        screenHeight > 0) {
        // From the scaler's factor for the screen as it is now, not the last laid-out frame's.
        const auto* scaler = backdrop->GetComponentInParent<eng::ui::CanvasScaler>();
        const float scale = scaler ? scaler->ComputeScaleFactor() : 1.0f;
        // Converts canvas units to a fraction of the screen. A height of 150 at factor 2 on a
        // 2000-pixel screen is 300 / 2000 = 0.15, so the camera gets the upper 0.85. The clamp
        // leaves the game at least half the screen.
        share = std::clamp(backdrop->rect().height * scale / float(screenHeight), 0.0f, 0.5f);
    }
    // Set even when share is 0, so the camera regains the full screen once the banner goes.
    camera->SetRect({0, share, 1, 1 - share});
}

void StaticMainCanvasRules::OnLevelLoaded(const LevelLoadedEvent& e) {
    HudLevelFacts f;
    f.noAds = IAPSystem::IsNoAds();
    f.bannerOff = ConfigVars::Instance().bannerOff;
    // Looked up again on each load until the handle is filled, then reused.
    if (!remoteConfigurationSystem_)
        remoteConfigurationSystem_.Reset(Tovan::GetSystem<RemoteConfigurationSystem>());
    if (RemoteConfigurationSystem* remote = remoteConfigurationSystem_.get();
        remote && remote->PainterValues) {
        f.painterActive = remote->PainterValues->IsActive;
        f.painterFirstLevel = remote->PainterValues->FirstLevelIndex;
    }
    const ILevel* level = e.LevelData.get();
    // A null level is fine here: dynamic_cast of null yields null, so bonusLevel is false, and
    // setup and levelType keep their defaults of Fridge and STANDARD.
    f.bonusLevel = dynamic_cast<const BonusLevelData*>(level) != nullptr;
    if (level) f.setup = level->GetSetupType();
    if (auto* data = dynamic_cast<const LevelData*>(level)) f.levelType = data->gameLevelType;
    f.highestLevelNumber = e.HighestLevelNumber;
    Apply(DecideHudLayout(f));
}

void StaticMainCanvasRules::HideBanner() {
    StaticMainCanvas* canvas = Canvas();
    if (!canvas) return;
    SetScaled(canvas->bannerBackground.get(), false);
    if (eng::ui::RectTransform* painter = canvas->magnetPainterButton.get())
        painter->SetAnchoredPosition({painter->anchoredPosition().x, kLoweredPainterY});
    FitGameViewAboveBanner();
}

// Takes effect at once; later loads reach the same result through IAPSystem::IsNoAds.
void StaticMainCanvasRules::OnNoAdsBuy(const NoAdsBuyEvent&) {
    HideBanner();
}

void StaticMainCanvasRules::OnShopOpened(const ShopWindowOpenedEvent&) {
    if (StaticMainCanvas* c = Canvas()) c->SetActivenessOfChildElements(false);
}

void StaticMainCanvasRules::OnShopClosed(const ShopWindowClosedEvent&) {
    if (StaticMainCanvas* c = Canvas()) c->SetActivenessOfChildElements(true);
}

void StaticMainCanvasRules::OnPainterOpened(const PainterCanvasOpenedEvent&) {
    if (StaticMainCanvas* c = Canvas()) c->SetActivenessOfChildElements(false);
}

void StaticMainCanvasRules::OnPainterClosed(const PainterCanvasClosedEvent&) {
    if (StaticMainCanvas* c = Canvas()) c->SetActivenessOfChildElements(true);
}

// Alpha and raycasts change together, because a canvas that is merely transparent would still
// catch touches meant for the window above it.
void StaticMainCanvasRules::SetWholeCanvasShown(bool shown) {
    StaticMainCanvas* canvas = Canvas();
    eng::ui::CanvasGroup* group = canvas ? canvas->CanvasGroup() : nullptr;
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(shown);
}

void StaticMainCanvasRules::OnSocialOpened(const SocialMediaWindowOpenedEvent&) {
    SetWholeCanvasShown(false);
}

void StaticMainCanvasRules::OnSocialClosed(const SocialMediaWindowClosedEvent&) {
    SetWholeCanvasShown(true);
}

} // namespace game
