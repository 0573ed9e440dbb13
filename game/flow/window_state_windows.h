#pragma once
// The windows the game-state machine shows: main menu, gameplay HUD, won and failed (all
// in game/ui/). Provided to the states at boot as their screens.

#include "game/framework/game_state_seam.h"

namespace game {

class StateScreenWindows : public IStateScreens {
public:
    void Show(StateScreen screen) override;
    void Hide(StateScreen screen) override;
};

} // namespace game
