#pragma once
// The lock a rewarded-video or key box wears: two chains across its front and,
// between them, a padlock with a video badge (video lock) or a key-lock (key lock).
// They stay frozen on their first frame until the lock opens; then the lock drops,
// the chains fall away, and (after a video) the box opens.
//
// RewardedBoxFXPoolController shows the unlock effect a moment after each request,
// from one pool that the level unload empties.

#include <functional>

#include "game/boxes/box_events.h"
#include "game/boxes/box_hooks.h"
#include "game/boxes/delayed_fx_pool.h"
#include "game/framework/event_manager.h"
#include "game/framework/pool_controllers.h"
#include "game/levels/level_data.h"
#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"

namespace game {

class RewardedBoxRenderController : public BoxLockVisuals {
public:
    ENG_CLONEABLE(RewardedBoxRenderController)
    RewardedBoxRenderController() = default;
    // A copy holds the looks, never the callbacks of a running request.
    RewardedBoxRenderController(const RewardedBoxRenderController& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kAdContext = "rw_box";

    // Editor values: each animator's first clip is its unlock motion.
    eng::Handle<eng::Animator> lockAnimator;    // padlock of a video lock
    eng::Handle<eng::Animator> lockKeyAnimator; // key-lock of a key lock
    eng::Handle<eng::Animator> chainAnimator;
    eng::Handle<eng::Animator> otherChainAnimator;

    std::function<void()> rewardedVideoSuccessfullCallback;
    std::function<void()> rewardedVideoFailOrSkipCallback;
    LockState _lockState = LockState::None;
    bool isRewardedWatched = false; // a request runs or has succeeded

    void Initialize(LockState lockState) override;
    void RewardedVideoBoxClicked(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    void OnKeyFound() override;

    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();

    // Seconds of an animator's first clip; 0 without one.
    static float FirstClipLength(const eng::Animator* animator);

protected:
    void OnDisable() override;

private:
    void OnReady(bool ready);
    // Lock then chains; the success callback and the opened event only after a video.
    eng::Routine Unlock(eng::Handle<eng::Animator> lock, bool afterVideo);
};

// The unlock effect; no behaviour of its own.
class RewardedBoxParticleController : public eng::Component {
public:
    ENG_CLONEABLE(RewardedBoxParticleController)
};

class RewardedBoxFXPoolController
    : public DelayedFXPoolController<RewardedBoxParticleController, RewardedBoxParticleRequestedEvent> {
public:
    ENG_CLONEABLE(RewardedBoxFXPoolController)
};

} // namespace game
