/*
 * Relays interstitial requests under two configuration switches and raises the request made when a
 * box is opened. ABManager turns request events into the events the ad layer hears, or drops them,
 * and shows pop-ups whose hiding sends a request instead. InterstitalManager starts an idle loop
 * at level load that counts time and updates isInterBlocked, which OnBoxControl checks. Its
 * request is an ordinary ShowInterstitialAdEvent, so it passes through
 * ABManager::OnShowInterstitial and is dropped there when either switch is on.
 */
#include "game/publishing/ab_manager.h"

#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/popup_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/ui/level_hud.h"
#include "game/ui/level_popups.h"
#include "platform/core/engine.h"
#include "platform/services/analytics.h"

namespace game {

namespace {

bool RankingOn() {
    return ConfigVars::Instance().isRankingSystemEnabled();
}
bool PopupsOn() {
    return ConfigVars::Instance().IsNewGoogleAdPolicy();
}

// Reports level 0 when no level system is registered, so the event is sent in any case.
void ReportAtCurrentLevel(const char* name) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(name, levels ? levels->highestLevelNumber : 0);
}

void PassOn(InterstitialAdType type, InterstitialType slot, std::string context) {
    EventManager::Send(OnShowInterstitialABEvent::Create(type, slot, std::move(context)));
}

} // namespace

void ABManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ABManager::OnShowInterstitial);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::OnShowInterstitialImmediate);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::ShowNextLevelContinuePopup);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::ShowLevelEndPopup);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::ShowRestartPopup);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::OnHideNextLevelContinuePopup);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::OnHideRestartPopup);
    handlers_ += EventManager::RegisterHandler(this, &ABManager::OnShowRankingInterstitialRequest);
}

// Either switch drops the request: ranking leaves the ads to its own event, and the pop-up policy
// leaves them to the pop-ups' hide events.
void ABManager::OnShowInterstitial(const ShowInterstitialAdEvent& e) {
    if (RankingOn() || PopupsOn()) return;
    PassOn(e.InterstitialPlenorAdType, e.InterstitialType, e.AdContext);
}

void ABManager::OnShowInterstitialImmediate(const ShowInterstitialAdImmediateEvent&) {
    if (RankingOn() || PopupsOn()) return;
    EventManager::Send(OnShowInterstitialImmediateABEvent::Create());
}

// Looks at the ranking switch only, so the pop-up policy does not hold this request back.
void ABManager::OnShowRankingInterstitialRequest(const OnShowRankingInterstitial& e) {
    if (RankingOn()) PassOn(e.interstitialPlenorAdType, e.interstitialType, e.adContext);
}

// Common end of the next-level and level-end events. The showing is reported before the pop-up
// system is looked up, so the report does not depend on finding it.
void ABManager::ShowContinuePopup() {
    if (!PopupsOn()) return;
    ReportAtCurrentLevel("LevelCompletedPopupShowed");
    if (auto* popUps = Tovan::GetSystem<PopUpSystem>()) popUps->Show<ContinuePopup>();
}

void ABManager::ShowNextLevelContinuePopup(const ShowNextLevelContinuePopupEvent&) {
    ShowContinuePopup();
}

void ABManager::ShowLevelEndPopup(const ShowLevelEndPopupEvent&) {
    ShowContinuePopup();
}

void ABManager::ShowRestartPopup(const OnShowRestartPopupEvent&) {
    if (!PopupsOn()) return;
    ReportAtCurrentLevel("LevelRestartedPopupShowed");
    if (auto* popUps = Tovan::GetSystem<PopUpSystem>()) popUps->Show<RestartPopup>();
}

// Goes straight to PassOn. Sent as a ShowInterstitialAdEvent, the request would be dropped by
// OnShowInterstitial, because the policy that shows this pop-up also blocks that path.
void ABManager::OnHideNextLevelContinuePopup(const OnHideNextLevelContinuePopupEvent&) {
    PassOn(InterstitialAdType::Level, InterstitialType::Level_end_popup_inter, "level_end_popup_inter");
}

void ABManager::OnHideRestartPopup(const OnHideRestartPopupEvent&) {
    PassOn(InterstitialAdType::Level, InterstitialType::Restart_level_inter, "inter_restart_popup");
}

// ---- InterstitalManager ----

bool InterstitalManager::isBoxTappedInterActive() const {
    // A missing system or a missing record counts as switched off.
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    return store && store->IsBoxTappedInterActive && store->IsBoxTappedInterActive->triggerAd;
}

bool InterstitalManager::isBoxTappedInterActiveV2() const {
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    return store && store->IsBoxTappedInterActiveV2 && store->IsBoxTappedInterActiveV2->triggerAd;
}

void InterstitalManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &InterstitalManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &InterstitalManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &InterstitalManager::OnGameFail);
    handlers_ += EventManager::RegisterHandler(this, &InterstitalManager::OnBoxControl);
    if (auto* input = Tovan::FindRegistered<InputSystem>()) {
        // The callbacks hold a handle and test it on each call, so a touch that arrives once the
        // component is gone does nothing.
        eng::Handle<InterstitalManager> self(this);
        auto reset = [self](eng::Vec2) {
            if (InterstitalManager* m = self.get()) m->ResetTimer();
        };
        // Pressing, releasing and panning all reset the timer, so a long drag does not count as
        // idle time.
        down_ = input->OnDown.Connect(reset);
        up_ = input->OnUp.Connect(reset);
        pan_ = input->OnPanExecuting.Connect(reset);
    }
}

void InterstitalManager::OnDisable() {
    handlers_.Clear();
    down_.Disconnect();
    up_.Disconnect();
    pan_.Disconnect();
}

void InterstitalManager::StopIdle() {
    idle_.Stop();
    idle_ = {};
}

void InterstitalManager::OnLevelLoaded(const LevelLoadedEvent&) {
    isFirstBox = true;
    // Two loops running at once would each add the frame time, and the 45 seconds would be over
    // after 22.5.
    StopIdle();
    idle_ = eng::StartRoutine(this, Idle());
}

eng::Routine InterstitalManager::Idle() {
    // Checked once per level start; a purchase made during the level is caught by the check in
    // OnBoxControl.
    if (IAPSystem::IsNoAds()) co_return;
    for (;;) {
        time += eng::Time().deltaTime;
        auto* levels = Tovan::GetSystem<LevelSystem>();
        // On level 1 a time of 30 blocks and 45 does not; from level 2 on nothing is blocked. A
        // touch sets time to 0 at once, but the flag follows only when the loop runs next.
        isInterBlocked = levels && levels->highestLevelNumber == 1 && time < kFirstLevelIdleSeconds;
        co_await eng::NextFrame();
    }
}

void InterstitalManager::OnGameWon(const GameWonEvent&) {
    time = 0;
    StopIdle();
}

void InterstitalManager::OnGameFail(const GameFailedEvent&) {
    time = 0;
    StopIdle();
}

void InterstitalManager::OnBoxControl(const BoxOpenMovementEvent& e) {
    BoxConroller* box = e.BoxController;
    // The first box after a load, or one opened while blocked, is not marked as picked, so opening
    // it again can still raise a request.
    if (!isFirstBox && !isInterBlocked && box && !box->IsBoxPicked) {
        if (!IAPSystem::IsNoAds()) {
            // The V2 record wins when both are active, so one opening sends at most one request.
            if (isBoxTappedInterActiveV2())
                EventManager::Send(ShowInterstitialAdEvent::Create(
                    InterstitialAdType::Level, InterstitialType::BoxInterv2, std::string("inter_box")));
            else if (isBoxTappedInterActive())
                EventManager::Send(ShowInterstitialAdEvent::Create(
                    InterstitialAdType::Level, InterstitialType::Box_opened_inter, std::string("inter_box")));
        }
        // Marked even when no request went out, for example for an owner of no-ads.
        box->IsBoxPicked = true;
    }
    isFirstBox = false;
}

} // namespace game
