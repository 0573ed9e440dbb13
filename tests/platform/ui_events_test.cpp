/*
 * Drives a real engine with queued pointer events, one per frame, and checks which UI object is
 * hit and which callbacks follow, in exact order. Receivers append to one shared log that SetUp
 * empties, so a single comparison covers both the callbacks that ran and how those of different
 * objects interleave. The fixture builds canvases and image boxes in screen pixels. Tests then
 * either raycast at a point, which sends no callbacks, or press, move and release a pointer and
 * compare the log. A test with several phases clears the log between them, because entries
 * otherwise pile up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace eng;
using namespace eng::ui;

namespace {

// Kept outside the receivers so that entries outlive an object that is destroyed in the middle of
// a test.
std::vector<std::string> g_log;

// Logs the pointer callbacks it gets as "<object>.<callback>".
class Clicker : public Component,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerDown(PointerEventData& e) override {
        Log("down");
        lastPointer = e.pointerId;
        // Keep this last: one test destroys the receiver's own object from inside the callback, so
        // no member may be touched after it returns.
        if (onDown) onDown();
    }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData& e) override {
        Log("click");
        lastPointer = e.pointerId;
        clickCount = e.clickCount;
    }
    // The prefix comes from the object's name, so a box made as "a" logs "a.down". Tests that
    // compare logs need distinct names.
    void Log(const char* what) { g_log.push_back(name() + "." + what); }
    int lastPointer = -1;
    int clickCount = 0;
    std::function<void()> onDown;
};

// Inherits the click callbacks too, so a log shows where begin, drag and end fall among enter,
// down, up and exit.
class Dragger : public Clicker, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override {
        Log("begin");
        // One entry per begin, so the length of this list also shows how many drags were started.
        pressPositions.push_back(e.pressPosition);
    }
    void OnDrag(PointerEventData& e) override {
        Log("drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { Log("end"); }
    std::vector<Vec2> deltas, pressPositions;
};

class UiEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // Hard-coded points and rects below rely on this size; the screen centre, for instance, is
        // (270, 480).
        Screen::SetSize(540, 960);
        events = engine.CreateGameObject("events")->AddComponent<EventSystem>();
    }

    GameObject* MakeCanvas(const char* name, int order) {
        GameObject* go = CreateCanvas(name);
        go->GetComponent<Canvas>()->SetSortingOrder(order);
        return go;
    }
    // An image covering `r` in screen pixels (canvases here are 1:1 with the screen).
    template <class Receiver = Clicker> GameObject* Box(GameObject* parent, const char* name, Rect r) {
        // The new object becomes the last child, so it lies above siblings made earlier. Call
        // order in a test is therefore part of its setup.
        GameObject* go = CreateUIObject(name, parent->transform());
        RectTransform* parentRect = GetRect(parent);
        // Placement is relative to the parent's first corner, so that corner is subtracted from
        // the screen position, and half the size is added to get the centre. A 50 x 50 box at (50,
        // 350) in a parent at (0, 300) is placed at (50, 50) + (25, 25) = (75, 75). The parent
        // must already be in its final place.
        Vec2 origin = parentRect->GetWorldCorners()[0].xy();
        GetRect(go)->Place({0, 0}, {0, 0}, r.size(), Vec2(r.x, r.y) - origin + r.size() * 0.5f);
        go->AddComponent<Image>();
        // With void the box has an image that can be hit but no receiver. The check must be if
        // constexpr, since AddComponent<void> could not be compiled.
        if constexpr (!std::is_same_v<Receiver, void>) go->AddComponent<Receiver>();
        return go;
    }
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<std::string> out;
        for (auto& h : events->RaycastAll(p))
            out.push_back(h.object()->name());
        return out;
    }
    // Runs a whole frame per event, so callbacks have been delivered when this returns and a test
    // can check the log at once. It also moves the clock on by 1/60 s, which matters for double
    // clicks.
    void Send(PointerEventType type, Vec2 p, int id = 1) {
        Input::Queue({type, id, p});
        engine.Tick(1.0f / 60);
    }
    void Down(Vec2 p, int id = 1) { Send(PointerEventType::Down, p, id); }
    void Move(Vec2 p, int id = 1) { Send(PointerEventType::Move, p, id); }
    void Up(Vec2 p, int id = 1) { Send(PointerEventType::Up, p, id); }

    Engine engine;
    // Points to a component on an object the engine created; the fixture does not delete it.
    EventSystem* events = nullptr;
};

using Log = std::vector<std::string>;

// "hidden" and "decor" cover the whole screen on the upper canvas, so either would head the lists
// below if inactive objects or images that are not raycast targets were counted.
TEST_F(UiEventsTest, HitsComeTopmostFirstAcrossCanvasesAndSiblings) {
    GameObject* low = MakeCanvas("low", 0);
    GameObject* high = MakeCanvas("high", 5);
    GameObject* back = Box(low, "back", {0, 0, 540, 960});
    Box(back, "front", {100, 100, 200, 200});
    Box(high, "top", {150, 150, 300, 100});
    GameObject* hidden = Box(high, "hidden", {0, 0, 540, 960});
    hidden->SetActive(false);
    Box(high, "decor", {0, 0, 540, 960})->GetComponent<Image>()->SetRaycastTarget(false);
    engine.Tick(1.0f / 60);

    // "top" spans x 150 to 450 and y 150 to 250, and "front" spans 100 to 300 both ways. So (200,
    // 200) is in both, (120, 120) only in "front", and (500, 900) in neither.
    EXPECT_EQ(HitNames({200, 200}), (Log{"top", "front", "back"}));
    EXPECT_EQ(HitNames({120, 120}), (Log{"front", "back"}));
    EXPECT_EQ(HitNames({500, 900}), (Log{"back"}));

    // No frame runs between this change and the next query: a new sorting order must count for the
    // very next raycast.
    low->GetComponent<Canvas>()->SetSortingOrder(10);
    EXPECT_EQ(HitNames({200, 200}), (Log{"front", "back", "top"}));

    // Within one canvas a later sibling is on top of an earlier one.
    GameObject* cover = Box(back, "cover", {100, 100, 50, 50});
    EXPECT_EQ(HitNames({120, 120}), (Log{"cover", "front", "back"}));
    // As first sibling it drops below "front" but stays above "back", because a child lies over
    // its parent whatever its place among the siblings.
    cover->transform()->SetAsFirstSibling();
    EXPECT_EQ(HitNames({120, 120}), (Log{"front", "cover", "back"}));
}

TEST_F(UiEventsTest, NestedCanvasesSortOnTheirOwnOnlyWhenOverriding) {
    GameObject* windows = MakeCanvas("windows", 0);
    GameObject* hud = MakeCanvas("hud", 3);
    Box(hud, "coins", {0, 0, 540, 960});
    GameObject* badge = Box(windows, "badge", {100, 100, 100, 100});
    auto* nested = badge->AddComponent<Canvas>();
    // Without the override this 5 has no effect: "badge" sorts with its parent canvas at 0, below
    // "hud" at 3. Once the override is on, 5 beats 3.
    nested->SetSortingOrder(5);
    EXPECT_EQ(HitNames({150, 150}), (Log{"coins", "badge"}));
    nested->SetOverrideSorting(true);
    EXPECT_EQ(HitNames({150, 150}), (Log{"badge", "coins"}));

    // A sorting layer above Default beats any order on Default.
    int front = SortingLayer::Add("Front");
    // Adding a name twice must give back the same id, not make a second layer.
    EXPECT_EQ(SortingLayer::Add("Front"), front);
    // Far below the 3 of "hud", so only the layer can keep "badge" on top.
    nested->SetSortingOrder(-100);
    nested->SetSortingLayerName("Front");
    EXPECT_EQ(nested->sortingLayerName(), "Front");
    EXPECT_EQ(HitNames({150, 150}), (Log{"badge", "coins"}));
    // Must exist before the call that warns. An unknown layer name is reported and leaves the
    // canvas on the layer it had.
    LogCapture log;
    nested->SetSortingLayerName("No Such Layer");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No Such Layer"));
    EXPECT_EQ(nested->sortingLayerID(), front);

    // A disabled canvas hides its subtree, nested canvases included.
    windows->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitNames({150, 150}), (Log{"coins"}));
}

// Checks that a world-space canvas is hit where its camera shows it, and that overlay canvases
// come first whatever the sorting orders are.
TEST_F(UiEventsTest, CameraCanvasesLieBelowOverlaysAndMapThroughTheirCamera) {
    GameObject* camGo = engine.CreateGameObject("main camera");
    // The board is never given a camera of its own; this tag is how the main camera is found.
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>();
    // A 2 x 1 world-unit board 10 units ahead, seen by the main camera.
    GameObject* board = CreateCanvas("board", RenderMode::WorldSpace);
    board->transform()->SetPosition({0, 0, 10});
    // The 200 x 100 rect set below, scaled by 0.01, makes the 2 x 1 unit board.
    board->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    GetRect(board)->SetSizeDelta({200, 100});
    // Higher than the 0 of "hud" below, yet the button must still come first: order does not lift
    // a world canvas above an overlay.
    board->GetComponent<Canvas>()->SetSortingOrder(100);
    GameObject* sign = CreateUIObject("sign", board->transform());
    GetRect(sign)->Stretch();
    sign->AddComponent<Image>();
    sign->AddComponent<Clicker>();
    engine.Tick(1.0f / 60);

    // One world unit at 10 units away is 960 / (2 * 10 * tan 30) pixels.
    const float unit = 960.0f / (20.0f * std::tan(30.0f * kDeg2Rad));
    EXPECT_EQ(HitNames({270 + 0.9f * unit, 480}), (Log{"sign"}));
    EXPECT_EQ(HitNames({270 + 1.1f * unit, 480}), (Log{}));
    auto hits = events->RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10, 1e-3f);

    GameObject* hud = MakeCanvas("hud", 0);
    Box(hud, "button", {200, 400, 140, 160});
    EXPECT_EQ(HitNames({270, 480}), (Log{"button", "sign"}));
    Down({270 - 0.9f * unit, 480}); // beside the button, still on the board
    Up({270 - 0.9f * unit, 480});
    // The press at x = 270 - 74.8 = 195.2 lies just left of the button, which starts at 200. The
    // closing exit comes without a move: a lifted pointer no longer hovers over anything.
    EXPECT_EQ(g_log, (Log{"sign.enter", "sign.down", "sign.up", "sign.click", "sign.exit"}));
}

// The group sits on "panel" but must also govern its child "close", both for blocking and for
// alpha.
TEST_F(UiEventsTest, CanvasGroupThatStopsBlockingLetsThePointerThrough) {
    GameObject* game = MakeCanvas("game", 0);
    GameObject* popup = MakeCanvas("popup", 1);
    Box(game, "board", {0, 0, 540, 960});
    GameObject* panel = Box<void>(popup, "panel", {0, 0, 540, 960});
    Box(panel, "close", {200, 400, 140, 80});
    auto* group = panel->AddComponent<CanvasGroup>();
    engine.Tick(1.0f / 60);

    Down({250, 420});
    Up({250, 420});
    // Baseline: a fresh group still blocks, so the popup's button takes the tap and "board" below
    // it hears nothing.
    EXPECT_EQ(g_log, (Log{"close.enter", "close.down", "close.up", "close.click", "close.exit"}));

    g_log.clear();
    group->SetBlocksRaycasts(false);
    group->SetAlpha(0.5f);
    // Both "panel" and "close" drop out, which leaves the full-screen box on the lower canvas.
    EXPECT_EQ(HitNames({250, 420}), (Log{"board"}));
    Down({250, 420});
    Up({250, 420});
    EXPECT_EQ(g_log, (Log{"board.enter", "board.down", "board.up", "board.click", "board.exit"}));
    // Child 0 is "close". Its own colour was not changed, so the 0.5 comes down from the group on
    // its parent.
    EXPECT_FLOAT_EQ(panel->transform()->GetChild(0)->gameObject()->GetComponent<Image>()->finalColor().a,
                    0.5f);
}

TEST_F(UiEventsTest, ClickOnlyWhenPressAndReleaseHitTheSameReceiver) {
    GameObject* canvas = MakeCanvas("hud", 0);
    Box(canvas, "a", {0, 0, 100, 100});
    Box(canvas, "b", {200, 0, 100, 100});
    // A child without a receiver of its own clicks its parent.
    Box<void>(Box(canvas, "c", {0, 300, 200, 200}), "icon", {50, 350, 50, 50});
    engine.Tick(1.0f / 60);

    Down({50, 50});
    Up({250, 50});
    // The up goes to the receiver that was pressed, although the release is over "b". "b" gets no
    // callback at all, not even an enter.
    EXPECT_EQ(g_log, (Log{"a.enter", "a.down", "a.up", "a.exit"}));

    g_log.clear();
    // Pressed on "icon" and released on bare "c". The hit objects differ, but both lead to the
    // receiver on "c", so it is a click.
    Down({60, 360});
    Up({150, 450});
    EXPECT_EQ(g_log, (Log{"c.enter", "c.down", "c.up", "c.click", "c.exit"}));

    // A quick second tap on the same receiver counts as a double click; a slow one starts over.
    auto* c = canvas->transform()->GetChild(2)->gameObject()->GetComponent<Clicker>();
    // Follows the click above within two frames, and counts as its second although that one was
    // released at another point: the receiver matters, not the position.
    Down({60, 360});
    Up({60, 360});
    EXPECT_EQ(c->clickCount, 2);
    // Lets half a second pass, long enough for the next tap to start again at 1.
    engine.RunFrames(30, 1.0f / 60);
    Down({60, 360});
    Up({60, 360});
    EXPECT_EQ(c->clickCount, 1);
}

// Covers the whole course of a drag: nothing below the threshold, then begin and the first drag in
// the same frame, and on release up before end with no click, although the release is over the
// strip.
TEST_F(UiEventsTest, DragPastTheThresholdBeginsDragsAndEndsWithoutAClick) {
    GameObject* canvas = MakeCanvas("hud", 0);
    auto* strip = Box<Dragger>(canvas, "strip", {0, 0, 540, 300})->GetComponent<Dragger>();
    engine.Tick(1.0f / 60);

    Down({100, 100});
    Move({106, 100}); // under 10 pixels: not yet a drag
    EXPECT_EQ(g_log, (Log{"strip.enter", "strip.down"}));
    Move({120, 100});
    Move({140, 110});
    Up({140, 110});
    EXPECT_EQ(g_log, (Log{"strip.enter", "strip.down", "strip.begin", "strip.drag", "strip.drag", "strip.up",
                          "strip.end", "strip.exit"}));
    ASSERT_EQ(strip->deltas.size(), 2u);
    // Measured from the last pointer position, not from the press: 120 - 106 = 14, so the six
    // pixels moved below the threshold are not made up for. The second is (140 - 120, 110 - 100).
    EXPECT_EQ(strip->deltas[0], Vec2(14, 0));
    EXPECT_EQ(strip->deltas[1], Vec2(20, 10));
    // A single entry: the drag began once, and it reports where the press happened, not where the
    // threshold was crossed.
    EXPECT_EQ(strip->pressPositions, (std::vector<Vec2>{{100, 100}}));

    // The threshold is a setting.
    g_log.clear();
    // The same 20 pixel move that began a drag above now stays below the limit and ends as a
    // click.
    events->SetPixelDragThreshold(30);
    Down({100, 100});
    Move({120, 100});
    Up({120, 100});
    EXPECT_EQ(g_log, (Log{"strip.enter", "strip.down", "strip.up", "strip.click", "strip.exit"}));
}

// "item" has no drag callbacks, so the drag goes to its parent, as when a list is scrolled by one
// of its entries. The press on "item" is given up once the drag begins: it gets its up between
// begin and the first drag, and no click. Enter and exit reach both, child first, while down goes
// only to "item".
TEST_F(UiEventsTest, DragOverAPressedChildLetsTheChildGoAndDragsTheParent) {
    GameObject* canvas = MakeCanvas("shop", 0);
    GameObject* view = Box<Dragger>(canvas, "view", {0, 0, 540, 600});
    Box(view, "item", {100, 100, 200, 200});
    engine.Tick(1.0f / 60);

    Down({150, 150});
    Move({150, 200});
    Up({150, 200});
    EXPECT_EQ(g_log, (Log{"item.enter", "view.enter", "item.down", "view.begin", "item.up", "view.drag",
                          "view.end", "item.exit", "view.exit"}));
}

// Callbacks of the two fingers interleave in the order of the events, and finger 2 lifting must
// neither end the drag of finger 1 nor count as its release. The ids checked at the end show that
// neither finger's press was reported under the other's id.
TEST_F(UiEventsTest, EachTouchHasItsOwnPressAndDrag) {
    GameObject* canvas = MakeCanvas("hud", 0);
    auto* left = Box<Dragger>(canvas, "left", {0, 0, 270, 960})->GetComponent<Dragger>();
    auto* right = Box(canvas, "right", {270, 0, 270, 960})->GetComponent<Clicker>();
    engine.Tick(1.0f / 60);

    Down({100, 100}, 1);
    Down({400, 100}, 2);
    Move({100, 160}, 1); // finger 1 drags while finger 2 rests
    Up({400, 100}, 2);
    Up({100, 160}, 1);
    EXPECT_EQ(g_log, (Log{"left.enter", "left.down", "right.enter", "right.down", "left.begin", "left.drag",
                          "right.up", "right.click", "right.exit", "left.up", "left.end", "left.exit"}));
    EXPECT_EQ(left->lastPointer, 1);
    EXPECT_EQ(right->lastPointer, 2);
}

TEST_F(UiEventsTest, WorldRaycasterOnlyGetsPointersTheUiMissed) {
    GameObject* canvas = MakeCanvas("hud", 0);
    Box(canvas, "button", {0, 800, 540, 160});
    GameObject* box = engine.CreateGameObject("fridge box");
    box->AddComponent<Clicker>();
    // Counts calls to the raycaster, to prove that it is not consulted at all while the UI takes
    // the pointer.
    int asked = 0;
    events->SetWorldRaycaster([&](Vec2) {
        ++asked;
        RaycastResult r;
        r.gameObject.Reset(box);
        r.distance = 12;
        return std::vector<RaycastResult>{r};
    });
    engine.Tick(1.0f / 60);

    Down({270, 900});
    // Has to be asked between down and up, while pointer 1 is still pressed.
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    Up({270, 900});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(g_log, (Log{"button.enter", "button.down", "button.up", "button.click", "button.exit"}));

    g_log.clear();
    Down({270, 300});
    // Only UI counts here: the answer is false although the world box is receiving this very
    // press.
    EXPECT_FALSE(events->IsPointerOverGameObject(1));
    Up({270, 300});
    EXPECT_EQ(g_log, (Log{"fridge box.enter", "fridge box.down", "fridge box.up", "fridge box.click",
                          "fridge box.exit"}));
    EXPECT_GT(asked, 0);
    auto hits = events->RaycastAll({270, 300});
    ASSERT_EQ(hits.size(), 1u);
    // The lambda does not set this flag, yet the hits it supplies must come back with it.
    EXPECT_TRUE(hits[0].isWorld);
}

TEST_F(UiEventsTest, MasksCutHitsToTheirRect) {
    GameObject* canvas = MakeCanvas("shop", 0);
    Box(canvas, "backdrop", {0, 0, 540, 960});
    GameObject* viewport = Box<void>(canvas, "viewport", {100, 100, 300, 300});
    viewport->AddComponent<RectMask2D>();
    Box(viewport, "item", {300, 150, 200, 100}); // sticks out on the right
    engine.Tick(1.0f / 60);

    // "viewport" spans x 100 to 400 and "item" 300 to 500. At 450 the point is inside "item" but
    // outside the mask, so only "backdrop" is left. "viewport" itself is hit because Box gave it
    // an image.
    EXPECT_EQ(HitNames({350, 200}), (Log{"item", "viewport", "backdrop"}));
    EXPECT_EQ(HitNames({450, 200}), (Log{"backdrop"}));
}

TEST_F(UiEventsTest, ReceiverDestroyedDuringItsPressIsSafelyForgotten) {
    GameObject* canvas = MakeCanvas("hud", 0);
    GameObject* doomed = Box<Dragger>(canvas, "doomed", {0, 0, 540, 960});
    // Destroys the object while its own down callback is running, so the event system must not go
    // back to it afterwards.
    doomed->GetComponent<Dragger>()->onDown = [&] { engine.DestroyImmediate(doomed); };
    engine.Tick(1.0f / 60);

    Down({100, 100});
    // Moves 100 pixels, enough to begin a drag if the press were still remembered.
    Move({100, 200});
    Up({100, 200});
    // Nothing follows the down, not even up or exit.
    EXPECT_EQ(g_log, (Log{"doomed.enter", "doomed.down"}));
    EXPECT_EQ(events->RaycastAll({100, 100}).size(), 0u);
}

} // namespace
