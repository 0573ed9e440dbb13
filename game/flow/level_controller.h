#pragma once
// Level controllers turn a chosen level asset into a running level: loading
// window in, the previous level's objects away, memory cleaned, the game scene
// open, every spawner's part built, the level announced, loading window out.
//
// The level system keeps the controllers as components among its children and
// hands each level to the one whose ControllerTypeName() the asset names. Loads
// run one at a time, across every controller: a load asked for while another
// runs waits for it to finish, so no level is ever built twice over.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/game_wide.h"
#include "game/framework/scene_system.h"
#include "game/framework/window_loading.h"
#include "game/levels/level_controller_seam.h"
#include "game/levels/level_data.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace game {

class LevelDataSpawnController;

// Turns of level loads: the oldest live ticket runs. A ticket given back (its
// load ended or was stopped) lets the next one go.
class LevelLoadQueue {
public:
    static int Take();
    static void Release(int ticket);
    static bool IsTurn(int ticket);
    static bool Busy() { return !live().empty(); }

private:
    // Held by the engine: a fresh engine starts with no turns taken.
    struct State {
        std::set<int> tickets;
        int next = 1;
    };
    static std::set<int>& live();
};

template <class T>
class BaseLevelController : public eng::Component, public ILevelController, public ILoadingApperable {
public:
    BaseLevelController() = default;
    BaseLevelController(const BaseLevelController& o) : eng::Component(o), sceneReference(o.sceneReference) {}

    void LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) override;
    eng::Routine LoadLevelAssetsAndConfiguration() override;
    eng::Routine UnLoadLevelAssetsAndConfiguration() override;
    bool IsLoading() const override { return pendingLoads_ > 0; }

    eng::Routine AppearLoadingWindow(LoadingWindow* window, LoadingType type) override;
    eng::Routine DisappearLoadingWindow(LoadingWindow* window, LoadingType type) override;

    const SceneReference& SceneRef() const { return sceneReference; }
    const std::shared_ptr<T>& CurrentLevel() const { return currentLevel; }
    LoadingType LastLoadingType() const { return lastLoadingType; }

    // True until the first level of this controller class loads in this run.
    static bool SessionFirstOpen() { return sessionFirstOpen(); }

    SceneReference sceneReference;

protected:
    void Awake() override { Initialize(); }
    virtual void Initialize() {}

    std::shared_ptr<T> currentLevel;
    LoadingType lastLoadingType = LoadingType::None;

private:
    eng::Routine LoadRoutine(std::shared_ptr<T> level, LoadingType type, eng::Handle<eng::Component> previous,
                             bool hasPrevious);
    eng::Routine OnSceneLevelLoaded(LoadingType type, eng::Handle<LoadingWindow> window);

    // Held by the engine, one flag per controller class.
    struct FirstOpen {
        bool value = true;
    };
    static bool& sessionFirstOpen() { return GameWide<FirstOpen>().value; }
    int pendingLoads_ = 0;
};

// Builds normal, bonus and weight-challenge levels through the scene's spawners.
class DefaultLevelController : public BaseLevelController<LevelData> {
public:
    ENG_CLONEABLE(DefaultLevelController)
    DefaultLevelController() = default;
    DefaultLevelController(const DefaultLevelController& o) : BaseLevelController<LevelData>(o) {}

    std::string_view ControllerTypeName() const override { return kDefaultLevelController; }
    eng::Routine LoadLevelAssetsAndConfiguration() override;
    eng::Routine UnLoadLevelAssetsAndConfiguration() override;

    // The spawners of the loaded scenes by ascending spawn order (find order among
    // equals); found on first use and again whenever none of them is left.
    std::vector<LevelDataSpawnController*> SpawnControllers();

protected:
    void Initialize() override;

private:
    std::vector<eng::Handle<LevelDataSpawnController>> spawnControllers_;
};

// Builds nothing.
class BonusLevelController : public BaseLevelController<BonusLevelData> {
public:
    ENG_CLONEABLE(BonusLevelController)
    BonusLevelController() = default;
    BonusLevelController(const BonusLevelController& o) : BaseLevelController<BonusLevelData>(o) {}

    std::string_view ControllerTypeName() const override { return kBonusLevelController; }

protected:
    void Initialize() override;
};

} // namespace game
