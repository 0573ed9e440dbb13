/*
 * Runs the capsule machine's timed clips and keeps its token panel and badge up to date. The
 * machine's routine turns the crank, counts the turns and then emits OnGiveReward;
 * GashaponController answers that hook, lets the capsule fall and starts the ball's clip, which
 * ends by showing the reward panel. The clips and the token panel reach the controller through
 * CapsuleHooks, so they hold no pointer to it. The token count lives in the preferences and is
 * read from there again at each refresh, so a change must be stored before a refresh is asked for.
 */
#include "game/meta/gashapon_animation.h"

#include "game/config/config_vars.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_events.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/gashapon_rules.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

// Does nothing when no VibrationSystem is registered, so the clips also run without one.
void Haptic(HapticPreset preset) {
    if (VibrationSystem* v = Tovan::FindRegistered<VibrationSystem>()) v->TriggerHapticIfEnabled(preset);
}

float Now() {
    return float(eng::Time().time);
}

} // namespace

// ---- machine ----

GashaponAnimationController::GashaponAnimationController(const GashaponAnimationController& o)
    : eng::Component(o), m_GashaponWorkLoopCount(o.m_GashaponWorkLoopCount), m_WindParticle(o.m_WindParticle),
      m_Crank(o.m_Crank), m_Body(o.m_Body), m_AudioSource(o.m_AudioSource), m_AudiosArray(o.m_AudiosArray) {}

// The copy constructor takes the handles as they are, so they still name the source's objects
// until they go through the clone map. The sound clips are shared assets and need no remapping.
void GashaponAnimationController::OnCloned(const eng::CloneMap& map) {
    m_WindParticle = map.Remap(m_WindParticle);
    m_Crank = map.Remap(m_Crank);
    m_Body = map.Remap(m_Body);
    m_AudioSource = map.Remap(m_AudioSource);
}

// "gasha_work" restarts the clip from its first turn, while "gasha_stop" merely raises a flag that
// WorkClip reads after the current turn. An unknown trigger does nothing.
void GashaponAnimationController::PlayAnimation(const std::string& trigger) {
    if (trigger == "gasha_work") {
        stop_ = false;
        _loopCounter = 0;
        // The old routine is stopped before the new one starts; two running at once would share
        // _loopCounter and could give two rewards.
        clip_.Stop();
        clip_ = eng::StartRoutine(this, WorkClip());
    } else if (trigger == "gasha_stop") {
        stop_ = true;
    } else if (trigger == "gasha_try_work") {
        TryWorkGasha();
        if (eng::Transform* body = m_Body.get()) {
            // Completing the last shake first brings the body to that shake's end, so quick taps
            // do not build a new shake on a tilted pose.
            shake_.Complete();
            shake_ = eng::tween::ShakeRotation(body, 0.4f, eng::Vec3(0, 0, 6), 12);
        }
    }
}

// With the default 3 turns of 0.35 s and the 0.2 s pause, the reward comes about 1.25 s after the
// start. The flag is tested between turns, so a turn that has begun is waited out.
eng::Routine GashaponAnimationController::WorkClip() {
    ShowWindParticle();
    while (!stop_) {
        if (eng::Transform* crank = m_Crank.get()) {
            // The next half turn starts from the angle the crank has now, so the previous tween
            // must be gone before that angle is read.
            crankTurn_.Kill();
            crankTurn_ = eng::tween::LocalRotate(crank, crank->localEulerAngles() + eng::Vec3(0, 0, 180),
                                                 kTurnSeconds);
        }
        co_await eng::WaitSeconds(kTurnSeconds);
        // The count goes up after the wait, so the last turn is seen in full before the stop flag
        // can end the loop.
        TurnLoop();
    }
    HideWindParticle();
    co_await eng::WaitSeconds(0.2f);
    GiveReward();
}

void GashaponAnimationController::TryWorkGasha() {
    CapsuleHooks().OnAudioPlay.Emit(1);
}

void GashaponAnimationController::TurnLoop() {
    // With a loop count of 3 the calls bring the counter to 1, 2 and 3, and the third raises the
    // stop flag. A count of 0 or less still gives one turn, because the test comes after the
    // increment.
    if (++_loopCounter >= m_GashaponWorkLoopCount) PlayAnimation("gasha_stop");
}

void GashaponAnimationController::ShowWindParticle() {
    if (auto* p = m_WindParticle.get()) p->Play();
    _isHapticEnabled = true;
    // Setting the time one full interval back makes the first haptic due at once instead of one
    // interval after the wind starts.
    _hapticTime = Now() - ConfigVars::Instance().gashaponHapticInterval();
}

void GashaponAnimationController::HideWindParticle() {
    if (auto* p = m_WindParticle.get()) p->Stop();
    _isHapticEnabled = false;
}

void GashaponAnimationController::GiveReward() {
    CapsuleHooks().OnGiveReward.Emit();
    // WorkClip has left its loop by now; the counter is cleared so that the next run counts from
    // 0.
    _loopCounter = 0;
}

// The haptic runs on frame updates rather than in the clip, so its interval does not depend on the
// length of a crank turn.
void GashaponAnimationController::Update() {
    if (!_isHapticEnabled) return;
    const float now = Now();
    if (!WindHapticDue(now, _hapticTime, ConfigVars::Instance().gashaponHapticInterval())) return;
    _hapticTime = now;
    Haptic(HapticPreset::SoftImpact);
}

void GashaponAnimationController::PlaySound(int index) {
    eng::AudioSource* source = m_AudioSource.get();
    // A sound asked for while another plays is dropped, not queued. The negative test must come
    // before the cast to size_t, which would turn -1 into a huge number.
    if (!source || source->isPlaying() || index < 0 || size_t(index) >= m_AudiosArray.size()) return;
    source->SetClip(m_AudiosArray[size_t(index)]);
    source->Play();
}

// ---- capsule ball ----

GashaballAnimationController::GashaballAnimationController(const GashaballAnimationController& o)
    : eng::Component(o), m_FinalPanel(o.m_FinalPanel), m_DummyCapsule(o.m_DummyCapsule),
      m_DummyCapsuleTargetPos(o.m_DummyCapsuleTargetPos), m_DummyCapsuleJumpTime(o.m_DummyCapsuleJumpTime),
      m_RewardSparkleParticle(o.m_RewardSparkleParticle), m_RewardReferencePoint(o.m_RewardReferencePoint),
      m_RewardMovePoint(o.m_RewardMovePoint), m_RewardMoveDuration(o.m_RewardMoveDuration) {}

void GashaballAnimationController::OnCloned(const eng::CloneMap& map) {
    m_FinalPanel = map.Remap(m_FinalPanel);
    m_DummyCapsule = map.Remap(m_DummyCapsule);
    m_RewardSparkleParticle = map.Remap(m_RewardSparkleParticle);
    m_RewardReferencePoint = map.Remap(m_RewardReferencePoint);
}

// Keeps the reward point's resting place, to which "ball_sleep" returns it. It must run before the
// first move, or the moved place would be kept instead.
void GashaballAnimationController::Start() {
    if (eng::Transform* p = m_RewardReferencePoint.get()) _firstRewardReferencePos = p->localPosition();
}

void GashaballAnimationController::PlayAnimation(const std::string& trigger) {
    // Stopping the routine first means that "ball_sleep" during a jump also cancels the steps
    // still to come, so the panel does not open afterwards.
    clip_.Stop();
    if (trigger == "ball_jump") clip_ = eng::StartRoutine(this, JumpClip());
    if (trigger == "ball_sleep") HideRewardParticle();
}

// The waits equal the tween lengths, so each step begins as the previous motion ends. With the
// defaults of 0.5 s and 0.4 s, the sparkle and the panel come after 0.9 s.
eng::Routine GashaballAnimationController::JumpClip() {
    ReadyForJump();
    co_await eng::WaitSeconds(m_DummyCapsuleJumpTime);
    MoveRewardToPoint();
    co_await eng::WaitSeconds(m_RewardMoveDuration);
    ShowRewardParticle();
    ReadyForShow();
}

void GashaballAnimationController::ReadyForJump() {
    // GashaponController::ResetMachine emits the matching 0 after the claim.
    TrophyHooks().OnFaderSetVisible.Emit(1, 0);
    if (eng::Transform* capsule = m_DummyCapsule.get()) {
        jump_.Kill();
        jump_ = eng::tween::LocalMove(capsule, m_DummyCapsuleTargetPos, m_DummyCapsuleJumpTime)
                    .SetEase(eng::Ease::OutBack);
    }
}

void GashaballAnimationController::ReadyForShow() {
    if (eng::GameObject* panel = m_FinalPanel.get()) panel->SetActive(true);
}

void GashaballAnimationController::MoveRewardToPoint() {
    eng::Transform* point = m_RewardReferencePoint.get();
    if (!point) return;
    move_.Kill();
    move_ = eng::tween::LocalMove(point, m_RewardMovePoint, m_RewardMoveDuration).SetEase(eng::Ease::OutBack);
}

void GashaballAnimationController::ShowRewardParticle() {
    Haptic(HapticPreset::MediumImpact);
    SetVisibleRewardParticle(true);
}

void GashaballAnimationController::SetVisibleRewardParticle(bool visible) {
    if (auto* p = m_RewardSparkleParticle.get()) visible ? p->Play() : p->Stop();
}

// The tweens are killed before the position is set; a live move would pull the point away again on
// its next step.
void GashaballAnimationController::HideRewardParticle() {
    SetVisibleRewardParticle(false);
    jump_.Kill();
    move_.Kill();
    if (eng::Transform* p = m_RewardReferencePoint.get()) p->SetLocalPosition(_firstRewardReferencePos);
}

// ---- token panel ----

GashaponCurrencyController::GashaponCurrencyController(const GashaponCurrencyController& o)
    : GashaTokenCounter(o), m_GashaponConfiguration(o.m_GashaponConfiguration),
      m_GashaTokenCanvasGroup(o.m_GashaTokenCanvasGroup),
      m_GashaTokenCurrencyImageRectTransform(o.m_GashaTokenCurrencyImageRectTransform),
      m_GashaTokenAmountText(o.m_GashaTokenAmountText) {}

void GashaponCurrencyController::OnCloned(const eng::CloneMap& map) {
    m_GashaTokenCanvasGroup = map.Remap(m_GashaTokenCanvasGroup);
    m_GashaTokenCurrencyImageRectTransform = map.Remap(m_GashaTokenCurrencyImageRectTransform);
    m_GashaTokenAmountText = map.Remap(m_GashaTokenAmountText);
}

// The callbacks hold a handle instead of a bare pointer, so a call that arrives after the panel is
// destroyed does nothing.
void GashaponCurrencyController::OnEnable() {
    eng::Handle<GashaponCurrencyController> self(this);
    visible_ = CapsuleHooks().OnSetVisibleGashaTokenPanel.Connect([self](bool v) {
        if (self) self->OnSetVisibleGashaTokenPanel(v);
    });
    check_ = CapsuleHooks().OnCheckGashaTokenAmount.Connect([self] {
        if (self) self->OnCheckGashaTokenAmount();
    });
    handlers_ += EventManager::RegisterHandler<LevelUnloadedEvent>(this, [self](const LevelUnloadedEvent&) {
        if (self) self->OnSetVisibleGashaTokenPanel(false);
    });
}

void GashaponCurrencyController::OnDisable() {
    handlers_.Clear();
    visible_.Disconnect();
    check_.Disconnect();
}

void GashaponCurrencyController::OnSetVisibleGashaTokenPanel(bool visible) {
    // The amount is refreshed before the alpha changes, so the panel does not appear with an old
    // number. Hiding works through alpha alone and leaves this component enabled and connected.
    OnCheckGashaTokenAmount();
    if (auto* g = m_GashaTokenCanvasGroup.get()) g->SetAlpha(visible ? 1.0f : 0.0f);
}

void GashaponCurrencyController::OnCheckGashaTokenAmount() {
    const GashaponConfiguration& c = m_GashaponConfiguration;
    if (auto* t = m_GashaTokenAmountText.get())
        t->SetText(std::to_string(eng::Preferences::Instance().GetInt(c.tokenPreferenceKey, c.tokenDefault)));
}

void GashaponCurrencyController::PlayMachineSound(int index) {
    // The index goes through the hook to GashaponController, which passes it to the machine's
    // PlaySound, where the range is checked.
    CapsuleHooks().OnAudioPlay.Emit(index);
}

// ---- open button badge ----

GashaponOpenButtonController::GashaponOpenButtonController(const GashaponOpenButtonController& o)
    : eng::Component(o), m_GashaponConfigurationData(o.m_GashaponConfigurationData),
      m_WarningSpriteObject(o.m_WarningSpriteObject), m_GashaponOpenButton(o.m_GashaponOpenButton) {}

void GashaponOpenButtonController::OnCloned(const eng::CloneMap& map) {
    m_WarningSpriteObject = map.Remap(m_WarningSpriteObject);
    m_GashaponOpenButton = map.Remap(m_GashaponOpenButton);
}

// The badge is worked out from the stored spin count, tokens and warning state when the button is
// enabled; tokens earned while it stays enabled do not change it.
void GashaponOpenButtonController::OnEnable() {
    eng::Preferences& prefs = eng::Preferences::Instance();
    const GashaponConfiguration& c = m_GashaponConfigurationData;
    const int cost = SpinCost(prefs.GetInt(GashaponController::kSpinCounterKey, 0),
                              ConfigVars::Instance().defaultGashaTokenCostAmount());
    _haveWarning = GashaponBadgeVisible(prefs.GetInt(c.tokenPreferenceKey, c.tokenDefault), cost,
                                        prefs.GetInt(GashaponController::kWarningStateKey, 1));
    if (eng::GameObject* badge = m_WarningSpriteObject.get()) badge->SetActive(_haveWarning);
    if (eng::ui::Button* b = m_GashaponOpenButton.get())
        tap_ = b->onClick.AddListener(this, [this] { OnTapped(); });
}

void GashaponOpenButtonController::OnDisable() {
    if (eng::ui::Button* b = m_GashaponOpenButton.get()) b->onClick.RemoveListener(tap_);
}

void GashaponOpenButtonController::OnTapped() {
    // Without a badge there is nothing to clear, so the tap writes no preference. The stored 0
    // lasts until a token spin leaves less than the default cost.
    if (!_haveWarning) return;
    _haveWarning = false;
    eng::Preferences::Instance().SetInt(GashaponController::kWarningStateKey, 0);
    if (eng::GameObject* badge = m_WarningSpriteObject.get()) badge->SetActive(false);
}

} // namespace game
