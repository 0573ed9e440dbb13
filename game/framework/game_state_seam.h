#pragma once
// The screens the game states show and hide: the main menu while the game waits, the
// gameplay window while a level is played, the won and failed windows after it. The
// flow provides them at boot (game/flow/window_state_windows.h); without it a state
// change shows nothing.

namespace game {

enum class StateScreen { MainMenu, GamePlay, GameWon, GameFailed };

class IStateScreens {
public:
    virtual ~IStateScreens() = default;
    virtual void Show(StateScreen) {}
    virtual void Hide(StateScreen) {}
};

} // namespace game
