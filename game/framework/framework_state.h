#pragma once
// Process-wide framework state (the registered systems, the locator instance, the
// store's savables and every event handler list) back to a fresh start. Each test
// runs its own engine and calls this before and after.

namespace game {

void ResetFrameworkState();

// Adds a reset of some other process-wide state to ResetFrameworkState; a reset
// added twice runs once.
void AddFrameworkStateReset(void (*reset)());

} // namespace game
