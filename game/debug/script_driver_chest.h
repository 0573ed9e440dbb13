#pragma once
// The state line's fields of the chest room, the key bubble, the rank, timed content,
// double cash and the in-level boosters (see script_driver.h).

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

class IWindow;

// `chestRoom` ({`open`, `opened`, `prizeWon`}): the room on screen, the chests drawn in the
// visit, and whether the prize was won; `bubble` ({`visible`}: entered and wandering);
// `rank` ({`level`, `points`, `popup`}, null with the rank off); `timed` ({`type`, `remaining`,
// `outOfTime`} while a timed box or basket runs, else null); `cashMultiplier`.
void AddChestState(nlohmann::ordered_json& state, eng::Engine& engine);

// The bubble's, the rank's and double cash's layers lie over the screens; they are no
// screen of their own for the state's `window`.
bool IsOverlayLayer(const IWindow* window);

} // namespace game
