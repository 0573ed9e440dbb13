/*
 * Checks the order in which level controllers take one level down and build the next, by having
 * each step write a line into one shared journal. Recording spawners and a recording pool
 * controller write when they are called, and handlers on a listener object write when level events
 * arrive. A test asks a controller for a level, runs engine frames so the load can go on, then
 * takes the lines and compares them with the expected sequence. Some lines carry a suffix telling
 * whether the loading window was up at that moment. The fixture sets the journal pointer, so the
 * recorders work only while a fixture lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/config_vars.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_spawn.h"
#include "game/framework/app_system.h"
#include "game/framework/pool_controllers.h"
#include "game/framework/scene_system.h"
#include "game/framework/window_loading.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/remote_values.h"

using namespace game;

namespace {

using Lines = std::vector<std::string>;

struct Journal {
    Lines lines;
    // Collection count at the moment the pools came back. The LevelUnloaded handler subtracts it,
    // so 12 then and 14 at the event is written as "2 collections", whatever ran earlier in the
    // process.
    int gcAtPoolsReturned = 0;
    std::string Overlay() const {
        // A missing window system, a missing window and a hidden window all count as no overlay,
        // so a line can be noted before any window has been made.
        auto* ws = Tovan::FindRegistered<WindowSystem>();
        auto* w = ws ? ws->Get<LoadingWindow>() : nullptr;
        return w && w->IsVisible() ? " (under the overlay)" : "";
    }
    void Note(std::string line) { lines.push_back(std::move(line)); }
    // Hands the lines over and leaves the journal empty, so the next comparison sees only what was
    // written since this call.
    Lines Take() {
        Lines out;
        out.swap(lines);
        return out;
    }
};

// Recorders and event handlers use this pointer unchecked, so it has to point at the running
// fixture's journal whenever one of them can be called.
Journal* journal = nullptr;

// Writes what the controller asks of it.
class RecordingSpawner : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(RecordingSpawner)
    std::string label;
    // Spawn lines carry the overlay suffix while despawn lines do not, which is why the expected
    // despawn lines read the same with and without the window.
    void Spawn(const LevelData& data) override {
        journal->Note("spawn " + label + " " + std::to_string(data.id) + journal->Overlay());
    }
    void Despawn() override { journal->Note("despawn " + label); }
};

class RecordingPool : public BaseInGamePoolController<eng::Transform> {
public:
    ENG_CLONEABLE(RecordingPool)
    void DespawnAll() override {
        journal->gcAtPoolsReturned = eng::Application::garbageCollections();
        journal->Note("pools returned" + journal->Overlay());
    }
};

std::shared_ptr<LevelData> Level(int id) {
    auto l = std::make_shared<LevelData>();
    l->id = id;
    return l;
}

class LevelLoadOrderTest : public FrameworkTest {
protected:
    // The journal pointer is set before any recorder or handler is made, so nothing they write can
    // meet a null pointer.
    LevelLoadOrderTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        journal = &journal_;
        Tovan::GetSystem<WindowSystem>();
        Tovan::GetSystem<AppSystem>();
        engine().CreateGameObject("Pools")->AddComponent<RecordingPool>();

        eng::GameObject* listener = engine().CreateGameObject("Listener");
        EventManager::RegisterHandler<LevelUnloadedEvent>(listener, [](const LevelUnloadedEvent&) {
            journal->Note(
                "LevelUnloaded after " +
                std::to_string(eng::Application::garbageCollections() - journal->gcAtPoolsReturned) +
                " collections" + journal->Overlay());
        });
        EventManager::RegisterHandler<LevelLoadedEvent>(listener, [](const LevelLoadedEvent& e) {
            // Indexed by the enum's integer value, so the names must stand in the enum's own
            // order; value 2 gives "InOnly".
            static const char* names[] = {"None", "InAndOut", "InOnly", "OutOnly"};
            journal->Note("LevelLoaded " + std::to_string(e.LevelData->ID()) + " " +
                          names[int(e.LoadingType)]);
        });
        EventManager::RegisterHandler<OnLevelLoaded>(
            listener, [](const OnLevelLoaded&) { journal->Note("OnLevelLoaded"); });
        EventManager::RegisterHandler<BonusLevelStartedEvent>(
            listener, [](const BonusLevelStartedEvent&) { journal->Note("BonusLevelStarted"); });

        // Found in this order; the explicit order puts the platform first.
        eng::GameObject* scene = engine().CreateGameObject("GameScene");
        AddSpawner(scene, "camera", SpawnOrder::Camera);
        AddSpawner(scene, "boxes", SpawnOrder::Boxes);
        AddSpawner(scene, "platform", SpawnOrder::Platform);

        // The two controllers sit on a plain object that holds no level system, and the tests call
        // them directly through Load().
        eng::GameObject* system = engine().CreateGameObject("LevelSystem");
        defaults = system->AddComponent<DefaultLevelController>();
        bonus = system->AddComponent<BonusLevelController>();
    }
    ~LevelLoadOrderTest() override { journal = nullptr; }

    // The label and order are filled in after the component is added, so sorting by spawnOrder has
    // to happen later, when a level is built.
    void AddSpawner(eng::GameObject* parent, const char* label, int order) {
        auto* s = engine().CreateGameObject(label, parent->transform())->AddComponent<RecordingSpawner>();
        s->label = label;
        s->spawnOrder = order;
    }
    // `previous` is the controller whose level has to go first. With nullptr no level is up, and
    // no teardown lines are expected.
    void Load(ILevelController* controller, std::shared_ptr<ILevel> level, ILevelController* previous) {
        controller->LoadLevel(std::move(level), previous);
    }
    // At 0.02 seconds a frame, 40 frames are 0.8 seconds and cover one load, while 120 frames are
    // 2.4 seconds and cover two loads in a row.
    void Frames(int n) { engine().RunFrames(n, 0.02f); }
    bool OverlayShown() const { return !journal_.Overlay().empty(); }

    Journal journal_;
    DefaultLevelController* defaults = nullptr;
    BonusLevelController* bonus = nullptr;
};

TEST_F(LevelLoadOrderTest, FirstAndLaterLoadsRunInOrder) {
    // With no previous controller there is nothing to cover or tear down, so the loading type is
    // None and the spawn lines have no suffix.
    Load(defaults, Level(1), nullptr);
    Frames(40);
    EXPECT_EQ(journal_.Take(), (Lines{"spawn platform 1", "spawn boxes 1", "spawn camera 1",
                                      "LevelLoaded 1 None", "OnLevelLoaded"}));
    EXPECT_FALSE(OverlayShown());

    // The next load with the same controller: window in, old level away, memory cleaned, new level.
    Load(defaults, Level(2), defaults);
    // Two frames are only 0.04 seconds, so the window is still on its way in and the old level
    // must be untouched.
    Frames(2);
    EXPECT_TRUE(journal_.Take().empty()) << "nothing is torn down before the window is shown";
    Frames(40);
    EXPECT_EQ(journal_.Take(),
              (Lines{"pools returned (under the overlay)", "despawn platform", "despawn boxes",
                     "despawn camera", "LevelUnloaded after 2 collections (under the overlay)",
                     "spawn platform 2 (under the overlay)", "spawn boxes 2 (under the overlay)",
                     "spawn camera 2 (under the overlay)", "LevelLoaded 2 InOnly", "OnLevelLoaded"}));
    EXPECT_FALSE(OverlayShown()) << "the window fades out after the load";
    EXPECT_EQ(defaults->LastLoadingType(), LoadingType::InOnly);
}

TEST_F(LevelLoadOrderTest, ALoadAskedForDuringAnotherWaitsAndNothingSpawnsTwice) {
    Load(defaults, Level(1), nullptr);
    Frames(40);
    journal_.Take();

    eng::LogCapture log;
    Load(defaults, Level(2), defaults);
    Load(defaults, Level(3), defaults); // while level 2 is still being built
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Level 3 was asked for while another level loads"));
    EXPECT_TRUE(defaults->IsLoading());
    Frames(120);
    EXPECT_FALSE(defaults->IsLoading());
    // Ten lines for level 2 come to their end before the first line for level 3. Had the two loads
    // mixed, a spawn line would be out of place or doubled.
    EXPECT_EQ(journal_.Take(), (Lines{"pools returned (under the overlay)",
                                      "despawn platform",
                                      "despawn boxes",
                                      "despawn camera",
                                      "LevelUnloaded after 2 collections (under the overlay)",
                                      "spawn platform 2 (under the overlay)",
                                      "spawn boxes 2 (under the overlay)",
                                      "spawn camera 2 (under the overlay)",
                                      "LevelLoaded 2 InOnly",
                                      "OnLevelLoaded",
                                      "pools returned (under the overlay)",
                                      "despawn platform",
                                      "despawn boxes",
                                      "despawn camera",
                                      "LevelUnloaded after 2 collections (under the overlay)",
                                      "spawn platform 3 (under the overlay)",
                                      "spawn boxes 3 (under the overlay)",
                                      "spawn camera 3 (under the overlay)",
                                      "LevelLoaded 3 InOnly",
                                      "OnLevelLoaded"}));
    EXPECT_EQ(defaults->CurrentLevel()->id, 3);
}

TEST_F(LevelLoadOrderTest, AStoppedLoadLetsTheNextOneRun) {
    Load(defaults, Level(1), nullptr);
    Frames(40);
    auto bonusLevel = std::make_shared<BonusLevelData>();
    bonusLevel->id = 7;
    Load(bonus, bonusLevel, defaults);
    Load(defaults, Level(2), bonus);                                // waits for the bonus load ...
    // Destroying the controller in the middle of its load must also give up its place in the
    // queue, or level 2 would wait forever.
    engine().DestroyImmediate(static_cast<eng::Component*>(bonus)); // ... whose controller goes away
    // What the broken-off load had written by now is thrown away; only what follows the
    // destruction is judged.
    journal_.Take();
    Frames(60);
    Lines lines = journal_.Take();
    // Stops the test on an empty journal, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OnLevelLoaded");
    EXPECT_EQ(defaults->CurrentLevel()->id, 2);
    EXPECT_FALSE(LevelLoadQueue::Busy());
}

TEST_F(LevelLoadOrderTest, EachControllerClassKeepsItsOwnFirstOpenAndBonusLevelsAreAnnounced) {
    Load(defaults, Level(1), nullptr);
    Frames(40);
    journal_.Take();

    auto bonusLevel = std::make_shared<BonusLevelData>();
    bonusLevel->id = 7;
    // The default controller has already loaded once, but the bonus controller has not. The old
    // level is therefore torn down as usual, yet the type is None and no window appears.
    Load(bonus, bonusLevel, defaults);
    Frames(60);
    // The bonus controller builds nothing, and its first level is framed as a first load: no window.
    EXPECT_EQ(journal_.Take(),
              (Lines{"pools returned", "despawn platform", "despawn boxes", "despawn camera",
                     "LevelUnloaded after 2 collections", "LevelLoaded 7 None", "OnLevelLoaded"}));

    // A bonus level built by the default controller is announced after its spawners ran.
    Load(defaults, bonusLevel, bonus);
    Frames(60);
    Lines lines = journal_.Take();
    // The range below starts at end() - 3, so a shorter journal has to stop the test here.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"BonusLevelStarted", "LevelLoaded 7 InOnly", "OnLevelLoaded"}));

    // A level of the wrong class is refused and builds nothing.
    eng::LogCapture log;
    // The refusal comes before any teardown: the empty journal shows that no pool was returned and
    // no spawner was called for the previous level either.
    Load(bonus, Level(9), defaults);
    Frames(60);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot build level 9"));
    EXPECT_TRUE(journal_.Take().empty());
}

TEST_F(LevelLoadOrderTest, TheLevelSystemHandsEachLevelToItsControllerAndTheEventsKeepTheirOrder) {
    auto remote = std::make_shared<eng::services::LocalRemoteValueStore>();
    // The earlier store is kept, because the instance is shared by the whole process and has to be
    // put back at the end.
    auto previousStore = eng::services::RemoteValueStore::SetInstance(remote);
    // Dropped so that the variables are read from the new store instead of values held from the
    // former one.
    ConfigVars::ResetInstance();
    remote->SetValue("level_ids3", "1,2");
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    levels->SetLevelAssets({Level(1), Level(2)});
    // The level system looks for controllers in its own hierarchy, so this one is parented to it;
    // the fixture's controllers stand elsewhere.
    engine().CreateGameObject("Controllers", levels->transform())->AddComponent<DefaultLevelController>();
    EventManager::RegisterHandler<LevelDataLoadedEvent>(
        levels, [](const LevelDataLoadedEvent&) { journal->Note("DataLoaded"); }, journal);

    levels->ConfigureAndLoadLevel();
    Frames(40);
    EXPECT_EQ(journal_.Take(), (Lines{"DataLoaded", "spawn platform 1", "spawn boxes 1", "spawn camera 1",
                                      "LevelLoaded 1 None", "OnLevelLoaded"}));
    // Moves from level 1 to level 2 without a win. "DataLoaded" then comes before the old level's
    // teardown, not after it.
    levels->IncreaseLevel();
    levels->ConfigureAndLoadLevel();
    Frames(40);
    EXPECT_EQ(journal_.Take(),
              (Lines{"DataLoaded", "pools returned (under the overlay)", "despawn platform", "despawn boxes",
                     "despawn camera", "LevelUnloaded after 2 collections (under the overlay)",
                     "spawn platform 2 (under the overlay)", "spawn boxes 2 (under the overlay)",
                     "spawn camera 2 (under the overlay)", "LevelLoaded 2 InOnly", "OnLevelLoaded"}));

    // The checks above are EXPECTs, which carry on after a failure, so the shared state is
    // restored on a failed comparison too.
    ConfigVars::ResetInstance();
    eng::services::RemoteValueStore::SetInstance(previousStore);
}

TEST_F(LevelLoadOrderTest, TheGameSceneIsLoadedBeforeTheFirstBuildAndNotAgain) {
    engine().RegisterScene("Scenes/Game",
                           [](eng::Engine&, eng::Scene&) { journal->Note("game scene built"); });
    eng::GameObject* host = engine().CreateGameObject("Scenes");
    // The object is inactive while the component is added, so the scene list is filled in before
    // the scene system becomes active.
    host->SetActive(false);
    auto* scenes = host->AddComponent<SceneSystem>();
    scenes->gameScenes = {{"Scenes/Game"}};
    host->SetActive(true);
    scenes->Init();
    // Made after the scene system: it takes its scene from the game-scene list.
    auto* controller = engine().CreateGameObject("Controller")->AddComponent<DefaultLevelController>();
    // The later expectations depend on this path: with another scene, or none, the "game scene
    // built" line would not be written.
    ASSERT_EQ(controller->SceneRef().ScenePath(), "Scenes/Game");

    Load(controller, Level(1), nullptr);
    Frames(40);
    EXPECT_EQ(journal_.Take(), (Lines{"game scene built", "spawn platform 1", "spawn boxes 1",
                                      "spawn camera 1", "LevelLoaded 1 None", "OnLevelLoaded"}));
    Load(controller, Level(2), controller);
    Frames(60);
    Lines second = journal_.Take();
    // The scene stays loaded between levels, so the second load goes through its whole course
    // without running the scene's builder again.
    EXPECT_EQ(std::count(second.begin(), second.end(), "game scene built"), 0);
    EXPECT_EQ(second.back(), "OnLevelLoaded");
}

} // namespace
