#pragma once
// The remote configuration's process-wide state: the ConfigVars instance, the feature
// handlers and the no-ads flag. Cleared with the framework's state (ResetFrameworkState).

namespace game {

void ResetConfigState();
// Hooks ResetConfigState into ResetFrameworkState; called when that state is first made.
void RegisterConfigStateReset();

} // namespace game
