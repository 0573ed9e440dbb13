#include "game/framework/window_loading.h"

#include "platform/ui/ui_tweens.h"

namespace game {

void LoadingWindow::Initialize() {
    BaseWindow::Initialize();
    // Made during a load, the overlay covers the screen at once.
    if (auto* g = CanvasGroup()) g->SetAlpha(1);
}

void LoadingWindow::OnPreAppear() {
    if (auto* g = CanvasGroup()) g->SetAlpha(0);
}

void LoadingWindow::OnPreDisappear() {
    if (auto* g = CanvasGroup()) g->SetAlpha(1);
}

eng::Routine LoadingWindow::AppearProgress() {
    return Fade(1);
}

eng::Routine LoadingWindow::DisappearProgress() {
    return Fade(0);
}

eng::Routine LoadingWindow::Fade(float to) {
    eng::ui::CanvasGroup* g = CanvasGroup();
    if (!g) co_return;
    eng::Tween t = eng::tween::Fade(g, to, kFadeSeconds).SetEase(eng::Ease::Linear);
    co_await t.WaitForCompletion();
}

eng::Routine LoadingWindow::AppearFor(eng::Handle<LoadingWindow> window, LoadingType type) {
    if (type != LoadingType::InAndOut && type != LoadingType::InOnly) co_return;
    if (!window) co_return;
    window->Appear();
    // Until the fade-in is over, not merely visible: a window still shown by the last load
    // reads visible at once, and a fade-out asked for during the fade-in would be dropped.
    // Built outside the co_await: GCC 12 destroys a lambda temporary there twice.
    eng::RoutineWait shown =
        eng::WaitUntil([window] { return !window || (window->IsVisible() && !window->IsAppearing()); });
    co_await std::move(shown);
}

eng::Routine LoadingWindow::DisappearFor(eng::Handle<LoadingWindow> window, LoadingType type) {
    if (type != LoadingType::InAndOut && type != LoadingType::OutOnly) co_return;
    if (!window) co_return;
    window->Disappear({}, {}, false);
    eng::RoutineWait hidden = eng::WaitWhile([window] { return window && window->IsVisible(); });
    co_await std::move(hidden);
}

} // namespace game
