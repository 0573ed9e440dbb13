/*
 * Runs a level-end coin claim whose multiplier falls with time: a bar drains through three stages
 * while the video offer loses value. Appear resets the panel, stores the level's numbers and
 * starts one tween whose progress, from 0 to 3, drives multiplier, labels, stage and bar in
 * ApplyStageProgress. A tap on the rewarded button freezes the multiplier and asks for a video;
 * the plain button pays the level's coins once. Both claims end in CompleteAfterDelay, which calls
 * the owner's callback and then runs the route fixed by SetOnCompletedCallback. The pop-in
 * animation and the level's earn are also used by the roulette panel.
 */
#include "game/meta/reward_timed_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_base.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/star_system.h"
#include "game/publishing/ad_events.h"
#include "platform/core/format.h"
#include "platform/core/saturate.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

const bool kTypeRegistered = (UiTemplates::RegisterType<RewardTimedPanel>("RewardTimedPanel"), true);

// ClaimAmount has already rounded down, so dropping the decimals here cannot show more than is
// paid.
std::string Coins(double amount) {
    return eng::FormatFixed(amount, 0);
}

} // namespace

// Copies only the references to parts; the claim state, the running tween and the button listeners
// belong to each panel.
RewardTimedPanel::RewardTimedPanel(const RewardTimedPanel& o)
    : eng::Component(o), rewardedButton(o.rewardedButton), nonRewardedButton(o.nonRewardedButton), bgs(o.bgs),
      fillImage(o.fillImage), multiplierText(o.multiplierText), multCashAmountText(o.multCashAmountText),
      nonMultCashAmountText(o.nonMultCashAmountText) {}

// Each reference still names the source's part after copying and must be moved to the clone's own,
// or the clone would change the source's texts and images.
void RewardTimedPanel::OnCloned(const eng::CloneMap& map) {
    rewardedButton = map.Remap(rewardedButton);
    nonRewardedButton = map.Remap(nonRewardedButton);
    for (auto& bg : bgs)
        bg = map.Remap(bg);
    fillImage = map.Remap(fillImage);
    multiplierText = map.Remap(multiplierText);
    multCashAmountText = map.Remap(multCashAmountText);
    nonMultCashAmountText = map.Remap(nonMultCashAmountText);
}

// Rounds down to whole coins: progress 0.5, cash multiplier 1, earn 25 and multiplier 3 give 37.5,
// so 37 is paid. Zero, negative, NaN and infinite results all become 0.
double RewardTimedPanel::ClaimAmount(float multiplier, float progress, int cashMultiplier, int earn) {
    const float base = progress * float(cashMultiplier) * float(earn);
    const float amount = multiplier * base;
    return amount > 0 && std::isfinite(amount) ? std::floor(double(amount)) : 0.0;
}

// Gives 0 without the remote configuration, which makes the claims computed from it 0 as well.
int RewardTimedPanel::LevelEarn() {
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (!remote) return 0;
    // The bonus amount needs the level system; without one no bonus level runs.
    return Tovan::FindRegistered<LevelSystem>() ? remote->LevelBasedCurrencyEarn()
                                                : remote->LevelCurrencyEarn;
}

// May be null, as no group is added when one is missing; every caller has to test it.
eng::ui::CanvasGroup* RewardTimedPanel::canvasGroup() {
    return GetComponent<eng::ui::CanvasGroup>();
}

void RewardTimedPanel::Awake() {
    EnsureParts();
    // Held from Awake to OnDestroy rather than by enabling, so hiding the panel does not drop it.
    handlers_ += EventManager::RegisterHandler(this, &RewardTimedPanel::HandleLevelLoaded);
}

// Start can run after Appear has already begun a showing. The claim and motion tests keep it from
// blanking a panel in use; otherwise a visible panel is hidden until Appear.
void RewardTimedPanel::Start() {
    if (auto* g = canvasGroup(); g && g->alpha() != 0 && !claimed_ && !motion_.IsActive()) g->SetAlpha(0);
}

void RewardTimedPanel::OnDestroy() {
    handlers_.Clear();
}

// CompleteAfterDelay sets this flag when the route leads to the level offer, and
// SetOnCompletedCallback feeds it into the next decision. Clearing it here limits its effect to
// one level.
void RewardTimedPanel::HandleLevelLoaded(const OnLevelLoaded&) {
    isRewardedOfferInitialized_ = false;
}

// A single pass that fills only empty references; parts not found stay null and are skipped
// wherever they are used.
void RewardTimedPanel::EnsureParts() {
    if (partsFound_) return;
    partsFound_ = true;
    const eng::Transform* root = transform();
    if (!rewardedButton)
        rewardedButton.Reset(UiTemplates::Part<eng::ui::Button>(root, "RewardedClaimButton"));
    if (!nonRewardedButton) nonRewardedButton.Reset(UiTemplates::Part<eng::ui::Button>(root, "ClaimButton"));
    // ShowStage uses the position in this list as the stage number, so the paths must stay in
    // stage order.
    if (bgs.empty())
        for (const char* path : {"Bar/Stage1", "Bar/Stage2", "Bar/Stage3"})
            if (auto* img = UiTemplates::Part<eng::ui::Image>(root, path)) bgs.emplace_back(img);
    if (!fillImage) {
        fillImage.Reset(UiTemplates::Part<eng::ui::Image>(root, "Bar/Fill"));
        // Only a fill found by name is set up here. Filling from the left makes a falling fill
        // amount shorten the bar towards its left end; an image assigned beforehand keeps its own
        // settings.
        if (auto* fill = fillImage.get()) {
            fill->SetType(eng::ui::Image::Type::Filled);
            fill->SetFillMethod(eng::ui::Image::FillMethod::Horizontal);
            fill->SetFillOrigin(int(eng::ui::Image::OriginHorizontal::Left));
        }
    }
    if (!multiplierText) multiplierText.Reset(UiTemplates::Part<eng::ui::Text>(root, "MultiplierText"));
    if (!multCashAmountText)
        multCashAmountText.Reset(UiTemplates::Part<eng::ui::Text>(root, "RewardedClaimButton/AmountText"));
    if (!nonMultCashAmountText)
        nonMultCashAmountText.Reset(UiTemplates::Part<eng::ui::Text>(root, "ClaimButton/AmountText"));
}

void RewardTimedPanel::BindButtons() {
    // Bound once, so a tap runs its handler once however often the panel appears.
    if (buttonsBound_) return;
    buttonsBound_ = true;
    if (auto* b = rewardedButton.get()) b->onClick.AddListener(this, [this] { OnRewardedButtonClicked(); });
    if (auto* b = nonRewardedButton.get())
        b->onClick.AddListener(this, [this] { OnNonRewardedButtonClicked(); });
}

// Every showing starts from the editor state, so what one level's claim left behind (a
// hidden or locked rewarded button, a drained bar) never reaches the next level's.
void RewardTimedPanel::ResetForShowing() {
    claimed_ = false;
    // The old tween must end before the values below are reset, or its next update would overwrite
    // them.
    KillMotion();
    popRoutine_.Stop();
    if (auto* b = rewardedButton.get()) {
        b->gameObject()->SetActive(true);
        b->SetInteractable(true);
    }
    // Hidden again, because PopPlainButton shows it only after the wait.
    if (auto* b = nonRewardedButton.get()) {
        b->SetInteractable(true);
        b->gameObject()->SetActive(false);
    }
    // Must go back to 0 here: ApplyStageProgress only ever moves the stage forward.
    stage_ = 0;
    ShowStage(0);
    if (auto* f = fillImage.get()) f->SetFillAmount(1);
    if (auto* g = canvasGroup()) {
        g->SetInteractable(true);
        g->SetBlocksRaycasts(true);
    }
}

void RewardTimedPanel::Appear(float time) {
    EnsureParts();
    BindButtons();
    gameObject()->SetActive(true);
    ResetForShowing();
    if (auto* g = canvasGroup()) {
        // Ends a fade-out that may still be running and would deactivate the panel when it
        // completes.
        eng::tween::Kill(g);
        eng::tween::Fade(g, 1, time).SetEase(eng::Ease::Linear);
    }

    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    auto* stars = Tovan::FindRegistered<StarSystem>();
    // Stored before any label is written or the motion starts, so texts and payment of one showing
    // use the same numbers.
    progress_ = stars ? stars->CurrentProgressInLevel() : 0.0f;
    earn_ = LevelEarn();
    cashMultiplier_ = Constants::cashMultiplier();

    // This wait counts from Appear itself, not from the end of the fade; it is 2 seconds without a
    // remote configuration.
    const float delay = remote ? remote->NoThanksAppearDuration : 2.0f;
    popRoutine_ = eng::StartRoutine(this, PopPlainButton(delay));
    if (auto* t = nonMultCashAmountText.get())
        t->SetText("Get +" + Coins(ClaimAmount(1, progress_, cashMultiplier_, earn_)));
    StartMultiplierMotion();
    Report("claim5x_rw_offered", false);
}

// Fixes the route at this moment, including whether the level offer was already made. A later
// change of the inputs has no effect until this is called again.
void RewardTimedPanel::SetOnCompletedCallback(std::function<void(bool rewarded)> callback) {
    onCompletedCallback_ = std::move(callback);
    nextStep_ = DecideNextStep(NextStepDecider::TimedPanel,
                               LevelEndNextStep::ReadInputs(isRewardedOfferInitialized_));
}

// Without a canvas group there is nothing to fade, so the panel is deactivated at once.
void RewardTimedPanel::Dissappear(float time) {
    auto* g = canvasGroup();
    if (!g) {
        gameObject()->SetActive(false);
        return;
    }
    eng::tween::Kill(g);
    eng::Handle<RewardTimedPanel> self(this);
    eng::tween::Fade(g, 0, time).SetEase(eng::Ease::Linear).SetId(g).OnComplete([self] {
        if (auto* p = self.get()) p->gameObject()->SetActive(false);
    });
}

eng::Routine RewardTimedPanel::PopPlainButton(float delay) {
    co_await eng::WaitSeconds(delay);
    PopClaimButton(nonRewardedButton.get());
}

// The scale is set to zero before activation so the button never shows at full size first. It then
// overshoots to 1.2 in 0.3 s and settles at 1.0 in 0.15 s, 0.45 s in all. A null button is
// ignored.
void PopClaimButton(eng::ui::Button* b) {
    eng::ui::RectTransform* rt = b ? eng::ui::GetRect(b) : nullptr;
    if (!rt) return;
    eng::tween::Kill(rt);
    rt->SetLocalScale(eng::Vec3::Zero());
    b->gameObject()->SetActive(true);
    auto pop = eng::tween::NewSequence();
    pop.Append(eng::tween::Scale(rt, 1.2f, 0.3f));
    pop.Append(eng::tween::Scale(rt, 1.0f, 0.15f).SetEase(eng::Ease::OutElastic));
    pop.SetId(rt);
}

// Progress is linear, so each of the three stages takes the configured duration: with 4 seconds
// the whole run lasts 12. A negative duration counts as 0. The first call shows the starting
// values during the delay before the tween moves.
void RewardTimedPanel::StartMultiplierMotion() {
    ApplyStageProgress(0);
    const float d = ConfigVars::Instance().DynamicRewardedBarDuration();
    motion_ = eng::tween::To<float>([] { return 0.0f; }, [this](float s) { ApplyStageProgress(s); }, 3.0f,
                                    3.0f * std::max(0.0f, d), this)
                  .SetEase(eng::Ease::Linear)
                  .SetDelay(kMotionDelay)
                  .SetId("MultiplierAnimation");
}

// currentMultiplier_ keeps its last value, and that is what a completed video pays.
void RewardTimedPanel::KillMotion() {
    motion_.Kill();
    motion_ = {};
}

// Whole units of s choose the stage and the remainder drains the bar. At s = 1.25 the multiplier
// is 1.25 below its start, the stage is 1 and the fill is 0.75.
void RewardTimedPanel::ApplyStageProgress(float s) {
    s = std::clamp(s, 0.0f, 3.0f);
    currentMultiplier_ = kStartMultiplier - s;
    if (auto* t = multiplierText.get()) t->SetText(eng::FormatFixed(currentMultiplier_, 1) + "x");
    if (auto* t = multCashAmountText.get())
        t->SetText("+" + Coins(ClaimAmount(currentMultiplier_, progress_, cashMultiplier_, earn_)));
    // Capped at 2 because s = 3 is the end of the last stage, not a fourth one; the fill is then 1
    // - (3 - 2) = 0.
    const int stage = std::min(eng::SaturatingCast<int>(s), 2);
    // A loop, since one long frame can cross several stages: going from 0.9 to 2.1 shows stages 1
    // and 2 in turn and vibrates for each.
    while (stage_ < stage) {
        ShowStage(++stage_);
        if (auto* vibration = Tovan::FindRegistered<VibrationSystem>()) vibration->TriggerLight();
    }
    if (auto* f = fillImage.get()) f->SetFillAmount(1.0f - (s - float(stage)));
}

void RewardTimedPanel::ShowStage(int stage) {
    for (size_t i = 0; i < bgs.size(); ++i)
        if (auto* bg = bgs[i].get()) bg->gameObject()->SetActive(int(i) == stage);
}

// Sets claimed_ before paying, so a video completion arriving later pays nothing more.
void RewardTimedPanel::OnNonRewardedButtonClicked() {
    if (claimed_) return;
    claimed_ = true;
    KillMotion();
    SetBlocker(true);
    if (auto* b = nonRewardedButton.get()) b->SetInteractable(false);
    Pay(ClaimAmount(1, progress_, cashMultiplier_, earn_), nonRewardedButton.get());
    CompleteAfterDelay(false);
}

void RewardTimedPanel::OnRewardedButtonClicked() {
    if (claimed_) return;
    // Stopped at the tap, before the readiness question, so waiting for the answer or watching the
    // video does not lower the multiplier.
    KillMotion();
    Report("claim5x_rw_tapped", true);
    SetBlocker(true);
    if (auto* b = rewardedButton.get()) b->SetInteractable(false);
    eng::Handle<RewardTimedPanel> self(this);
    AskRewardedReady([self](bool ready) {
        if (auto* p = self.get()) p->OnRewardedReady(ready);
    });
}

void RewardTimedPanel::OnRewardedReady(bool ready) {
    // Only the blocker is lifted. The rewarded button stays locked, as the tap left it, until
    // ResetForShowing.
    if (!ready) {
        SetBlocker(false);
        return;
    }
    SetBlocker(true);
    Report("claim5x_rw_started", false);
    eng::Handle<RewardTimedPanel> self(this);
    auto completed = [self] {
        if (auto* p = self.get()) p->OnRewardedVideoCompleted();
    };
    auto failed = [self] {
        if (auto* p = self.get()) p->OnRewardedVideoFailed();
    };
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Income, RewardedSourceType::x5_dynamic_timed, completed, failed, failed, completed));
}

// May be reached through either of two callbacks handed to the video, so claimed_ is tested and
// set before anything is paid.
void RewardTimedPanel::OnRewardedVideoCompleted() {
    if (claimed_) return;
    claimed_ = true;
    if (auto* b = nonRewardedButton.get()) b->SetInteractable(false);
    Pay(ClaimAmount(currentMultiplier_, progress_, cashMultiplier_, earn_), rewardedButton.get());
    Report("rw_claim", true);
    CompleteAfterDelay(true);
}

// Removes the video offer for this showing; claimed_ is still false, so the plain button can be
// used.
void RewardTimedPanel::OnRewardedVideoFailed() {
    SetBlocker(false);
    if (auto* b = rewardedButton.get()) b->gameObject()->SetActive(false);
}

// Without a gold currency nothing is paid, yet the claim still completes and the level end goes
// on.
void RewardTimedPanel::Pay(double amount, eng::ui::Button* from) {
    if (CurrencyData* gold = CurrencySystem::GoldCurrency())
        gold->AddCurrency(amount, from ? eng::ui::GetRect(from) : nullptr, nullptr);
}

void RewardTimedPanel::CompleteAfterDelay(bool rewarded) {
    eng::Handle<RewardTimedPanel> self(this);
    eng::DelayCall(
        kCompletionDelay,
        [self, rewarded] {
            RewardTimedPanel* p = self.get();
            if (!p) return;
            // Copies: the callback may hide or rebuild what holds this panel.
            auto callback = p->onCompletedCallback_;
            const NextStep step = p->nextStep_;
            // Set before the callback, which may destroy the panel; from there on only the local
            // copies are used.
            if (step.route == NextStepRoute::ShowLevelOffer) p->isRewardedOfferInitialized_ = true;
            if (callback) callback(rewarded);
            LevelEndNextStep::Run(step);
        },
        this);
}

IWindow* RewardTimedPanel::ParentWindow() {
    return GetComponentInParent<BaseWindow>(true);
}

// Does nothing when the panel has no window above it. After a claim the blocker is left on, so the
// window stays covered during the completion delay.
void RewardTimedPanel::SetBlocker(bool on) {
    if (IWindow* w = ParentWindow()) w->SetActiveBlocker(on);
}

int RewardTimedPanel::HighestLevel() const {
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 0;
}

// Every event carries the highest level, 0 without a level system; the multiplier is added only on
// request.
void RewardTimedPanel::Report(const char* name, bool withMultiplier) const {
    eng::services::AnalyticsParams params;
    if (withMultiplier) params.Add("multiplier", currentMultiplier_);
    eng::services::AnalyticsService::GetInstance().Event(name, HighestLevel(), params);
}

} // namespace game
