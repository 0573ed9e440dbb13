#include "game/flow/game_seams.h"

#include <memory>

#include "game/flow/level_spawn_scene.h"
#include "game/flow/window_state_windows.h"
#include "game/framework/game_wide.h"
#include "game/ui/ui_types.h"

namespace game {

void ProvideGameSeams() {
    RegisterInterfaceTypes();
    Seams::Provide<IStateScreens>(std::make_unique<StateScreenWindows>());
    Seams::Provide<ILevelScene>(std::make_unique<LevelSceneSeam>());
}

} // namespace game
