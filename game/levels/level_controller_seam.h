#pragma once
// What the level system and the level controllers (game/flow/level_controller.h) say to
// each other: the system hands a chosen level to the controller its asset names, and the
// controller reports the level built or unloaded back through ILevelLifecycle.

#include <memory>
#include <string_view>

#include "game/framework/loading_types.h"
#include "game/levels/level_data.h"
#include "platform/routine/routine.h"

namespace game {

// What a controller tells the level system; LevelLoaded sends LevelLoadedEvent and
// LevelUnLoaded sends LevelUnloadedEvent. Without one registered the controller
// sends both events itself.
class ILevelLifecycle {
public:
    virtual ~ILevelLifecycle() = default;
    virtual void LevelLoaded(std::shared_ptr<ILevel> level, LoadingType loadingType) = 0;
    virtual void LevelUnLoaded() = 0;
};

class ILevelController {
public:
    virtual ~ILevelController() = default;
    // The class name level assets give in "levelControllerType".
    virtual std::string_view ControllerTypeName() const = 0;
    // Starts a load and returns at once. `previous` is the controller of the level
    // before (this one again when both use the same class), none on the first load.
    virtual void LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) = 0;
    virtual eng::Routine LoadLevelAssetsAndConfiguration() = 0;
    virtual eng::Routine UnLoadLevelAssetsAndConfiguration() = 0;
    // A load of this controller is under way or waiting for its turn.
    virtual bool IsLoading() const = 0;
};

} // namespace game
