#pragma once
// The state line's `missingSprites` (see script_driver.h): the sprite names drawn with the
// missing mark so far, in the order they were first drawn.

#include <nlohmann/json.hpp>

namespace game {

nlohmann::ordered_json MissingSpritesState();

} // namespace game
