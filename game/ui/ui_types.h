#pragma once
// Registers the template component types of the windows, the level HUD, the level pop-ups
// and the boot bar (safe to call again). The template system calls it after its own types,
// so the entries here take the place of its plain window makers.

namespace game {

void RegisterInterfaceTypes();

} // namespace game
