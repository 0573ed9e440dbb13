#include "game/debug/debug_options.h"

#include "game/levels/level_system.h"

namespace game {

void GameplayDebugOptions::JumpToLevel(int levelNumber) {
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    if (!levels) return;
    levels->SetLevelIndex(levelNumber);
    levels->ConfigureAndLoadLevel();
}

} // namespace game
