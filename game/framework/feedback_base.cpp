/*
 * Drives a pop-up element through one pass from pool to pool. OnPreAppear places it and notes its
 * anchored position, AppearProgress plays a single tween sequence, and OnAppearingComplete
 * despawns it. The sequence carries an id made from content, which is how StopContentTweens finds
 * it when the element is reused.
 */
#include "game/framework/feedback_base.h"

#include "game/framework/camera_system.h"
#include "game/framework/tovan.h"
#include "platform/core/random.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"

namespace game {

void BaseFeedback::OnCloned(const eng::CloneMap& map) {
    BaseWindow::OnCloned(map);
    content = map.Remap(content);
}

void BaseFeedback::Initialize() {
    SetDefaults();
    isInitialized = true;
}

void BaseFeedback::SetDefaults() {
    if (auto* group = CanvasGroup()) group->SetAlpha(1);
    // Zero scale is the starting point of the pop.
    if (auto* c = content.get()) c->SetLocalScale(eng::Vec3::Zero());
}

void BaseFeedback::StopContentTweens() {
    if (auto* c = content.get()) eng::tween::Kill(eng::TweenId(c));
}

void BaseFeedback::OnSpawn() {
    // Tweens are stopped before the reset, or a running one could overwrite the defaults.
    StopContentTweens();
    SetDefaults();
}

void BaseFeedback::OnDespawn() {
    StopContentTweens();
    SetDefaults();
}

void BaseFeedback::OnPreAppear() {
    StopContentTweens();
    // Successive feedbacks lean either way.
    if (eng::Random::Global().Range(0, 2) == 0) rotationAngle = -rotationAngle;
    if (auto* rect = RectTransform()) {
        rect->SetPosition(appearPosition);
        // Clears the depth left by the world placement and keeps the anchored position, which is
        // then saved as the base for disappearAncPosition.
        rect->SetAnchoredPosition3D({rect->anchoredPosition(), 0});
        appearAncPosition = rect->anchoredPosition();
    }
}

eng::Routine BaseFeedback::AppearProgress() {
    eng::ui::RectTransform* c = content.get();
    if (!c) co_return;
    using eng::Ease;
    namespace tw = eng::tween;
    const eng::Vec3 lean{0, 0, rotationAngle};
    eng::Sequence seq = tw::NewSequence().SetId(eng::TweenId(c));
    seq.Append(tw::Scale(c, scale, kPopTime).SetEase(Ease::OutBack));
    seq.Insert(kLeanDelay, tw::LocalRotate(c, lean, duration / 2).SetEase(Ease::InOutSine));
    // With the default values the pop ends at 0.25 s and five swings of 0.25 s follow, so the
    // sequence lasts 1.5 s.
    seq.Append(tw::LocalRotate(c, -lean, duration)
                   .SetLoops(rotationRepeat, eng::LoopType::Yoyo)
                   .SetEase(Ease::InOutSine));
    if (hasFadeOffDisappear) {
        if (auto* rect = RectTransform())
            seq.Join(tw::AnchorPos(rect, disappearAncPosition(), kFloatAwayTime).SetEase(Ease::OutSine));
        if (auto* group = CanvasGroup()) seq.Join(tw::Fade(group, 0, kFloatAwayTime));
    } else {
        seq.Append(tw::LocalRotate(c, eng::Vec3::Zero(), duration / 2));
        seq.Append(tw::Scale(c, 0.0f, kShrinkTime).SetEase(Ease::InBack));
    }
    co_await seq.WaitForCompletion();
}

void BaseFeedback::OnAppearingComplete() {
    // The base step comes first, while the element is still out of the pool.
    BaseWindow::OnAppearingComplete();
    // Back to the pool at once; feedback never runs the disappear step.
    eng::PoolManager::Instance().Despawn(gameObject());
}

eng::Vec3 IFeedbackExtentions::MainToUiPoint(const eng::Vec3& world) {
    CameraSystem* cameras = Tovan::GetSystem<CameraSystem>();
    // Without a camera system the world point is used unchanged.
    return cameras ? cameras->FromMainWorldPointToUIWorldPoint(world) : world;
}

} // namespace game
