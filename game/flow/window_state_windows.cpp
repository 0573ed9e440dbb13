#include "game/framework/window_state_windows.h"
