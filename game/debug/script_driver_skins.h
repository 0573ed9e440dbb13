#pragma once
// The state line's skin fields and the `swipe` command's arguments (see script_driver.h).

#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

// `shop` {open, category, tab, page}, `skins` (per setup: platform, box, basket, sticker,
// magnets, boxSkinType) and `owned` (the number of owned items).
void AddSkinState(nlohmann::ordered_json& state, eng::Engine& engine);

// `swipe X1 Y1 X2 Y2 [SECONDS]`: why the arguments are wrong, or empty.
struct SwipeArgs {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0.3f;
};
std::string ParseSwipe(const std::string& text, SwipeArgs& out);

} // namespace game
