/*
 * Builds and removes the scene parts that a level's data names: the platform with its fixture and
 * background, the fridge floors and the camera pose. Prefabs come from a template library, either
 * the spawner's own or the current shared one. The platform spawner announces its platform by
 * event, and the floors spawner listens so that its floors end up under it, whichever of the two
 * runs first. The camera spawner reads its pose from the fixture's template and needs neither of
 * them. A part that cannot be found is logged or left out, and the rest of the level is still
 * built.
 */
#include "game/flow/level_spawn.h"

#include <string_view>

#include "game/config/config_vars.h"
#include "game/flow/template_builders.h"
#include "game/framework/camera_system.h"
#include "game/levels/room_environment.h"
#include "game/levels/seasonal_mode.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace game {

// A library set on this spawner wins over the shared one. The result may be null, so callers check
// it.
SceneTemplates* LevelDataSpawnController::Templates() const {
    if (templates) return templates.get();
    return SceneTemplates::Current().get();
}

// ---- Platform ----

CameraTransform Platform::GetCameraTransform(const LevelData& currentLevelData) {
    // A remote pose that parses is returned as it is. Text that does not parse is logged, and the
    // fixture's own pose at the end is used.
    if (IsRemotedCameraAngle && Features::IsInHalloween()) {
        std::string text = ConfigVars::Instance().HalloweenCameraAngle();
        if (auto pose = CameraTransform::FromJson(text)) return *pose;
        eng::Log::ErrorF("The remote camera pose is not a camera pose: '{0}'; the fixture's pose is used",
                         text);
    } else if (ConfigVars::Instance().isWeightChallengeEnabled() &&
               currentLevelData.gameLevelType == GameLevelType::CHALLENGE) {
        // The challenge fixture's own pose frames its scale; a fixed far pose would look past it.
        m_WeightChallengeTransformData = CameraAngle;
    }
    return CameraTransform(CameraAngle.position, CameraAngle.rotation.EulerAngles());
}

// ---- platform spawner ----

void DeactivateBuiltInShelves(eng::GameObject& platform) {
    // Goes through the whole tree by name prefix, also below an object it has just turned off.
    // "s_Platform_2" matches, "My_Platform_2" does not.
    std::string_view name = platform.name();
    if (name.starts_with("Platform_") || name.starts_with("s_Platform_")) platform.SetActive(false);
    for (eng::Transform* child : platform.transform()->children())
        DeactivateBuiltInShelves(*child->gameObject());
}

void PlatformSpawnController::Spawn(const LevelData& data) {
    SceneTemplates* lib = Templates();
    const eng::GameObject* prefab = lib ? lib->Platform(data.LevelPrefab) : nullptr;
    eng::GameObject* platform = nullptr;
    if (!prefab) {
        eng::Log::ErrorF("Level {0} has no platform '{1}' to spawn", data.id, data.LevelPrefab);
    } else {
        eng::Engine& engine = gameObject()->engine();
        platform = engine.Instantiate(prefab);
        // Such a level brings its own floors through the floors spawner, so the shelves modelled
        // into the platform would stand among them.
        if (data.setupType == SetupType::Fridge && !data.fridgeFloorsData.empty())
            DeactivateBuiltInShelves(*platform);
        if (!data.drawerData.empty()) {
            // lib needs no check here, since a prefab was found in it. A missing fixture passes
            // without a log at this point; for levels that are not bonus levels the camera spawner
            // reports it.
            if (const eng::GameObject* fixture = lib->Fixture(data.drawerData)) {
                eng::GameObject* copy = engine.Instantiate(fixture, platform->transform());
                copy->transform()->SetPosition(data.drawerPosition);
            }
        }
        const eng::GameObject* background =
            data.Background.empty() ? nullptr : lib->Background(data.Background);
        // The art controller is called even without a background, so it still learns the setup and
        // level type.
        if (auto* art = platform->GetComponent<LevelArtController>())
            art->SetEnvironmentBySetupType(background, data.setupType, data.levelType);
        else if (background)
            engine.Instantiate(background, platform->transform(), false);
    }
    // Only the latest platform is remembered, so Despawn has to come between two spawns for the
    // earlier one to be removed.
    spawnedPlatform = platform;
    // Sent with an empty handle too when no prefab was found, so listeners drop the platform they
    // held before.
    EventManager::Send(
        PlatformSpawnedEvent::Create(eng::Handle<eng::GameObject>(platform), eng::Handle<eng::Component>()));
}

void PlatformSpawnController::Despawn() {
    eng::GameObject* platform = spawnedPlatform.get();
    // With no platform left there is nothing to destroy and no despawn event is sent.
    if (!platform) return;
    gameObject()->engine().DestroyImmediate(platform);
    spawnedPlatform = nullptr;
    EventManager::Send(PlatformDespawnedEvent::Create());
}

// ---- fridge floors ----

void FridgeFloorsSpawnController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &FridgeFloorsSpawnController::OnPlatformSpawned);
}

void FridgeFloorsSpawnController::OnDisable() {
    handlers_.Clear();
}

void FridgeFloorsSpawnController::OnPlatformSpawned(const PlatformSpawnedEvent& e) {
    eng::GameObject* platform = e.SpawnedPlatform.get();
    // Kept for floors that are built after the platform; the loop below moves those built before
    // it.
    spawnedPlatform = platform ? platform->transform() : nullptr;
    if (!platform) return;
    for (auto& floor : spawnedFloors)
        if (floor) floor->transform()->SetParent(platform->transform(), true);
}

void FridgeFloorsSpawnController::LoadFloorPrefabs() {
    // The list is read once. The flag is set only after a library was found, so a spawn without
    // one tries again next time.
    if (floorPrefabsLoaded_) return;
    SceneTemplates* lib = Templates();
    if (!lib) return;
    floorPrefabs = lib->Floors();
    floorPrefabsLoaded_ = true;
}

void FridgeFloorsSpawnController::Spawn(const LevelData& data) {
    LoadFloorPrefabs();
    eng::Engine& engine = gameObject()->engine();
    for (const FridgeFloorsData& entry : data.fridgeFloorsData) {
        // The name must match exactly and the first match wins. An unknown floor is skipped and
        // the remaining ones are still built.
        const eng::GameObject* prefab = nullptr;
        for (const eng::GameObject* p : floorPrefabs)
            if (p && p->name() == entry.objName) {
                prefab = p;
                break;
            }
        if (!prefab) {
            eng::Log::ErrorF("Level {0} names the fridge floor '{1}', which is not in {2}; it is left out",
                             data.id, entry.objName, FRIDGE_FLOORS_PATH);
            continue;
        }
        // Without a platform yet, the parent is null and the floor stands alone until
        // OnPlatformSpawned attaches it.
        eng::GameObject* floor = engine.Instantiate(prefab, spawnedPlatform.get());
        eng::Transform* t = floor->transform();
        t->SetPosition(entry.transformData.position);
        t->SetRotation(entry.transformData.rotation);
        t->SetLocalScale(entry.transformData.scale);
        spawnedFloors.emplace_back(floor);
    }
}

void FridgeFloorsSpawnController::Despawn() {
    eng::Engine& engine = gameObject()->engine();
    // Floors that went with the platform read as gone here.
    for (auto& floor : spawnedFloors)
        if (eng::GameObject* g = floor.get()) engine.DestroyImmediate(g);
    spawnedFloors.clear();
}

// ---- camera ----

eng::Transform* CameraSpawnController::MainCameraTransform() {
    // The remembered transform is used while it lives. If nothing is found the handle stays empty
    // and the next call searches again, first the camera system, then the main camera tag.
    if (eng::Transform* t = _mainCameraTransform.get()) return t;
    eng::Camera* camera = nullptr;
    if (auto* cameras = Tovan::FindRegistered<CameraSystem>()) camera = cameras->MainCamera();
    if (!camera)
        if (eng::GameObject* tagged = gameObject()->engine().FindWithTag(CameraSystem::kMainCameraTag))
            camera = tagged->GetComponent<eng::Camera>();
    _mainCameraTransform = camera ? camera->transform() : nullptr;
    return _mainCameraTransform.get();
}

void CameraSpawnController::Spawn(const LevelData& data) {
    eng::Transform* camera = MainCameraTransform();
    if (!camera) {
        eng::Log::Warning("No main camera to place for the level");
        return;
    }
    // The level-end camera flight may still be running, and a live tween would go on writing over
    // the pose set here.
    eng::tween::Kill(camera);
    // A bonus level carries its own camera pose, so no fixture is needed for it.
    if (auto* bonus = dynamic_cast<const BonusLevelData*>(&data)) {
        camera->SetPosition(bonus->cameraAngle.position);
        camera->SetEulerAngles(bonus->cameraAngle.rotation.EulerAngles());
        return;
    }
    SceneTemplates* lib = Templates();
    // Taken from the library rather than from the copy in the scene, so it does not matter whether
    // the platform has been spawned yet.
    const eng::GameObject* fixture =
        lib && !data.drawerData.empty() ? lib->Fixture(data.drawerData) : nullptr;
    game::Platform* platform = fixture ? fixture->GetComponent<game::Platform>() : nullptr;
    if (!platform) {
        eng::Log::ErrorF("Level {0} has no fixture with a camera pose; the camera stays where it is",
                         data.id);
        return;
    }
    CameraTransform pose = platform->GetCameraTransform(data);
    camera->SetPosition(pose.Position);
    camera->SetEulerAngles(pose.Rotation);
}

} // namespace game
