#include "game/debug/script_driver_looks.h"

#include "platform/ui/sprite_art.h"

namespace game {

nlohmann::ordered_json MissingSpritesState() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& name : eng::ui::SpriteArtTable::MissingSeen())
        list.push_back(name);
    return list;
}

} // namespace game
