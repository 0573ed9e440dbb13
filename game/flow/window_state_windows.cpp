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

template <class W> void HideWindow() {
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        if (W* w = windows->Get<W>()) w->Disappear();
}

} // namespace

void StateScreenWindows::Show(StateScreen screen) {
    switch (screen) {
    case StateScreen::MainMenu:
        return ShowWindow<MainMenuWindow>();
    case StateScreen::GamePlay:
        return ShowWindow<GamePlayWindow>();
    case StateScreen::GameWon:
        return ShowWindow<GameWonWindow>();
    case StateScreen::GameFailed:
        return ShowWindow<GameFailedWindow>();
    }
}

void StateScreenWindows::Hide(StateScreen screen) {
    switch (screen) {
    case StateScreen::MainMenu:
        return HideWindow<MainMenuWindow>();
    case StateScreen::GamePlay:
        return HideWindow<GamePlayWindow>();
    case StateScreen::GameWon:
        return HideWindow<GameWonWindow>();
    case StateScreen::GameFailed:
        return HideWindow<GameFailedWindow>();
    }
}

} // namespace game
