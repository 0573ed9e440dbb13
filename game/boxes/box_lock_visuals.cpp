/*
 * Shows the lock that fits a box's LockState and plays its unlocking, after a rewarded video or
 * after a found key. Initialize picks the visible parts and freezes them. A click then goes
 * through the readiness check, OnReady and the video to OnRewardedVideoSucess, while OnKeyFound
 * takes the short way; both start the Unlock routine. The two stored callbacks carry the result of
 * a video back to the caller, and isRewardedWatched blocks new clicks until a failure or the next
 * Initialize.
 */
#include "game/boxes/box_lock_visuals.h"

#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/publishing/ad_events.h"

namespace game {

namespace {

void Show(eng::Animator* animator, bool on) {
    if (animator) animator->gameObject()->SetActive(on);
}

// Frozen on the first frame of its unlock motion.
void Freeze(eng::Animator* animator) {
    if (!animator) return;
    animator->Rebind();
    // Zero speed holds the motion where it is until Play sets the speed back to 1.
    animator->SetSpeed(0);
    animator->Advance(0);
}

void Play(eng::Animator* animator) {
    if (!animator || !animator->hasController()) return;
    animator->SetSpeed(1);
    animator->Play(animator->runtimeAnimatorController()->DefaultStateName(), 0.0f);
}

} // namespace

// isRewardedWatched is left out along with the callbacks, so a copy made during a request starts
// with its guard open.
RewardedBoxRenderController::RewardedBoxRenderController(const RewardedBoxRenderController& o)
    : BoxLockVisuals(o), lockAnimator(o.lockAnimator), lockKeyAnimator(o.lockKeyAnimator),
      chainAnimator(o.chainAnimator), otherChainAnimator(o.otherChainAnimator), _lockState(o._lockState) {}

void RewardedBoxRenderController::OnCloned(const eng::CloneMap& map) {
    lockAnimator = map.Remap(lockAnimator);
    lockKeyAnimator = map.Remap(lockKeyAnimator);
    chainAnimator = map.Remap(chainAnimator);
    otherChainAnimator = map.Remap(otherChainAnimator);
}

// A result of 0 makes the matching wait in Unlock last zero seconds, so a lock without a clip
// still opens.
float RewardedBoxRenderController::FirstClipLength(const eng::Animator* animator) {
    if (!animator || !animator->hasController()) return 0;
    auto clips = animator->runtimeAnimatorController()->animationClips();
    return clips.empty() || !clips.front() ? 0 : clips.front()->length;
}

void RewardedBoxRenderController::Initialize(LockState lockState) {
    // An unlock left over from the box's previous use would otherwise go on and hide the parts
    // shown below.
    eng::RoutineScheduler::Main().StopAll(this);
    _lockState = lockState;
    isRewardedWatched = false;
    // The chains belong to both kinds of lock; in other states all four parts are hidden.
    const bool locked = lockState == LockState::RwLock || lockState == LockState::FindKey;
    Show(chainAnimator.get(), locked);
    Show(otherChainAnimator.get(), locked);
    Show(lockAnimator.get(), lockState == LockState::RwLock);
    Show(lockKeyAnimator.get(), lockState == LockState::FindKey);
    for (eng::Animator* a :
         {lockAnimator.get(), lockKeyAnimator.get(), chainAnimator.get(), otherChainAnimator.get()})
        Freeze(a);
    if (eng::Animator* key = lockKeyAnimator.get()) key->transform()->SetLocalPosition(eng::Vec3::Zero());
}

void RewardedBoxRenderController::RewardedVideoBoxClicked(std::function<void()> onSuccess,
                                                          std::function<void()> onFailure) {
    // While the guard is set, the new callbacks are dropped uncalled and the stored ones stay in
    // place.
    if (isRewardedWatched) return;
    rewardedVideoSuccessfullCallback = std::move(onSuccess);
    rewardedVideoFailOrSkipCallback = std::move(onFailure);
    isRewardedWatched = true;
    EventManager::Send(RewardedBoxTappedEvent::Create());
    eng::Handle<RewardedBoxRenderController> self(this);
    AskRewardedReady([self](bool ready) {
        if (RewardedBoxRenderController* v = self.get()) v->OnReady(ready);
    });
}

void RewardedBoxRenderController::OnReady(bool ready) {
    if (!ready) {
        isRewardedWatched = false;
        EventManager::Send(AdIsNotReadyEvent::Create(std::string(kAdContext)));
        // The guard is already down, so the callback may ask for a video again. That would
        // overwrite the member, so a local copy is what runs.
        if (auto fail = rewardedVideoFailOrSkipCallback) fail();
        return;
    }
    EventManager::Send(RewardedBoxStartedEvent::Create());
    eng::Handle<RewardedBoxRenderController> self(this);
    auto succeeded = [self] {
        if (RewardedBoxRenderController* v = self.get()) v->OnRewardedVideoSucess();
    };
    auto failed = [self] {
        if (RewardedBoxRenderController* v = self.get()) v->OnRewardedVideoFailOrSkipped();
    };
    // The four callback slots lead to just two outcomes: the first and last count as success, the
    // middle two as failure.
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Booster,
                                                     RewardedSourceType::RW_Locked_box_unlock, succeeded,
                                                     failed, failed, succeeded));
}

void RewardedBoxRenderController::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
    if (auto fail = rewardedVideoFailOrSkipCallback) fail();
}

void RewardedBoxRenderController::OnRewardedVideoSucess() {
    EventManager::Send(RewardedBoxCompletedEvent::Create());
    // An inactive component skips the unlock motion and reports success directly. The guard stays
    // set on both paths.
    if (isActiveAndEnabled())
        eng::RoutineScheduler::Main().Start(this, Unlock(lockAnimator, true));
    else if (auto done = rewardedVideoSuccessfullCallback)
        done(); // nothing to show: the box still opens
}

void RewardedBoxRenderController::OnKeyFound() {
    if (_lockState != LockState::FindKey || !isActiveAndEnabled()) return;
    eng::RoutineScheduler::Main().Start(this, Unlock(lockKeyAnimator, false));
}

eng::Routine RewardedBoxRenderController::Unlock(eng::Handle<eng::Animator> lock, bool afterVideo) {
    const float lockLength = FirstClipLength(lock.get());
    const float chainLength = FirstClipLength(chainAnimator.get());
    if (eng::Animator* a = lock.get()) {
        Play(a);
        EventManager::Send(RewardedBoxParticleRequestedEvent::Create(
            TransformData(a->transform()->position(), eng::Quat::Identity(), eng::Vec3::One())));
    }
    co_await eng::WaitSeconds(lockLength);
    Show(lock.get(), false);
    Play(chainAnimator.get());
    Play(otherChainAnimator.get());
    co_await eng::WaitSeconds(chainLength);
    Show(chainAnimator.get(), false);
    Show(otherChainAnimator.get(), false);
    // A found key ends here, since no video callback is waiting.
    if (!afterVideo) co_return;
    if (auto done = rewardedVideoSuccessfullCallback) done();
    EventManager::Send(RewardedVideoBoxOpenedEvent::Create());
}

void RewardedBoxRenderController::OnDisable() {
    // An unlock under way is cut off too; nothing after its current wait runs.
    eng::RoutineScheduler::Main().StopAll(this);
}

// ---------------------------------------------------------------- effect pool

} // namespace game
