/*
 * Runs the close-up around one shared manager. Open tweens a second camera and the backdrop in,
 * the view then raises the shared swipe flag, and from there OnPan starts and OnTouchUp pauses a
 * timer that Tick adds up. When the timer is full, EndCut shuts swiping off and AfterCut hands
 * over to the view's Reveal, which later calls Close. The camera and backdrop tweens carry the
 * manager as their id, so OnLevelUnloaded can kill them together before it puts the resting values
 * back.
 */
#include "game/boxes/boxed_basket.h"

#include <cmath>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_kinds.h"
#include "game/boxes/basket_manager.h"
#include "game/framework/animator_calls.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_events.h"
#include "game/placement/input_manager_flags.h"
#include "game/placement/object_data.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/pool/pool.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

// The swipe flag sits here and not in the manager, so the view can set it through the static
// accessor even when no manager exists.
struct BoxedState {
    bool swipeInputEnabled = false;
    eng::Handle<BoxedBasketManager> instance;
};

void SetShown(const eng::Handle<eng::GameObject>& go, bool shown) {
    if (eng::GameObject* g = go.get()) g->SetActive(shown);
}

} // namespace

// ---------------------------------------------------------------- the close-up

bool& BoxedBasketManager::swipeInputEnabled() {
    return GameWide<BoxedState>().swipeInputEnabled;
}

BoxedBasketManager* BoxedBasketManager::instance() {
    return GameWide<BoxedState>().instance.get();
}

eng::Camera* BoxedBasketManager::MainCamera() const {
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    return cameras ? cameras->MainCamera() : nullptr;
}

void BoxedBasketManager::Awake() {
    GameWide<BoxedState>().instance = this;
    swipeInputEnabled() = false;
    // The main camera's pitch and field of view are saved as the pose that AnimState and
    // OnLevelUnloaded return to; without a main camera the defaults 0 and 60 stay.
    if (eng::Camera* main = MainCamera()) {
        cachedCamRotX = main->transform()->localEulerAngles().x;
        cachedCamFov = main->fieldOfView();
    }
    SetShown(canvas, false);
    if (eng::Camera* c = boxedCamera.get()) c->SetEnabled(false);
}

void BoxedBasketManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BoxedBasketManager::OnLevelUnloaded);
    // If no input system is registered at this moment, pans and touches stay unconnected until the
    // next enable.
    if (auto* input = Tovan::FindRegistered<InputSystem>()) {
        input_.push_back(input->OnPanExecuting.Connect([this](eng::Vec2 d) { OnPan(d); }));
        input_.push_back(input->OnDown.Connect([this](eng::Vec2 p) { OnTouchDown(p); }));
        input_.push_back(input->OnUp.Connect([this](eng::Vec2 p) { OnTouchUp(p); }));
    }
}

void BoxedBasketManager::OnDisable() {
    handlers_.Clear();
    input_.clear();
    eng::StopAllRoutines(this);
}

void BoxedBasketManager::OnDestroy() {
    // Only the current holder clears the shared handle, so a manager destroyed after another one
    // woke does not wipe out its successor.
    if (instance() == this) GameWide<BoxedState>().instance = {};
}

void BoxedBasketManager::Open(BoxedBasketController* view) {
    boxedBasketController = view;
    if (eng::Camera* main = MainCamera())
        if (eng::Camera* c = boxedCamera.get()) {
            // The close-up camera starts on the main camera's exact pose and field of view, so
            // switching it on causes no jump; the tweens lead away from there.
            c->transform()->SetPositionAndRotation(main->transform()->position(),
                                                   main->transform()->rotation());
            c->SetFieldOfView(main->fieldOfView());
            c->SetEnabled(true);
            eng::Transform* t = c->transform();
            const eng::Vec3 e = t->localEulerAngles();
            eng::tween::To<float>([c] { return c->fieldOfView(); }, [c](float v) { c->SetFieldOfView(v); },
                                  kCloseUpFov, 1.0f)
                .SetId(this);
            eng::tween::LocalRotate(t, {kCloseUpRotX, e.y, e.z}, 1.0f).SetId(this);
        }
    // SetBackdrop fades from backdropAlpha_, so it is reset first; with the default colours the
    // fade runs from 0 to 0.85.
    backdropAlpha_ = zeroAlpha.a;
    SetShown(canvas, true);
    SetBackdrop(fullAlpha.a, 1.0f, false);
}

// Takes the close-up camera back to the angle and field of view saved in Awake. AfterCut waits the
// same half second, so the object shows once the camera has arrived.
void BoxedBasketManager::AnimState() {
    eng::Camera* c = boxedCamera.get();
    if (!c) return;
    const eng::Vec3 e = c->transform()->localEulerAngles();
    eng::tween::To<float>([c] { return c->fieldOfView(); }, [c](float v) { c->SetFieldOfView(v); },
                          cachedCamFov, 0.5f)
        .SetId(this);
    eng::tween::LocalRotate(c->transform(), {cachedCamRotX, e.y, e.z}, 0.5f).SetId(this);
}

void BoxedBasketManager::Close(float seconds) {
    SetBackdrop(zeroAlpha.a, seconds, true);
}

// Tweens backdropAlpha_ and writes each step to an Image under the canvas or, if there is none, to
// a mesh's material. The canvas is looked up again at each step, so one destroyed during the fade
// is skipped.
void BoxedBasketManager::SetBackdrop(float alpha, float seconds, bool hideAtEnd) {
    eng::GameObject* backdrop = canvas.get();
    auto apply = [this](float a) {
        backdropAlpha_ = a;
        eng::GameObject* g = canvas.get();
        if (!g) return;
        if (auto* image = g->GetComponentInChildren<eng::ui::Image>(true)) {
            image->SetAlpha(a);
        } else if (auto* sheet = g->GetComponentInChildren<eng::MeshRenderer>(true)) {
            eng::MaterialPtr m = sheet->material();
            eng::Color c = m->color();
            c.a = a;
            m->SetColor(c);
        }
    };
    // Writes the starting alpha at once, so a canvas that was just shown does not flash with the
    // alpha of its last use.
    apply(backdropAlpha_);
    eng::Tween t =
        eng::tween::To<float>([this] { return backdropAlpha_; }, apply, alpha, seconds).SetId(this);
    // Only a closing fade switches the canvas and the camera off, and only at its end, since doing
    // it earlier would cut the fade short.
    if (hideAtEnd && backdrop)
        t.OnComplete([this] {
            SetShown(canvas, false);
            if (eng::Camera* c = boxedCamera.get()) c->SetEnabled(false);
        });
}

// Sideways and small drags do not count: a delta.y of 5 is ignored, 6 or -6 starts the cut. From
// then on the timer runs even if the finger rests, until OnTouchUp, the end of the cut or an
// unload clears isInputing.
void BoxedBasketManager::OnPan(eng::Vec2 delta) {
    if (!swipeInputEnabled() || std::fabs(delta.y) <= kSwipeThreshold) return;
    isInputing = true;
    if (BoxedBasketController* v = boxedBasketController.get()) {
        SetAnimatorSpeed(v->animator.get(), 1);
        v->SetSwipeHint(false);
    }
}

void BoxedBasketManager::OnTouchDown(eng::Vec2) {
    if (swipeInputEnabled()) hapticTime = float(eng::Time().time);
}

// Freezes the animation but keeps animingTime, so cutting adds up over several swipes: 0.6 s now
// and 0.4 s later finish the box.
void BoxedBasketManager::OnTouchUp(eng::Vec2) {
    if (!swipeInputEnabled()) return;
    hapticTime = float(eng::Time().time);
    isInputing = false;
    if (BoxedBasketController* v = boxedBasketController.get()) {
        SetAnimatorSpeed(v->animator.get(), 0);
        v->SetSwipeHint(true);
    }
}

void BoxedBasketManager::Update() {
    Tick(eng::Time().deltaTime);
}

void BoxedBasketManager::Tick(float dt) {
    if (!isInputing) return;
    animingTime += dt;
    // A soft pulse a quarter second apart while the finger cuts.
    const float now = float(eng::Time().time);
    if (now >= hapticTime + kHapticGap) {
        hapticTime = now;
        if (auto* haptics = Tovan::FindRegistered<VibrationSystem>()) haptics->TriggerSoft();
    }
    if (animingTime < kCutSeconds) return;
    isInputing = false;
    EndCut();
    // Back to zero so that the next box needs its full second again.
    animingTime = 0;
}

void BoxedBasketManager::EndCut() {
    // Shut off first, so that later pans and touches cannot start the timer again while the
    // animation plays out.
    swipeInputEnabled() = false;
    if (BoxedBasketController* v = boxedBasketController.get()) {
        v->isCut = true;
        SetAnimatorSpeed(v->animator.get(), 1);
        v->SetSwipeHint(false);
    }
    eng::StartRoutine(this, AfterCut());
}

eng::Routine BoxedBasketManager::AfterCut() {
    AnimState();
    co_await eng::WaitSeconds(0.5f);
    // Reveal runs on the view and not on this manager, which is why an unload has to stop the
    // view's routines as well as its own.
    if (BoxedBasketController* v = boxedBasketController.get()) eng::StartRoutine(v, v->Reveal());
}

void BoxedBasketManager::OnLevelUnloaded(const LevelUnloadedEvent&) {
    // Nothing of a half-done unboxing may reach the next level.
    eng::StopAllRoutines(this);
    // Tweens must be gone before the camera and backdrop values are written below, or a running
    // one would overwrite them on its next step.
    eng::tween::Kill(this);
    if (BoxedBasketController* v = boxedBasketController.get()) {
        eng::StopAllRoutines(v);
        v->RestoreLayers();
    }
    boxedBasketController = {};
    swipeInputEnabled() = false;
    isInputing = false;
    animingTime = 0;
    BoxedBasketInputBlocked(false);
    if (eng::Camera* c = boxedCamera.get()) {
        const eng::Vec3 e = c->transform()->localEulerAngles();
        c->transform()->SetLocalEulerAngles({cachedCamRotX, e.y, e.z});
        c->SetFieldOfView(cachedCamFov);
        c->SetEnabled(false);
    }
    backdropAlpha_ = zeroAlpha.a;
    // The fade that would have hidden the canvas may just have been killed, so it is hidden
    // directly.
    SetShown(canvas, false);
}

} // namespace game
