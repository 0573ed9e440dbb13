/*
 * Drives buttons, toggles, sliders, input fields and scroll views through simulated input and
 * direct calls, and checks their state and callbacks. The fixture sets up a screen, an event
 * system and a canvas; Box places a widget at known screen pixels, and Send queues one pointer
 * event and ticks the engine. Tests tick once after building their widgets, before sending pointer
 * input. The scroll tests extend the same fixture with a view over taller content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

using namespace eng;
using namespace eng::ui;

namespace {

class UiWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        events = engine.CreateGameObject("events")->AddComponent<EventSystem>();
        canvas = CreateCanvas("ui");
    }
    // A UI object covering `r` in screen pixels.
    GameObject* Box(Transform* parent, const char* name, Rect r) {
        GameObject* go = CreateUIObject(name, parent);
        Vec2 origin = GetRect(parent->gameObject())->GetWorldCorners()[0].xy();
        // Anchors at the parent's bottom-left corner make anchoredPosition the distance from that
        // corner to the box's centre, hence the half size. With the corner at (0, 0), {100, 100,
        // 200, 100} gives (200, 150). The corner is read once, so if the parent moves later the
        // box moves with it and no longer covers r.
        GetRect(go)->Place({0, 0}, {0, 0}, r.size(), Vec2(r.x, r.y) - origin + r.size() * 0.5f);
        go->AddComponent<Image>();
        return go;
    }
    // One event per 1/60 second frame also fixes the pointer speed that the flick test relies on.
    void Send(PointerEventType type, Vec2 p) {
        Input::Queue({type, 1, p});
        engine.Tick(1.0f / 60);
    }
    void Tap(Vec2 p) {
        Send(PointerEventType::Down, p);
        Send(PointerEventType::Up, p);
    }

    Engine engine;
    EventSystem* events = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(UiWidgetsTest, ButtonClicksOnlyWhileInteractable) {
    GameObject* go = Box(canvas->transform(), "play", {100, 100, 200, 100});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    engine.Tick(1.0f / 60);

    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    // Invoke reports whether the click went through and runs the same listeners, so it adds to the
    // count as well.
    EXPECT_TRUE(button->Invoke());
    EXPECT_EQ(clicks, 2);

    button->SetInteractable(false);
    Tap({150, 150});
    EXPECT_FALSE(button->Invoke());
    EXPECT_EQ(clicks, 2);

    // A group above that is not interactable disables it just the same.
    button->SetInteractable(true);
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({150, 150});
    EXPECT_FALSE(button->Invoke());
    EXPECT_EQ(clicks, 2);
    group->SetInteractable(true);
    Tap({150, 150});
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiWidgetsTest, ButtonTintsItsGraphicAndSkipsListenersOfDestroyedOwners) {
    GameObject* go = Box(canvas->transform(), "shop", {100, 100, 200, 100});
    auto* button = go->AddComponent<Button>();
    auto* image = go->GetComponent<Image>();
    button->SetTargetGraphic(image);
    GameObject* window = engine.CreateGameObject("window");
    int calls = 0;
    // The window is the listener's owner. Destroying it drops the listener, which is what keeps
    // the lambda from running for an object that is gone.
    button->onClick.AddListener(window, [&] { ++calls; });
    engine.Tick(1.0f / 60);

    Send(PointerEventType::Down, {150, 150});
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(image->tint(), button->colors().pressed);
    Send(PointerEventType::Up, {150, 150});
    EXPECT_EQ(calls, 1);

    engine.DestroyImmediate(window);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    button->Invoke();
    EXPECT_EQ(calls, 1);
    button->SetInteractable(false);
    EXPECT_EQ(image->tint(), button->colors().disabled);
}

TEST_F(UiWidgetsTest, ToggleNotifiesOnlyWhenAsked) {
    auto* toggle = Box(canvas->transform(), "sound", {0, 0, 100, 100})->AddComponent<Toggle>();
    auto* check = CreateUIObject("check", toggle->transform())->AddComponent<Image>();
    // The label on the check hides with it, not just the check's own image.
    auto* label = CreateUIObject("label", check->transform())->AddComponent<Text>();
    // The toggle starts off, so handing it the graphic hides that graphic straight away.
    toggle->SetGraphic(check);
    EXPECT_FALSE(label->gameObject()->activeInHierarchy());
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
    EXPECT_TRUE(heard.empty());
    toggle->SetIsOn(true); // unchanged: nothing to say
    EXPECT_TRUE(heard.empty());
    toggle->SetIsOn(false);
    EXPECT_FALSE(check->enabled());
    EXPECT_FALSE(label->gameObject()->activeInHierarchy());
    EXPECT_TRUE(toggle->gameObject()->activeInHierarchy()) << "the toggle itself stays";
    engine.Tick(1.0f / 60);
    Tap({50, 50});
    // One entry from SetIsOn(false) and one from the tap; the silent and the unchanged set left
    // none.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(UiWidgetsTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        auto* t = Box(canvas->transform(), "tab", {float(i) * 100, 0, 100, 100})->AddComponent<Toggle>();
        t->SetGroup(group);
        // i is captured by value, since the loop variable is gone when the listener runs; heard
        // outlives the loop and can be shared by reference.
        t->onValueChanged.AddListener(
            [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    engine.Tick(1.0f / 60); // the group switches its first toggle on when it starts
    EXPECT_TRUE(tabs[0]->isOn());

    Tap({250, 50});
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_TRUE(tabs[2]->isOn());
    Tap({250, 50}); // the one that is on can't be clicked off
    EXPECT_TRUE(tabs[2]->isOn());
    // The old toggle reports off before the new one reports on, and the second tap on the same tab
    // adds nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "2+"}));

    group->SetAllowSwitchOff(true);
    Tap({250, 50});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiWidgetsTest, SliderClampsAndRounds) {
    auto* slider = canvas->AddComponent<Slider>();
    slider->SetMaxValue(10);
    struct Case {
        float set;
        bool whole;
        float want;
    };
    // The minimum is 0 here, so -3 stops there, and NAN ends up there as well instead of sticking
    // in the slider. With whole numbers 2.5 becomes 2, so a half does not simply round up.
    const Case cases[] = {{15, false, 10},  {-3, false, 0},  {3.4f, true, 3},      {2.5f, true, 2},
                          {9.7f, true, 10}, {NAN, false, 0}, {6.25f, false, 6.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        slider->SetWholeNumbers(c.whole);
        slider->SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.want);
    }
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(8);
    slider->SetMaxValue(5); // the value follows a range that shrinks under it
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
    slider->SetNormalizedValue(0.5f);
    // SetValue gives 8, the shrinking range reports its clamped 5, and half of 0 to 5 is 2.5.
    EXPECT_EQ(heard, (std::vector<float>{8, 5, 2.5f}));
}

TEST_F(UiWidgetsTest, SliderFollowsThePointerAlongItsTrack) {
    GameObject* go = Box(canvas->transform(), "volume", {100, 100, 400, 40});
    auto* slider = go->AddComponent<Slider>();
    auto* fill = GetRect(CreateUIObject("fill", go->transform()));
    fill->Stretch();
    slider->SetFillRect(fill);
    slider->SetMaxValue(100);
    engine.Tick(1.0f / 60);

    // The track runs from x 100 to 500. Pressing at 400 is 300 / 400 of the way, so the value
    // jumps to 75 without a drag; 150 is 50 / 400, or 12.5.
    Send(PointerEventType::Down, {400, 120});
    EXPECT_FLOAT_EQ(slider->value(), 75);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
    Send(PointerEventType::Move, {150, 120});
    EXPECT_FLOAT_EQ(slider->value(), 12.5f);
    Send(PointerEventType::Move, {900, 120});
    Send(PointerEventType::Up, {900, 120});
    EXPECT_FLOAT_EQ(slider->value(), 100);
}

TEST_F(UiWidgetsTest, InputFieldEditsSafely) {
    GameObject* go = Box(canvas->transform(), "name", {0, 0, 300, 60});
    auto* field = go->AddComponent<InputField>();
    auto* label = CreateUIObject("text", go->transform())->AddComponent<Text>();
    auto* hint = CreateUIObject("hint", go->transform())->AddComponent<Text>();
    field->SetTextComponent(label);
    field->SetPlaceholder(hint);
    field->SetCharacterLimit(6);
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(hint->enabled());

    // Not focused: typing goes nowhere.
    EXPECT_FALSE(field->AppendText("x"));
    engine.Tick(1.0f / 60);
    Tap({100, 30});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(
        field->AppendText("gr\xC3\xBC\x01n\xFF\n")); // a control byte, a stray byte and a newline are dropped
    EXPECT_EQ(field->text(), "gr\xC3\xBCn");
    EXPECT_FALSE(hint->enabled());
    // Four of the six characters are taken, so only the first two of these three fit. Counting
    // bytes would give a different cut: the text so far is already five bytes long.
    field->AppendText("\xC3\xA9t\xC3\xA9"); // the limit cuts between characters, not inside one
    EXPECT_EQ(field->text(), "gr\xC3\xBCn\xC3\xA9t");
    EXPECT_EQ(label->text(), field->text());
    // Takes off the t, then both bytes of the accented character in one step.
    EXPECT_TRUE(field->Backspace());
    EXPECT_TRUE(field->Backspace());
    EXPECT_EQ(field->text(), "gr\xC3\xBCn");

    Input::QueueKey(Key::Return, true);
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"gr\xC3\xBCn"}));
    // Two appends and two backspaces; the append refused without focus is not reported.
    EXPECT_EQ(changed.size(), 4u);
}

// The view shows 300 of 900 pixels, leaving a hidden part of 600 that the expected positions below
// are built on.
class UiScrollTest : public UiWidgetsTest {
protected:
    void SetUp() override {
        // The base SetUp has to run first, as it creates the canvas that Box needs.
        UiWidgetsTest::SetUp();
        GameObject* view = Box(canvas->transform(), "scroll", {100, 100, 300, 300});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        content = GetRect(CreateUIObject("content", view->transform()));
        content->Place({0, 1}, {1, 1}, {0, 900}, {0, 0});
        // With the pivot on the top edge, anchoredPosition.y is the distance scrolled: 0 shows the
        // top and 600 the bottom.
        content->SetPivot({0.5f, 1});
        scroll->SetContent(content);
        engine.Tick(1.0f / 60);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(UiScrollTest, NormalizedPositionMapsTheHiddenPart) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1); // at the top
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
    // Normalized 1 is the top and 0 the bottom, so 0.25 is (1 - 0.25) * 600 = 450.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition().y, 450, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
    // Only the vertical axis moves.
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);

    // Content shorter than the view stays pinned to the top by its pivot.
    content->SetSizeDelta({0, 200});
    scroll->SetVerticalNormalizedPosition(0);
    engine.Tick(1.0f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    content->SetAnchoredPosition({0, -80});
    engine.Tick(1.0f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(UiScrollTest, DraggingScrollsWithinTheContent) {
    std::vector<Vec2> heard;
    scroll->onValueChanged.AddListener([&](Vec2 v) { heard.push_back(v); });
    Send(PointerEventType::Down, {250, 200});
    Send(PointerEventType::Move, {250, 250}); // the drag starts here, past the threshold
    Send(PointerEventType::Move, {250, 300});
    // The move that starts the drag shifts nothing, so only the step from 250 to 300 counts.
    EXPECT_NEAR(content->anchoredPosition().y, 50, 1e-3f);
    EXPECT_FALSE(heard.empty());
    // Far past the end: clamped to the bottom.
    Send(PointerEventType::Move, {250, 2000});
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
    Send(PointerEventType::Up, {250, 2000});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(UiScrollTest, FlickCarriesOnAndStopsAtTheEnd) {
    // Steps of 20 per 1/60 second frame are a finger speed of 1200 pixels per second, and steps of
    // 100 are 6000. Up is sent at the last point, so it adds no movement.
    auto flick = [&](float step) {
        Send(PointerEventType::Down, {250, 110});
        for (int i = 1; i <= 4; ++i)
            Send(PointerEventType::Move, {250, 110 + step * float(i)});
        Send(PointerEventType::Up, {250, 110 + step * 4});
    };
    flick(20);
    float afterRelease = content->anchoredPosition().y;
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 0);
    engine.Tick(1.0f / 60);
    EXPECT_GT(content->anchoredPosition().y, afterRelease);
    EXPECT_LT(scroll->velocity().y, speed);
    // Ten seconds of frames bring the speed to exactly zero, and resting short of 600 shows that
    // it ran down by itself and did not hit the end.
    engine.RunFrames(600, 1.0f / 60);
    EXPECT_EQ(scroll->velocity(), Vec2());
    float rest = content->anchoredPosition().y;
    EXPECT_LT(rest, 600);

    // A hard flick runs into the end of the content and stops there.
    scroll->SetVerticalNormalizedPosition(1);
    flick(100);
    engine.RunFrames(60, 1.0f / 60);
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vec2());

    // With inertia off the content stops where the finger let go.
    scroll->inertia = false;
    scroll->SetVerticalNormalizedPosition(1);
    flick(20);
    float stopped = content->anchoredPosition().y;
    engine.RunFrames(10, 1.0f / 60);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
}

TEST_F(UiScrollTest, ItemsOutsideTheViewportTakeNoTaps) {
    // Box works in screen pixels, so at first the item covers y 50 to 90 while the view starts at
    // 100.
    auto* item = Box(content, "item", {120, 50, 100, 40})->AddComponent<Button>(); // below the viewport
    int clicks = 0;
    item->onClick.AddListener([&] { ++clicks; });
    engine.Tick(1.0f / 60);
    Tap({150, 70});
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(0.5f); // brings it into view at y 350
    engine.Tick(1.0f / 60);
    // Half of 600 moved the item up by 300, so this is the same spot on it as y 70 was.
    Tap({150, 370});
    EXPECT_EQ(clicks, 1);
}

} // namespace
