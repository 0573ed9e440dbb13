#pragma once
// Process-wide framework state (the registered systems, the locator instance, the
// store's savables and every event handler list) back to a fresh start. Each test
// runs its own engine and calls this before and after.

namespace game {

void ResetFrameworkState();

} // namespace game
