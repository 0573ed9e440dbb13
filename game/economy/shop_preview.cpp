/*
 * Drives the shop's 3D preview: one controller per previewed object plus a camera, all run by
 * ShopPreviewController. Window and category events reach it, and it starts the parts' Show, Hide
 * and MoveTo steps as routines on itself, so that one stop ends a running change. Tweens run
 * beside the routines, which is why the scaling and moving steps first kill the tween of their
 * object. Initialize has to come before the first Show, as it stores rest poses and the transforms
 * to be scaled. The backdrop colour per tab and a separate turning camera rig are handled here
 * too.
 */
#include "game/economy/shop_preview.h"

#include <algorithm>

#include "game/economy/skin_level_seam.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

const eng::Vec3 kSmallScale{BasePreviewController::kSmall, BasePreviewController::kSmall,
                            BasePreviewController::kSmall};

SetupType CurrentSetup() {
    return Seams::Get<ISkinLevel>().CurrentSetupType();
}

// The index of a setup among the per-setup preview objects, -1 for the others.
int SetupSlot(SetupType setup) {
    // The results index PreviewSetupObjectController::objects, so they must match the order in
    // which that array is filled; ResetObjects also relies on 0 being the fridge's object.
    switch (setup) {
    case SetupType::Fridge:
        return 0;
    case SetupType::MakeUp:
        return 1;
    case SetupType::Bathroom:
        return 2;
    case SetupType::Closet:
        return 3;
    default:
        return -1;
    }
}

void SetSmall(eng::Transform* t) {
    if (t) t->SetLocalScale(kSmallScale);
}
void SetFull(eng::Transform* t) {
    if (t) t->SetLocalScale(eng::Vec3::One());
}

// Scales `t` in from small; with `turnTo` it also turns back to that rest pose.
eng::Routine ScaleIn(eng::Handle<eng::Transform> t, const eng::Quat* turnTo) {
    // The handle is resolved once, and neither tr nor turnTo is used after the wait at the end, so
    // the object may be destroyed while the routine sleeps.
    eng::Transform* tr = t.get();
    if (!tr) co_return;
    // A ScaleOut still in progress on this object would shrink it and then deactivate it; killing
    // its tween first prevents that.
    eng::tween::Kill(tr);
    // Made small before it becomes active, so the object is not seen at its former size.
    SetSmall(tr);
    tr->gameObject()->SetActive(true);
    eng::tween::Scale(tr, 1.0f, BasePreviewController::kStep);
    if (turnTo) eng::tween::LocalRotate(tr, turnTo->EulerAngles(), BasePreviewController::kStep);
    // Waits as long as the tween lasts, so a caller awaiting this goes on when the object has
    // reached full size.
    co_await eng::WaitSeconds(BasePreviewController::kStep);
}

// Scales `t` out to small and hides it when that ends.
eng::Routine ScaleOut(eng::Handle<eng::Transform> t) {
    eng::Transform* tr = t.get();
    if (!tr) co_return;
    eng::tween::Kill(tr);
    eng::Handle<eng::GameObject> go(tr->gameObject());
    // Hiding hangs on the tween, not on the routine: when the routine is stopped halfway, the
    // object still shrinks and goes inactive. The callback holds a handle because the object may
    // be gone by then.
    eng::tween::Scale(tr, BasePreviewController::kSmall, BasePreviewController::kStep).OnComplete([go] {
        if (eng::GameObject* g = go.get()) g->SetActive(false);
    });
    co_await eng::WaitSeconds(BasePreviewController::kStep);
}

// Ends in the state a finished ScaleOut leaves: inactive and small. The tween is killed first, or
// it would go on writing the scale.
void HideAtOnce(eng::Transform* t) {
    if (!t) return;
    eng::tween::Kill(t);
    t->gameObject()->SetActive(false);
    SetSmall(t);
}

// Ends in the size a finished ScaleIn leaves, but does not touch the rotation, even for a part
// that turns on show.
void ShowAtOnce(eng::Transform* t) {
    if (!t) return;
    eng::tween::Kill(t);
    t->gameObject()->SetActive(true);
    SetFull(t);
}

eng::Routine Nothing() {
    co_return;
}

} // namespace

// ---------------------------------------------------------------- base

void BasePreviewController::SetActiveness(bool isActive) {
    gameObject()->SetActive(isActive);
}

// The default for parts that do not move: the routine ends at once and can still be started or
// awaited like the others.
eng::Routine BasePreviewController::MoveTo(eng::Handle<eng::Transform>, bool) {
    co_return;
}

eng::Routine ScaledPreviewController::Show(bool isImmediate) {
    SetActiveness(true);
    eng::Transform* t = shown.get();
    if (isImmediate) {
        ShowAtOnce(t);
        co_return;
    }
    // A part that turns on show also goes back to defaultRotation while it grows, which undoes a
    // rotation left by a spin that was cut short.
    co_await ScaleIn(shown, TurnsOnShow() ? &defaultRotation : nullptr);
}

// Switches off the shown object only; SetActiveness is not called, so the controller's own object
// keeps its state.
eng::Routine ScaledPreviewController::Hide(bool isImmediate) {
    if (isImmediate) {
        HideAtOnce(shown.get());
        co_return;
    }
    co_await ScaleOut(shown);
}

// Plays a spin and a dip on the shown object. Routines and tweens end first and the rest pose is
// restored at full size, so quick repeated calls each start from the same state instead of
// building on a half-finished spin.
void ScaledPreviewController::UpdateVisual() {
    eng::Transform* t = shown.get();
    if (!t) return;
    eng::StopAllRoutines(this);
    eng::tween::Kill(t);
    t->SetLocalRotation(defaultRotation);
    SetFull(t);
    // One or two full turns, chosen at random; both are multiples of 360 degrees, so the object
    // ends in its rest pose.
    const float turns = eng::Random::Global().Range(0, 2) == 0 ? 360.0f : 720.0f;
    // FastBeyond360 makes the tween run through the whole angle; by the shortest way a turn of 360
    // degrees would not move at all.
    eng::tween::LocalRotate(t, defaultRotation.EulerAngles() + eng::Vec3(0, turns, 0), 2 * kStep,
                            eng::RotateMode::FastBeyond360);
    // The two steps together last as long as the spin: half size at its middle, full size again at
    // its end.
    eng::Sequence dip = eng::tween::NewSequence();
    dip.Append(eng::tween::Scale(t, 0.5f, kStep));
    dip.Append(eng::tween::Scale(t, 1.0f, kStep));
}

// ---------------------------------------------------------------- fridge

void PreviewFridgeController::OnCloned(const eng::CloneMap& map) {
    fridge = map.Remap(fridge);
    shown = map.Remap(shown);
}

void PreviewFridgeController::Initialize() {
    eng::StopAllRoutines(this);
    eng::GameObject* f = fridge.get();
    shown.Reset(f ? f->transform() : nullptr);
    if (eng::Transform* t = shown.get()) {
        // Takes the present rotation as the rest pose that UpdateVisual and a turning Show return
        // to, so the object must be in that pose when this runs.
        defaultRotation = t->localRotation();
        eng::tween::Kill(t);
        SetSmall(t);
    }
    // Unlike the make-up and bathroom parts, the fridge stays active after its set-up;
    // ShopPreviewController::Initialize hides the parts right afterwards.
    SetActiveness(true);
}

// ---------------------------------------------------------------- boxes and baskets

void PreviewSetupObjectController::OnCloned(const eng::CloneMap& map) {
    for (auto& o : objects)
        o = map.Remap(o);
    shown = map.Remap(shown);
}

// A setup without a slot gives null, and Show then displays nothing.
eng::GameObject* PreviewSetupObjectController::ForSetup() const {
    const int slot = SetupSlot(CurrentSetup());
    return slot < 0 ? nullptr : objects[size_t(slot)].get();
}

// At most one object stays on, the one of the current setup. With isActive false own is null,
// which no live object equals, so they all go off, while the controller's own object keeps its
// state.
void PreviewSetupObjectController::SetActiveness(bool isActive) {
    eng::GameObject* own = isActive ? ForSetup() : nullptr;
    if (isActive) gameObject()->SetActive(true);
    for (auto& o : objects)
        if (eng::GameObject* g = o.get()) g->SetActive(g == own);
    // Not cleared when switching off, so a Hide that follows still finds its object.
    if (own) shown.Reset(own->transform());
}

eng::Routine PreviewSetupObjectController::Show(bool isImmediate) {
    SetActiveness(true);
    eng::GameObject* own = ForSetup();
    // SetActiveness keeps the old target when the setup has no object. Clearing it here keeps Hide
    // from working on the object of an earlier level's setup.
    shown.Reset(own ? own->transform() : nullptr);
    if (!own) co_return;
    if (isImmediate) {
        ShowAtOnce(own->transform());
        co_return;
    }
    co_await ScaleIn(shown, nullptr);
}

void PreviewSetupObjectController::ResetObjects(bool allSmall) {
    eng::StopAllRoutines(this);
    eng::GameObject* fridgeOne = objects[0].get();
    // One rest pose serves all the setups: UpdateVisual turns whichever object is shown to the
    // rotation of the fridge's one.
    if (fridgeOne) defaultRotation = fridgeOne->transform()->localRotation();
    if (allSmall)
        for (auto& o : objects)
            if (eng::GameObject* g = o.get()) SetSmall(g->transform());
    // Must follow the loop: with allSmall the fridge's object has just been made small as well and
    // has to return to full size. It is also the target until Show picks one by setup.
    if (fridgeOne) SetFull(fridgeOne->transform());
    shown.Reset(fridgeOne ? fridgeOne->transform() : nullptr);
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- make-up desk

void PreviewMakeUpDeskController::OnCloned(const eng::CloneMap& map) {
    makeUpDesk = map.Remap(makeUpDesk);
    makeUpDrawer = map.Remap(makeUpDrawer);
    previewedObject = map.Remap(previewedObject);
}

void PreviewMakeUpDeskController::Initialize() {
    eng::StopAllRoutines(this);
    for (auto* o : {makeUpDesk.get(), makeUpDrawer.get()})
        if (o) {
            eng::tween::Kill(o->transform());
            SetSmall(o->transform());
        }
    // The drawer is what this part scales in and out; without one the target is null, which the
    // scaling helpers accept.
    previewedObject.Reset(makeUpDrawer ? makeUpDrawer->transform() : nullptr);
    gameObject()->SetActive(false);
}

// Only the drawer follows isActive; the desk goes off in both cases. The controller's own object
// is switched on here but not off.
void PreviewMakeUpDeskController::SetActiveness(bool isActive) {
    if (isActive) gameObject()->SetActive(true);
    if (eng::GameObject* d = makeUpDrawer.get()) d->SetActive(isActive);
    if (eng::GameObject* d = makeUpDesk.get()) d->SetActive(false);
}

eng::Routine PreviewMakeUpDeskController::Show(bool isImmediate) {
    SetActiveness(true);
    if (isImmediate) {
        ShowAtOnce(previewedObject.get());
        co_return;
    }
    co_await ScaleIn(previewedObject, nullptr);
}

eng::Routine PreviewMakeUpDeskController::Hide(bool isImmediate) {
    eng::Transform* t = previewedObject.get();
    if (isImmediate) {
        HideAtOnce(t);
        co_return;
    }
    // An object already out of sight is not scaled out, as the wait for it would only delay the
    // part that Change shows next.
    if (!t || !t->gameObject()->activeInHierarchy()) co_return;
    co_await ScaleOut(previewedObject);
}

// ---------------------------------------------------------------- bathroom desk, closet

void PreviewBathRoomDeskController::OnCloned(const eng::CloneMap& map) {
    bathRoomDeskObject = map.Remap(bathRoomDeskObject);
    shown = map.Remap(shown);
}

// Without a desk object the target is null: SetSmall skips it, and ScaleIn and ScaleOut end at
// once on an empty handle.
void PreviewBathRoomDeskController::Initialize() {
    eng::StopAllRoutines(this);
    eng::GameObject* d = bathRoomDeskObject.get();
    shown.Reset(d ? d->transform() : nullptr);
    if (d) defaultRotation = d->transform()->localRotation();
    SetSmall(shown.get());
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- magnets

eng::Routine PreviewMagnetController::Show(bool isImmediate) {
    // Only the immediate form acts. The magnets come and go with the opening and closing of the
    // preview, and an animated part change, which passes false, leaves them as they are.
    if (isImmediate) SetActiveness(true);
    co_return;
}

eng::Routine PreviewMagnetController::Hide(bool isImmediate) {
    if (isImmediate) SetActiveness(false);
    co_return;
}

// ---------------------------------------------------------------- camera

void PreviewCameraController::OnCloned(const eng::CloneMap& map) {
    previewCamera = map.Remap(previewCamera);
    backgroundQuad = map.Remap(backgroundQuad);
}

// Camera and backdrop go on and off together. Killing the tween ends a camera move still in
// progress, so it cannot carry on after the switch.
void PreviewCameraController::SetDrawing(bool on) {
    if (eng::Camera* c = previewCamera.get()) {
        eng::tween::Kill(c->transform());
        c->SetEnabled(on);
    }
    if (eng::MeshRenderer* r = backgroundQuad.get()) r->SetEnabled(on);
}

void PreviewCameraController::Initialize() {
    SetDrawing(false);
    AddToStack();
}

void PreviewCameraController::AddToStack() {
    CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* host = cameras ? cameras->UICamera() : nullptr;
    eng::Camera* preview = previewCamera.get();
    if (!host || !preview) return;
    const auto& stack = host->cameraStack();
    // A camera already in the stack was put there by an earlier call; going on would reverse the
    // order a second time.
    if (std::any_of(stack.begin(), stack.end(), [preview](const auto& h) { return h.get() == preview; }))
        return;
    // In front of the overlays already there: appended, then the whole stack reversed.
    std::vector<eng::Camera*> order;
    // The cameras are copied out before the stack is cleared, and handles whose camera is gone are
    // dropped on the way.
    for (const auto& h : stack)
        if (eng::Camera* c = h.get()) order.push_back(c);
    order.push_back(preview);
    // With overlays A and B the list is A, B, preview and becomes preview, B, A: the old overlays
    // swap places too.
    std::reverse(order.begin(), order.end());
    host->ClearStack();
    for (eng::Camera* c : order)
        host->AddToStack(c);
}

// The flag is ignored, as the camera switches on at once in both forms. Hide also takes effect at
// once, but leaves the object active.
eng::Routine PreviewCameraController::Show(bool) {
    SetDrawing(true);
    gameObject()->SetActive(true);
    co_return;
}

eng::Routine PreviewCameraController::Hide(bool) {
    SetDrawing(false);
    co_return;
}

eng::Routine PreviewCameraController::MoveTo(eng::Handle<eng::Transform> target, bool isImmediate) {
    eng::Camera* c = previewCamera.get();
    eng::Transform* to = target.get();
    // Without a camera or a target the view stays where it is.
    if (!c || !to) co_return;
    eng::Transform* t = c->transform();
    eng::tween::Kill(t);
    if (isImmediate) {
        t->SetPositionAndRotation(to->position(), to->rotation());
        co_return;
    }
    // The target's pose is read once at the start, so a target that moves later is not followed.
    eng::tween::Move(t, to->position(), 2 * kStep);
    eng::tween::Rotate(t, to->rotation().EulerAngles(), 2 * kStep);
    // Change starts this move together with the new part's Show, which takes one kStep, so the
    // camera arrives after the part has reached full size.
    co_await eng::WaitSeconds(2 * kStep);
}

// ---------------------------------------------------------------- the preview

void ShopPreviewController::OnCloned(const eng::CloneMap& map) {
    for (auto& [part, t] : previewTargetTransforms)
        t = map.Remap(t);
    fridgeController = map.Remap(fridgeController);
    basketController = map.Remap(basketController);
    cameraController = map.Remap(cameraController);
    boxController = map.Remap(boxController);
    magnetController = map.Remap(magnetController);
    makeUpDeskController = map.Remap(makeUpDeskController);
    bathRoomDeskController = map.Remap(bathRoomDeskController);
    closetController = map.Remap(closetController);
}

// Null when no engine is running, so callers must test the result.
ShopPreviewController* ShopPreviewController::Find() {
    if (!eng::Engine::HasCurrent()) return nullptr;
    return eng::Engine::Current().FindObjectOfType<ShopPreviewController>(true);
}

// Null for PreviewPart::None and also for a part whose handle is empty, so each use has to test
// the result.
IPreviewController* ShopPreviewController::Part(PreviewPart part) const {
    switch (part) {
    case PreviewPart::Fridge:
        return fridgeController.get();
    case PreviewPart::Box:
        return boxController.get();
    case PreviewPart::Basket:
        return basketController.get();
    case PreviewPart::Magnet:
        return magnetController.get();
    case PreviewPart::MakeUpDesk:
        return makeUpDeskController.get();
    case PreviewPart::BathRoomDesk:
        return bathRoomDeskController.get();
    case PreviewPart::Closet:
        return closetController.get();
    case PreviewPart::Camera:
        return cameraController.get();
    default:
        return nullptr;
    }
}

// The step runs on this controller and not on the part, so one StopAllRoutines(this) ends the
// steps of all parts together. A null part is skipped.
void ShopPreviewController::Run(IPreviewController* part, eng::Routine (IPreviewController::*step)(bool),
                                bool isImmediate) {
    if (part) eng::StartRoutine(this, (part->*step)(isImmediate));
}

namespace {
// The order the parts are set up and torn down in.
constexpr PreviewPart kPartOrder[] = {PreviewPart::Fridge,       PreviewPart::Basket, PreviewPart::Camera,
                                      PreviewPart::Box,          PreviewPart::Magnet, PreviewPart::MakeUpDesk,
                                      PreviewPart::BathRoomDesk, PreviewPart::Closet};
} // namespace

void ShopPreviewController::Initialize() {
    for (PreviewPart p : kPartOrder)
        if (IPreviewController* part = Part(p)) part->Initialize();
    currentActivePreviewController = PreviewPart::Fridge;
    // Comes after the set-up loop, because the fridge's Initialize leaves that part active.
    Hide();
    eng::Log::Info("Shop Preview Initialized!");
}

void ShopPreviewController::DeInitialize() {
    // Routines end first, so that no step goes on working on a part that has been torn down.
    eng::StopAllRoutines(this);
    for (PreviewPart p : kPartOrder)
        if (IPreviewController* part = Part(p)) part->DeInitialize();
}

// Hides all the parts and not just the active one: the magnets, for example, stand beside the
// fridge without being the active part.
void ShopPreviewController::Hide() {
    for (PreviewPart p :
         {PreviewPart::Camera, PreviewPart::Fridge, PreviewPart::Magnet, PreviewPart::Box,
          PreviewPart::Basket, PreviewPart::MakeUpDesk, PreviewPart::BathRoomDesk, PreviewPart::Closet})
        Run(Part(p), &IPreviewController::Hide, true);
    Run(Part(PreviewPart::Camera), &IPreviewController::Hide, false);
}

void ShopPreviewController::Show() {
    // A part change started by the opening's first category click ends here.
    eng::StopAllRoutines(this);
    const SetupType setup = CurrentSetup();
    const PreviewPart own = InitialPreviewPart(setup);
    currentActivePreviewController = own;
    // A setup without a preview stops here, before the camera is switched on.
    if (own == PreviewPart::None) return;
    Run(Part(PreviewPart::Camera), &IPreviewController::Show, true);
    const bool fridge = own == PreviewPart::Fridge;
    for (PreviewPart p : {PreviewPart::Fridge, PreviewPart::Magnet, PreviewPart::MakeUpDesk,
                          PreviewPart::BathRoomDesk, PreviewPart::Closet}) {
        // Magnets go with the fridge: when own is Fridge both are shown and the desks and closet
        // are hidden; when own is Closet only the closet is shown.
        const bool shows = p == own || (fridge && p == PreviewPart::Magnet);
        Run(Part(p), shows ? &IPreviewController::Show : &IPreviewController::Hide, true);
    }
    // Box and basket start hidden whatever the setup; a later part change can bring them in.
    Run(Part(PreviewPart::Box), &IPreviewController::Hide, true);
    Run(Part(PreviewPart::Basket), &IPreviewController::Hide, true);
    // Immediate, so the opening view is in place without the camera sliding over from its last
    // target.
    if (IPreviewController* camera = Part(PreviewPart::Camera))
        eng::StartRoutine(this, camera->MoveTo(GetCameraTargetTransform(own), true));
}

// A part without an entry gives an empty handle, at which MoveTo ends and leaves the camera alone.
eng::Handle<eng::Transform> ShopPreviewController::GetCameraTargetTransform(PreviewPart part) const {
    auto it = previewTargetTransforms.find(part);
    return it == previewTargetTransforms.end() ? eng::Handle<eng::Transform>() : it->second;
}

IPreviewController* ShopPreviewController::GetProperInitialPreviewController(SetupType setup) const {
    return Part(InitialPreviewPart(setup));
}

// Cuts off a running change before starting the next. The active part is replaced only after the
// old one has been hidden: if Box and then Basket are asked for within one kStep while Fridge is
// active, the second change hides Fridge again and Box does not appear.
void ShopPreviewController::ChangeActivePreviewController(PreviewPart part,
                                                          eng::Handle<eng::Transform> cameraTarget) {
    eng::StopAllRoutines(this);
    eng::StartRoutine(this, Change(part, std::move(cameraTarget)));
}

eng::Routine ShopPreviewController::Change(PreviewPart part, eng::Handle<eng::Transform> cameraTarget) {
    // This controller may be destroyed while the old part shrinks. The handle shows that after the
    // wait, before a member is touched again.
    eng::Handle<ShopPreviewController> self(this);
    if (IPreviewController* old = Part(currentActivePreviewController)) co_await old->Hide(false);
    if (!self) co_return;
    currentActivePreviewController = part;
    // Started beside the Show below and not awaited, so the camera travels while the new part
    // grows.
    if (IPreviewController* camera = Part(PreviewPart::Camera))
        eng::StartRoutine(this, camera->MoveTo(cameraTarget, false));
    if (IPreviewController* shown = Part(part)) co_await shown->Show(false);
}

void ShopPreviewController::OnCategoryChanged(ShopCategory category) {
    // A setup without a preview has nothing to change.
    if (InitialPreviewPart(CurrentSetup()) == PreviewPart::None) return;
    // The rule weighs the active part against the category: MoveCamera keeps the part and shifts
    // the view, ChangePart swaps the part and moves the camera, and another kind changes nothing.
    const PreviewStep step = PreviewForCategory(currentActivePreviewController, category);
    if (step.kind == PreviewStep::MoveCamera) {
        // Running routines are not stopped here, since the part stays; MoveTo itself kills the
        // camera's former tween.
        if (IPreviewController* camera = Part(PreviewPart::Camera))
            eng::StartRoutine(this, camera->MoveTo(GetCameraTargetTransform(step.target), false));
    } else if (step.kind == PreviewStep::ChangePart) {
        ChangeActivePreviewController(step.part, GetCameraTargetTransform(step.target));
    }
}

// Answers from the camera that SetDrawing switches, so it turns false with the camera's Hide and
// does not wait for parts that are still shrinking.
bool ShopPreviewController::IsShown() const {
    const PreviewCameraController* c = cameraController.get();
    const eng::Camera* cam = c ? c->previewCamera.get() : nullptr;
    return cam && cam->isActiveAndEnabled();
}

void ShopPreviewController::OnEnable() {
    handlers_ += EventManager::RegisterHandler<ShopWindowOpenedEvent>(this, [this](const auto&) { Show(); });
    handlers_ += EventManager::RegisterHandler<ShopWindowClosedEvent>(this, [this](const auto&) { Hide(); });
    handlers_ += EventManager::RegisterHandler<ShopCategoryChangedEvent>(
        this, [this](const ShopCategoryChangedEvent& e) { OnCategoryChanged(e.ShopCategory); });
}

void ShopPreviewController::OnDisable() {
    handlers_.Clear();
}

// ---------------------------------------------------------------- backdrop

eng::Color PreviewBackgroundColorHandler::ColorFor(int index) const {
    // Indexes 0 and 1 pick the first two colours; any other value, a negative one included, gives
    // the third.
    return index == 0   ? firstTabBackgroundColor
           : index == 1 ? secondTabBackgroundColor
                        : thirdTabBackgroundColor;
}

void PreviewBackgroundColorHandler::Awake() {
    image_.Reset(gameObject()->GetComponent<eng::ui::Image>());
}

void PreviewBackgroundColorHandler::OnEnable() {
    handlers_ += EventManager::RegisterHandler<ShopWindowOpenedEvent>(this, [this](const auto&) {
        if (eng::ui::Image* i = image_.get()) {
            // A fade still running from an earlier tab change would overwrite the colour set next.
            eng::tween::Kill(i);
            i->SetColor(firstTabBackgroundColor);
        }
    });
    handlers_ +=
        EventManager::RegisterHandler<ShopTabChangedEvent>(this, [this](const ShopTabChangedEvent& e) {
            eng::ui::Image* i = image_.get();
            if (!i) return;
            eng::tween::Kill(i);
            // The index is worked out from the tab's enum name, so renaming a ShopTabs value can
            // change its backdrop colour. The fade takes one second.
            eng::tween::ColorTo(i, ColorFor(BackdropColorIndex(EnumName(e.ShopTab))), 1.0f);
        });
}

void PreviewBackgroundColorHandler::OnDisable() {
    handlers_.Clear();
}

// ---------------------------------------------------------------- turntable rig

void ShopCamera::OnCloned(const eng::CloneMap& map) {
    shopCameraTransform = map.Remap(shopCameraTransform);
    cameraRigTransform = map.Remap(cameraRigTransform);
    shopPlayerTransform = map.Remap(shopPlayerTransform);
    previewCamera = map.Remap(previewCamera);
}

void ShopCamera::Start() {
    // TurnBack returns the camera to this position, so it has to be read before the first TurnTo
    // moves the camera.
    if (eng::Transform* t = shopCameraTransform.get()) initialLocalPosition = t->localPosition();
}

void ShopCamera::ActivateCamera(bool on) {
    if (eng::Camera* c = previewCamera.get()) c->SetEnabled(on);
}

// Stopping first leaves one routine after repeated calls; turning_ holds only the latest handle,
// so StopTurning could not end an older one.
void ShopCamera::StartTurning() {
    StopTurning();
    turning_ = eng::StartRoutine(this, Turn());
}

void ShopCamera::StopTurning() {
    turning_.Stop();
}

eng::Routine ShopCamera::Turn() {
    for (;;) {
        // The loop has no end of its own and runs until it is stopped. The rig is looked up again
        // in each frame, so a destroyed rig only makes it idle.
        co_await eng::EndOfFrame();
        if (eng::Transform* rig = cameraRigTransform.get())
            rig->SetRotation(transform()->rotation() *
                             eng::Quat::AngleAxis(rotationSpeed * eng::Time().deltaTime, eng::Vec3::Up()));
    }
}

// Turns the rig to 45 degrees off the player's facing while the camera slides to cameraLocal, both
// in 0.4 seconds. Turn writes the same rig rotation in each frame, so StopTurning belongs before
// this call. onCompleted hangs on the camera's move and is not called when there is no camera.
void ShopCamera::TurnTo(const eng::Vec3& cameraLocal, std::function<void()> onCompleted) {
    if (eng::Transform* rig = cameraRigTransform.get()) {
        const eng::Quat facing =
            shopPlayerTransform ? shopPlayerTransform->rotation() : eng::Quat::Identity();
        eng::tween::Rotate(rig, (facing * eng::Quat::AngleAxis(-45, eng::Vec3::Up())).EulerAngles(), 0.4f);
    }
    eng::Transform* cam = shopCameraTransform.get();
    if (!cam) return;
    eng::tween::LocalMove(cam, cameraLocal, 0.4f)
        .OnComplete(
            [done = std::move(onCompleted)] {
                if (done) done();
            },
            this);
}

void ShopCamera::TurnToFlag(std::function<void()> onCompleted) {
    TurnTo(lookToFlagLocalPosition, std::move(onCompleted));
}

void ShopCamera::TurnToPet(std::function<void()> onCompleted) {
    TurnTo(lookToPetLocalPosition, std::move(onCompleted));
}

// Only the camera goes back; the rig keeps the rotation TurnTo gave it. As in TurnTo, without a
// camera onCompleted is not called.
void ShopCamera::TurnBack(std::function<void()> onCompleted) {
    eng::Transform* cam = shopCameraTransform.get();
    if (!cam) return;
    eng::tween::LocalMove(cam, initialLocalPosition, 0.4f)
        .OnComplete(
            [done = std::move(onCompleted)] {
                if (done) done();
            },
            this);
}

} // namespace game
