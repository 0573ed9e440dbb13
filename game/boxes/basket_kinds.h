#pragma once
// The views of the basket kinds that live on a basket's flags:
// - FrozenBasketTimer counts a frozen basket down in physics steps from the level's first
//   touch, fades the frost through the body's blend and expires the basket at zero; emptying
//   the basket in time is a success and stops it.
// - FrozenBasketController shows the frost and, once the basket has expired, one freeze-again
//   button: coins when the player can pay, else a video. A refrozen basket has no countdown.
// - RewardedBasketRenderController shows a rewarded basket's lock, asks for the video and
//   opens the lock after two thirds of its animation before the strip picks the basket.
// - RewardedBasketFXPoolController shows the unlock particles a moment later.
// - TimedBasketRenderController is the timed basket's badge.

#include <functional>
#include <string>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/boxes/delayed_fx_pool.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/framework/pool_controllers.h"
#include "game/levels/level_templates.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace eng {
class Animator;
class TextMesh;
} // namespace eng

namespace game {

class BasketController;
struct FirstInputEvent;
struct GameEndEvent;
struct GamePlayingEvent;
struct GamePlayingEndEvent;

struct FrozenItemsSuccededEvent : Event<FrozenItemsSuccededEvent> {};
struct FreezeItBasketTappedEvent : Event<FreezeItBasketTappedEvent> {
    bool isRewarded = false;
};
struct FreezeItRwStartedEvent : Event<FreezeItRwStartedEvent> {};
struct FreezeItRwCompletedEvent : Event<FreezeItRwCompletedEvent> {};
struct TimedBasketPickedEvent : Event<TimedBasketPickedEvent> {
    ::game::BasketController* BasketController = nullptr;
};
struct PremiumBasketRwTappedEvent : Event<PremiumBasketRwTappedEvent> {};
struct RewardedBasketParticleEvent : Event<RewardedBasketParticleEvent> {
    ::game::TransformData TransformData{};
};
struct RewardedVideoBasketOpenedEvent : Event<RewardedVideoBasketOpenedEvent> {};

// "0:59" for 59.7 seconds: whole seconds as minutes and two-digit seconds.
std::string FrozenTimerText(float seconds);
// The remote countdown length and freeze cost, or (after a warning naming the key) the built-in ones.
float FrozenItemDuration();
double FreezeItCost();

class FrozenBasketTimer : public eng::Component {
public:
    ENG_CLONEABLE(FrozenBasketTimer)

    eng::Handle<eng::GameObject> Timer;
    eng::Handle<eng::TextMesh> timerText;
    eng::Handle<BasketController> basketController;
    bool isActive = false;
    float maxDuration = 60, currentDuration = 60;

    void SetIsActive(bool active);
    // One physics step of the countdown (public so tests can step it).
    void Step(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }
    void FixedUpdate() override;

private:
    void OnItemCount(const BasketItemCountEvent& e);
    EventTokens handlers_;
};

class FrozenBasketController : public eng::Component {
public:
    ENG_CLONEABLE(FrozenBasketController)
    FrozenBasketController() = default;
    FrozenBasketController(const FrozenBasketController& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kNotReadyContext = "rw_freeze_it";
    // Colours of a frozen body's material: the blend fades its main colour from the frost to the thaw.
    static constexpr const char* kFrostColor = "_FrostColor";
    static constexpr const char* kThawColor = "_ThawColor";

    eng::Handle<eng::GameObject> FrozenUI, RewardedFreezeIt, CurrencyFreezeIt, FreezeVfx;
    eng::Handle<eng::TextMesh> CostText;
    eng::Handle<::game::FrozenBasketTimer> FrozenBasketTimer;
    eng::Handle<BasketController> basketController;
    eng::MaterialPtr FreezeMaterial, defaultMaterial;
    ::game::BasketType basketType = ::game::BasketType::Normal;
    bool isRewardedWatched = false;

    void InitializeOnSpawn(BasketController* basket, ::game::BasketType type);
    void DeInitializeOnDespawn();
    void FreezeIt();
    // The touch-up's one way to the buttons: the object the tap hit; only a shown button acts.
    void OnButtonHit(const eng::GameObject* hit);
    void OnCurrencyFreezeItClicked();
    void OnRewardedFreezeItClicked();
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();
    bool ButtonShown() const;

protected:
    void OnDestroy() override { DeInitializeOnDespawn(); }

private:
    void OnExpired(const OnFrozenItemExpired& e);
    void OnTouchUp(eng::Vec2 screen);
    void SetBody(const eng::MaterialPtr& material, bool frozen);
    EventTokens handlers_;
    eng::Connection touchUp_;
    bool initialized_ = false;
};

class RewardedBasketRenderController : public BasketRewardedView {
public:
    ENG_CLONEABLE(RewardedBasketRenderController)
    RewardedBasketRenderController() = default;
    RewardedBasketRenderController(const RewardedBasketRenderController& o)
        : BasketRewardedView(o), lockAnimator(o.lockAnimator), particleSpawn(o.particleSpawn) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kNotReadyContext = "rw_basket";
    // The lock opens after this share of its animation.
    static constexpr float kUnlockSpeedUp = 1.5f;

    eng::Handle<eng::Animator> lockAnimator;
    eng::Handle<eng::GameObject> particleSpawn;
    bool isRewardedWatched = false;

    void Initialize(bool isRewardedVideoBox);
    void RewardedVideoBoxClicked(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();

protected:
    void OnDisable() override;

private:
    void OnReady(bool ready);
    eng::Routine Unlock();
    std::function<void()> rewardedVideoSuccessfullCallback, rewardedVideoFailOrSkipCallback;
};

class RewardedBasketParticleController : public eng::Component {
public:
    ENG_CLONEABLE(RewardedBasketParticleController)
};

class RewardedBasketFXPoolController
    : public DelayedFXPoolController<RewardedBasketParticleController, RewardedBasketParticleEvent> {
public:
    ENG_CLONEABLE(RewardedBasketFXPoolController)
};

class TimedBasketRenderController : public eng::Component {
public:
    ENG_CLONEABLE(TimedBasketRenderController)

    static constexpr float kCloseSeconds = 1.0f;

    void Open();
    void Close(bool animate);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    eng::Routine HideAfter(float seconds);
    eng::Handle<eng::Animator> animator_;
};

} // namespace game
