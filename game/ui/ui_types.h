#pragma once
// Registers the template component types of the windows, the level HUD, the level pop-ups
// and the boot bar (safe to call again). The flow calls it at boot, before any window is
// built (game/flow/game_seams.h).

namespace game {

void RegisterInterfaceTypes();
// The settings and no-internet pop-ups and the settings button (settings_types.cpp).
void RegisterSettingsTypes();

} // namespace game
