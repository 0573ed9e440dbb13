#pragma once
// Level spawners: scene components that each build one part of a level from its
// asset (Spawn) and take it away again (Despawn). The level controller calls them
// by ascending spawn order, so the platform is always up before the boxes; parts
// that need each other within a load still meet through events.
//
// Scene templates come from a SceneTemplates set on the spawner, else from the
// shared one (SceneTemplates::Current()).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/levels/level_spawn_events.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace game {

class SceneTemplates;

// Where each spawner runs in a load; gaps leave room for spawners yet to come.
namespace SpawnOrder {
inline constexpr int Platform = 100;
inline constexpr int FridgeFloors = 200;
inline constexpr int Boxes = 300;
inline constexpr int Baskets = 400;
inline constexpr int Camera = 500;
inline constexpr int LevelEnd = 600;
inline constexpr int Other = 1000;
} // namespace SpawnOrder

class LevelDataSpawnController : public eng::Component {
public:
    LevelDataSpawnController() = default;
    LevelDataSpawnController(const LevelDataSpawnController& o)
        : eng::Component(o), spawnOrder(o.spawnOrder), templates(o.templates) {}

    virtual void Spawn(const LevelData& data) = 0;
    virtual void Despawn() = 0;

    int spawnOrder = SpawnOrder::Other;
    // Null: the shared set.
    std::shared_ptr<SceneTemplates> templates;

protected:
    SceneTemplates* Templates() const;
};

// The camera pose a fixture carries; read from the fixture template itself.
class Platform : public eng::Component {
public:
    ENG_CLONEABLE(Platform)

    float ExtraZ = 0;
    TransformData CameraAngle;
    bool IsRemotedCameraAngle = false;
    TransformData m_WeightChallengeTransformData;

    CameraTransform GetCameraTransform(const LevelData& currentLevelData);
};

class PlatformSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(PlatformSpawnController)
    PlatformSpawnController() { spawnOrder = SpawnOrder::Platform; }
    PlatformSpawnController(const PlatformSpawnController& o)
        : LevelDataSpawnController(o), fridgeSetupEnvironmentPrefab(o.fridgeSetupEnvironmentPrefab) {}

    void Spawn(const LevelData& data) override;
    void Despawn() override;

    // Handed to the platform's room art once room environments exist.
    eng::Handle<eng::GameObject> fridgeSetupEnvironmentPrefab;
    eng::Handle<eng::GameObject> spawnedPlatform;

    // The last platform spawner created.
    static inline eng::Handle<PlatformSpawnController> instance;

protected:
    void Awake() override { instance = this; }
};

class FridgeFloorsSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(FridgeFloorsSpawnController)
    static constexpr const char* FRIDGE_FLOORS_PATH = "FridgeFloorPrefabs";

    FridgeFloorsSpawnController() { spawnOrder = SpawnOrder::FridgeFloors; }
    FridgeFloorsSpawnController(const FridgeFloorsSpawnController& o) : LevelDataSpawnController(o) {}

    void Spawn(const LevelData& data) override;
    void Despawn() override;

    const std::vector<eng::Handle<eng::GameObject>>& SpawnedFloors() const { return spawnedFloors; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlatformSpawned(const PlatformSpawnedEvent& e);
    void LoadFloorPrefabs();

    std::vector<const eng::GameObject*> floorPrefabs;
    bool floorPrefabsLoaded_ = false;
    std::vector<eng::Handle<eng::GameObject>> spawnedFloors;
    eng::Handle<eng::Transform> spawnedPlatform;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class CameraSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(CameraSpawnController)
    CameraSpawnController() { spawnOrder = SpawnOrder::Camera; }
    CameraSpawnController(const CameraSpawnController& o) : LevelDataSpawnController(o) {}

    void Spawn(const LevelData& data) override;
    void Despawn() override {}

private:
    eng::Transform* MainCameraTransform();
    eng::Handle<eng::Transform> _mainCameraTransform;
};

// Depth first from the root, the root included: every object whose name starts
// with "Platform_" or "s_Platform_" (a platform's built-in shelves) is switched off.
void DeactivateBuiltInShelves(eng::GameObject& platform);

} // namespace game
