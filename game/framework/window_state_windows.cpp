/*
 * Fades a window's canvas group in and out; without a group, either routine just waits one frame.
 */
#include "game/framework/window_state_windows.h"

#include "platform/ui/ui_tweens.h"

namespace game {

void FadingWindow::OnPreAppear() {
    // A window already visible keeps its alpha, so appearing again doesn't flash it transparent.
    if (auto* g = CanvasGroup(); g && !IsVisible()) g->SetAlpha(0);
}

eng::Routine FadingWindow::AppearProgress() {
    if (auto* g = CanvasGroup())
        co_await eng::tween::Fade(g, 1, fadeInSeconds).WaitForCompletion();
    else
        co_await eng::NextFrame();
}

eng::Routine FadingWindow::DisappearProgress() {
    if (auto* g = CanvasGroup())
        co_await eng::tween::Fade(g, 0, fadeOutSeconds).WaitForCompletion();
    else
        co_await eng::NextFrame();
}

} // namespace game
