/*
 * Runs the views for frozen, rewarded and timed baskets. For a frozen basket, the first input
 * starts the countdown; each physics step lowers the frost blend, and at zero an expiry event
 * makes FrozenBasketController swap the body back to its plain material and offer one paid button.
 * Coins or a video then lead to the same FreezeIt. For a rewarded basket, a click becomes a
 * readiness question, a video and an unlock routine that ends in the caller's callback. Video
 * callbacks hold handles rather than raw pointers, because the view may be gone when the answer
 * arrives.
 */
#include "game/boxes/basket_kinds.h"

#include <cmath>

#include "game/boxes/basket_controller.h"
#include "game/boxes/paid_hint.h"
#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/publishing/ad_events.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"

namespace game {

namespace {

void SetShown(const eng::Handle<eng::GameObject>& go, bool shown) {
    if (eng::GameObject* g = go.get()) g->SetActive(shown);
}
bool IsShown(const eng::Handle<eng::GameObject>& go) {
    const eng::GameObject* g = go.get();
    return g && g->activeSelf();
}
eng::MeshRenderer* Body(const BasketController* basket) {
    return basket ? static_cast<eng::MeshRenderer*>(basket->MeshRenderer()) : nullptr;
}
// Blend runs from 1 (full frost) to 0 (thawed). It writes to whatever material the body wears now,
// so a material swap has to come before this call.
void SetBlend(const BasketController* basket, float blend) {
    eng::MeshRenderer* body = Body(basket);
    eng::MaterialPtr m = body ? body->material() : nullptr;
    if (!m) return;
    m->SetFloat(Constants::FREEZE_BLEND_ID, blend);
    // Both colours are needed for the fade; a material lacking either keeps its main colour and
    // only gets the blend value.
    if (m->HasColor(FrozenBasketController::kFrostColor) && m->HasColor(FrozenBasketController::kThawColor))
        m->SetColor(eng::Color::Lerp(m->GetColor(FrozenBasketController::kThawColor),
                                     m->GetColor(FrozenBasketController::kFrostColor), blend));
}
} // namespace

std::string FrozenTimerText(float seconds) {
    // Fractions are cut off, not rounded, and negative, NaN or infinite input counts as zero,
    // which keeps the int conversion in range for such values. For example 125.4 gives 125, then 2
    // minutes and 5 seconds, shown as "2:05".
    const int whole = seconds > 0 && std::isfinite(seconds) ? int(seconds) : 0;
    const int s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

float FrozenItemDuration() {
    const float d = ConfigVars::Instance().FrozenItemDuration();
    // Zero is refused along with negatives and non-finite values, since Step divides by this
    // length.
    if (d > 0 && std::isfinite(d)) return d;
    eng::Log::WarningF("Remote value \"{0}\" must be a positive number of seconds, not {1}; using {2}",
                       rk::FrozenItemDuration.key, d, rk::FrozenItemDuration.def);
    return rk::FrozenItemDuration.def;
}

double FreezeItCost() {
    const double c = ConfigVars::Instance().FreezeItCost();
    // Unlike the duration, zero is accepted here: a freeze may cost nothing.
    if (c >= 0 && std::isfinite(c)) return c;
    eng::Log::WarningF("Remote value \"{0}\" must not be negative, not {1}; using {2}", rk::FreezeItCost.key,
                       c, rk::FreezeItCost.def);
    return rk::FreezeItCost.def;
}

// ---------------------------------------------------------------- countdown

void FrozenBasketTimer::Awake() {
    // The parent lookup is only a fallback for an unset handle. It works only while the timer
    // still hangs under its basket, and InitializeOnSpawn later detaches it.
    if (!basketController) basketController = GetComponentInParent<BasketController>();
}

// Each enabling refills the countdown and leaves it stopped with its display hidden; it runs only
// after FirstInputEvent or an outside SetIsActive(true). OnDisable drops the handlers, so enabling
// again does not register them twice.
void FrozenBasketTimer::OnEnable() {
    SetIsActive(false);
    maxDuration = currentDuration = FrozenItemDuration();
    handlers_ += EventManager::RegisterHandler<FirstInputEvent>(
        this, [this](const FirstInputEvent&) { SetIsActive(true); });
    handlers_ += EventManager::RegisterHandler<GameEndEvent>(
        this, [this](const GameEndEvent&) { SetIsActive(false); });
    handlers_ += EventManager::RegisterHandler(this, &FrozenBasketTimer::OnItemCount);
}

void FrozenBasketTimer::SetIsActive(bool active) {
    isActive = active;
    SetShown(Timer, active);
}

void FrozenBasketTimer::FixedUpdate() {
    Step(eng::Time().fixedDeltaTime);
}

// The stopped check comes first, so after expiry or success later steps change neither the blend
// nor the text. With maxDuration 60 and 15 seconds left, the blend is 0.25 and the text reads
// "0:15".
void FrozenBasketTimer::Step(float seconds) {
    if (!isActive) return;
    currentDuration -= seconds;
    if (currentDuration <= 0) {
        // Clamping keeps the last blend and text at exactly zero when a step overshoots. The timer
        // is stopped before the event goes out, so one countdown announces its expiry once.
        currentDuration = 0;
        SetIsActive(false);
        EventManager::Send(OnFrozenItemExpired::Create(basketController.get()));
    }
    SetBlend(basketController.get(), maxDuration > 0 ? currentDuration / maxDuration : 0);
    if (eng::TextMesh* text = timerText.get()) {
        text->SetText(FrozenTimerText(currentDuration));
        text->transform()->SetRotation(eng::Quat::Identity()); // stays upright however the basket tilts
    }
}

void FrozenBasketTimer::OnItemCount(const BasketItemCountEvent& e) {
    const BasketController* basket = basketController.get();
    // The event reaches every timer, so the object ID picks out this basket's own count. Emptying
    // the basket before the countdown starts or after it has expired is not a success.
    if (!isActive || !basket || e.objectID != basket->GetObjectID() || e.itemCount != 0) return;
    EventManager::Send(FrozenItemsSuccededEvent::Create());
    SetIsActive(false);
}

// ---------------------------------------------------------------- frost and refreeze

FrozenBasketController::FrozenBasketController(const FrozenBasketController& o)
    : eng::Component(o), FrozenUI(o.FrozenUI), RewardedFreezeIt(o.RewardedFreezeIt),
      CurrencyFreezeIt(o.CurrencyFreezeIt), FreezeVfx(o.FreezeVfx), CostText(o.CostText),
      FrozenBasketTimer(o.FrozenBasketTimer), FreezeMaterial(o.FreezeMaterial),
      defaultMaterial(o.defaultMaterial) {}

// The copy keeps its materials as they are but must point at its own child objects, so the handles
// are remapped. The copy constructor leaves out the basket, the handlers and initialized_; a
// copied true there would stop the clone from registering its own handlers.
void FrozenBasketController::OnCloned(const eng::CloneMap& map) {
    FrozenUI = map.Remap(FrozenUI);
    RewardedFreezeIt = map.Remap(RewardedFreezeIt);
    CurrencyFreezeIt = map.Remap(CurrencyFreezeIt);
    FreezeVfx = map.Remap(FreezeVfx);
    CostText = map.Remap(CostText);
    FrozenBasketTimer = map.Remap(FrozenBasketTimer);
}

// A null material leaves the body as it is. When freezing, the blend is set back to 1 after the
// swap, because the countdown may have left the frost faded.
void FrozenBasketController::SetBody(const eng::MaterialPtr& material, bool frozen) {
    eng::MeshRenderer* body = Body(basketController.get());
    if (!body || !material) return;
    body->SetSharedMaterial(material);
    if (frozen) SetBlend(basketController.get(), 1);
}

// Dresses the basket for its type, and may be called again on the same view: looks are refreshed
// each time, but handlers are registered only once until DeInitializeOnDespawn. Types other than
// Frozen return early and register nothing.
void FrozenBasketController::InitializeOnSpawn(BasketController* basket, ::game::BasketType type) {
    basketController = basket;
    basketType = type;
    // The plain material is taken once, before SetBody can put the frost on. Taking it again on a
    // later spawn could record the frozen material as the default.
    if (!defaultMaterial)
        if (eng::MeshRenderer* body = Body(basket)) defaultMaterial = body->sharedMaterial();
    ::game::FrozenBasketTimer* timer = FrozenBasketTimer.get();
    if (type != ::game::BasketType::Frozen) {
        SetShown(FrozenUI, false);
        SetShown(FreezeVfx, false);
        SetBody(defaultMaterial, false);
        if (timer) timer->gameObject()->SetActive(false);
        return;
    }
    SetShown(FrozenUI, true);
    SetShown(RewardedFreezeIt, false);
    SetShown(CurrencyFreezeIt, false);
    if (eng::TextMesh* cost = CostText.get()) cost->SetText(std::to_string(int64_t(FreezeItCost())));
    SetShown(FreezeVfx, true);
    SetBody(FreezeMaterial, true);
    if (timer) {
        // The basket is assigned before activation so the timer already knows its owner when it
        // wakes. Detaching comes last, after which the timer no longer inherits the basket's scale
        // or tilt.
        timer->basketController = basket;
        timer->gameObject()->SetActive(true);
        timer->transform()->SetParent(nullptr, true);
    }
    if (initialized_) return;
    initialized_ = true;
    handlers_ += EventManager::RegisterHandler(this, &FrozenBasketController::OnExpired);
    handlers_ += EventManager::RegisterHandler<GamePlayingEvent>(this, [this](const GamePlayingEvent&) {
        if (auto* t = FrozenBasketTimer.get()) {
            // Activation comes first because the timer's OnEnable stops the countdown; starting it
            // earlier would be undone.
            t->gameObject()->SetActive(true);
            t->SetIsActive(true);
        }
    });
    handlers_ += EventManager::RegisterHandler<GamePlayingEndEvent>(this, [this](const GamePlayingEndEvent&) {
        if (auto* t = FrozenBasketTimer.get()) t->gameObject()->SetActive(false);
    });
    if (auto* input = Tovan::FindRegistered<InputSystem>())
        touchUp_ = input->OnUp.Connect([this](eng::Vec2 p) { OnTouchUp(p); });
}

// Reached from despawn as well as from OnDestroy, so the flag makes a second call do nothing. The
// timer was detached on spawn and has to be hung back under this view, or it would stay behind in
// the scene.
void FrozenBasketController::DeInitializeOnDespawn() {
    if (!initialized_) return;
    initialized_ = false;
    handlers_.Clear();
    touchUp_.Disconnect();
    if (::game::FrozenBasketTimer* timer = FrozenBasketTimer.get()) {
        timer->gameObject()->SetActive(false);
        timer->transform()->SetParent(transform(), true);
    }
}

void FrozenBasketController::OnExpired(const OnFrozenItemExpired& e) {
    // Every frozen view hears every expiry, so only the one whose basket matches reacts; a null
    // basket matches none.
    if (e.expiredBasket != basketController.get() || !e.expiredBasket) return;
    // The choice between coins and video is made once, at the moment of expiry, and exactly one of
    // the two buttons is shown.
    const bool coins = CanPayWithCoins(FreezeItCost());
    SetShown(CurrencyFreezeIt, coins);
    SetShown(RewardedFreezeIt, !coins);
    SetBody(defaultMaterial, false);
    SetShown(FreezeVfx, false);
}

bool FrozenBasketController::ButtonShown() const {
    return IsShown(RewardedFreezeIt) || IsShown(CurrencyFreezeIt);
}

void FrozenBasketController::OnTouchUp(eng::Vec2 screen) {
    // With no button showing, a touch costs no camera lookup and no raycast.
    if (!ButtonShown()) return;
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!camera) return;
    // Every hit along the ray: the strip's own collider may lie in front of the buttons.
    for (const eng::RaycastHit& hit : eng::Physics::RaycastAll(camera->ScreenPointToRay(screen)))
        if (hit.transform) OnButtonHit(hit.transform->gameObject());
}

void FrozenBasketController::OnButtonHit(const eng::GameObject* hit) {
    if (!hit) return;
    // The hit has to be the button object itself. The shown check is repeated for each button, so
    // a ray that strikes both, or strikes one just hidden by FreezeIt, acts only on a visible one.
    if (hit == RewardedFreezeIt.get() && IsShown(RewardedFreezeIt)) OnRewardedFreezeItClicked();
    if (hit == CurrencyFreezeIt.get() && IsShown(CurrencyFreezeIt)) OnCurrencyFreezeItClicked();
}

void FrozenBasketController::OnCurrencyFreezeItClicked() {
    const double cost = FreezeItCost();
    // The balance is checked again because it may have changed since the button appeared at
    // expiry.
    if (!CanPayWithCoins(cost)) return;
    EventManager::Send(FreezeItBasketTappedEvent::Create(false));
    PayWithCoins(cost);
    FreezeIt();
}

void FrozenBasketController::OnRewardedFreezeItClicked() {
    if (isRewardedWatched) return;
    EventManager::Send(FreezeItBasketTappedEvent::Create(true));
    // The flag goes up before the request so that an answer arriving at once can clear it again.
    // Until a not-ready or failed answer does so, further taps are ignored.
    isRewardedWatched = true;
    eng::Handle<FrozenBasketController> self(this);
    HintVideoCalls calls;
    calls.notReady = [self] {
        if (FrozenBasketController* c = self.get()) c->isRewardedWatched = false;
    };
    calls.started = [] { EventManager::Send(FreezeItRwStartedEvent::Create()); };
    calls.succeeded = [self] {
        if (FrozenBasketController* v = self.get()) v->OnRewardedVideoSucess();
    };
    calls.failed = [self] {
        if (FrozenBasketController* v = self.get()) v->OnRewardedVideoFailOrSkipped();
    };
    RequestHintVideo(RewardedSourceType::Frozen_basket, kNotReadyContext, std::move(calls));
}

void FrozenBasketController::OnRewardedVideoSucess() {
    EventManager::Send(FreezeItRwCompletedEvent::Create());
    FreezeIt();
}

void FrozenBasketController::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
}

// Shared end of the coin and video paths. It restores the look and hides the buttons but does not
// touch the timer, which stays stopped after its expiry.
void FrozenBasketController::FreezeIt() {
    EventManager::Send(OnFreezeIt::Create(basketController.get()));
    SetBody(FreezeMaterial, true);
    SetShown(FreezeVfx, true);
    SetShown(RewardedFreezeIt, false);
    SetShown(CurrencyFreezeIt, false);
}

// ---------------------------------------------------------------- rewarded lock

namespace {
// Returns 0 when there is no clip to measure, which makes Unlock wait no time at all.
float FirstClipLength(const eng::Animator* animator) {
    if (!animator || !animator->hasController()) return 0;
    auto clips = animator->runtimeAnimatorController()->animationClips();
    return clips.empty() || !clips.front() ? 0 : clips.front()->length;
}
} // namespace

void RewardedBasketRenderController::OnCloned(const eng::CloneMap& map) {
    lockAnimator = map.Remap(lockAnimator);
    particleSpawn = map.Remap(particleSpawn);
}

// Holds the lock at the start of its animation: speed 0 keeps it there until Unlock sets the speed
// to 1.
void RewardedBasketRenderController::Initialize(bool isRewardedVideoBox) {
    eng::Animator* lock = lockAnimator.get();
    if (!lock) return;
    lock->gameObject()->SetActive(isRewardedVideoBox);
    lock->Rebind();
    lock->SetSpeed(0);
    lock->Advance(0);
}

void RewardedBasketRenderController::RewardedVideoBoxClicked(std::function<void()> onSuccess,
                                                             std::function<void()> onFailure) {
    // A request already out answers for both; this one still needs its answer, or the
    // strip that asked would stay locked.
    if (isRewardedWatched) {
        if (onFailure) onFailure();
        return;
    }
    EventManager::Send(PremiumBasketRwTappedEvent::Create());
    rewardedVideoSuccessfullCallback = std::move(onSuccess);
    rewardedVideoFailOrSkipCallback = std::move(onFailure);
    isRewardedWatched = true;
    eng::Handle<RewardedBasketRenderController> self(this);
    AskRewardedReady([self](bool ready) {
        if (RewardedBasketRenderController* v = self.get()) v->OnReady(ready);
    });
}

void RewardedBasketRenderController::OnReady(bool ready) {
    if (!ready) {
        // The flag is cleared before the callback so that the callback may ask again. A copy of
        // the function is run, since such a new request would replace the stored one while it is
        // executing.
        isRewardedWatched = false;
        EventManager::Send(AdIsNotReadyEvent::Create(std::string(kNotReadyContext)));
        if (auto fail = rewardedVideoFailOrSkipCallback) fail();
        return;
    }
    eng::Handle<RewardedBasketRenderController> self(this);
    auto succeeded = [self] {
        if (RewardedBasketRenderController* v = self.get()) v->OnRewardedVideoSucess();
    };
    auto failed = [self] {
        if (RewardedBasketRenderController* v = self.get()) v->OnRewardedVideoFailOrSkipped();
    };
    // Four outcome slots share two handlers, so whichever outcome is reported ends in either the
    // success or the failure callback.
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Booster, RewardedSourceType::Unlock_basket, succeeded, failed, failed, succeeded));
}

void RewardedBasketRenderController::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
    if (auto fail = rewardedVideoFailOrSkipCallback) fail();
}

void RewardedBasketRenderController::OnRewardedVideoSucess() {
    // The unlock routine needs an enabled component. Without one the success callback is called
    // directly, so the caller still gets its basket, just without the animation.
    if (isActiveAndEnabled())
        eng::StartRoutine(this, Unlock());
    else if (auto done = rewardedVideoSuccessfullCallback)
        done();
}

eng::Routine RewardedBasketRenderController::Unlock() {
    eng::Animator* lock = lockAnimator.get();
    const float t = FirstClipLength(lock);
    if (lock && lock->hasController()) {
        lock->SetSpeed(1);
        lock->Play(lock->runtimeAnimatorController()->DefaultStateName(), 0.0f);
    }
    const eng::GameObject* spawn = particleSpawn.get();
    EventManager::Send(RewardedBasketParticleEvent::Create(
        TransformData(spawn ? spawn->transform()->position() : transform()->position(), eng::Quat::Identity(),
                      eng::Vec3::One())));
    // The wait is cut by kUnlockSpeedUp while the animation plays at normal speed: a 1.5 second
    // clip is left after 1 second. The animator is fetched again afterwards because it may have
    // been destroyed during the wait.
    co_await eng::WaitSeconds(t / kUnlockSpeedUp);
    if (eng::Animator* a = lockAnimator.get()) a->gameObject()->SetActive(false);
    if (auto done = rewardedVideoSuccessfullCallback) done();
    EventManager::Send(RewardedVideoBasketOpenedEvent::Create());
}

void RewardedBasketRenderController::OnDisable() {
    eng::StopAllRoutines(this);
}

// ---------------------------------------------------------------- timed badge

void TimedBasketRenderController::Awake() {
    animator_ = GetComponentInChildren<eng::Animator>(true);
    // Speed 0 holds the badge's animation still until Close sets it running.
    if (eng::Animator* a = animator_.get()) a->SetSpeed(0);
}

void TimedBasketRenderController::Open() {
    // Cancels a pending HideAfter, which would otherwise hide the badge just after it was
    // reopened.
    eng::StopAllRoutines(this);
    gameObject()->SetActive(true);
}

void TimedBasketRenderController::Close(bool animate) {
    eng::StopAllRoutines(this);
    // An inactive badge cannot run the delayed hide, so it is switched off at once even when
    // animation was asked for.
    if (!animate || !isActiveAndEnabled()) {
        gameObject()->SetActive(false);
        return;
    }
    if (eng::Animator* a = animator_.get()) a->SetSpeed(2);
    eng::StartRoutine(this, HideAfter(kCloseSeconds));
}

eng::Routine TimedBasketRenderController::HideAfter(float seconds) {
    co_await eng::WaitSeconds(seconds);
    gameObject()->SetActive(false);
}

void TimedBasketRenderController::OnDisable() {
    eng::StopAllRoutines(this);
}

} // namespace game
