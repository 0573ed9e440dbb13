/*
 * Runs a level-end coin claim in which the multiplier comes from the segment a swinging arrow is
 * over. Appear stores the level's numbers, resets the buttons and fades the panel in;
 * StartRoulette then swings the arrow, and each update goes through Evaluate to ApplySegment,
 * which keeps the current multiplier and its labels. A claim ends through the rewarded video, the
 * plain button or the next button, and claimed_ lets just one of them through per showing. They
 * all finish in CompleteAfter, which calls the owner's callback and then runs the route that
 * SetOnCompletedCallback chose, so that call has to come before a claim completes.
 */
#include "game/meta/reward_roluette_panel.h"

#include <cmath>
#include <string>

#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_base.h"
#include "game/levels/star_system.h"
#include "game/meta/reward_timed_panel.h"
#include "game/meta/roulette_events.h"
#include "game/publishing/ad_events.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// The float's plain text: 3 for 3.0, 112.5 for 112.5.
std::string Plain(double v) {
    return eng::FormatFixed(v, std::floor(v) == v ? 0 : 1);
}

// Registration is a side effect of initialising this constant; the comma expression only supplies
// its value.
const bool kTypeRegistered =
    (UiTemplates::RegisterType(
         "RewardRoluettePanel",
         UiTemplates::ComponentMaker([](eng::GameObject& go, const eng::Json& v, eng::GameObject&) {
             auto* panel = go.AddComponent<RewardRoluettePanel>();
             // The lower bound keeps a zero or negative template value from giving the endlessly
             // looping swing no duration.
             panel->loopTime = std::max(0.05f, UiTemplates::Number(v, "loopTime", panel->loopTime));
             // Entries that are not objects are skipped. List order matters: the swing runs from
             // the first entry's Min to the last entry's Max, and every showing starts on the
             // first entry.
             if (auto it = v.find("angleDatas"); it != v.end() && it->is_array())
                 for (const eng::Json& d : *it)
                     if (d.is_object())
                         panel->angleDatas.push_back({UiTemplates::Number(d, "Min", 0),
                                                      UiTemplates::Number(d, "Max", 0),
                                                      UiTemplates::Number(d, "Multiplier", 1)});
             return static_cast<eng::Component*>(panel);
         })),
     true);

} // namespace

// Connected only while enabled, as OnDisable drops the connection; the last amount received stays
// stored. The handle turns a call that arrives after the bridge is gone into a no-op.
void MoneyBridge::OnEnable() {
    eng::Handle<MoneyBridge> self(this);
    attached_ = OnEarnCurrencyAmount.Connect([self](int amount) {
        if (MoneyBridge* b = self.get()) b->SetEarnCurrencyAmount(amount);
    });
}

// The flags, the claim state and the tween are left at their defaults, so a copy looks up its
// missing parts and binds its own buttons.
RewardRoluettePanel::RewardRoluettePanel(const RewardRoluettePanel& o)
    : eng::Component(o), angleDatas(o.angleDatas), loopTime(o.loopTime), arrowPivot(o.arrowPivot),
      multiplierText(o.multiplierText), multiplierTextClaim(o.multiplierTextClaim),
      nonMultipliedText(o.nonMultipliedText), MultipliedRectTransform(o.MultipliedRectTransform),
      NonMultipliedRectTransform(o.NonMultipliedRectTransform), rewardedButton(o.rewardedButton),
      rewardedGauge(o.rewardedGauge), getButtonRect(o.getButtonRect), m_MoneyBridge(o.m_MoneyBridge) {}

// The copied handles still point at the source's parts. EnsureParts fills only empty handles, so
// without this step a copy would drive the source's labels and buttons.
void RewardRoluettePanel::OnCloned(const eng::CloneMap& map) {
    arrowPivot = map.Remap(arrowPivot);
    multiplierText = map.Remap(multiplierText);
    multiplierTextClaim = map.Remap(multiplierTextClaim);
    nonMultipliedText = map.Remap(nonMultipliedText);
    MultipliedRectTransform = map.Remap(MultipliedRectTransform);
    NonMultipliedRectTransform = map.Remap(NonMultipliedRectTransform);
    rewardedButton = map.Remap(rewardedButton);
    rewardedGauge = map.Remap(rewardedGauge);
    getButtonRect = map.Remap(getButtonRect);
    m_MoneyBridge = map.Remap(m_MoneyBridge);
}

void RewardRoluettePanel::Awake() {
    EnsureParts();
}

// Runs once, from Awake or the first Appear, whichever comes first. A part that is not found is
// not searched for again and its handle stays empty, which is why the other methods test each one.
void RewardRoluettePanel::EnsureParts() {
    if (partsFound_) return;
    partsFound_ = true;
    const eng::Transform* root = transform();
    if (!rewardedGauge)
        if (eng::Transform* t = root->Find("Gauge")) rewardedGauge.Reset(t->gameObject());
    if (!arrowPivot)
        if (eng::Transform* t = root->Find("Gauge/ArrowPivot")) arrowPivot.Reset(t);
    if (!multiplierText) multiplierText.Reset(UiTemplates::Part<eng::ui::Text>(root, "MultiplierText"));
    if (!rewardedButton)
        rewardedButton.Reset(UiTemplates::Part<eng::ui::Button>(root, "RouletteClaimButton"));
    if (!multiplierTextClaim)
        multiplierTextClaim.Reset(UiTemplates::Part<eng::ui::Text>(root, "RouletteClaimButton/Label"));
    if (!getButtonRect) getButtonRect.Reset(UiTemplates::Part<eng::ui::Button>(root, "RouletteGetButton"));
    if (!nonMultipliedText)
        nonMultipliedText.Reset(UiTemplates::Part<eng::ui::Text>(root, "RouletteGetButton/AmountText"));
    // The rectangles come from the buttons, so these lines must follow the button lookups above.
    if (!MultipliedRectTransform && rewardedButton)
        MultipliedRectTransform.Reset(eng::ui::GetRect(rewardedButton.get()));
    if (!NonMultipliedRectTransform && getButtonRect)
        NonMultipliedRectTransform.Reset(eng::ui::GetRect(getButtonRect.get()));
    if (!m_MoneyBridge) m_MoneyBridge.Reset(GetComponent<MoneyBridge>());
}

// The panel may appear many times, and a second listener on the claim button would ask for a
// second video, since a tap alone does not set claimed_.
void RewardRoluettePanel::BindButtons() {
    if (buttonsBound_) return;
    buttonsBound_ = true;
    if (auto* b = rewardedButton.get()) b->onClick.AddListener(this, [this] { _OnClaimButtonClicked(); });
    if (auto* b = getButtonRect.get()) b->onClick.AddListener(this, [this] { _OnGetButtonClicked(); });
}

// Adds a group when there is none, so the fades have a target; the same pointer is also the fades'
// tween id.
eng::ui::CanvasGroup* RewardRoluettePanel::canvasGroup() {
    auto* g = GetComponent<eng::ui::CanvasGroup>();
    return g ? g : gameObject()->AddComponent<eng::ui::CanvasGroup>();
}

// No bridge and a bridge holding 0 are different answers: the first gives no value, the second
// gives 0.
std::optional<int> RewardRoluettePanel::BridgeAmount() const {
    if (const MoneyBridge* b = m_MoneyBridge.get()) return b->GetCurrentEarnAmount();
    return std::nullopt;
}

// Progress, earn and cash multiplier are those stored by Appear, while the bridge is read on each
// call. Set its amount before Appear, or the plain label written there will not reflect it.
double RewardRoluettePanel::ClaimAmount(float multiplier) const {
    return RouletteClaimAmount(multiplier, progress_, cashMultiplier_, earn_, BridgeAmount());
}

void RewardRoluettePanel::Appear(float time, float delay) {
    EnsureParts();
    BindButtons();
    gameObject()->SetActive(true);
    claimed_ = false;
    // What the last showing left running is stopped first. A fade-out still under way would
    // otherwise deactivate the panel on completion, just after it was shown again.
    KillSwing();
    popRoutine_.Stop();
    eng::ui::CanvasGroup* group = canvasGroup();
    eng::tween::Kill(group);

    auto* stars = Tovan::FindRegistered<StarSystem>();
    progress_ = stars ? stars->CurrentProgressInLevel() : 0.0f;
    earn_ = RewardTimedPanel::LevelEarn();
    cashMultiplier_ = Constants::cashMultiplier();

    // Without segments there is nothing to swing over: only the plain claim is offered.
    const bool roulette = !angleDatas.empty();
    if (!roulette && !warnedEmpty_) {
        warnedEmpty_ = true;
        eng::Log::Warning("RewardRoluettePanel has no angle segments; only the plain claim is offered");
    }
    // Both are switched explicitly because a failed video hides them for the rest of its showing.
    if (eng::GameObject* gauge = rewardedGauge.get()) gauge->SetActive(roulette);
    if (auto* b = rewardedButton.get()) {
        b->gameObject()->SetActive(roulette);
        b->SetInteractable(true);
    }
    if (roulette) {
        // Setting the check value first keeps ApplySegment from vibrating on opening, and clearing
        // shown_ makes it write both labels.
        currentMultiplierCheck = angleDatas.front().Multiplier;
        shown_.reset();
        ApplySegment(0);
    }
    if (auto* t = nonMultipliedText.get()) t->SetText(kClaimPrefix + Plain(ClaimAmount(1)));
    // Usable but hidden: PopPlainButton brings it in later.
    if (auto* b = getButtonRect.get()) {
        b->SetInteractable(true);
        b->gameObject()->SetActive(false);
    }
    eng::Handle<RewardRoluettePanel> self(this);
    // The wait for the plain button starts only when this fade ends. With time 0.3, no delay and
    // no remote configuration it pops up after 0.3 + 2.0 = 2.3 seconds.
    eng::tween::Fade(group, 1, time)
        .SetDelay(delay)
        .SetId(group)
        .OnComplete(
            [self] {
                if (RewardRoluettePanel* p = self.get(); p && p->gameObject()->activeInHierarchy())
                    p->popRoutine_ = eng::StartRoutine(p, p->PopPlainButton());
            },
            this);
    EventManager::Send(Claim5xRwOfferedEvent::Create());
}

// The route is decided here, not at the claim, so later changes to its inputs do not alter it.
// Callback and route stay in place until the next call.
void RewardRoluettePanel::SetOnCompletedCallback(std::function<void(bool rewarded)> callback) {
    onCompletedCallback = std::move(callback);
    nextStep_ = DecideNextStep(NextStepDecider::Roulette, LevelEndNextStep::ReadInputs());
}

eng::Routine RewardRoluettePanel::PopPlainButton() {
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    co_await eng::WaitSeconds(remote ? remote->NoThanksAppearDuration : 2.0f);
    PopClaimButton(getButtonRect.get());
}

eng::Routine RewardRoluettePanel::StartRoulette(float delay) {
    auto wait = eng::WaitSeconds(delay);
    co_await std::move(wait);
    eng::Transform* arrow = arrowPivot.get();
    // Checked after the wait, because a claim may have been made meanwhile and the arrow must then
    // stay still.
    if (!arrow || angleDatas.empty() || claimed_) co_return;
    KillSwing();
    arrow->SetLocalEulerAngles({0, 0, angleDatas.front().Min});
    eng::Handle<RewardRoluettePanel> self(this);
    eng::Handle<eng::Transform> held(arrow);
    swing_ = eng::tween::LocalRotate(arrow, {0, 0, angleDatas.back().Max}, loopTime)
                 .SetEase(eng::Ease::Linear)
                 .SetLoops(-1, eng::LoopType::Yoyo)
                 .OnUpdate(
                     [self, held] {
                         // The panel and the arrow are separate objects, so each handle is tested
                         // on its own.
                         RewardRoluettePanel* p = self.get();
                         eng::Transform* t = held.get();
                         if (p && t) p->Evaluate(t->localEulerAngles().z);
                     },
                     this);
}

// An angle that lies in no segment changes nothing: the last multiplier stays in force.
void RewardRoluettePanel::Evaluate(float z) {
    if (std::optional<size_t> i = RouletteSegment(angleDatas, z)) ApplySegment(*i);
}

// Labels and vibration have separate triggers. The labels are rewritten when the multiplier or the
// coins differ from what is shown; the vibration needs a new multiplier, so neighbouring segments
// with equal multipliers pass silently.
void RewardRoluettePanel::ApplySegment(size_t index) {
    if (index >= angleDatas.size()) return;
    currentMultiplier = angleDatas[index].Multiplier;
    const std::pair<float, double> shown{currentMultiplier, ClaimAmount(currentMultiplier)};
    if (shown_ != shown) {
        shown_ = shown;
        if (auto* t = multiplierTextClaim.get())
            t->SetText(eng::Format(kClaimTimesText, Plain(currentMultiplier)));
        if (auto* t = multiplierText.get()) t->SetText(" +" + Plain(shown.second));
    }
    if (currentMultiplier != currentMultiplierCheck) {
        if (auto* vibration = Tovan::FindRegistered<VibrationSystem>()) vibration->TriggerLight();
        currentMultiplierCheck = currentMultiplier;
    }
}

// Also called when no swing was ever started, as on the first Appear. currentMultiplier is left
// alone, so a stopped arrow keeps its value for the payment.
void RewardRoluettePanel::KillSwing() {
    swing_.Kill();
    swing_ = {};
}

// The group serves as the tween id so that a later Appear can end this fade before it deactivates
// the panel.
void RewardRoluettePanel::Dissappear(float time) {
    KillSwing();
    eng::ui::CanvasGroup* g = canvasGroup();
    eng::tween::Kill(g);
    eng::Handle<RewardRoluettePanel> self(this);
    eng::tween::Fade(g, 0, time).SetId(g).OnComplete([self] {
        if (auto* p = self.get()) p->gameObject()->SetActive(false);
    });
}

// claimed_ is not set here: until a video completes, the plain claim must remain possible. The
// blocker goes up before the readiness question because the answer arrives through a callback.
void RewardRoluettePanel::_OnClaimButtonClicked() {
    if (claimed_) return;
    eng::Log::Warning("on claim");
    SetBlocker(true);
    eng::Handle<RewardRoluettePanel> self(this);
    AskRewardedReady([self](bool ready) {
        if (auto* p = self.get()) p->OnRewardedReady(ready);
    });
    EventManager::Send(Claim5xRwTappedEvent::Create());
}

void RewardRoluettePanel::OnRewardedReady(bool ready) {
    eng::Log::Info(std::string("rewarded video ready ") + (ready ? "True" : "False"));
    // The swing is not stopped on this path, so the player can go on and tap again.
    if (!ready) {
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_claim5x")));
        SetBlocker(false);
        return;
    }
    // The multiplier under the arrow is final.
    KillSwing();
    SetBlocker(true);
    EventManager::Send(Claim5xRwStartedEvent::Create());
    eng::Handle<RewardRoluettePanel> self(this);
    auto completed = [self] {
        if (auto* p = self.get()) p->OnVideoCompleted();
    };
    auto failed = [self] {
        if (auto* p = self.get()) p->OnVideoFailed();
    };
    // Two of the four callbacks lead to OnVideoCompleted and two to OnVideoFailed; claimed_ makes
    // a repeated completion pay nothing.
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Income, RewardedSourceType::x5_dynamic,
                                                     completed, failed, failed, completed));
}

void RewardRoluettePanel::OnVideoCompleted() {
    if (claimed_) return;
    claimed_ = true;
    eng::Log::Info("success");
    const int base = RouletteReportedEarn(progress_, earn_);
    // The event takes a whole multiplier, so 2.5 is reported as 2, while the payment below uses
    // the full value.
    EventManager::Send(GetFullCurrencyRewardedVideoSuccessEvent::Create(int(currentMultiplier), base));
    ShowCurrency(currentMultiplier, MultipliedRectTransform.get());
    CompleteAfter(kCompletionDelay, true);
    EventManager::Send(Claim5xRwCompletedEvent::Create(base));
}

// Withdraws the video offer for this showing and leaves the plain claim as the way on; Appear
// restores both parts.
void RewardRoluettePanel::OnVideoFailed() {
    eng::Log::Info("fail");
    SetBlocker(false);
    if (eng::GameObject* gauge = rewardedGauge.get()) gauge->SetActive(false);
    if (auto* b = rewardedButton.get()) b->gameObject()->SetActive(false);
}

// Takes the amount from the same function as the labels, so payment and text follow one formula.
// Without a gold currency nothing is paid or reported.
void RewardRoluettePanel::ShowCurrency(float multiplier, eng::ui::RectTransform* from) {
    const double amount = ClaimAmount(multiplier);
    CurrencyData* gold = CurrencySystem::GoldCurrency();
    if (!gold) return;
    const double balance = gold->AddCurrency(amount, from, nullptr);
    // With the default rounding mode nearbyint takes halves to the even number, so 112.5 is
    // reported as 112.
    EventManager::Send(MoneyEvent::Create(std::string("Claim5x"), std::nearbyint(amount), balance));
}

void RewardRoluettePanel::_OnGetButtonClicked() {
    if (claimed_) return;
    claimed_ = true;
    KillSwing();
    SetBlocker(true);
    ShowCurrency(1, NonMultipliedRectTransform.get());
    // Scheduled before the interstitial is requested, and it does not wait for the ad's result.
    CompleteAfter(kCompletionDelay, false);
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    if (!IAPSystem::IsNoAds() && remote && remote->IsNoThanksInterActive &&
        remote->IsNoThanksInterActive->triggerAd)
        EventManager::Send(ShowInterstitialAdEvent::Create(InterstitialAdType::Level,
                                                           InterstitialType::Level_end_no_thanks_inter,
                                                           std::string("no_thanks_inter")));
    EventManager::Send(Claim5xRwRejectedEvent::Create());
}

// Goes on without paying anything; the callback gets false, as for the plain claim.
void RewardRoluettePanel::_OnNextButtonClicked() {
    if (claimed_) return;
    claimed_ = true;
    KillSwing();
    SetBlocker(true);
    CompleteAfter(0, false);
}

// Callback and route are read when the delay ends, not when it is scheduled. The callback runs
// before the route, and the panel must not be touched after it.
void RewardRoluettePanel::CompleteAfter(float seconds, bool rewarded) {
    eng::Handle<RewardRoluettePanel> self(this);
    eng::DelayCall(
        seconds,
        [self, rewarded] {
            RewardRoluettePanel* p = self.get();
            if (!p) return;
            // Copies: the callback may hide or rebuild what holds this panel.
            auto callback = p->onCompletedCallback;
            const NextStep step = p->nextStep_;
            if (callback) callback(rewarded);
            LevelEndNextStep::Run(step);
        },
        this);
}

// Does nothing outside a window. This panel lifts the blocker only when the video is not ready or
// fails; after a claim it stays up through the completion delay.
void RewardRoluettePanel::SetBlocker(bool on) {
    if (IWindow* w = GetComponentInParent<BaseWindow>(true)) w->SetActiveBlocker(on);
}

} // namespace game
