#pragma once
// The framework's process-wide registries (the registered systems, the locator instance,
// the store's savables and every event handler list) back to a fresh start. Each test
// runs its own engine and calls this before and after. Everything else that is game-wide
// belongs to the engine (game_wide.h), so a fresh engine starts clean by itself.

namespace game {

void ResetFrameworkState();

} // namespace game
