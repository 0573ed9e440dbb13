#pragma once
// Events of the level spawners.

#include <vector>

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace game {

class BaseBoxGrid;

// The level's platform is up; its art component rides along when it has one.
struct PlatformSpawnedEvent : Event<PlatformSpawnedEvent> {
    eng::Handle<eng::GameObject> SpawnedPlatform;
    eng::Handle<eng::Component> LevelArtController;
};
struct PlatformDespawnedEvent : Event<PlatformDespawnedEvent> {};
// The level's boxes, in spawn order, after their ids and the timed box are set.
struct BoxesSpawnedEvent : Event<BoxesSpawnedEvent> {
    std::vector<eng::Handle<BaseBoxGrid>> SpawnedBoxes;
};
struct BoxesDespawnedEvent : Event<BoxesDespawnedEvent> {};
// The first box of the level, in spawn order.
struct FirstBoxEvent : Event<FirstBoxEvent> {
    eng::Handle<eng::GameObject> BaseBox;
};

} // namespace game
