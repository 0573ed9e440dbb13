#pragma once
// The looks' part of scripted play (see script_driver.h): the state line's `missingSprites`
// (the sprite names drawn with the missing mark so far, in the order they were first drawn)
// and the `showcase FIRST COUNT` board.
//
// The board puts object types FIRST .. FIRST + COUNT - 1 (in name order) on their own:
// each built from its template as a level places it, scaled to one tile of a grid, turned a
// little so its top and side show, its name under it, before a plain backdrop. A camera
// of its own draws the board over the game, far from the room, and the interface's
// canvases are switched off while it stands. `showcase 0 0` takes it down. The state's
// `showcase` says {total, shown, missing}: how many object types the game knows, the names
// on the board, and those that built no visible mesh.

#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

nlohmann::ordered_json MissingSpritesState();

// Builds (or with count 0 takes down) the board; why it could not, or empty.
std::string ShowObjects(eng::Engine& engine, int first, int count);
void AddShowcaseState(nlohmann::ordered_json& state, eng::Engine& engine);

} // namespace game
