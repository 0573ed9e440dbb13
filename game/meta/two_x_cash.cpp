/*
 * Runs the double-coins booster: a button that trades a video for a coin multiplier of 2, and a
 * controller that decides when that button is on screen. A level load makes the controller test
 * the rules, show the layer and initialize the button; a tap goes through the rewarded request and
 * comes back as a success or failure callback. The stored start time decides whether a booster is
 * running, and the shared Constants::cashMultiplier() follows from it. The controller's Update
 * drives the countdown, so the end of the booster does not depend on the button being visible.
 */
#include "game/meta/two_x_cash.h"

#include "game/config/config_vars.h"
#include "game/framework/constants.h"
#include "game/framework/game_state_events.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/rewarded_request.h"
#include "game/meta/two_x_cash_rules.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

void Report(const char* name) {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(name, levels ? levels->highestLevelNumber : 1);
}

void SetShown(eng::Component& c, const char* path, bool shown) {
    if (eng::Transform* t = c.transform()->Find(path)) t->gameObject()->SetActive(shown);
}

} // namespace

// ---- button ----

void TwoXCashButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { Claim(); });
}

std::optional<eng::DateTime> TwoXCashButton::lastBoostTime() const {
    SaveSystem* save = Tovan::GetSystem<SaveSystem>();
    if (!save || !save->HasKey(kTimeKey)) return std::nullopt;
    const eng::DateTime t = save->TryGet<eng::DateTime>(kTimeKey);
    if (t.ticks == 0) return std::nullopt; // the minimum date: none yet
    return t;
}

// Measured with the interval held in this button, so intervalTime must be current before the call.
// With 5 minutes and a start 60 seconds ago it gives 300 - 60 = 240.
double TwoXCashButton::Remaining() const {
    return TwoXCashRemaining(lastBoostTime(), intervalTime, eng::DateTime::Now());
}

void TwoXCashButton::Initialize() {
    intervalTime = ConfigVars::Instance().TwoXCashInterval();
    SetUI();
}

void TwoXCashButton::SetUI() {
    if (Remaining() > 0) {
        // A booster still running, also one from before a restart, doubles the coins.
        isBoosterReady = false;
        // Marks the offer as used, so that when this booster ends the same run does not offer
        // another.
        isClaimedThisSession = true;
        Constants::cashMultiplier() = 2;
        SetShown(*this, "Ready", false);
        SetShown(*this, "Cooldown", true);
        UpdateUI();
        return;
    }
    isBoosterReady = !isClaimedThisSession;
    SetShown(*this, "Ready", isBoosterReady);
    SetShown(*this, "Cooldown", false);
}

void TwoXCashButton::UpdateUI() {
    const double remaining = Remaining();
    if (remaining <= 0) {
        // On the first pass after the end the multiplier still differs from 1, so the expiry is
        // reported once; later passes find 1 and stay silent.
        if (Constants::cashMultiplier() != 1) Report("2xMoneyTimeExpired");
        Constants::cashMultiplier() = 1;
        isBoosterReady = false;
        isClaimedThisSession = true;
        return;
    }
    if (auto* t = UiTemplates::Part<eng::ui::Text>(transform(), "Cooldown/Text"))
        t->SetText(TwoXCashCountdownText(remaining));
}

void TwoXCashButton::Claim() {
    if (isClicked || !isBoosterReady) return;
    isClicked = true;
    Report("2xMoneyButtonTapped");
    RequestRewardedVideo(this, RewardedAdType::Income, RewardedSourceType::x2_cash_button,
                         &TwoXCashButton::OnVideoStarted, &TwoXCashButton::OnVideoNotReady,
                         &TwoXCashButton::OnRewardedVideoSuccess, &TwoXCashButton::OnRewardedVideoSkipOrFail);
}

void TwoXCashButton::OnVideoStarted() {
    Report("rw_2xmoney_started");
}

void TwoXCashButton::OnRewardedVideoSuccess() {
    // The time is stored before SetUI, which reads it back through Remaining(): a fresh start
    // leaves the full interval, so SetUI takes the countdown branch and sets the multiplier.
    if (SaveSystem* save = Tovan::GetSystem<SaveSystem>())
        save->Set<eng::DateTime>(kTimeKey, eng::DateTime::Now());
    isClaimedThisSession = true;
    SetUI();
}

void TwoXCashButton::OnRewardedVideoSkipOrFail() {
    // Nothing stored and no countdown: the offer is spent for this run.
    isClaimedThisSession = true;
    isBoosterReady = false;
}

// ---- layer ----

TwoXCashButton* TwoXCashCanvas::button() {
    return gameObject()->GetComponentInChildren<TwoXCashButton>(true);
}

void TwoXCashCanvas::RegisterTypes() {
    if (UiTemplates::HasType("TwoXCashCanvas")) return;
    UiTemplates::RegisterType<TwoXCashCanvas>("TwoXCashCanvas");
    UiTemplates::RegisterType("TwoXCashButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
        return static_cast<eng::Component*>(go.AddComponent<TwoXCashButton>());
    });
}

// ---- controller ----

TwoXCashButton* TwoXCashController::twoXCashButton() {
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    TwoXCashCanvas* layer = windows ? windows->ForceGet<TwoXCashCanvas>() : nullptr;
    return layer ? layer->button() : nullptr;
}

bool TwoXCashController::buttonShown() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    TwoXCashCanvas* layer = windows ? windows->Get<TwoXCashCanvas>() : nullptr;
    // A layer on its way out counts as hidden, so ShowButton(true) can bring it back before it has
    // gone.
    return layer && layer->gameObject()->activeInHierarchy() &&
           (layer->IsVisible() || layer->IsAppearing()) && !layer->IsDisappearing();
}

void TwoXCashController::ShowButton(bool shown) {
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    TwoXCashCanvas* layer = windows ? windows->ForceGet<TwoXCashCanvas>() : nullptr;
    if (!layer || shown == buttonShown()) return;
    if (shown) {
        layer->gameObject()->SetActive(true);
        layer->Appear(0.0f, 0.0f);
    } else {
        layer->Disappear(0.0f, 0.0f, true);
    }
}

void TwoXCashController::Start() {
    handlers_ += EventManager::RegisterHandler(this, &TwoXCashController::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &TwoXCashController::OnGameWon);
}

void TwoXCashController::OnDestroy() {
    handlers_.Clear();
}

void TwoXCashController::OnLevelLoaded(const LevelLoadedEvent&) {
    // Counted before the feature check, so loads made while the feature is off still move the run
    // towards the level interval.
    ++levelsPlayed;
    ConfigVars& vars = ConfigVars::Instance();
    if (!vars.TwoXCashIsActive()) return;
    TwoXCashButton* button = twoXCashButton();
    if (!button) return;
    // Remaining() below depends on this interval, and Initialize() has not run yet on the first
    // load.
    button->intervalTime = vars.TwoXCashInterval();
    if (!TwoXCashShown(true, levelsPlayed, vars.TwoXCashLevelInterval(), button->isClaimedThisSession,
                       button->Remaining()))
        return;
    ShowButton(true);
    button->Initialize();
}

void TwoXCashController::OnGameWon(const GameWonEvent&) {
    TwoXCashButton* button = twoXCashButton();
    // A win takes away an untapped offer. A running countdown has isBoosterReady false and stays
    // up.
    if (button && button->isBoosterReady && buttonShown()) ShowButton(false);
}

// The booster ends on time, on screen or not.
void TwoXCashController::Update() {
    const bool running = Constants::cashMultiplier() != 1;
    const bool counting = buttonShown();
    // Either one is reason to go on: a multiplier to bring back to 1 while the button is hidden,
    // or a spent button still on screen that has to be hidden.
    if (!running && !counting) return;
    TwoXCashButton* button = twoXCashButton();
    if (!button) return;
    if (button->isBoosterReady) return; // the offer, waiting for its tap
    button->UpdateUI();
    if (button->Remaining() <= 0 && counting) ShowButton(false);
}

} // namespace game
