#pragma once
// Interactive UI elements: buttons, toggles (optionally grouped), sliders and
// text input fields. Each is interactable only while its own flag is set, it
// is active and enabled, and every canvas group above it is interactable; a
// non-interactable element ignores pointers and programmatic clicks alike.

#include <string>
#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_signal.h"

namespace eng::ui {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normal = Color::White();
        Color highlighted{0.96f, 0.96f, 0.96f, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color selected{0.96f, 0.96f, 0.96f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Selectable() = default;
    Selectable(const Selectable& o);
    void OnCloned(const CloneMap& map) override;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool IsInteractable() const;

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);

    State currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Tints the target graphic for the current state.
    void ApplyState();

private:
    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    State shown_ = State::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    ENG_CLONEABLE(Button)

    Signal<> onClick;

    // A programmatic click: runs onClick when interactable; returns whether it ran.
    bool Invoke();
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle;

// At most one toggle of the group is on; with allowSwitchOff false, exactly one
// once any is on (the one that is on can't be clicked off).
class ToggleGroup : public Component {
public:
    ENG_CLONEABLE(ToggleGroup)
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Component(o), allowSwitchOff_(o.allowSwitchOff_) {}

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> toggles() const;
    // Turns every toggle off (even when switching off is not allowed).
    void SetAllTogglesOff(bool notify = true);

    void Start() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* on, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Handle<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& o);
    ENG_CLONEABLE(Toggle)
    void OnCloned(const CloneMap& map) override;

    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);
    // Shown while on (a check mark); on a child object, that object and what it holds.
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool v, bool notify, bool force = false);
    void ShowGraphic();

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    Handle<Graphic> graphic_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& o);
    ENG_CLONEABLE(Slider)
    void OnCloned(const CloneMap& map) override;

    Signal<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool v);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    float value() const { return value_; }
    // Clamped to [min, max] (either way round), rounded when wholeNumbers.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    RectTransform* fillRect() const { return fill_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handle_.get(); }
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fill_;
    Handle<RectTransform> handle_;
};

// A single-line text field. Clicking it starts editing; typed text comes from
// the window back end (AppendText); Backspace deletes, Return or a click
// elsewhere ends the edit (onEndEdit). Control characters and malformed UTF-8
// are dropped, and characterLimit (0 = none) caps the length in characters.
class InputField : public Selectable, public IPointerClickHandler {
public:
    InputField() = default;
    InputField(const InputField& o);
    ENG_CLONEABLE(InputField)
    void OnCloned(const CloneMap& map) override;

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& s) { Set(s, true); }
    void SetTextWithoutNotify(const std::string& s) { Set(s, false); }
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int n);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    // Shown while the text is empty.
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed text while focused; returns whether anything was added.
    bool AppendText(const std::string& typed);
    bool Backspace();

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnDisable() override;
    void Update() override;

    // Valid UTF-8 without control characters.
    static std::string Sanitize(const std::string& s);

private:
    void Set(const std::string& s, bool notify);
    void UpdateLabel();

    std::string text_;
    int limit_ = 0;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    bool focused_ = false;
};

} // namespace eng::ui
