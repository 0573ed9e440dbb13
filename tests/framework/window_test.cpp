/*
 * Creates windows from templates through the window system and steps the engine frame by frame to
 * check how they appear, disappear, nest and get replaced. Probe windows with a chosen number of
 * progress frames make timing exact, and their log shows which routines reached their end. Later
 * tests use the real templates from the asset folder for the loading overlay, the HUD and the
 * listed windows. State changes mostly land some frames after a call, so tests run a fixed count
 * of frames or wait on a condition with a limit. The fixture must set the asset root before it
 * fetches the window system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/camera_system.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_loading.h"
#include "game/framework/window_system.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace game;

namespace {

// An entry is written at the end of a progress routine, so one that was stopped half-way leaves no
// trace here. The tests rely on that absence.
std::vector<std::string> g_log;

// A window whose progress routines take a set number of frames and log their ends.
class ProbeWindow : public BaseWindow {
public:
    ENG_CLONEABLE(ProbeWindow)
    int appearFrames = 2;
    int disappearFrames = 2;
    // Shows that creating a window initialises it exactly once.
    int initializeCount = 0;

protected:
    void Initialize() override { ++initializeCount; }
    // One frame per turn of the loop, on top of the one frame that passes before progress begins.
    // With 2 frames here the window is shown after 3.
    eng::Routine AppearProgress() override {
        for (int i = 0; i < appearFrames; ++i)
            co_await eng::NextFrame();
        // The name is the object's, so a window and its child panel of the same class stay
        // distinct in the log.
        g_log.push_back(name() + ".appeared");
    }
    eng::Routine DisappearProgress() override {
        for (int i = 0; i < disappearFrames; ++i)
            co_await eng::NextFrame();
        g_log.push_back(name() + ".disappeared");
    }
};

// Overrides nothing; it gives the tests a second window type beside the probe.
class OtherWindow : public BaseWindow {
public:
    ENG_CLONEABLE(OtherWindow)
};

// Never in any template list.
class UnlistedWindow : public BaseWindow {
public:
    ENG_CLONEABLE(UnlistedWindow)
};

class WindowTest : public FrameworkTest {
protected:
    WindowTest() {
        g_log.clear();
        // Set before the window system is fetched, so that the listed templates are found under
        // this folder.
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        windows = Tovan::GetSystem<WindowSystem>();
        Tovan::GetSystem<CameraSystem>(); // up before any object count is taken
    }

    // A window template with a canvas, a canvas group and an inactive blocker child.
    template <class W> eng::GameObject* MakeTemplate(const std::string& name) {
        // The plain transform is replaced first, so the canvas and the blocker child are built on
        // a RectTransform.
        eng::GameObject* t = engine().CreateTemplate(name);
        t->ReplaceTransform<eng::ui::RectTransform>();
        t->AddComponent<eng::ui::Canvas>();
        t->AddComponent<eng::ui::CanvasGroup>();
        eng::GameObject* blocker = eng::ui::CreateUIObject("Blocker", t->transform());
        W* w = t->AddComponent<W>();
        // The window refers to a child of its own template; a copy is expected to point at its own
        // blocker instead.
        w->SetBlocker(blocker);
        return t;
    }
    // A probe window with one probe child panel that takes `childFrames` to appear.
    eng::GameObject* MakeNestedTemplate(int childFrames) {
        eng::GameObject* t = MakeTemplate<ProbeWindow>("Parent");
        eng::GameObject* panel = eng::ui::CreateUIObject("Panel", t->transform());
        // Inactive like a panel hidden in a scene, so the nested test can see the parent activate
        // it.
        panel->SetActive(false);
        panel->AddComponent<eng::ui::CanvasGroup>();
        ProbeWindow* child = panel->AddComponent<ProbeWindow>();
        child->appearFrames = childFrames;
        child->disappearFrames = childFrames;
        return t;
    }
    // The frame counts are set on the template before Create, and the window made from it carries
    // them. The template is passed in by hand, so it need not be listed.
    ProbeWindow* MakeProbe(int appearFrames = 2, int disappearFrames = 2) {
        eng::GameObject* t = MakeTemplate<ProbeWindow>("Probe");
        t->GetComponent<ProbeWindow>()->appearFrames = appearFrames;
        t->GetComponent<ProbeWindow>()->disappearFrames = disappearFrames;
        return windows->Create<ProbeWindow>(t);
    }
    // A fixed step of 1/60 s turns durations into frame counts: 0.2 s is 12 frames.
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    // Frames until the predicate holds; -1 when it never does within the limit.
    template <class P> int FramesUntil(P p, int limit = 120) {
        // Checks before it steps, so 0 means the condition already held. With a limit of 3 it
        // looks after 0, 1, 2 and 3 frames. Callers compare the result with -1 when the exact
        // count does not matter.
        for (int i = 0; i <= limit; ++i) {
            if (p()) return i;
            Frames(1);
        }
        return -1;
    }

    // Fetched in the constructor and not owned by the fixture.
    WindowSystem* windows = nullptr;
};

// The three states compared as one value, so a failure shows the whole combination. Brace lists in
// the tests follow this order: appearing, disappearing, visible.
struct Flags {
    bool appearing, disappearing, visible;
    bool operator==(const Flags&) const = default;
};
void PrintTo(const Flags& f, std::ostream* os) {
    *os << "{appearing " << f.appearing << ", disappearing " << f.disappearing << ", visible " << f.visible
        << "}";
}
// Takes the interface, so it reads any window type; the result is a snapshot and does not follow
// the window.
Flags FlagsOf(const IWindow& w) {
    return {w.IsAppearing(), w.IsDisappearing(), w.IsVisible()};
}

TEST_F(WindowTest, AppearAndDisappearSetTheFlagsAtTheirEndsAndDisappearWaitsForAnAppear) {
    ProbeWindow* w = MakeProbe();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->initializeCount, 1);
    EXPECT_EQ(FlagsOf(*w), (Flags{false, false, false}));

    // The blocker is switched on by hand so that its going off at the end of the appear can be
    // seen.
    w->SetActiveBlocker(true);
    w->Appear();
    EXPECT_EQ(FlagsOf(*w), (Flags{true, false, false}));
    EXPECT_TRUE(w->CanvasGroup()->blocksRaycasts());
    // Had this call been queued instead of dropped, the window would start to hide once shown and
    // the flags checked below would differ. The single log entry likewise proves that the second
    // Appear started no second routine.
    w->Disappear(); // refused while appearing
    w->Appear();    // ignored while appearing
    const int shownAfter = FramesUntil([&] { return w->IsVisible(); });
    EXPECT_EQ(shownAfter, 3) << "one frame, then two of progress";
    EXPECT_EQ(FlagsOf(*w), (Flags{false, false, true}));
    EXPECT_FALSE(w->blocker()->activeSelf()) << "the blocker goes off once shown";
    EXPECT_EQ(g_log, (std::vector<std::string>{"Probe.appeared"}));

    // The third argument decides whether the object is deactivated at the end; false keeps it
    // active, and leaving it out deactivates it.
    w->Disappear({}, {}, false);
    EXPECT_EQ(FlagsOf(*w), (Flags{false, true, true})) << "still visible until the end";
    EXPECT_FALSE(w->CanvasGroup()->blocksRaycasts());
    EXPECT_EQ(FramesUntil([&] { return !w->IsVisible(); }), 3);
    EXPECT_EQ(FlagsOf(*w), (Flags{false, false, false}));
    EXPECT_TRUE(w->gameObject()->activeSelf()) << "kept active when not asked to deactivate";

    w->Appear();
    // One frame more than the three an appear or a disappear of this probe takes.
    Frames(4);
    w->Disappear(); // deactivates at the end by default
    Frames(4);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    w->Disappear(); // inactive: dropped
    EXPECT_FALSE(w->IsDisappearing());
    EXPECT_EQ(windows->Get<ProbeWindow>(), w) << "a hidden window stays alive and listed";
}

TEST_F(WindowTest, AppearHalfwayThroughDisappearingStopsItAndALaterDisappearWorks) {
    // A disappear here needs 1 + 5 = 6 frames, so three frames in it is still under way.
    ProbeWindow* w = MakeProbe(1, 5);
    w->Appear();
    ASSERT_NE(FramesUntil([&] { return w->IsVisible(); }), -1);
    w->Disappear({}, {}, false);
    Frames(3);
    ASSERT_TRUE(w->IsDisappearing());
    w->Appear();
    // Visible stays true because a disappear clears it at its end, and this one never got there.
    EXPECT_EQ(FlagsOf(*w), (Flags{true, false, true}));
    // Longer than the new appear and the rest of the old disappear together, so a routine wrongly
    // left running would have hidden the window by now.
    Frames(10);
    EXPECT_EQ(FlagsOf(*w), (Flags{false, false, true})) << "the stopped disappear never finishes";
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Probe.disappeared"), 0);

    w->Disappear({}, {}, false);
    EXPECT_NE(FramesUntil([&] { return !w->IsVisible(); }), -1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Probe.disappeared"), 1);
}

TEST_F(WindowTest, ForceDisappearHidesWhateverTheFlagsSay) {
    // The appear needs 1 + 5 = 6 frames, which leaves it half done after two. A plain Disappear
    // would be refused at this point.
    ProbeWindow* w = MakeProbe(5, 1);
    w->Appear();
    Frames(2);
    ASSERT_TRUE(w->IsAppearing());
    w->ForceDisappear({}, {}, false);
    EXPECT_NE(FramesUntil([&] { return !w->IsDisappearing(); }), -1);
    // Outlasts the four frames the appear had left; had it gone on, it would have set the window
    // visible again.
    Frames(8);
    EXPECT_EQ(FlagsOf(*w), (Flags{false, false, false})) << "the stopped appear never finishes";
}

TEST_F(WindowTest, WindowDeactivatedMidwayTakesLaterCallsAgain) {
    struct Case {
        const char* name;
        bool duringDisappear;
    };
    for (const Case c : {Case{"mid-appear", false}, Case{"mid-disappear", true}}) {
        SCOPED_TRACE(c.name);
        // Both routines need four frames, so the single frame below stops each of them midway.
        ProbeWindow* w = MakeProbe(3, 3);
        w->Appear();
        if (c.duringDisappear) {
            ASSERT_NE(FramesUntil([&] { return w->IsVisible(); }), -1);
            w->Disappear({}, {}, false);
        }
        Frames(1);
        // Deactivation cuts the routine off before it can clear its own flag. A flag left set
        // would make the window ignore or refuse later calls for good.
        w->SetActive(false);
        Frames(1);
        EXPECT_FALSE(w->IsAppearing());
        EXPECT_FALSE(w->IsDisappearing());

        w->Appear();
        // Visibility alone is not enough here: a window caught mid-disappear may still count as
        // visible while its new appear is running.
        EXPECT_NE(FramesUntil([&] { return w->IsVisible() && !w->IsAppearing(); }), -1);
        w->Disappear({}, {}, false);
        EXPECT_NE(FramesUntil([&] { return !w->IsVisible(); }), -1);
        // Destroyed at once, so the next case begins without this window.
        engine().DestroyImmediate(w->gameObject());
    }
}

TEST_F(WindowTest, AWindowWaitsForItsChildPanels) {
    // The panel takes six frames of progress against the parent's two, which opens a gap where the
    // parent is done and the panel is not.
    eng::GameObject* t = MakeNestedTemplate(6);
    auto* parent = windows->Create<ProbeWindow>(t);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->Windows().size(), 1u) << "the inactive panel counts, the window itself does not";
    auto* child = dynamic_cast<ProbeWindow*>(parent->Windows()[0].get());
    ASSERT_NE(child, nullptr);

    parent->Appear(0.5f, 2.0f);
    EXPECT_TRUE(child->gameObject()->activeSelf()) << "children are activated and shown with the parent";
    // Enough for the parent's 1 + 2 frames but not for the panel's 1 + 6.
    Frames(4);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Parent.appeared"}));
    EXPECT_TRUE(parent->IsAppearing()) << "its own progress is done, the panel's is not";
    EXPECT_NE(FramesUntil([&] { return parent->IsVisible(); }), -1);
    EXPECT_TRUE(child->IsVisible());
    EXPECT_EQ(g_log, (std::vector<std::string>{"Parent.appeared", "Panel.appeared"}));

    parent->Disappear();
    // The parent's own progress is finished by now, so it is still disappearing solely on account
    // of the panel.
    Frames(4);
    EXPECT_TRUE(parent->IsDisappearing());
    EXPECT_NE(FramesUntil([&] { return !parent->IsVisible(); }), -1);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(parent->gameObject()->activeSelf());
    EXPECT_TRUE(child->gameObject()->activeSelf()) << "children are hidden without deactivating";
}

TEST_F(WindowTest, OneWindowPerTypeEvenWhenFetchedTwiceInOneFrame) {
    windows->AddTemplate(MakeTemplate<ProbeWindow>("Probe"));
    windows->AddTemplate(MakeTemplate<OtherWindow>("Other"));
    // Counted after both templates are made, so the later difference comes from the windows alone.
    const size_t before = engine().objectCount();

    ProbeWindow* first = windows->ForceGet<ProbeWindow>();
    // No frame has run since the first fetch. The window must therefore be registered as it is
    // created, not when it first updates, or this call would make a second one.
    ProbeWindow* second = windows->ForceGet<ProbeWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(windows->Get<ProbeWindow>(), first) << "found before its first frame";
    OtherWindow* other = windows->ForceGet<OtherWindow>();
    ASSERT_NE(other, nullptr);
    // The two classes are unrelated pointers, so they are compared through their shared interface.
    EXPECT_NE(static_cast<IWindow*>(other), static_cast<IWindow*>(first));

    Frames(2);
    EXPECT_EQ(windows->ForceGet<ProbeWindow>(), first);
    EXPECT_EQ(windows->ForceGet<OtherWindow>(), other);
    EXPECT_EQ(windows->windows().size(), 2u) << "the first frame does not register it again";
    EXPECT_EQ(engine().objectCount(), before + 4) << "two windows with their blockers";

    // Drawn on top: the newest window is the last root.
    EXPECT_EQ(other->gameObject()->scene()->rootObjects().back(), other->gameObject());

    // Destroy takes effect with a frame, so the object still exists at the next check, yet Get
    // must already pass over it. After one frame it has left the list too, and a new fetch makes a
    // fresh window at the end.
    engine().Destroy(first->gameObject());
    EXPECT_EQ(windows->Get<ProbeWindow>(), nullptr) << "a window being destroyed is not handed out";
    Frames(1);
    EXPECT_EQ(windows->windows().size(), 1u);
    ProbeWindow* again = windows->ForceGet<ProbeWindow>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(windows->windows().back(), static_cast<IWindow*>(again));
}

TEST_F(WindowTest, MissingTemplateIsAnErrorAndYieldsNothing) {
    eng::LogCapture log;
    EXPECT_EQ(windows->Create<UnlistedWindow>(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "UnlistedWindow"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "add one to the list"));
    // Cleared so that the count of one below belongs to ForceGet alone.
    log.Clear();
    const size_t before = engine().objectCount();
    EXPECT_EQ(windows->ForceGet<UnlistedWindow>(), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    // A template of another type handed in explicitly is refused the same way.
    EXPECT_EQ(windows->Create<UnlistedWindow>(MakeTemplate<OtherWindow>("Other")), nullptr);
    // Templates do not count as scene objects, so the one just made leaves the number as it was,
    // and a refused creation leaves nothing half-built behind.
    EXPECT_EQ(engine().objectCount(), before);

    // ForceGet yields null here, so Show is handed a null window; like Hide(nullptr), it must do
    // nothing. The calls by type meet the same absence.
    IWindowExtentions::Show(windows->ForceGet<UnlistedWindow>());
    IWindowExtentions::Hide(nullptr);
    windows->Show<UnlistedWindow>();
    windows->Hide<UnlistedWindow>();
    EXPECT_FALSE(windows->IsVisible<UnlistedWindow>());
    // Gives anything created or started late the chance to turn up in the object count.
    Frames(2);
    EXPECT_EQ(engine().objectCount(), before);
}

TEST_F(WindowTest, ShowHideAndIsVisibleByTypeNeverCreate) {
    windows->AddTemplate(MakeTemplate<ProbeWindow>("Probe"));
    windows->Show<ProbeWindow>();
    // Show found no window and made none although a template is listed; ForceGet on the next line
    // is the call that creates.
    EXPECT_EQ(windows->Get<ProbeWindow>(), nullptr);
    ProbeWindow* w = windows->ForceGet<ProbeWindow>();
    windows->Show<ProbeWindow>();
    EXPECT_NE(FramesUntil([&] { return windows->IsVisible<ProbeWindow>(); }), -1);
    windows->Hide<ProbeWindow>();
    EXPECT_NE(FramesUntil([&] { return !windows->IsVisible<ProbeWindow>(); }), -1);
    EXPECT_TRUE(w->gameObject()->activeSelf()) << "Hide does not deactivate";
}

TEST_F(WindowTest, CameraCanvasesGetTheInterfaceCamera) {
    eng::GameObject* camGo = engine().CreateGameObject("UI Camera");
    camGo->SetTag("UICamera");
    eng::Camera* uiCamera = camGo->AddComponent<eng::Camera>();
    struct Case {
        eng::ui::RenderMode mode;
        eng::Camera* camera;
        float plane;
    };
    // A camera canvas ends up with the tagged camera and the system's plane distance. An overlay
    // canvas gets no camera and keeps the template's distance of 40.
    const Case cases[] = {{eng::ui::RenderMode::ScreenSpaceCamera, uiCamera, WindowSystem::PLANE_DISTANCE},
                          {eng::ui::RenderMode::ScreenSpaceOverlay, nullptr, 40}};
    for (const Case& c : cases) {
        eng::GameObject* t = MakeTemplate<OtherWindow>("Other");
        // The canvas starts as an overlay at distance 40 in both cases, so a different mode,
        // camera or distance afterwards must come from Create acting on the window's own render
        // mode.
        t->GetComponent<eng::ui::Canvas>()->SetRenderMode(eng::ui::RenderMode::ScreenSpaceOverlay);
        t->GetComponent<eng::ui::Canvas>()->SetPlaneDistance(40);
        t->GetComponent<OtherWindow>()->SetCameraRenderMode(c.mode);
        OtherWindow* w = windows->Create<OtherWindow>(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Canvas()->ownRenderMode(), c.mode);
        EXPECT_EQ(w->Canvas()->worldCamera(), c.camera);
        EXPECT_FLOAT_EQ(w->Canvas()->planeDistance(), c.plane);
    }
}

TEST_F(WindowTest, LoadingWindowFadesOverAThirdOfASecond) {
    LoadingWindow* w = windows->ForceGet<LoadingWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->CanvasGroup()->alpha(), 1) << "covers the screen as soon as it is made";
    w->Appear();
    // The alpha drops at the call itself, before a frame has run, so the fade starts from clear
    // even though the window was opaque when made.
    EXPECT_FLOAT_EQ(w->CanvasGroup()->alpha(), 0);
    // 18 frames at 1/60 s are 0.3 s, and nine of them bring a linear fade to 9 / 18 = 0.5. The
    // tolerance of 0.06 is about one frame's step of 1 / 18.
    Frames(10); // one frame of the routine, then 9 of the 18 the fade takes
    EXPECT_NEAR(w->CanvasGroup()->alpha(), 0.5f, 0.06f) << "linear";
    EXPECT_NE(FramesUntil([&] { return w->IsVisible(); }), -1);
    EXPECT_FLOAT_EQ(w->CanvasGroup()->alpha(), 1);
    w->Disappear({}, {}, false);
    EXPECT_NE(FramesUntil([&] { return !w->IsVisible(); }), -1);
    EXPECT_FLOAT_EQ(w->CanvasGroup()->alpha(), 0);
}

// Runs the loading contract for one type from a routine and reports what the window did.
class LoadingFramer : public eng::Component {
public:
    // Set once the awaited call has returned, so a wait that never ends shows as false.
    bool done = false;
    // The parameters are taken by value because the coroutine outlives the call. The window comes
    // as a handle, since it may be destroyed while the routine is waiting.
    eng::Routine Run(eng::Handle<LoadingWindow> w, LoadingType type, bool in) {
        if (in)
            co_await LoadingWindow::AppearFor(w, type);
        else
            co_await LoadingWindow::DisappearFor(w, type);
        done = true;
    }
};

TEST_F(WindowTest, LoadingTypesFrameALoadInOutBothOrNeither) {
    struct Case {
        LoadingType type;
        bool fadesIn, fadesOut;
    };
    // For each type, whether the overlay is waited for before a load and after it. The loop sets
    // up the opposite state first, so a fade that ought not to happen would be noticed.
    const Case cases[] = {{LoadingType::None, false, false},
                          {LoadingType::InAndOut, true, true},
                          {LoadingType::InOnly, true, false},
                          {LoadingType::OutOnly, false, true}};
    auto* framer = engine().CreateGameObject("Framer")->AddComponent<LoadingFramer>();
    LoadingWindow* w = windows->ForceGet<LoadingWindow>();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // In: from hidden.
        w->ForceDisappear({}, {}, false);
        // Both flags are needed: a window that is not visible could still be running the forced
        // disappear, and the next step needs it at rest.
        ASSERT_NE(FramesUntil([&] { return !w->IsVisible() && !w->IsDisappearing(); }), -1);
        framer->done = false;
        eng::StartRoutine(framer, framer->Run(w, c.type, true));
        // A started routine runs at once up to its first wait. With no fade in, as for None and
        // OutOnly, it has finished before StartRoutine returns.
        EXPECT_EQ(framer->done, !c.fadesIn) << "nothing to wait for";
        EXPECT_NE(FramesUntil([&] { return framer->done; }), -1);
        EXPECT_EQ(w->IsVisible(), c.fadesIn);
        // Out: from shown.
        w->Appear();
        ASSERT_NE(FramesUntil([&] { return w->IsVisible() && !w->IsAppearing(); }), -1);
        framer->done = false;
        eng::StartRoutine(framer, framer->Run(w, c.type, false));
        EXPECT_NE(FramesUntil([&] { return framer->done; }), -1);
        // Types without a fade out leave the overlay as they found it, which is shown.
        EXPECT_EQ(w->IsVisible(), !c.fadesOut);
        EXPECT_TRUE(w->gameObject()->activeSelf());
    }
    // A window destroyed while a load waits for it ends the wait.
    w->ForceDisappear({}, {}, false);
    ASSERT_NE(FramesUntil([&] { return !w->IsDisappearing(); }), -1);
    framer->done = false;
    // Starts from a hidden window, so the routine is still waiting when the window is destroyed on
    // the next line.
    eng::StartRoutine(framer, framer->Run(w, LoadingType::InOnly, true));
    engine().Destroy(w->gameObject());
    // The limit of three frames is far below the length of a fade, so the wait has to end through
    // the window's loss and not through time.
    EXPECT_NE(FramesUntil([&] { return framer->done; }, 3), -1);
}

TEST_F(WindowTest, ALoadFramedWhileTheLastOneFadesOutStillEndsHidden) {
    // Two loads back to back: the second fades in while the first fades out.
    auto* first = engine().CreateGameObject("First")->AddComponent<LoadingFramer>();
    auto* second = engine().CreateGameObject("Second")->AddComponent<LoadingFramer>();
    LoadingWindow* w = windows->ForceGet<LoadingWindow>();
    w->Appear();
    ASSERT_NE(FramesUntil([&] { return w->IsVisible() && !w->IsAppearing(); }), -1);
    eng::StartRoutine(first, first->Run(w, LoadingType::OutOnly, false));
    // Three frames into a fade of 18, so the second load meets a disappear that is still running.
    Frames(3);
    // This appear stops the running disappear, which then never finishes by itself. The first
    // routine must not hang on that, and the second must still be able to hide the overlay when
    // its own load ends.
    eng::StartRoutine(second, second->Run(w, LoadingType::InOnly, true));
    ASSERT_NE(FramesUntil([&] { return second->done; }), -1);
    second->done = false;
    eng::StartRoutine(second, second->Run(w, LoadingType::OutOnly, false));
    EXPECT_NE(FramesUntil([&] { return first->done && second->done; }), -1) << "neither waits for ever";
    EXPECT_FALSE(w->IsVisible()) << "the game is not left behind the overlay";
}

TEST_F(WindowTest, TemplateDataBuildsTheTreeItDescribes) {
    // Deliberately mixed: one unknown component, one fade time left out, colours both as hex text
    // and as a number array, and a badge with no rect values, so that defaults and errors are met
    // in a single tree.
    const eng::Json data = eng::Json::parse(R"({
        "canvas": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 7},
        "canvasGroup": {"alpha": 0.5},
        "window": {"type": "MainMenuWindow", "cameraRenderMode": "ScreenSpaceOverlay", "blocker": "Blocker",
                   "fadeInSeconds": 0.4},
        "components": [{"type": "NoSuchComponent"}],
        "children": [
            {"name": "Button", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                        "sizeDelta": [300, 120], "anchoredPosition": [0, 40]},
             "image": {"color": "#FF800080"},
             "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           "text": {"text": "Play", "color": [0, 0, 1]}},
                          {"name": "Badge"}]},
            {"name": "Blocker", "active": false, "image": {}}
        ]})");
    eng::LogCapture log;
    eng::GameObject* t = engine().CreateTemplate("Menu");
    ASSERT_TRUE(UiTemplates::Build(*t, data));
    // An unknown component is reported, but the rest of the tree is still built and Build returns
    // true.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "NoSuchComponent"));

    auto* menu = windows->Create<MainMenuWindow>(t);
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->fadeInSeconds, 0.4f);
    // Compared with a freshly made window, so the check still holds if the class's default
    // changes.
    EXPECT_FLOAT_EQ(menu->fadeOutSeconds, FadingWindow().fadeOutSeconds) << "left out: the class's own";
    EXPECT_EQ(menu->CameraRenderMode(), eng::ui::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(menu->Canvas()->sortingOrder(), 7);
    EXPECT_FLOAT_EQ(menu->CanvasGroup()->alpha(), 0.5f);
    ASSERT_NE(menu->blocker(), nullptr);
    EXPECT_TRUE(menu->blocker()->transform()->IsChildOf(menu->transform())) << "the copy's own blocker";
    EXPECT_FALSE(menu->blocker()->activeSelf());

    eng::Transform* button = menu->transform()->Find("Button");
    ASSERT_NE(button, nullptr);
    auto* image = button->gameObject()->GetComponent<eng::ui::Image>();
    ASSERT_NE(image, nullptr);
    // In "#FF800080" the green and alpha bytes are both hex 80, which is 128, so each channel is
    // 128 / 255, about 0.502.
    EXPECT_NEAR(image->color().g, 128.0f / 255, 1e-4f);
    EXPECT_NEAR(image->color().a, 128.0f / 255, 1e-4f);
    // A stretched child of a bottom-pivot parent fills it; one with no rect values sits centred.
    auto* label = eng::ui::GetRect(button->Find("Label"));
    // The button is 300 by 120 with its pivot at the bottom centre, so its middle lies 120 / 2 =
    // 60 above the pivot. The stretched label is centred there and takes the full size.
    EXPECT_EQ(label->localPosition(), eng::Vec3(0, 60, 0));
    EXPECT_EQ(label->size(), eng::Vec2(300, 120));
    EXPECT_EQ(label->gameObject()->GetComponent<eng::ui::Text>()->color(), eng::Color(0, 0, 1, 1));
    auto* badge = eng::ui::GetRect(button->Find("Badge"));
    EXPECT_EQ(badge->anchoredPosition(), eng::Vec2(0, 0));
    // Anchored at the parent's middle with no offset: the anchored position is zero, yet the local
    // position is 60 up, because that is measured from the button's bottom pivot.
    EXPECT_EQ(badge->localPosition(), eng::Vec3(0, 60, 0));
    EXPECT_EQ(badge->size(), eng::Vec2(100, 100));

    // The data must be a JSON object; an array is refused with false.
    EXPECT_FALSE(UiTemplates::Build(*engine().CreateTemplate("Broken"), eng::Json::array()));
}

TEST_F(WindowTest, EveryListedTemplateBuildsWithItsWindow) {
    std::vector<std::string> addresses = UiTemplates::ListedAddresses("Windows/Templates");
    // Equal counts mean that no listed address was dropped while the window system loaded its
    // templates.
    EXPECT_EQ(addresses.size(), windows->templates().size());
    ASSERT_FALSE(addresses.empty());
    // Capturing starts before the first window is made, so the zero counts at the end cover
    // creation as well as showing.
    eng::LogCapture log;
    StaticMainCanvas* hud = windows->ForceGet<StaticMainCanvas>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->SafeAreaRectTransform(), nullptr);
    // These references are set inside the template, so a copy that kept them would steer the
    // template's canvas instead of its own.
    EXPECT_NE(hud->m_MyCanvas.get(), nullptr);
    EXPECT_TRUE(hud->m_MyCanvas->gameObject()->transform()->IsChildOf(hud->transform()))
        << "remapped to the copy";
    EXPECT_FLOAT_EQ(hud->Canvas()->planeDistance(), 100);
    IWindow* made[] = {hud,
                       windows->ForceGet<LoadingWindow>(),
                       windows->ForceGet<MainMenuWindow>(),
                       windows->ForceGet<GamePlayWindow>(),
                       windows->ForceGet<GameWonWindow>(),
                       windows->ForceGet<GameFailedWindow>()};
    for (IWindow* w : made) {
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->Canvas(), nullptr);
        EXPECT_NE(w->CanvasGroup(), nullptr);
        IWindowExtentions::Show(w);
    }
    // The windows fade at their own speeds; the wait ends when the slowest is visible, within the
    // default limit of 120 frames, or two seconds.
    EXPECT_NE(FramesUntil([&] {
                  for (IWindow* w : made)
                      if (!w->IsVisible()) return false;
                  return true;
              }),
              -1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

TEST_F(WindowTest, HudVisibilityFollowsTheStaticActionWhileEnabled) {
    StaticMainCanvas* hud = windows->ForceGet<StaticMainCanvas>();
    ASSERT_NE(hud, nullptr);
    // The action is static and reaches the HUD without a reference to it; the emitted number
    // becomes the alpha of m_MyCanvas.
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(0);
    EXPECT_FLOAT_EQ(hud->m_MyCanvas->alpha(), 0);
    hud->SetActive(false);
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(1);
    EXPECT_FLOAT_EQ(hud->m_MyCanvas->alpha(), 0) << "not listening while disabled";
    hud->SetActive(true);
    // A second emission after waking shows that listening has resumed.
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(1);
    EXPECT_FLOAT_EQ(hud->m_MyCanvas->alpha(), 1);

    // The child elements are hidden by scaling them to zero, not by deactivating them, and the
    // canvas group stops taking input at the same time.
    hud->SetActivenessOfChildElements(false);
    EXPECT_EQ(hud->settingsPanel->localScale(), eng::Vec3::Zero());
    EXPECT_FALSE(hud->CanvasGroup()->interactable());
    hud->SetActivenessOfChildElements(true);
    EXPECT_EQ(hud->shopButtonParent->localScale(), eng::Vec3::One());
    EXPECT_TRUE(hud->CanvasGroup()->interactable());

    hud->HideCanvas(0.2f, eng::Ease::Linear);
    // 0.2 s is 12 frames; the thirteenth is a spare, so the fade has surely ended when the alpha
    // is compared exactly.
    Frames(13);
    EXPECT_FLOAT_EQ(hud->m_MyCanvas->alpha(), 0);
    hud->ShowCanvas(0.2f, eng::Ease::Linear);
    Frames(13);
    EXPECT_FLOAT_EQ(hud->m_MyCanvas->alpha(), 1);
}

} // namespace
