/*
 * Drives a window's canvas group alpha as it appears and disappears, taking one frame where a fade
 * has no time or no group.
 */
#include "game/ui/fading_window.h"

#include "platform/ui/ui_tweens.h"

namespace game {

void FadingWindow::OnPreAppear() {
    // A window that is already visible keeps its alpha, so showing it again does not blink.
    if (auto* g = CanvasGroup(); g && !IsVisible()) g->SetAlpha(fadeInSeconds > 0 ? 0.0f : 1.0f);
}

eng::Routine FadingWindow::AppearProgress() {
    auto* g = CanvasGroup();
    if (g && fadeInSeconds > 0) {
        co_await eng::tween::Fade(g, 1, fadeInSeconds).WaitForCompletion();
    } else {
        if (g) g->SetAlpha(1);
        co_await eng::NextFrame();
    }
}

eng::Routine FadingWindow::DisappearProgress() {
    auto* g = CanvasGroup();
    if (g && fadeOutSeconds > 0) {
        co_await eng::tween::Fade(g, 0, fadeOutSeconds).WaitForCompletion();
    } else {
        co_await eng::NextFrame();
    }
}

} // namespace game
