#pragma once
// The scripted-play driver's part for rooms and settings (see script_driver.h): the
// `network off|on` command and the state line's `settings`, `room`, `basketUI` and
// `timeScale` fields.

#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

// With "basket_ui" on and tiles up: the name of basket `basketId`'s tile (empty when the
// flat strip is not in use), and whether it is selected already.
struct DriveTile {
    std::string name;
    bool selected = false;
};
DriveTile DriveTileOf(eng::Engine& engine, int basketId);

// "off" makes the network unreachable, "on" reachable again; false for another word.
bool SetDriveNetwork(const std::string& word);
// Adds `settings` {sound, music, vibration, and toggles while the pop-up is open},
// `room` {backdrop, wall, light}, `basketUI` and `timeScale`.
void AddRoomsState(nlohmann::ordered_json& j, eng::Engine& engine);

} // namespace game
