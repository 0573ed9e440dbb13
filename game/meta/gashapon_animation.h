#pragma once
// The capsule machine's moving parts and panels.
// - GashaponAnimationController: the machine's clips. "gasha_work" shows the wind, turns the
//   crank m_GashaponWorkLoopCount times ("gasha_stop" after the last), hides the wind and
//   gives the reward; "gasha_try_work" shakes it with the try-work sound. While the wind
//   blows a soft haptic plays once per "gashapon_haptic_interval".
// - GashaballAnimationController: the capsule ball's clips. "ball_jump": the capsule jumps
//   out (trophy fader on), the reward moves to its point with a sparkle, then the reward
//   panel shows; "ball_sleep" puts it all back.
// - GashaponCurrencyController: the token counter panel (the won window flies tokens to it).
// - GashaponOpenButtonController: the open button's badge.
// Each clip step is one of the named animation events, called in order by the clip's routine.

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/meta/gashapon_configuration.h"
#include "platform/audio/audio.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/particle_system.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

class GashaponController;

class GashaponAnimationController : public eng::Component {
public:
    ENG_CLONEABLE(GashaponAnimationController)
    // Seconds of one crank turn in the work clip.
    static constexpr float kTurnSeconds = 0.35f;

    GashaponAnimationController() = default;
    GashaponAnimationController(const GashaponAnimationController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void PlayAnimation(const std::string& trigger);
    // Animation events.
    void TryWorkGasha();
    void TurnLoop();
    void ShowWindParticle();
    void HideWindParticle();
    void GiveReward();
    void PlaySound(int index);

    bool windBlowing() const { return _isHapticEnabled; }

    // Editor values.
    int m_GashaponWorkLoopCount = 3;
    eng::Handle<eng::ParticleSystem> m_WindParticle;
    eng::Handle<eng::Transform> m_Crank, m_Body;
    eng::Handle<eng::AudioSource> m_AudioSource;
    std::vector<eng::AudioClipPtr> m_AudiosArray;

protected:
    void Update() override;

private:
    eng::Routine WorkClip();
    int _loopCounter = 0;
    bool _isHapticEnabled = false;
    bool stop_ = false;
    float _hapticTime = 0;
    eng::RoutineHandle clip_;
    eng::Tween shake_, crankTurn_;
};

class GashaballAnimationController : public eng::Component {
public:
    ENG_CLONEABLE(GashaballAnimationController)
    GashaballAnimationController() = default;
    GashaballAnimationController(const GashaballAnimationController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void PlayAnimation(const std::string& trigger);
    // Animation events.
    void ReadyForJump();
    void ReadyForShow();
    void MoveRewardToPoint();
    void ShowRewardParticle();
    void SetVisibleRewardParticle(bool visible);
    void HideRewardParticle();

    // Editor values.
    eng::Handle<eng::GameObject> m_FinalPanel;
    eng::Handle<eng::Transform> m_DummyCapsule;
    eng::Vec3 m_DummyCapsuleTargetPos{0, 0, 0};
    float m_DummyCapsuleJumpTime = 0.5f;
    eng::Handle<eng::ParticleSystem> m_RewardSparkleParticle;
    eng::Handle<eng::Transform> m_RewardReferencePoint;
    eng::Vec3 m_RewardMovePoint{0, 0, 0};
    float m_RewardMoveDuration = 0.4f;

protected:
    void Start() override;

private:
    eng::Routine JumpClip();
    eng::Vec3 _firstRewardReferencePos{0, 0, 0};
    eng::RoutineHandle clip_;
    eng::Tween jump_, move_;
};

class GashaponCurrencyController : public GashaTokenCounter {
public:
    ENG_CLONEABLE(GashaponCurrencyController)
    GashaponCurrencyController() = default;
    GashaponCurrencyController(const GashaponCurrencyController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void OnSetVisibleGashaTokenPanel(bool visible) override;
    void OnCheckGashaTokenAmount() override;
    eng::ui::RectTransform* TokenImage() override { return m_GashaTokenCurrencyImageRectTransform.get(); }
    void PlayMachineSound(int index) override;

    GashaponConfiguration m_GashaponConfiguration;
    eng::Handle<eng::ui::CanvasGroup> m_GashaTokenCanvasGroup;
    eng::Handle<eng::ui::RectTransform> m_GashaTokenCurrencyImageRectTransform;
    eng::Handle<eng::ui::Text> m_GashaTokenAmountText;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
    eng::Connection visible_, check_;
};

class GashaponOpenButtonController : public eng::Component {
public:
    ENG_CLONEABLE(GashaponOpenButtonController)
    GashaponOpenButtonController() = default;
    GashaponOpenButtonController(const GashaponOpenButtonController& o);
    void OnCloned(const eng::CloneMap& map) override;

    bool badgeShown() const { return _haveWarning; }

    GashaponConfiguration m_GashaponConfigurationData;
    eng::Handle<eng::GameObject> m_WarningSpriteObject;
    eng::Handle<eng::ui::Button> m_GashaponOpenButton;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTapped();
    bool _haveWarning = false;
    int tap_ = 0;
};

} // namespace game
