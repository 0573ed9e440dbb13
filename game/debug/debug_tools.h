#pragma once
// Hands the boot the tester's tools (debug_tools_seam.h): the debug panel's options, the
// N-key win and the automatic level solver. The app provides them once its engine exists
// and before the boot scene loads:
//     eng::Engine engine;
//     game::GameBoot boot(engine);
//     game::ProvideDebugTools();
//     boot.Start();

namespace game {

void ProvideDebugTools();

} // namespace game
