/*
 * Feeds pointer events through a running engine and compares the signals that come out with exact
 * expected lists. The input tests start the hub with StartHub, which turns its signals into text
 * lines in one log, so the order across different signals is checked along with their values.
 * Touches count there only after a level has loaded, so the tests send that event before expecting
 * output. The swipe tests collect directions and releases through static signals instead, and
 * spend one touch on arming the reader. Loops over several cases restart the engine between
 * passes, after which pointers and subscriptions from the pass before must be taken anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/config_vars.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_canvas.h"
#include "game/framework/input_system.h"
#include "game/framework/swipe_manager.h"
#include "game/levels/level_events.h"
#include "game/placement/input_manager_flags.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace game;
using Log = std::vector<std::string>;

namespace {

// One frame at 60 per second, the default length of a pointer step; the physics test passes longer
// frames of its own.
constexpr float kFrame = 1.0f / 60;

// Counts the physics steps that really ran, so a test can compare the hub's per-step signal with
// them without assuming a step length.
class StepCounter : public eng::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

// Hears the first-touch events beside the hub's signals.
class GameProbe : public eng::Component {
public:
    // Set by StartHub after the component is added. The handlers read the pointer when an event
    // arrives, not when they are registered, so it must be set before the first event is sent.
    Log* log = nullptr;

protected:
    void Awake() override {
        EventManager::RegisterHandler<GamePlayingEvent>(
            this, [this](const GamePlayingEvent&) { log->push_back("playing"); });
        EventManager::RegisterHandler<FirstInputEvent>(
            this, [this](const FirstInputEvent&) { log->push_back("first"); });
    }
};

class InputHubTest : public FrameworkTest {
protected:
    InputHubTest() {
        eng::services::ResetToLocalStandIns();
        remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
        eng::services::RemoteValueStore::SetInstance(remote_);
        eng::Input::Reset();
        eng::Screen::SetSize(540, 960);
    }
    ~InputHubTest() override {
        eng::Input::Reset();
        eng::services::ResetToLocalStandIns();
    }

    // The scene's event system and full-screen input canvas, then the hub with every
    // signal logged as "name(x,y)".
    InputSystem& StartHub() {
        engine().CreateGameObject("EventSystem")->AddComponent<eng::ui::EventSystem>();
        eng::GameObject* canvas = eng::ui::CreateCanvas("InputCanvas");
        eng::GameObject* catcher = eng::ui::CreateUIObject("Catcher", canvas->transform());
        // Stretched over the canvas so that a queued pointer at any position used here lands on
        // the image, which is what gives the event system something to hit.
        eng::ui::GetRect(catcher)->Stretch();
        catcher->AddComponent<eng::ui::Image>();
        inputCanvas_ = canvas->AddComponent<InputCanvas>();
        hub_ = Tovan::GetSystem<InputSystem>();
        engine().CreateGameObject("probe")->AddComponent<GameProbe>()->log = &log;
        // Adds one line per signal to the shared log. The name is captured by value because the
        // lambda outlives this call. Whole numbers print without decimals, so a vector of 30 and 0
        // reads "(30,0)" in the expected lists.
        auto record = [this](eng::Signal<eng::Vec2>& signal, const char* name) {
            links_.push_back(signal.Connect(
                [this, name](eng::Vec2 v) { log.push_back(eng::Format("{0}({1},{2})", name, v.x, v.y)); }));
        };
        record(hub_->OnDown, "down");
        record(hub_->OnUp, "up");
        record(hub_->OnTap, "tap");
        record(hub_->OnPanBegan, "panBegan");
        record(hub_->OnPanExecuting, "pan");
        record(hub_->OnPanEnded, "panEnded");
        record(hub_->OnPanExecutingUpdate, "step");
        engine().Tick(kFrame); // the hub's start hands itself to the canvas
        return *hub_;
    }

    // Sends the event without a level object: the pointer is null, so handlers reached in these
    // tests must cope with that.
    static void LevelLoaded() {
        EventManager::Send(LevelLoadedEvent::Create(std::shared_ptr<const ILevel>(), LoadingType::None, 1));
    }
    // Queues the event first and then runs a frame, so the event has been handled when the call
    // returns. Pointer id 1 is used throughout, which makes successive calls parts of one gesture.
    void Pointer(eng::PointerEventType type, eng::Vec2 p, float dt = kFrame) {
        eng::Input::Queue({type, 1, p});
        engine().Tick(dt);
    }
    void Down(eng::Vec2 p, float dt = kFrame) { Pointer(eng::PointerEventType::Down, p, dt); }
    void Move(eng::Vec2 p, float dt = kFrame) { Pointer(eng::PointerEventType::Move, p, dt); }
    void Up(eng::Vec2 p, float dt = kFrame) { Pointer(eng::PointerEventType::Up, p, dt); }
    // Down, a drag of 30 px right and 50 px up, release.
    void DragGesture() {
        Down({100, 100});
        Move({130, 100});
        Move({130, 150});
        Up({130, 150});
    }

    eng::services::LocalRemoteValueStore& remote() { return *remote_; }
    InputCanvas* inputCanvas() { return inputCanvas_; }
    // The hub's signals only, without the game's first-touch events.
    Log HubOnly() const {
        Log out;
        for (const std::string& line : log)
            if (line != "playing" && line != "first") out.push_back(line);
        return out;
    }

    Log log;

private:
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
    InputSystem* hub_ = nullptr;
    InputCanvas* inputCanvas_ = nullptr;
    std::vector<eng::Connection> links_;
};

TEST_F(InputHubTest, FirstUnblockedTouchOfALevelStartsTheGameBeforeTheDownHandlers) {
    InputSystem& hub = StartHub();
    GameStateSystem* states = Tovan::GetSystem<GameStateSystem>();
    bool playingAtDown = false;
    // Samples the game state inside the down signal, so the test sees what a down handler sees and
    // not merely the state after the whole call.
    auto link = hub.OnDown.Connect([&](eng::Vec2) { playingAtDown = states->IsGamePlaying(); });

    hub.PointerDown({1, 1}); // closed until a level has loaded
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(hub.IsFirstInputGiven());

    LevelLoaded();
    // The flag is reached through a reference to shared state, so setting it here affects later
    // code until it is set back to false below.
    InputManagerFlags::isInputManagerBlocked() = true;
    hub.PointerDown({2, 2});
    EXPECT_EQ(log, (Log{"down(2,2)"})); // the hub is open; only the game does not start
    // A touch made while blocked does not use up the first input. The next unblocked one, at
    // (3,3), still starts the game.
    EXPECT_FALSE(hub.IsFirstInputGiven());
    EXPECT_EQ(states->GamesStarted(), 0);

    InputManagerFlags::isInputManagerBlocked() = false;
    log.clear();
    hub.PointerDown({3, 3});
    EXPECT_EQ(log, (Log{"playing", "first", "down(3,3)"}));
    EXPECT_TRUE(playingAtDown);
    log.clear();
    // The second touch of the same level raises its down signal alone, and the count of started
    // games stays at 1.
    hub.PointerDown({4, 4});
    EXPECT_EQ(log, (Log{"down(4,4)"}));
    EXPECT_EQ(states->GamesStarted(), 1);

    // The next level re-arms the first touch and opens input, though it was closed.
    hub.CloseInput();
    LevelLoaded();
    EXPECT_TRUE(hub.IsEnabled());
    log.clear();
    hub.PointerDown({5, 5});
    EXPECT_EQ(log, (Log{"playing", "first", "down(5,5)"}));
    EXPECT_EQ(states->GamesStarted(), 2);
}

TEST_F(InputHubTest, ClosedInputRaisesNothingAndOpenInputRelaysGesturesWithTheirDeltas) {
    InputSystem& hub = StartHub();
    // The same gesture is run before and after the level load, so the difference in the log comes
    // from the hub being open and not from the input.
    DragGesture();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(hub.IsFirstInputGiven());

    LevelLoaded();
    DragGesture();
    // The drag's begin and its first drag call carry the same movement.
    EXPECT_EQ(log, (Log{"playing", "first", "down(100,100)", "panBegan(30,0)", "pan(30,0)", "pan(0,50)",
                        "up(130,150)", "panEnded(0,0)"}));

    log.clear();
    // A press and release at one point gives the up signal first and the tap after it. The drag
    // above ends with "panEnded" in that place and has no tap.
    Down({200, 300});
    Up({200, 300});
    EXPECT_EQ(log, (Log{"down(200,300)", "up(200,300)", "tap(200,300)"}));

    // Below the drag threshold a press stays a tap.
    log.clear();
    Down({200, 300});
    // Five pixels stay under the threshold, while the 30 pixels of the drag pass it. The tap
    // reports the release point (205,300), not the press point.
    Move({205, 300});
    Up({205, 300});
    EXPECT_EQ(log, (Log{"down(200,300)", "up(205,300)", "tap(205,300)"}));

    hub.CloseInput();
    log.clear();
    DragGesture();
    EXPECT_TRUE(log.empty());
}

// Closing must leave listeners with a finished gesture, or a handler that began a pan would wait
// for an end that never comes. Both ways of closing are held to the same result.
TEST_F(InputHubTest, ClosingDuringAGestureEndsItAndDropsTheRestOfIt) {
    struct Way {
        const char* name;
        void (*close)(InputSystem&);
        void (*open)(InputSystem&);
    };
    // Pairs each way of closing with the matching way of opening: direct calls on the hub, or the
    // unload and load events of a level. The lambdas capture nothing, which lets them convert to
    // the plain function pointers in Way.
    const Way ways[] = {
        {"CloseInput", [](InputSystem& h) { h.CloseInput(); }, [](InputSystem& h) { h.OpenInput(); }},
        {"level unload", [](InputSystem&) { EventManager::Send(LevelUnloadedEvent::Create()); },
         [](InputSystem&) { LevelLoaded(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        InputSystem& hub = StartHub();
        LevelLoaded();
        Down({100, 100});
        Move({130, 100});
        log.clear();
        way.close(hub);
        // The hub makes up the missing end itself: the up signal carries the last known position,
        // (130,100), and the pan end a zero movement. No pointer event was queued for it.
        EXPECT_EQ(log, (Log{"up(130,100)", "panEnded(0,0)"}));
        EXPECT_FALSE(hub.IsEnabled());

        // Open again while the finger is still down: the rest of that gesture is not relayed.
        log.clear();
        way.open(hub);
        Move({160, 100});
        Up({160, 100});
        EXPECT_TRUE(log.empty());
        // A new press is what brings the hub back. The earlier finger was lifted while its gesture
        // was being ignored, so this touch counts from its own start.
        Down({50, 50});
        Up({50, 50});
        // Reopening by a level load re-arms the first touch, so "playing" and "first" come with
        // this press. Reopening by OpenInput does not, and the filter lets one expectation serve
        // both ways.
        EXPECT_EQ(HubOnly(), (Log{"down(50,50)", "up(50,50)", "tap(50,50)"}));

        // A press without a drag ends with its up alone; a second close finds nothing held.
        Down({70, 70});
        log.clear();
        way.close(hub);
        // The first close has already released the press, so the second must add nothing: the log
        // holds one "up", not two.
        way.close(hub);
        EXPECT_EQ(log, (Log{"up(70,70)"}));
        Up({70, 70});
        log.clear();
        // Gives the next pass a new engine. The hub fetched above must not be used after this
        // point.
        Restart();
    }
}

TEST_F(InputHubTest, HeldPointerPositionComesOncePerPhysicsStepOnlyUnderAnImprovementFlag) {
    // The cast is needed because the element type of the list is deduced, and a bare nullptr would
    // not agree with the string literals. The null entry stands for the pass with neither flag
    // set.
    for (const char* flag : {static_cast<const char*>(nullptr), "is_input_improvement_on_v2",
                             "is_snap_input_improvement_on_v2"}) {
        SCOPED_TRACE(flag ? flag : "both off");
        // Set before StartHub, so the value is already there when the hub starts.
        if (flag) remote().SetValue(flag, true);
        StartHub();
        LevelLoaded();
        auto* counter = engine().CreateGameObject("counter")->AddComponent<StepCounter>();
        engine().Tick(kFrame);
        // Zeroed just before the press, so steps run in the press frame count too and the hub is
        // expected to report in them.
        counter->steps = 0;
        Down({100, 100}, 0.05f);
        engine().Tick(0.05f);    // held still
        Move({105, 100}, 0.05f); // within the drag threshold: no pan
        engine().Tick(0.05f);
        // Taken before the release is queued. A report made in the release frame or after it would
        // push the logged total above this number and fail the comparison below.
        const int heldSteps = counter->steps;
        Up({105, 100}, 0.05f);
        engine().Tick(0.05f);

        int at100 = 0, at105 = 0, other = 0;
        for (const std::string& line : log) {
            // Finding the word at position 0 means the line starts with it; other signals in the
            // log are passed over.
            if (line.rfind("step", 0) != 0) continue;
            if (line == "step(100,100)")
                ++at100;
            else if (line == "step(105,100)")
                ++at105;
            else
                ++other;
        }
        if (!flag) {
            EXPECT_EQ(at100 + at105 + other, 0);
        } else {
            EXPECT_GT(at100, 0);
            EXPECT_GT(at105, 0);
            EXPECT_EQ(other, 0);
            EXPECT_EQ(at100 + at105, heldSteps); // from the press to the release, every step
            // Reports came although the pointer moved just 5 pixels, so they depend on the finger
            // being held and not on a drag.
            EXPECT_FALSE(inputCanvas()->isDragging());
        }
        // The store belongs to the fixture and outlives the restart, so a flag left in it would
        // still be on during the next pass.
        remote().ClearValues();
        log.clear();
        Restart();
    }
}

TEST_F(InputHubTest, CanvasIsPutInFrontOfTheInterfaceCamera) {
    // Made and tagged before StartHub, since the canvas is expected to have found it by the time
    // that call returns.
    eng::GameObject* camera = engine().CreateGameObject("UI camera");
    camera->SetTag("UICamera");
    auto* uiCamera = camera->AddComponent<eng::Camera>();
    StartHub();
    eng::ui::Canvas* canvas = inputCanvas()->canvas();
    EXPECT_EQ(canvas->ownRenderMode(), eng::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera(), uiCamera);
    EXPECT_FLOAT_EQ(canvas->planeDistance(), 100.0f);
    EXPECT_EQ(inputCanvas()->inputSystem(), Tovan::FindRegistered<InputSystem>());
}

// ---------------------------------------------------------------- swipe reader

class SwipeTest : public FrameworkTest {
protected:
    SwipeTest() {
        eng::Input::Reset();
        eng::Screen::SetSize(540, 960);
        Listen();
    }

    // The signals belong to the engine: a restarted game is listened to anew.
    void Listen() {
        swipes_ = SwipeManager::OnSwipeExecute().Connect([this](float a, float b) {
            // Both arguments carry the same direction, so storing one of them loses nothing.
            EXPECT_EQ(a, b);
            directions.push_back(a);
        });
        releases_ = SwipeManager::OnInputRelease().Connect([this] { ++releases; });
    }
    ~SwipeTest() override { eng::Input::Reset(); }

    // A reader switched on with the axis and sensitivity, through the static hooks.
    SwipeManager* MakeReader(SwipeType type, float sensitivity) {
        // The reader comes first, because the two hooks are signals and reach what is listening
        // when they are emitted.
        auto* reader = engine().CreateGameObject("swipe")->AddComponent<SwipeManager>();
        SwipeManager::OnSetSwipe().Emit(type, sensitivity);
        SwipeManager::OnSetWorkingSwipe().Emit(true);
        return reader;
    }
    void Touch(eng::PointerEventType type, eng::Vec2 p) {
        eng::Input::Queue({type, 0, p});
        engine().Tick(1.0f / 60);
    }
    // One touch from `from` through each point of `path`, then lifted.
    void Stroke(eng::Vec2 from, std::vector<eng::Vec2> path) {
        // Every point gets a frame of its own, so the reader sees the path step by step. An empty
        // path lifts the finger where it went down, and the extra frame at the end lets the reader
        // settle before the next stroke.
        Touch(eng::PointerEventType::Down, from);
        for (eng::Vec2 p : path)
            Touch(eng::PointerEventType::Move, p);
        Touch(eng::PointerEventType::Up, path.empty() ? from : path.back());
        engine().Tick(1.0f / 60);
    }

    std::vector<float> directions;
    int releases = 0;

private:
    eng::Connection swipes_, releases_;
};

// The threshold is the screen size along the axis divided by the sensitivity, and reaching it
// exactly is enough. From x = 200, a distance of 540 / 4 = 135 ends at 335 or 65; from y = 400,
// 960 / 4 = 240 downwards ends at 160. With sensitivity 0.9 the distance is 540 / 0.9 = 600, more
// than the screen is wide, so no stroke can reach it.
TEST_F(SwipeTest, OneSwipePerTouchFromExactlyTheThresholdOn) {
    struct Case {
        const char* name;
        SwipeType type;
        float sensitivity;
        std::vector<eng::Vec2> path; // from (200, 400)
        std::vector<float> swipes;
    };
    // 540 x 960: sensitivity 4 makes 135 px across or 240 px up.
    const Case cases[] = {
        {"exactly the threshold", SwipeType::HORIZONTAL, 4, {{335, 400}}, {1}},
        {"one pixel short", SwipeType::HORIZONTAL, 4, {{334, 400}}, {}},
        {"moving on after the swipe", SwipeType::HORIZONTAL, 4, {{335, 400}, {500, 400}, {60, 400}}, {1}},
        {"leftwards", SwipeType::HORIZONTAL, 4, {{65, 400}}, {-1}},
        {"vertical axis ignores x", SwipeType::VERTICAL, 4, {{530, 400}}, {}},
        {"vertical, downwards", SwipeType::VERTICAL, 4, {{200, 160}}, {-1}},
        {"sensitivity below 1: beyond the screen", SwipeType::HORIZONTAL, 0.9f, {{539, 400}, {0, 400}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeManager* reader = MakeReader(c.type, c.sensitivity);
        // This stroke covers 300 pixels, far past the threshold in the cases with sensitivity 4,
        // so the empty result shows that distance is not what holds the swipe back.
        Stroke({200, 400}, {{500, 400}}); // the first touch only arms the reader
        EXPECT_TRUE(directions.empty());
        EXPECT_TRUE(reader->canSwipe());
        Stroke({200, 400}, c.path);
        EXPECT_EQ(directions, c.swipes);
        // The arming touch and the measured touch are both released, and a release counts whether
        // or not a swipe came of it.
        EXPECT_EQ(releases, 2);
        directions.clear();
        releases = 0;
        Restart();
        Listen();
    }
}

TEST_F(SwipeTest, SwitchedOffReaderFollowsTheCurrentTouchToItsRelease) {
    SwipeManager* reader = MakeReader(SwipeType::HORIZONTAL, 4);
    // A touch without movement is enough to arm the reader. It is also the first of the two
    // releases counted at the end.
    Stroke({200, 400}, {});
    Touch(eng::PointerEventType::Down, {200, 400});
    Touch(eng::PointerEventType::Move, {400, 400});
    EXPECT_EQ(directions, std::vector<float>{1});
    // Switched off while the finger is down. The reader still has to see this touch end, or it
    // could not become ready again.
    SwipeManager::OnSetWorkingSwipe().Emit(false);
    EXPECT_FALSE(reader->isSwipeActive());
    Touch(eng::PointerEventType::Up, {400, 400});
    EXPECT_TRUE(reader->canSwipe());
    // Switched off and released: later touches are not read.
    Stroke({200, 400}, {{400, 400}});
    EXPECT_EQ(directions.size(), 1u);
    // One release from the arming touch and one from the touch that was interrupted; the stroke
    // made after switching off adds none.
    EXPECT_EQ(releases, 2);

    // A disabled reader no longer takes the hooks.
    reader->SetEnabled(false);
    SwipeManager::OnSetSwipe().Emit(SwipeType::VERTICAL, 9);
    EXPECT_EQ(reader->swipeType(), SwipeType::HORIZONTAL);
    EXPECT_EQ(reader->sensitivity(), 4);
}

} // namespace
