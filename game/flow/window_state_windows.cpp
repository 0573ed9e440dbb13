/*
 * Turns a screen value into a window class and shows or hides that window: WithWindow picks the
 * class and calls the given templated lambda with it.
 */
#include "game/flow/window_state_windows.h"

#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"

namespace game {

namespace {

template <class W> void ShowWindow() {
    IWindowExtentions::Show(Tovan::GetSystem<WindowSystem>()->ForceGet<W>());
}

// Both lookups are checked, so hiding does nothing when the window system is not registered or has
// no such window. Showing makes no such checks.
template <class W> void HideWindow() {
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        if (W* w = windows->Get<W>()) w->Disappear();
}

// Runs `op` with the window class of the screen.
template <class Op> void WithWindow(StateScreen screen, Op op) {
    // There is no default, so a new screen needs its own case here.
    switch (screen) {
    case StateScreen::MainMenu:
        return op.template operator()<MainMenuWindow>();
    case StateScreen::GamePlay:
        return op.template operator()<GamePlayWindow>();
    case StateScreen::GameWon:
        return op.template operator()<GameWonWindow>();
    case StateScreen::GameFailed:
        return op.template operator()<GameFailedWindow>();
    }
}

} // namespace

void StateScreenWindows::Show(StateScreen screen) {
    WithWindow(screen, []<class W>() { ShowWindow<W>(); });
}

void StateScreenWindows::Hide(StateScreen screen) {
    WithWindow(screen, []<class W>() { HideWindow<W>(); });
}

} // namespace game
