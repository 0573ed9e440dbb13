/*
 * Runs SceneSystem in a test engine whose scenes are small builders registered in the fixture,
 * each of which counts its builds and creates one root object with a frame-counting probe. A test
 * boots the system on an inactive object, fills its lists, activates it, then steps frames by hand
 * and compares build counts, tracked scenes and events. Handlers on a listener object turn events
 * into text lines in arrival order, so one list comparison checks both content and order. Boot has
 * to come first: it sets `scenes` and registers the handlers that fill the event list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/scene_system.h"
#include "game/framework/window_loading.h"
#include "game/framework/window_system.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// Lives in a built scene; counts its frames.
class SceneProbe : public eng::Component {
public:
    ENG_CLONEABLE(SceneProbe)
    int lateUpdates = 0;
    // A non-zero count proves that the object has been through the late phase of a frame; the
    // first test uses this to place the level request after it.
    void LateUpdate() override { ++lateUpdates; }
};

class SceneSystemTest : public FrameworkTest {
protected:
    SceneSystemTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        for (const char* path : {"Scenes/Interface", "Scenes/Shop", "Scenes/Game", "Scenes/Extra"})
            engine().RegisterScene(path, [this, path](eng::Engine& e, eng::Scene&) {
                // `operator[]` makes a missing entry as 0, so a scene that was not built reads as
                // 0 in the checks. `path` points at a string literal, which outlives the loop, so
                // capturing the pointer by value is enough.
                ++built[path];
                e.CreateGameObject(std::string(path) + " root")->AddComponent<SceneProbe>();
            });
    }

    // The locator's object as the boot scene builds it.
    SceneSystem* Boot(const std::function<void(SceneSystem&)>& configure) {
        // The listener and its handlers exist before the framework object, so events sent while
        // the system starts up are recorded too.
        listener = engine().CreateGameObject("Listener");
        // The handlers below hold copies of `note`, but a copy carries nothing except `this`, so
        // they append to the same list.
        auto note = [this](std::string what) { events.push_back(std::move(what)); };
        // The overlay state is read while the event is being handled, so the line records whether
        // the loading window was visible at the moment the game scene arrived.
        EventManager::RegisterHandler<GameSceneLoadedEvent>(
            listener, [=, this](const auto& e) { note("GameLoaded " + e.Scene + Overlay()); });
        EventManager::RegisterHandler<SceneLoadedEvent>(listener,
                                                        [=](const auto& e) { note("Loaded " + e.Scene); });
        EventManager::RegisterHandler<GameSceneUnloadedEvent>(
            listener, [=](const auto& e) { note("GameUnloaded " + e.Scene); });
        EventManager::RegisterHandler<SceneUnloadedEvent>(
            listener, [=](const auto& e) { note("Unloaded " + e.Scene); });
        eng::GameObject* go = engine().CreateGameObject("Framework");
        // The object stays inactive while components are added, so SceneSystem does not wake
        // before `configure` has filled its lists.
        go->SetActive(false);
        go->AddComponent<Tovan>();
        scenes = go->AddComponent<SceneSystem>();
        configure(*scenes);
        go->SetActive(true);
        return scenes;
    }
    // Being in `gameScenes` decides how a load is announced: "Scenes/Game" gives a GameLoaded line
    // and a Loaded line, while "Scenes/Extra" gives just the Loaded line.
    SceneSystem* BootPlain() {
        return Boot([](SceneSystem& s) { s.gameScenes = {{"Scenes/Game"}}; });
    }

    // Both lookups may come back null, when no window system is registered or it has no loading
    // window; the suffix is then empty, so the handlers work in tests without windows.
    std::string Overlay() const {
        auto* ws = Tovan::FindRegistered<WindowSystem>();
        auto* w = ws ? ws->Get<LoadingWindow>() : nullptr;
        return w && w->IsVisible() ? " (under the overlay)" : "";
    }
    // A frame is 0.02 s, so the waits of 60 frames below cover 1.2 s.
    void Frames(int n) { engine().RunFrames(n, 0.02f); }
    // Empties the list after copying it, so each comparison covers just the events since the
    // previous call.
    std::vector<std::string> TakeEvents() {
        auto out = events;
        events.clear();
        return out;
    }

    std::map<std::string, int> built;
    std::vector<std::string> events;
    SceneSystem* scenes = nullptr;
    eng::GameObject* listener = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(SceneSystemTest, PermanentScenesLoadOnTheFirstFrameAndTheFirstLevelIsRequestedAtItsEnd) {
    // Opened under its full path but listed below by its short name "Shop". The build count must
    // stay at 1, which shows that the two names are matched and an open scene is not loaded again.
    engine().LoadScene("Scenes/Shop", eng::LoadSceneMode::Additive); // already open
    int requests = 0;
    // Starts at -1 so that "not called" differs from "called after zero frames"; the callback also
    // stores -1 if the root object is not there yet.
    int interfaceFramesSeen = -1;
    int64_t requestFrame = -1;
    Boot([&](SceneSystem& s) {
        // The third entry has no registered builder. It must neither stop the other entries nor
        // add a line to the events.
        s.permanentScenes = {{"Scenes/Interface"}, {"Shop"}, {"Scenes/NotBuilt"}};
        s.gameScenes = {{"Scenes/Game"}};
        // The fake is provided during configuration, while the framework object is still inactive,
        // so it is in place before the first frame asks for a level.
        tidyup_test::Provide<tidyup_test::FakeLevelProgress>().openFirst = [&] {
            ++requests;
            requestFrame = engine().time().frameCount;
            auto* interfaceRoot = engine().Find("Scenes/Interface root");
            interfaceFramesSeen = interfaceRoot ? interfaceRoot->GetComponent<SceneProbe>()->lateUpdates : -1;
        };
    });
    EXPECT_EQ(built["Scenes/Interface"], 0); // on its first frame, not when made
    engine().Tick(0.02f);
    EXPECT_EQ(built["Scenes/Interface"], 1);
    EXPECT_EQ(built["Scenes/Shop"], 1);
    EXPECT_TRUE(scenes->IsSceneOpen("Interface"));
    EXPECT_TRUE(scenes->IsSceneOpen("Scenes/Interface"));
    EXPECT_TRUE(scenes->ActiveScenes().empty()); // permanent scenes are not tracked
    EXPECT_EQ(TakeEvents(), Lines{"Loaded Scenes/Interface"});
    // Once, at the end of that same frame: the permanent scene's objects have had their frame.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(requestFrame, 1);
    EXPECT_EQ(interfaceFramesSeen, 1);
    Frames(3);
    EXPECT_EQ(requests, 1);
}

// Traces the list through indexes: [Game] after the load at 0, [Game, Extra] after the load at 1,
// then a second load at 0 removes both and leaves [Game]. Loading the scene that already holds the
// index still rebuilds it, hence a build count of 2.
TEST_F(SceneSystemTest, ALoadReplacesEverythingAtOrAfterItsIndex) {
    BootPlain();
    Frames(1);
    int loadedCalls = 0;
    scenes->LoadScene("Scenes/Game", 0, LoadingType::None, [&] { ++loadedCalls; });
    Frames(3);
    scenes->LoadScene("Extra", 1, LoadingType::None, [&] { ++loadedCalls; });
    Frames(3);
    EXPECT_EQ(loadedCalls, 2);
    // The tracked list keeps each name as the caller wrote it, so "Extra" stays short here, while
    // the events carry the full path.
    EXPECT_EQ(scenes->ActiveScenes(), (Lines{"Scenes/Game", "Extra"}));
    EXPECT_EQ(TakeEvents(), (Lines{"GameLoaded Scenes/Game", "Loaded Scenes/Game", "Loaded Scenes/Extra"}));

    scenes->LoadScene("Scenes/Game", 0, LoadingType::None, [&] { ++loadedCalls; });
    // Six frames cover two unloads and the load that follows them. The events show the order: the
    // highest index goes first, and the new scene loads after both are gone.
    Frames(6);
    EXPECT_EQ(loadedCalls, 3);
    EXPECT_EQ(built["Scenes/Game"], 2);
    EXPECT_EQ(scenes->ActiveScenes(), Lines{"Scenes/Game"});
    EXPECT_FALSE(scenes->IsSceneOpen("Extra"));
    EXPECT_EQ(TakeEvents(), (Lines{"Unloaded Scenes/Extra", "GameUnloaded Scenes/Game",
                                   "Unloaded Scenes/Game", "GameLoaded Scenes/Game", "Loaded Scenes/Game"}));
}

TEST_F(SceneSystemTest, CallbacksWaitUntilEveryLoadInProgressIsDone) {
    BootPlain();
    Frames(1);
    bool extraOpenAtFirstCallback = false;
    int calls = 0;
    scenes->LoadScene("Scenes/Game", 0, LoadingType::None, [&] {
        ++calls;
        extraOpenAtFirstCallback = scenes->IsSceneOpen("Extra");
    });
    // One frame lets the first load begin without finishing, so the second load overlaps it and
    // the operation count is 2. If each callback ran as its own load ended, the first would find
    // Extra closed and leave the flag false.
    Frames(1);
    scenes->LoadScene("Scenes/Extra", 1, LoadingType::None, [&] { ++calls; });
    EXPECT_EQ(scenes->LoadingOperationCount(), 2u);
    Frames(6);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(extraOpenAtFirstCallback);
    EXPECT_EQ(scenes->LoadingOperationCount(), 0u);
}

TEST_F(SceneSystemTest, TheNewestSceneBecomesActiveWhenAsked) {
    Boot([](SceneSystem& s) {
        s.gameScenes = {{"Scenes/Game"}};
        s.makeLastAdditiveSceneActive = true;
    });
    Frames(1);
    // A null callback is accepted, and the short name "Game" ends up as the scene registered under
    // "Scenes/Game".
    scenes->LoadScene("Game", 0, LoadingType::None, nullptr);
    Frames(3);
    ASSERT_NE(engine().activeScene(), nullptr);
    EXPECT_EQ(engine().activeScene()->name(), "Scenes/Game");
}

TEST_F(SceneSystemTest, TheGameSceneLoadsUnderTheLoadingWindow) {
    BootPlain();
    Frames(1);
    scenes->LoadGameScene();
    // Two frames are enough for the window to start its fade-in but not to end it, so the scene
    // must still be closed. The 60 frames further down cover the rest of the fade, the load and
    // the fade-out.
    Frames(2);
    auto* loading = Tovan::GetSystem<WindowSystem>()->Get<LoadingWindow>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsAppearing());
    EXPECT_FALSE(scenes->IsSceneOpen("Game")); // the fade-in comes first
    Frames(60);
    EXPECT_EQ(TakeEvents(), (Lines{"GameLoaded Scenes/Game (under the overlay)", "Loaded Scenes/Game"}));
    EXPECT_FALSE(loading->IsVisible());
    EXPECT_TRUE(loading->gameObject()->activeSelf()); // faded out, kept active
}

TEST_F(SceneSystemTest, AMissingSceneLoadsNothingAndAFramedLoadStillEnds) {
    BootPlain();
    Frames(1);
    // A real scene goes in at index 0 first. The failing loads below aim at the same index, so an
    // unload done before the name is checked would show up as a missing scene.
    scenes->LoadScene("Scenes/Game", 0, LoadingType::None, nullptr);
    Frames(3);
    // Drops the events of the setup load, so the final check for an empty list speaks just for the
    // two failed loads.
    TakeEvents();
    EXPECT_FALSE(scenes->IsSceneValid("Nowhere"));
    EXPECT_TRUE(scenes->IsSceneValid("Game"));
    EXPECT_TRUE(scenes->IsSceneValid("Scenes/Game"));

    // Plain: a warning, nothing unloaded, no callback.
    eng::LogCapture log;
    // Shared by both calls on purpose: it is still false after the plain load, so a true value
    // later can come only from the framed one.
    bool called = false;
    scenes->LoadScene("Nowhere", 0, LoadingType::None, [&] { called = true; });
    Frames(3);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Nowhere is not a valid scene!"));
    EXPECT_FALSE(called);
    EXPECT_EQ(scenes->ActiveScenes(), Lines{"Scenes/Game"});

    // Framed: an error, and the overlay comes and goes and the caller hears the end.
    scenes->LoadScene("Nowhere", 0, LoadingType::InAndOut, [&] { called = true; });
    Frames(60);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Nowhere is not a valid scene!"));
    EXPECT_TRUE(called);
    auto* loading = Tovan::GetSystem<WindowSystem>()->Get<LoadingWindow>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->IsVisible());
    // Being invisible is not enough: a fade still under way would mean that the failed load had
    // left the window half finished.
    EXPECT_FALSE(loading->IsAppearing() || loading->IsDisappearing());
    EXPECT_EQ(scenes->ActiveScenes(), Lines{"Scenes/Game"});
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SceneSystemTest, SettingsAssetFillsEmptyListsAndTheExampleLoadsTheGameSceneAfterFiveSeconds) {
    // Sets nothing, so the one game scene checked below cannot have come from this test's
    // configuration.
    Boot([](SceneSystem&) {});
    ASSERT_EQ(scenes->GameScenes().size(), 1u);
    EXPECT_EQ(scenes->GameScenes()[0].ScenePath(), "Scenes/Game");
    engine().CreateGameObject("Example")->AddComponent<GameSceneTest>();
    // 4.9 s stops just short of the five-second delay. The next 1.5 s brings the total to 6.4 s,
    // which leaves about 1.4 s for the load itself to finish.
    engine().RunSeconds(4.9, 0.02f);
    EXPECT_EQ(built["Scenes/Game"], 0);
    engine().RunSeconds(1.5, 0.02f);
    EXPECT_EQ(built["Scenes/Game"], 1);
}

} // namespace
