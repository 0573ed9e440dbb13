/*
 * Turns pointer and selection events into visual states and value changes for buttons, toggles,
 * sliders and text fields. Event handlers flip the flags held by Selectable; ApplyState reduces
 * them to one state and tints the target graphic. Toggle, Slider and InputField each funnel edits
 * through a private Set, which drops unchanged values, stores the new one, refreshes the visuals
 * and notifies last. Toggles join their group while enabled, and the group switches the others
 * off. Overrides of the enable, disable, clone and update hooks also call the Selectable version,
 * which keeps the shared flags and tint right.
 */
#include "platform/ui/selectable.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/utf8.h"

namespace eng::ui {

// ---------------------------------------------------------------- Selectable

Selectable::Selectable(const Selectable& o)
    : Component(o), IPointerDownHandler(o), IPointerUpHandler(o), IPointerEnterHandler(o),
      IPointerExitHandler(o), ISelectHandler(o), IDeselectHandler(o), interactable_(o.interactable_),
      targetGraphic_(o.targetGraphic_), transition_(o.transition_), colors_(o.colors_) {}

// The copy constructor takes over the source's handle, so it has to be mapped to the clone's own
// graphic here. Pointer and selection flags are not copied; a clone starts with them cleared.
void Selectable::OnCloned(const CloneMap& map) {
    targetGraphic_ = map.Remap(targetGraphic_);
}

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic would otherwise keep the tint of the last state shown.
    if (Graphic* old = targetGraphic_.get(); old && old != g) old->SetTint(Color::White());
    targetGraphic_.Reset(g);
    ApplyState();
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    // ApplyState does nothing to the graphic under None, so the last tint has to be cleared here.
    if (t == Transition::None)
        if (Graphic* g = targetGraphic_.get()) g->SetTint(Color::White());
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyState();
}

// The order of the tests is the priority. A press counts only while the pointer is inside:
// dragging off a held, selected element shows Selected, and coming back before release shows
// Pressed again.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (selected_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState() {
    // Recorded even when no tint follows, since Update compares against it to decide whether to
    // call this again.
    shown_ = currentState();
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    switch (shown_) {
    case State::Normal:
        g->SetTint(colors_.normal);
        break;
    case State::Highlighted:
        g->SetTint(colors_.highlighted);
        break;
    case State::Pressed:
        g->SetTint(colors_.pressed);
        break;
    case State::Selected:
        g->SetTint(colors_.selected);
        break;
    case State::Disabled:
        g->SetTint(colors_.disabled);
        break;
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Recorded even when not interactable, so that the matching release and a later change of
    // interactability find the flags right. Only the selection depends on IsInteractable.
    pointerDown_ = true;
    if (IsInteractable())
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

void Selectable::OnSelect() {
    selected_ = true;
    ApplyState();
}

void Selectable::OnDeselect() {
    selected_ = false;
    ApplyState();
}

void Selectable::OnEnable() {
    ApplyState();
}

void Selectable::OnDisable() {
    // A disabled element may miss the exit, release or deselect event, so the flags are dropped
    // here rather than carried into the next enable.
    pointerDown_ = pointerInside_ = selected_ = false;
    // Sets the normal tint directly, because ApplyState would go by IsInteractable and could pick
    // the disabled colour. OnEnable brings shown_ and the tint back in step.
    if (Graphic* g = targetGraphic_.get(); g && transition_ == Transition::ColorTint)
        g->SetTint(colors_.normal);
}

void Selectable::Update() {
    // Canvas groups above may have changed interactability.
    if (currentState() != shown_) ApplyState();
}

// ---------------------------------------------------------------- Button

bool Button::Invoke() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Invoke();
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::Register(Toggle* t) {
    // A toggle already listed is not added again, so SetGroup and OnEnable can both register it.
    // The list keeps registration order, which Start relies on to choose a toggle.
    for (auto& h : toggles_)
        if (h.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Also sweeps out handles whose toggle no longer exists.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return h.IsGone() || h.get() == t; });
}

// Returns a separate list of the live toggles, so callers can walk it while listeners register or
// unregister toggles and change toggles_.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

// Forces the others off, past the rule that keeps one on. Set notifies the group only when turning
// on, so this does not recurse.
void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : toggles())
        if (t != on && t->isOn()) t->Set(false, notify, true);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : toggles())
        t->Set(false, notify, true);
}

void ToggleGroup::Start() {
    // Without switching off, one toggle is on from the start, and only one.
    auto on = ActiveToggles();
    // toggles_ can be non-empty yet hold only dead handles, hence the second check on the live
    // list.
    if (!allowSwitchOff_ && on.empty() && !toggles_.empty()) {
        if (Toggle* first = toggles().empty() ? nullptr : toggles().front()) first->SetIsOn(true);
    } else if (on.size() > 1) {
        // Toggle::Set skips the group while it is inactive, so several may be on by now. The
        // earliest registered one stays: with A off and B and C on, C goes off.
        NotifyToggleOn(on.front(), true);
    }
}

// ---------------------------------------------------------------- Toggle

Toggle::Toggle(const Toggle& o)
    : Selectable(o), IPointerClickHandler(o), isOn_(o.isOn_), group_(o.group_), graphic_(o.graphic_) {}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    group_ = map.Remap(group_);
    graphic_ = map.Remap(graphic_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_.Reset(g);
    // An inactive toggle only remembers the group; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->Register(this);
        if (isOn_) g->NotifyToggleOn(this, true);
    }
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_.Reset(g);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    Graphic* g = graphic_.get();
    if (!g) return;
    // When the graphic sits on the toggle's own object, only the graphic is switched; deactivating
    // that object would take the toggle down with it.
    g->SetEnabled(isOn_);
    // A look of its own object hides with what is drawn on it (an "ON" label on a plate).
    if (g->gameObject() != gameObject()) g->gameObject()->SetActive(isOn_);
}

void Toggle::Set(bool v, bool notify, bool force) {
    if (v == isOn_) return;
    ToggleGroup* g = group_.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The one toggle that is on in a group that must keep one stays on.
    if (!v && grouped && !force && !g->allowSwitchOff()) return;
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on. Clicking B while A is on sets B, turns A off with its notification, then notifies for B.
    isOn_ = v;
    // Listeners run by the group may destroy this toggle, so the handle is checked before any
    // member is touched again.
    Handle<Toggle> self(this);
    if (v && grouped) g->NotifyToggleOn(this, notify);
    if (!self) return;
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) {
        g->Register(this);
        // A toggle that returns switched on takes over from whichever one was turned on while it
        // was disabled.
        if (isOn_) g->NotifyToggleOn(this, true);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // group_ is kept, so the next OnEnable joins the same group again.
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

// ---------------------------------------------------------------- Slider

Slider::Slider(const Slider& o)
    : Selectable(o), IDragHandler(o), IInitializePotentialDragHandler(o), min_(o.min_), max_(o.max_),
      value_(o.value_), whole_(o.whole_), direction_(o.direction_), fill_(o.fill_), handle_(o.handle_) {}

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    fill_ = map.Remap(fill_);
    handle_ = map.Remap(handle_);
}

float Slider::Clamped(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // NaN would slip through the clamp and never equal value_, making every later Set count as a
    // change.
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    return whole_ ? RoundHalfEven(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamped(v);
    // Compared after clamping: in a range of 0 to 10, setting 15 stores 10, and setting 12 next
    // changes and notifies nothing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v) || v == min_) return;
    min_ = v;
    // Clamps the current value to the new range and notifies if it moved: value 2 becomes 4 when
    // the minimum rises to 4.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v) || v == max_) return;
    max_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place on the track has changed: value 5
    // goes from 0.5 to 0.25 when the maximum grows from 10 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    return InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float n) {
    // NaN becomes 0 here so that it means the min_ end. Left to Clamped, it would give the smaller
    // bound, which is max_ when the bounds are swapped.
    SetValue(Lerp(min_, max_, std::isnan(n) ? 0.0f : n));
}

void Slider::SetFillRect(RectTransform* r) {
    fill_.Reset(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handle_.Reset(r);
    UpdateVisuals();
}

// Positions by anchors along the slider's axis and leaves the other axis alone. At n = 0.25 the
// fill spans 0 to 0.25 with the handle at 0.25; reversed, it spans 0.75 to 1 with the handle at
// 0.75.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* f = fill_.get()) {
        Vec2 mn = f->anchorMin(), mx = f->anchorMax();
        (a == 0 ? mn.x : mn.y) = reversed() ? 1 - n : 0;
        (a == 0 ? mx.x : mx.y) = reversed() ? 1 : n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handle_.get()) {
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        float at = reversed() ? 1 - n : n;
        (a == 0 ? mn.x : mn.y) = at;
        (a == 0 ? mx.x : mx.y) = at;
        h->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The track is the area the fill or handle moves in.
    RectTransform* track = nullptr;
    if (RectTransform* h = handle_.get()) track = AsRect(h->parent());
    if (!track)
        if (RectTransform* f = fill_.get()) track = AsRect(f->parent());
    if (!track) track = GetRect(this);
    Vec2 local;
    if (!track || !track->ScreenPointToLocal(e.position, local)) return;
    Rect r = track->rect();
    float len = axis() == 0 ? r.width : r.height;
    // Avoids dividing by zero on a track that has no size.
    if (len <= 0) return;
    // With r.x = -100, a width of 200 and local.x = 50, n is 150 / 200 = 0.75, or 0.25 when
    // reversed. Points past either end give that end.
    float n = Clamp01(((axis() == 0 ? local.x - r.x : local.y - r.y)) / len);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Moves the value to the pressed point at once, without waiting for a drag.
    if (e.button == InputButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == InputButton::Left && IsInteractable()) UpdateDrag(e);
}

// ---------------------------------------------------------------- InputField

InputField::InputField(const InputField& o)
    : Selectable(o), IPointerClickHandler(o), text_(o.text_), limit_(o.limit_),
      textComponent_(o.textComponent_), placeholder_(o.placeholder_) {}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    textComponent_ = map.Remap(textComponent_);
    placeholder_ = map.Remap(placeholder_);
}

std::string InputField::Sanitize(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8::CharLength(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        // In UTF-8 a byte of 0x80 or above is never a whole character, so length 1 here marks a
        // bad byte. Only that byte is skipped and scanning goes on after it.
        bool malformed = n == 1 && c >= 0x80;
        bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!malformed && !control) out.append(s, i, n);
        i += n;
    }
    return out;
}

void InputField::Set(const std::string& s, bool notify) {
    std::string v = Sanitize(s);
    // Applied after cleaning, so dropped bytes don't use up the limit: with a limit of 3, "a\nbcd"
    // is cleaned to "abcd" and cut to "abc".
    if (limit_ > 0 && utf8::Length(v) > size_t(limit_)) v = utf8::Truncate(v, size_t(limit_));
    if (v == text_) return;
    text_ = std::move(v);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int n) {
    limit_ = n < 0 ? 0 : n;
    // Runs the present text through the new limit, notifying if it gets cut.
    Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
    textComponent_.Reset(t);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_.Reset(g);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) t->SetText(text_);
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so a deselect or a second call during or after onEndEdit
    // does not report the same edit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputField::AppendText(const std::string& typed) {
    if (!focused_ || !IsInteractable()) return false;
    std::string before = text_;
    Set(text_ + typed, true);
    // False when the limit or the cleaning left nothing new, as when typing "d" after "abc" with a
    // limit of 3.
    return text_ != before;
}

bool InputField::Backspace() {
    if (!focused_ || text_.empty()) return false;
    // Edits a copy, because Set compares with text_ and would see no change if text_ itself were
    // shortened.
    std::string v = text_;
    utf8::PopBack(v);
    Set(v, true);
    return true;
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    // Disabling the field in mid-edit still delivers the text through onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Handled before the ending keys, so if both arrive in one frame onEndEdit gets the shortened
    // text. Escape ends the edit just as Return does and keeps what was typed.
    if (Input::GetKeyDown(Key::Backspace)) Backspace();
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) DeactivateInputField();
}

} // namespace eng::ui
