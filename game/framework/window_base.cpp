/*
 * Runs a window's appearing and disappearing as routines that carry its child windows along. Each
 * routine sets its flag, calls the pre hook, starts the children, waits for the window's own
 * progress and then for the children, and only then updates visibility and calls the completion
 * hook. The flags decide which requests are refused, so whatever stops a routine early must also
 * clear its flag. Windows register with WindowSystem in Start and leave it in OnDestroy.
 */
#include "game/framework/window_base.h"

#include "game/framework/tovan.h"
#include "game/framework/window_system.h"

namespace game {

// Cached components, the child list, flags and routines are not copied, so a clone finds its own.
// The blocker still points into the source until OnCloned remaps it.
BaseWindow::BaseWindow(const BaseWindow& o)
    : IWindow(o), eng::Component(o), cameraRenderMode_(o.cameraRenderMode_), blocker_(o.blocker_) {}

void BaseWindow::OnCloned(const eng::CloneMap& map) {
    blocker_ = map.Remap(blocker_);
}

eng::ui::CanvasGroup* BaseWindow::CanvasGroup() {
    if (!canvasGroup_) canvasGroup_.Reset(GetComponent<eng::ui::CanvasGroup>());
    return canvasGroup_.get();
}

eng::ui::Canvas* BaseWindow::Canvas() {
    if (!canvas_) canvas_.Reset(GetComponent<eng::ui::Canvas>());
    return canvas_.get();
}

eng::ui::RectTransform* BaseWindow::RectTransform() {
    if (!rect_) rect_.Reset(eng::ui::GetRect(this));
    return rect_.get();
}

const std::vector<eng::Handle<IWindow>>& BaseWindow::Windows() {
    // The search runs once, inactive children included; windows added below this one later are not
    // picked up. Handles let callers skip children that have since been destroyed.
    if (!windowsCollected_) {
        windowsCollected_ = true;
        for (IWindow* w : GetComponentsInChildren<IWindow>(true)) {
            auto* c = dynamic_cast<eng::Component*>(w);
            if (!c || c->gameObject() == gameObject()) continue; // the window itself
            windows_.emplace_back(w);
        }
    }
    return windows_;
}

void BaseWindow::SetActive(bool active) {
    gameObject()->SetActive(active);
}

void BaseWindow::SetInteractible(bool interactable) {
    if (auto* g = CanvasGroup()) g->SetInteractable(interactable);
}

void BaseWindow::SetActiveBlocker(bool active) {
    if (eng::GameObject* b = blocker_.get()) b->SetActive(active);
}

void BaseWindow::SetBlocksTouches(bool blocks) {
    if (auto* g = CanvasGroup()) g->SetBlocksRaycasts(blocks);
}

bool BaseWindow::AnyChild(bool (IWindow::*flag)() const) {
    for (const auto& w : Windows())
        if (IWindow* c = w.get(); c && (c->*flag)()) return true;
    return false;
}

void BaseWindow::Appear(std::optional<float> delay, std::optional<float> duration) {
    if (isAppearing_) return;
    // Appearing wins over a running disappearance. The stopped routine never reaches its own
    // cleanup, so its flag is cleared here.
    if (disappearRoutine_) {
        disappearRoutine_.Stop();
        disappearRoutine_ = {};
        isDisappearing_ = false;
    }
    gameObject()->SetActive(true);
    appearRoutine_ = eng::StartRoutine(this, AppearRoutine(delay, duration));
}

eng::Routine BaseWindow::AppearRoutine(std::optional<float> delay, std::optional<float> duration) {
    isAppearing_ = true;
    OnPreAppear();
    SetBlocksTouches(true);
    for (const auto& w : Windows())
        if (IWindow* c = w.get()) c->Appear(delay, duration);
    co_await eng::NextFrame();
    co_await AppearProgress();
    // The wait is built outside the co_await: GCC 12 destroys a lambda temporary there twice.
    eng::RoutineWait children = eng::WaitWhile([this] { return AnyChild(&IWindow::IsAppearing); });
    // The children run their own routines, so a slow child holds back this window's completion
    // even when its own progress is done.
    co_await std::move(children);
    SetBlocksTouches(true);
    isVisible_ = true;
    isAppearing_ = false;
    OnAppearingComplete();
}

void BaseWindow::Disappear(std::optional<float> delay, std::optional<float> duration, bool disActivate) {
    // Refused during an appearance, which is left to finish; ForceDisappear is the way to cut one
    // short.
    if (isDisappearing_ || isAppearing_ || !gameObject()->activeInHierarchy()) return;
    StartDisappear(delay, duration, disActivate);
}

void BaseWindow::ForceDisappear(std::optional<float> delay, std::optional<float> duration, bool disActivate) {
    if (!gameObject()->activeInHierarchy()) return;
    // Whatever was running gives way, so two routines never fight over the flags.
    appearRoutine_.Stop();
    disappearRoutine_.Stop();
    isAppearing_ = false;
    // isDisappearing_ needs no reset here, since the new routine sets it again.
    StartDisappear(delay, duration, disActivate);
}

void BaseWindow::StartDisappear(std::optional<float> delay, std::optional<float> duration, bool disActivate) {
    disappearRoutine_ = eng::StartRoutine(this, DisappearRoutine(delay, duration, disActivate));
}

eng::Routine BaseWindow::DisappearRoutine(std::optional<float> delay, std::optional<float> duration,
                                          bool disActivate) {
    isDisappearing_ = true;
    OnPreDisappear();
    // Children get false for disActivate: they keep their own active state, and this window's
    // deactivation at the end hides them with it.
    for (const auto& w : Windows())
        if (IWindow* c = w.get()) c->Disappear(delay, duration, false);
    SetBlocksTouches(false);
    co_await eng::NextFrame();
    co_await DisappearProgress();
    eng::RoutineWait children = eng::WaitWhile([this] { return AnyChild(&IWindow::IsDisappearing); });
    co_await std::move(children);
    isDisappearing_ = false;
    isVisible_ = false;
    // Dropped while this routine is still running, so the OnDisable set off by the deactivation
    // below finds an empty handle and does not stop the routine from within itself.
    disappearRoutine_ = {};
    OnDisappearingComplete();
    SetBlocksTouches(false);
    if (disActivate) gameObject()->SetActive(false);
}

// The default takes a single frame; a derived window that animates does so here, and the
// completion hook waits for it.
eng::Routine BaseWindow::AppearProgress() {
    co_await eng::NextFrame();
}

eng::Routine BaseWindow::DisappearProgress() {
    co_await eng::NextFrame();
}

void BaseWindow::OnAppearingComplete() {
    SetActiveBlocker(false);
}

void BaseWindow::Awake() {
    if (isInitialized_) return;
    // Set before Initialize, so a repeated or nested Awake does not initialize twice.
    isInitialized_ = true;
    Initialize();
}

void BaseWindow::Start() {
    if (auto* ws = Tovan::FindRegistered<WindowSystem>()) ws->Add(this);
}

void BaseWindow::OnDisable() {
    // Deactivation ends the routines; flags left set would refuse every later Appear or Disappear.
    appearRoutine_.Stop();
    disappearRoutine_.Stop();
    appearRoutine_ = {};
    disappearRoutine_ = {};
    isAppearing_ = false;
    isDisappearing_ = false;
}

void BaseWindow::OnDestroy() {
    if (Tovan::HasInstance())
        if (auto* ws = Tovan::FindRegistered<WindowSystem>()) ws->Remove(this);
}

} // namespace game
