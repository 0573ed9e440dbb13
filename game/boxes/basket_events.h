#pragma once
// Events of the basket strip, its baskets and the copies lying in them.

#include <string>
#include <vector>

#include "game/framework/constants.h"
#include "game/framework/event_manager.h"

namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

class BasketController;
struct ObjectTypeTemplate;

// The spawner built a level's baskets, in strip order.
struct BasketsSpawnedEvent : Event<BasketsSpawnedEvent> {
    std::vector<BasketController*> SpawnedBasketControllers;
};
struct BasketsDespawnedEvent : Event<BasketsDespawnedEvent> {};
// A key basket's hint target.
struct OnBasketHasFindTheKey : Event<OnBasketHasFindTheKey> {
    eng::Transform* target = nullptr;
};
// The row stands; spawnOn makes every basket fill itself with its copies.
struct BasketsReadyEvent : Event<BasketsReadyEvent> {
    std::vector<::game::BasketController*> BasketController;
    bool spawnOn = false;
};
struct BasketUnpickedEvent : Event<BasketUnpickedEvent> {
    ::game::BasketController* BasketController = nullptr;
};
// Only after a rewarded basket's video.
struct BasketPickedEvent : Event<BasketPickedEvent> {
    ::game::BasketController* BasketController = nullptr;
};
struct PremiumBasketRwCompletedEvent : Event<PremiumBasketRwCompletedEvent> {};
// A boxed basket was tapped before its unboxing.
struct BoxedBasketPickedEvent : Event<BoxedBasketPickedEvent> {
    ::game::BasketController* basketController = nullptr;
};
// A drag of the strip while the second level is the highest ends the tutorial.
struct TutorialEndEvent : Event<TutorialEndEvent> {};

// One copy to lay into a basket.
struct SpawnOnBasketEvent : Event<SpawnOnBasketEvent> {
    ::game::TransformData TransformData{};
    const eng::GameObject* BasketObject = nullptr; // the object type's template
    eng::Transform* ParentTransform = nullptr;
    ::game::BasketController* BasketController = nullptr;
};
// A basket's level count, once after it is filled.
struct InLevelCountEvent : Event<InLevelCountEvent> {
    int ObjectID = 0;
    int InLevelCount = 0;
    const ObjectTypeTemplate* BasketObject = nullptr;
};
// Copies still shown after a hide or show.
struct BasketItemCountEvent : Event<BasketItemCountEvent> {
    int objectID = 0;
    int itemCount = 0;
};
struct DespawnOnBasketEvent : Event<DespawnOnBasketEvent> {
    eng::GameObject* BasketObject = nullptr;
};
struct UndoObjectDespawnEvent : Event<UndoObjectDespawnEvent> {
    std::string groceryShopID;
};
// A placement was tried with a used-up object type.
struct ObjectNotExistEvent : Event<ObjectNotExistEvent> {
    int ObjectID = 0;
};
struct OnFreezeIt : Event<OnFreezeIt> {
    ::game::BasketController* freezedBasket = nullptr;
};
struct OnFrozenItemExpired : Event<OnFrozenItemExpired> {
    ::game::BasketController* expiredBasket = nullptr;
};
// The level-end button ends the level early.
struct LevelEndButtonEvent : Event<LevelEndButtonEvent> {
    float levelPassPercentage = 0; // the fill progress when the level ended
};

} // namespace game
