#include "platform/core/debug_panel.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct PanelState {
    std::vector<DebugPanel::Option> options;
    int nextId = 1;
    bool enabled = false;
    bool open = false;
};

PanelState& State() {
    static PanelState s;
    return s;
}

DebugPanel::Option* FindOption(int id) {
    for (auto& o : State().options)
        if (o.id == id) return &o;
    return nullptr;
}

int Insert(DebugPanel::Option o) {
    auto& s = State();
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

} // namespace

int DebugPanel::AddButton(const std::string& category, const std::string& name, std::function<void()> press) {
    Option o;
    o.kind = Kind::Button;
    o.category = category;
    o.name = name;
    o.press = std::move(press);
    return Insert(std::move(o));
}

int DebugPanel::AddToggle(const std::string& category, const std::string& name, std::function<bool()> get,
                          std::function<void(bool)> set) {
    Option o;
    o.kind = Kind::Toggle;
    o.category = category;
    o.name = name;
    o.getBool = std::move(get);
    o.setBool = std::move(set);
    return Insert(std::move(o));
}

int DebugPanel::AddNumber(const std::string& category, const std::string& name, std::function<float()> get,
                          std::function<void(float)> set, float min, float max) {
    Option o;
    o.kind = Kind::Number;
    o.category = category;
    o.name = name;
    o.getNumber = std::move(get);
    o.setNumber = std::move(set);
    if (min > max) std::swap(min, max);
    o.min = min;
    o.max = max;
    return Insert(std::move(o));
}

void DebugPanel::Remove(int id) {
    auto& v = State().options;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Option& o) { return o.id == id; }), v.end());
}

void DebugPanel::Clear() {
    State().options.clear();
    State().open = false;
}

const std::vector<DebugPanel::Option>& DebugPanel::options() {
    return State().options;
}

std::vector<std::string> DebugPanel::categories() {
    std::vector<std::string> out;
    for (auto& o : State().options)
        if (std::find(out.begin(), out.end(), o.category) == out.end()) out.push_back(o.category);
    return out;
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
    auto fn = o->setBool;
    fn(value);
    return true;
}

bool DebugPanel::SetNumber(int id, float value) {
    Option* o = FindOption(id);
    if (!o || o->kind != Kind::Number || !o->setNumber || std::isnan(value)) return false;
    auto fn = o->setNumber;
    fn(std::clamp(value, o->min, o->max));
    return true;
}

void DebugPanel::SetEnabled(bool enabled) {
    State().enabled = enabled;
    if (!enabled) State().open = false;
}

bool DebugPanel::enabled() {
    return State().enabled;
}

void DebugPanel::SetOpen(bool open) {
    State().open = open && State().enabled;
}

bool DebugPanel::open() {
    return State().enabled && State().open;
}

void DebugPanel::Toggle() {
    SetOpen(!open());
}

} // namespace eng
