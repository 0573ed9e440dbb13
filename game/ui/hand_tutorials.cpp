/*
 * Runs looping hand hints as pooled windows and a finger picture that follows the pointer. A hint
 * passes through the window callbacks: OnSpawned hides it, OnPreAppear arms the first-touch
 * handler, OnAppearingComplete fades it in and starts the loop, and OnFirstInput stops the loop,
 * dismisses it and starts the game. OnDisappearingComplete then fades it out and hands it back to
 * the pool. The hand's tweens and the fade-out share one id, HandId(), so the order in which
 * tweens are killed and started matters throughout. The cursor half is separate: the controller
 * turns pointer input into calls on a BaseCursor.
 */
#include "game/ui/hand_tutorials.h"

#include "game/framework/camera_system.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_system.h"
#include "game/framework/popup_main_canvas.h"
#include "game/levels/level_events.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// Changes alpha at once and keeps the colour's other channels; a missing image is ignored.
void SetImageAlpha(eng::ui::Image* image, float a) {
    if (!image) return;
    eng::Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

} // namespace

// ---------------------------------------------------------------- system

void TutorialSystem::Initialize() {
    // A list filled beforehand wins over the built-in addresses, and a second Initialize does not
    // load the templates again.
    if (!handTutorialPrefabs.empty()) return;
    for (const char* address : kTemplateAddresses) {
        auto h = eng::Assets::Load<eng::GameObject>(address);
        if (!h.asset()) continue; // the loader logged it
        // The pointer has to be taken before h is moved into loaded_ on the next line.
        handTutorialPrefabs.emplace_back(const_cast<eng::GameObject*>(h.asset()));
        loaded_.push_back(std::move(h));
    }
}

// Without a window system or HUD the parent passed to the pool is null, and the object may go
// unregistered. Registering through Add is what lets ForceGet find this window again in the window
// list.
eng::GameObject* TutorialSystem::SpawnUnderSafeArea(const eng::GameObject& prefab) {
    auto* windows = Tovan::GetSystem<WindowSystem>();
    StaticMainCanvas* hud = windows ? windows->ForceGet<StaticMainCanvas>() : nullptr;
    eng::ui::RectTransform* safeArea = hud ? hud->SafeAreaRectTransform() : nullptr;
    eng::GameObject* go = eng::PoolManager::Instance().Spawn(&prefab, safeArea);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    if (windows)
        if (auto* w = go->GetComponent<BaseHandTutorial>()) windows->Add(w);
    return go;
}

// ---------------------------------------------------------------- hand tutorials

void BaseHandTutorial::Initialize() {
    BaseWindow::Initialize();
    SetDefaults();
    // The level handlers last until OnDestroy, while the first-touch handler is renewed on each
    // level load. Clearing before adding keeps it to one registration, since OnPreAppear may
    // already have made one.
    lifeHandlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent&) {
        firstInput_.Clear();
        firstInput_ += EventManager::RegisterHandler(this, &BaseHandTutorial::OnFirstInput);
    });
    lifeHandlers_ += EventManager::RegisterHandler<LevelUnloadedEvent>(
        this, [this](const LevelUnloadedEvent&) { firstInput_.Clear(); });
}

void BaseHandTutorial::OnDestroy() {
    BaseWindow::OnDestroy();
    lifeHandlers_.Clear();
    firstInput_.Clear();
}

// Arms the handler for a hint shown in the middle of a level, when LevelLoadedEvent has already
// gone by.
void BaseHandTutorial::OnPreAppear() {
    firstInput_.Clear();
    firstInput_ += EventManager::RegisterHandler(this, &BaseHandTutorial::OnFirstInput);
}

void BaseHandTutorial::OnFirstInput(const FirstInputEvent&) {
    // A hidden hint leaves here with its handler still registered, so it neither starts the game
    // nor loses its place for a later showing.
    if (!IsVisible()) return;
    // The routine and the tweens stop before Disappear. The fade-out carries the hand's id too, so
    // a kill placed after Disappear could end the fade whose completion returns the window to the
    // pool.
    play_.Stop();
    KillHandTweens();
    Disappear({}, {}, false);
    if (auto* states = Tovan::FindRegistered<GameStateSystem>()) states->StartGame();
    firstInput_.Clear();
}

void BaseHandTutorial::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    EventManager::Send(TutorialAppearingCompletedEvent::Create());
    // The fade has its own id: the animation's first step kills the hand's tweens.
    if (eng::ui::CanvasGroup* g = CanvasGroup()) eng::tween::Fade(g, 1, 0.15f).SetId(g);
    // First pass, no delay: the hand starts while the window is still fading in.
    PlayAnimation(true, false);
}

void BaseHandTutorial::OnDisappearingComplete() {
    KillHandTweens();
    eng::ui::CanvasGroup* g = CanvasGroup();
    // With no canvas group there is nothing to fade, so the window goes back to the pool at once.
    if (!g) {
        SetDefaults();
        eng::PoolManager::Instance().Despawn(gameObject());
        return;
    }
    // Back to the pool only once the fade is over.
    eng::Handle<BaseHandTutorial> self(this);
    // The handle lets the completion notice that the window was destroyed during the fade. The
    // IsSpawned test covers the other case, a window that something else already returned to the
    // pool in those 0.15 s.
    eng::tween::Fade(g, 0, 0.15f)
        .SetId(HandId())
        .OnComplete(
            [self] {
                if (!self) return;
                self->SetDefaults();
                eng::PoolManager& pool = eng::PoolManager::Instance();
                if (pool.IsSpawned(self->gameObject())) pool.Despawn(self->gameObject());
            },
            this);
}

void BaseHandTutorial::OnSpawned() {
    KillHandTweens();
    SetDefaults();
}

// The routine is stopped first, because a pending Wait would otherwise start a new animation on an
// object lying in the pool.
void BaseHandTutorial::OnDespawned() {
    play_.Stop();
    KillHandTweens();
    SetDefaults();
}

void BaseHandTutorial::SetDefaults() {
    if (eng::ui::CanvasGroup* g = CanvasGroup()) g->SetAlpha(0);
}

void BaseHandTutorial::KillHandTweens() {
    if (HandId()) eng::tween::Kill(HandId());
}

// Also true during the fade-out, which runs under the same id.
bool BaseHandTutorial::Animating() const {
    return HandId() && eng::tween::IsTweening(HandId());
}

// Replaces a start that is still pending, so two loops can't be queued. With the default values a
// delayed start waits 0.5 s, an undelayed one 0 s.
void BaseHandTutorial::PlayAnimation(bool isFirst, bool delay) {
    play_.Stop();
    play_ = eng::StartRoutine(this, Wait(delay ? delayBetweenLoops : 0.0f, isFirst));
}

eng::Routine BaseHandTutorial::Wait(float seconds, bool isFirst) {
    auto wait = eng::WaitSeconds(seconds);
    co_await wait;
    PlayTutorialAnimation(isFirst);
}

// Points the copy's handles at its own children instead of the template's. The four handles
// declared in the base are handled here as well, since BaseHandTutorial has no OnCloned; a new
// handle field needs its own line.
void TapHandTutorial::OnCloned(const eng::CloneMap& map) {
    handImage = map.Remap(handImage);
    handRectTransform = map.Remap(handRectTransform);
    textRectTransform = map.Remap(textRectTransform);
    text = map.Remap(text);
    tapRectTransform = map.Remap(tapRectTransform);
    tapImage = map.Remap(tapImage);
}

void TapHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (eng::ui::RectTransform* tap = tapRectTransform.get()) tap->SetLocalScale(eng::Vec3::Zero());
}

void TapHandTutorial::PlayTutorialAnimation(bool isFirst) {
    eng::ui::RectTransform* hand = handRectTransform.get();
    if (!hand) return;
    KillHandTweens();
    eng::ui::RectTransform* tap = tapRectTransform.get();
    eng::ui::Image* ring = tapImage.get();
    eng::ui::Image* picture = handImage.get();
    // The previous pass left the ring at full size, so it must shrink to nothing before it can
    // grow again.
    if (tap) tap->SetLocalScale(eng::Vec3::Zero());
    eng::Sequence s = eng::tween::NewSequence().SetId(HandId());
    // The pause between passes is a move of the window's own rect to (0, 0), which shows no motion
    // when it is already there.
    if (!isFirst)
        if (eng::ui::RectTransform* own = RectTransform())
            s.Append(eng::tween::AnchorPos(own, {0, 0}, delayBetweenLoops));
    if (picture) s.Append(eng::tween::Fade(picture, 1, 0.15f));
    s.Append(eng::tween::Scale(hand, 0.8f, duration)
                 .SetEase(ease)
                 .OnComplete(
                     [ring] {
                         if (ring) eng::tween::Fade(ring, 1, 0.15f);
                     },
                     this));
    s.Append(eng::tween::Scale(hand, 1.0f, duration));
    // Joined to the release, the ring grows in 0.8 of its time: 0.8 s of 1 s by default. The
    // ring's fades start from completion callbacks outside the sequence, so they don't lengthen
    // the pass.
    if (tap)
        s.Join(eng::tween::Scale(tap, 1.0f, duration * 0.8f)
                   .OnComplete(
                       [ring] {
                           if (ring) eng::tween::Fade(ring, 0, 0.25f);
                       },
                       this));
    if (picture) s.Append(eng::tween::Fade(picture, 0, 0.25f));
    // Starting over by callback instead of a loop count lets later passes differ from the first.
    // It must stay last, as the new call kills this sequence.
    s.AppendCallback([this] { PlayTutorialAnimation(false); }, this);
}

void SwipeHandTutorial::OnCloned(const eng::CloneMap& map) {
    handImage = map.Remap(handImage);
    handRectTransform = map.Remap(handRectTransform);
    textRectTransform = map.Remap(textRectTransform);
    text = map.Remap(text);
}

void SwipeHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (eng::ui::RectTransform* hand = handRectTransform.get()) hand->SetAnchoredPosition({0, 0});
}

// With the default values the first pass goes from 0 to 200 in 0.5 s, then to -160 in 1 s. Later
// passes take 1 s each way.
void SwipeHandTutorial::PlayTutorialAnimation(bool isFirst) {
    eng::ui::RectTransform* hand = handRectTransform.get();
    if (!hand) return;
    KillHandTweens();
    eng::Sequence s = eng::tween::NewSequence().SetId(HandId());
    if (isFirst) {
        hand->SetAnchoredPosition({0, 0});
        SetImageAlpha(handImage.get(), 0);
        if (eng::ui::Image* picture = handImage.get()) s.Append(eng::tween::Fade(picture, 1, 0.15f));
        s.Join(eng::tween::AnchorPos(hand, rightTo, duration * 0.5f).SetEase(ease));
    } else {
        // No reset here: the hand stands at leftTo from the pass before, so the loop continues
        // without a jump.
        s.Append(eng::tween::AnchorPos(hand, rightTo, duration).SetEase(ease));
    }
    s.Append(eng::tween::AnchorPos(hand, leftTo, duration).SetEase(ease));
    s.AppendCallback([this] { PlayTutorialAnimation(false); }, this);
}

void EightSlideHandTutorial::OnCloned(const eng::CloneMap& map) {
    handImage = map.Remap(handImage);
    handRectTransform = map.Remap(handRectTransform);
    textRectTransform = map.Remap(textRectTransform);
    text = map.Remap(text);
    // Dropped rather than remapped; HandAnimator looks it up again among the copy's children.
    animator_ = {};
}

eng::Animator* EightSlideHandTutorial::HandAnimator() {
    if (!animator_) animator_ = GetComponentInChildren<eng::Animator>(true);
    return animator_.get();
}

void EightSlideHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (eng::Animator* a = HandAnimator()) a->Rebind();
}

// The animator moves the hand, so this does not call itself again and makes no tweens for
// KillHandTweens or Animating to see. Speed is the inverse of duration: 2 gives 0.5, 0.5 gives 2,
// and zero or less falls back to 1.
void EightSlideHandTutorial::PlayTutorialAnimation(bool) {
    SetImageAlpha(handImage.get(), 1);
    eng::Animator* a = HandAnimator();
    if (!a) return;
    if (a->HasParameter(kHandTrigger)) a->SetTrigger(kHandTrigger);
    a->SetSpeed(duration > 0 ? 1.0f / duration : 1.0f);
}

// ---------------------------------------------------------------- cursor

void FingerCursor::Awake() {
    image_ = GetComponentInChildren<eng::ui::Image>(true);
}

// Call it with the picture at rest: the scale found now is the one every press returns to.
void FingerCursor::Initialize() {
    if (!image_) image_ = GetComponentInChildren<eng::ui::Image>(true);
    if (eng::ui::Image* image = image_.get()) defaultScale = image->transform()->localScale();
}

void FingerCursor::SetPosition(const eng::Vec3& position) {
    if (eng::ui::Image* image = image_.get())
        if (eng::ui::RectTransform* rt = image->rectTransform()) rt->SetAnchoredPosition3D(position);
}

// Only presses matter; the squeeze springs back by itself after 0.2 s. Killing the old sequence
// and restoring the scale first keeps quick taps from starting at a half-shrunk size.
void FingerCursor::SetState(bool isTouchDown) {
    eng::ui::Image* image = image_.get();
    if (!isTouchDown || !image) return;
    eng::tween::Kill(image->transform());
    image->transform()->SetLocalScale(defaultScale);
    eng::tween::NewSequence()
        .Append(eng::tween::Scale(image->transform(), defaultScale * 0.7f, 0.1f))
        .Append(eng::tween::Scale(image->transform(), defaultScale, 0.1f))
        .SetId(image->transform());
}

void FingerCursor::SetActivation(bool activate) {
    if (eng::ui::Image* image = image_.get()) image->SetEnabled(activate);
}

void FingerCursorController::Awake() {
    cursor_ = GetComponentInChildren<BaseCursor>(true);
}

void FingerCursorController::Initialize() {
    if (!cursor_) cursor_ = GetComponentInChildren<BaseCursor>(true);
    BaseCursor* cursor = cursor_.get();
    if (!cursor) return;
    cursor->Initialize();
    // The parent's size is read only here, so a parent that is resized later needs another
    // Initialize.
    const eng::Transform* parent = cursor->transform()->parent();
    if (const eng::ui::RectTransform* rt = parent ? eng::ui::GetRect(parent) : nullptr)
        size = rt->rect().size();
}

void FingerCursorController::DeInitialize() {
    if (BaseCursor* cursor = cursor_.get()) cursor->DeInitialize();
}

void FingerCursorController::SetActive(bool activate) {
    if (BaseCursor* cursor = cursor_.get()) cursor->SetActivation(activate);
}

void FingerCursorController::Editor_OpenOrCloseFingerCursor() {
    if (BaseCursor* cursor = cursor_.get())
        cursor->gameObject()->SetActive(!cursor->gameObject()->activeSelf());
}

// If the input system is not registered yet, presses stay unconnected until the next enable. The
// handle guards against a signal arriving after the controller is gone.
void FingerCursorController::OnEnable() {
    auto* input = Tovan::FindRegistered<InputSystem>();
    if (!input) return;
    eng::Handle<FingerCursorController> self(this);
    down_ = input->OnDown.Connect([self](eng::Vec2) {
        if (self && self->cursor_) self->cursor_->SetState(true);
    });
    up_ = input->OnUp.Connect([self](eng::Vec2) {
        if (self && self->cursor_) self->cursor_->SetState(false);
    });
}

void FingerCursorController::OnDisable() {
    down_.Disconnect();
    up_.Disconnect();
}

// Goes from screen pixels to a viewport point to units of the cursor's parent. Without a cursor or
// UI camera the frame is skipped and the picture stays where it was.
void FingerCursorController::Update() {
    BaseCursor* cursor = cursor_.get();
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* ui = cameras ? cameras->UICamera() : nullptr;
    if (!cursor || !ui) return;
    const eng::Vec2 pointer = eng::Input::mousePosition();
    const eng::Vec3 v = ui->ScreenToViewportPoint(eng::Vec3(pointer.x, pointer.y, 0));
    cursor->SetPosition(CursorPosition({v.x, v.y}));
}

} // namespace game
