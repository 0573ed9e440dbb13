/*
 * Keeps one process-wide list of debug options together with the panel's enabled and open flags.
 * The Add calls build an Option with Make, attach the callbacks and range for its kind, and pass
 * it to Insert, which gives it an id. Press and the Set calls look the option up by id, check its
 * kind and callback, and only then run the game's callback. Values are not stored here: they are
 * read through the getters whenever text is needed.
 */
#include "platform/core/debug_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"

namespace eng {

namespace {

struct PanelState {
    std::vector<DebugPanel::Option> options;
    // Starts at 1 so that Find can return 0 for "none", and is not reset by Clear, so an old id
    // does not come to match a newer option.
    int nextId = 1;
    bool enabled = false;
    bool open = false;
};

PanelState& State() {
    static PanelState s;
    return s;
}

// The pointer leads into the options vector, so adding or removing options may leave it dangling.
DebugPanel::Option* FindOption(int id) {
    for (auto& o : State().options)
        if (o.id == id) return &o;
    return nullptr;
}

int Insert(DebugPanel::Option o) {
    auto& s = State();
    // A replacing option gets a new id too. If id 3 is registered again as id 7, it keeps its
    // place in the list, but Remove(3) no longer touches it.
    o.id = s.nextId++;
    auto same = [&](const DebugPanel::Option& x) { return x.category == o.category && x.name == o.name; };
    auto it = std::find_if(s.options.begin(), s.options.end(), same);
    // A scene that registers again on reload replaces its option in place.
    if (it != s.options.end()) {
        *it = std::move(o);
        return it->id;
    }
    s.options.push_back(std::move(o));
    return s.options.back().id;
}

DebugPanel::Option Make(DebugPanel::Kind kind, const std::string& category, const std::string& name,
                        int sortPriority) {
    DebugPanel::Option o;
    o.kind = kind;
    o.category = category;
    o.name = name;
    o.sortPriority = sortPriority;
    return o;
}

} // namespace

// Looks only at the callback that belongs to the kind, so a button without a press function counts
// as read-only.
bool DebugPanel::Option::readOnly() const {
    switch (kind) {
    case Kind::Button:
        return !press;
    case Kind::Toggle:
        return !setBool;
    case Kind::Number:
        return !setNumber;
    case Kind::Int:
        return !setInt;
    case Kind::Double:
        return !setDouble;
    }
    return true;
}

// A missing getter reads as False or zero, so an option without one still has text to show;
// numbers and doubles get two decimals, as in "0.00".
std::string DebugPanel::Option::ValueText() const {
    switch (kind) {
    case Kind::Button:
        return {};
    case Kind::Toggle:
        return getBool && getBool() ? "True" : "False";
    case Kind::Number:
        return FormatFixed(getNumber ? getNumber() : 0.0f, 2);
    case Kind::Int:
        return std::to_string(getInt ? getInt() : 0);
    case Kind::Double:
        return FormatFixed(getDouble ? getDouble() : 0.0, 2);
    }
    return {};
}

int DebugPanel::AddButton(const std::string& category, const std::string& name, std::function<void()> press,
                          int sortPriority) {
    Option o = Make(Kind::Button, category, name, sortPriority);
    o.press = std::move(press);
    return Insert(std::move(o));
}

int DebugPanel::AddToggle(const std::string& category, const std::string& name, std::function<bool()> get,
                          std::function<void(bool)> set, int sortPriority) {
    Option o = Make(Kind::Toggle, category, name, sortPriority);
    o.getBool = std::move(get);
    o.setBool = std::move(set);
    return Insert(std::move(o));
}

int DebugPanel::AddNumber(const std::string& category, const std::string& name, std::function<float()> get,
                          std::function<void(float)> set, float min, float max, int sortPriority) {
    Option o = Make(Kind::Number, category, name, sortPriority);
    o.getNumber = std::move(get);
    o.setNumber = std::move(set);
    // std::clamp in SetNumber needs min <= max, so bounds given in reverse, such as 10 and 0, are
    // swapped.
    if (min > max) std::swap(min, max);
    o.min = min;
    o.max = max;
    return Insert(std::move(o));
}

int DebugPanel::AddInt(const std::string& category, const std::string& name, std::function<int()> get,
                       std::function<void(int)> set, int min, int max, int sortPriority) {
    Option o = Make(Kind::Int, category, name, sortPriority);
    o.getInt = std::move(get);
    o.setInt = std::move(set);
    if (min > max) std::swap(min, max);
    o.intMin = min;
    o.intMax = max;
    return Insert(std::move(o));
}

int DebugPanel::AddDouble(const std::string& category, const std::string& name, std::function<double()> get,
                          std::function<void(double)> set, double min, double max, int sortPriority) {
    Option o = Make(Kind::Double, category, name, sortPriority);
    o.getDouble = std::move(get);
    o.setDouble = std::move(set);
    if (!(min <= max)) std::swap(min, max);
    // Infinite bounds become finite ones: a range from minus to plus infinity is stored as -1e15
    // to 1e15.
    o.doubleMin = std::isfinite(min) ? min : -kDoubleMax;
    o.doubleMax = std::isfinite(max) ? max : kDoubleMax;
    return Insert(std::move(o));
}

void DebugPanel::Remove(int id) {
    auto& v = State().options;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Option& o) { return o.id == id; }), v.end());
}

// Closes the panel but leaves it enabled, so options registered afterwards can be shown without
// enabling it again.
void DebugPanel::Clear() {
    State().options.clear();
    State().open = false;
}

const std::vector<DebugPanel::Option>& DebugPanel::options() {
    return State().options;
}

std::vector<std::string> DebugPanel::categories() {
    std::vector<std::string> out;
    // The first option of a category fixes its position; later ones find it already listed.
    for (auto& o : State().options)
        if (std::find(out.begin(), out.end(), o.category) == out.end()) out.push_back(o.category);
    return out;
}

std::vector<DebugPanel::Option> DebugPanel::InCategory(const std::string& category) {
    std::vector<Option> out;
    for (auto& o : State().options)
        if (o.category == category) out.push_back(o);
    // The sort must be stable to keep registration order among equal priorities: A(1), B(0), C(1)
    // come out as B, A, C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Option& a, const Option& b) { return a.sortPriority < b.sortPriority; });
    return out;
}

int DebugPanel::Find(const std::string& category, const std::string& name) {
    for (auto& o : State().options)
        if (o.category == category && o.name == name) return o.id;
    return 0;
}

// Null for an unknown id. Use the pointer before the next change to the options rather than
// keeping it.
const DebugPanel::Option* DebugPanel::Get(int id) {
    return FindOption(id);
}

bool DebugPanel::Press(int id) {
    Option* o = FindOption(id);
    if (!o || o->kind != Kind::Button || !o->press) return false;
    // The callback may register or remove options: call a copy.
    auto fn = o->press;
    fn();
    return true;
}

bool DebugPanel::SetToggle(int id, bool value) {
    Option* o = FindOption(id);
    if (!o || o->kind != Kind::Toggle || !o->setBool) return false;
    // Copied because the setter may change the registry and destroy the option that holds it;
    // SetNumber, SetInt and SetDouble do the same.
    auto fn = o->setBool;
    fn(value);
    return true;
}

bool DebugPanel::SetNumber(int id, float value) {
    Option* o = FindOption(id);
    // NaN is refused here because std::clamp would let it through: its comparisons with both
    // bounds are false.
    if (!o || o->kind != Kind::Number || !o->setNumber || std::isnan(value)) return false;
    auto fn = o->setNumber;
    // With a range of 0 to 10, a value of 12.5 reaches the setter as 10, and the call still
    // returns true.
    fn(std::clamp(value, o->min, o->max));
    return true;
}

bool DebugPanel::SetInt(int id, int value) {
    Option* o = FindOption(id);
    if (!o || o->kind != Kind::Int || !o->setInt) return false;
    auto fn = o->setInt;
    fn(std::clamp(value, o->intMin, o->intMax));
    return true;
}

bool DebugPanel::SetDouble(int id, double value) {
    Option* o = FindOption(id);
    if (!o || o->kind != Kind::Double || !o->setDouble || std::isnan(value)) return false;
    auto fn = o->setDouble;
    fn(std::clamp(value, o->doubleMin, o->doubleMax));
    return true;
}

void DebugPanel::SetEnabled(bool enabled) {
    State().enabled = enabled;
    // Forgets the open state, so enabling the panel again later does not make it reappear by
    // itself.
    if (!enabled) State().open = false;
}

bool DebugPanel::enabled() {
    return State().enabled;
}

void DebugPanel::SetOpen(bool open) {
    // Opening a disabled panel has no effect; it must be enabled first.
    State().open = open && State().enabled;
}

bool DebugPanel::open() {
    return State().enabled && State().open;
}

void DebugPanel::Toggle() {
    // Goes through SetOpen, so toggling a disabled panel leaves it closed.
    SetOpen(!open());
}

} // namespace eng
