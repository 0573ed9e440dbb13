#pragma once
// What the boxes ask of the level being assembled (game/flow/): the platform it stands
// on and the object template of an object type by its name in the level. The flow
// answers; without it there is neither.

#include <string>

namespace eng {
class GameObject;
}

namespace game {

class ObjectGridDataContainer;

class ILevelScene {
public:
    virtual ~ILevelScene() = default;
    // The spawned platform's object; null before a platform is spawned.
    virtual eng::GameObject* SpawnedPlatform() const { return nullptr; }
    // Null when unknown.
    virtual ObjectGridDataContainer* FindObjectTemplate(const std::string& /*name*/) const { return nullptr; }
};

} // namespace game
