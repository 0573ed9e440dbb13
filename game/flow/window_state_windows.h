#pragma once
// The windows the game-state machine shows: main menu, gameplay HUD, won and failed. They
// live in game/ui/.

#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
