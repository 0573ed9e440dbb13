#pragma once
// Events of a level's lifecycle, sent by the level system and its controllers.
// On every load after the first of a run they come in this order:
// LevelDataLoadedEvent, LevelUnloadedEvent, LevelLoadedEvent, OnLevelLoaded; the
// first load of a run sends no LevelUnloadedEvent.

#include <map>
#include <memory>

#include "game/framework/event_manager.h"
#include "game/framework/loading_types.h"
#include "game/levels/level_data.h"

namespace game {

// The level to play was chosen; its controller has not started building it.
struct LevelDataLoadedEvent : Event<LevelDataLoadedEvent> {};

// The previous level's objects are gone.
struct LevelUnloadedEvent : Event<LevelUnloadedEvent> {};

// A level was built; carries the highest level number at that moment.
struct LevelLoadedEvent : Event<LevelLoadedEvent> {
    std::shared_ptr<const ILevel> LevelData;
    game::LoadingType LoadingType = game::LoadingType::None;
    int HighestLevelNumber = 0;
};

// Sent by the controller right after LevelLoadedEvent.
struct OnLevelLoaded : Event<OnLevelLoaded> {};

// A bonus level was built (sent by its controller).
struct BonusLevelStartedEvent : Event<BonusLevelStartedEvent> {};

// Object counts of a loaded level by object id; nothing sends it yet.
struct LevelLoadObjectCountEvent : Event<LevelLoadObjectCountEvent> {
    std::map<int, int> ObjectCounts;
};

// The seasonal event mode starts and ends; the level system reloads from the list now in force.
struct HalloweenEntered : Event<HalloweenEntered> {};
struct HalloweenExited : Event<HalloweenExited> {};

// Win rules and stars (level_grid_manager.h, star_system.h).
struct LevelWinnableEvent : Event<LevelWinnableEvent> {};
struct LevelIsNotWinnableEvent : Event<LevelIsNotWinnableEvent> {};
struct FilledGridBarEvent : Event<FilledGridBarEvent> { int FilledGrid = 0; int AllGrid = 0; };
struct NextLevelFirstAppeared : Event<NextLevelFirstAppeared> {};
struct GameEndEvent : Event<GameEndEvent> { int BaseboxGridsCount = 0; int BoxTapCount = 0; };
struct StarProgressUpdateEvent : Event<StarProgressUpdateEvent> { float CurrentProgress = 0; int StarCount = 0; };
// The skip-level button's video paid.
struct RewardedVideoSuccessEvent : Event<RewardedVideoSuccessEvent> {};

} // namespace game
