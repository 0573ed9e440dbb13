/*
 * Holds the screen's size, density, safe area and orientation, and tells listeners when they
 * change. Each setter edits a copy of the settings, corrects it and passes it to Commit, which
 * stores it, raises the version and calls the listeners only if something differs. The state
 * belongs to the current engine, so listener ids are meaningful only while that same engine is
 * current.
 */
#include "platform/core/screen.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine_local.h"

namespace eng {

namespace {

struct Listener {
    int id;
    std::function<void()> fn;
    bool owned = false;
    std::weak_ptr<LifeState> owner;
    // A listener without an owner stays until removed by id; an owned one lapses when its owner's
    // life state has expired or is no longer alive.
    bool gone() const {
        if (!owned) return false;
        auto life = owner.lock();
        return !life || !life->alive();
    }
};

struct ScreenState {
    ScreenState() = default;
    explicit ScreenState(Engine&) {}
    ScreenSettings settings;
    uint64_t version = 0;
    std::vector<Listener> listeners;
    int nextId = 1;
};

ScreenState& State() {
    if (Engine::HasCurrent()) return EngineLocal<ScreenState>(Engine::Current());
    // Used while no engine is current; its settings and listeners aren't carried over to an
    // engine.
    static ScreenState fallback;
    return fallback;
}

// Clamps both corners to the screen: y 100 with height 2000 on a 1920 high screen becomes y 100
// with height 1820. A rectangle fully outside ends up with zero size at the edge.
Rect Clip(const Rect& r, int w, int h) {
    float x0 = Clamp(r.x, 0, float(w)), y0 = Clamp(r.y, 0, float(h));
    float x1 = Clamp(r.xMax(), 0, float(w)), y1 = Clamp(r.yMax(), 0, float(h));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Same(const ScreenSettings& a, const ScreenSettings& b) {
    return a.width == b.width && a.height == b.height && a.dpi == b.dpi && a.safeArea == b.safeArea &&
           a.orientation == b.orientation;
}

void Commit(ScreenState& st, const ScreenSettings& next) {
    if (Same(st.settings, next)) return;
    // Stored before the calls, so listeners read the new values.
    st.settings = next;
    ++st.version;
    std::erase_if(st.listeners, [](const Listener& l) { return l.gone(); });
    // Copy: a listener may add or remove listeners, or destroy another one's owner.
    auto listeners = st.listeners;
    for (auto& l : listeners)
        if (l.fn && !l.gone()) l.fn();
}

} // namespace

int Screen::width() {
    return State().settings.width;
}
int Screen::height() {
    return State().settings.height;
}
float Screen::dpi() {
    return State().settings.dpi;
}
Rect Screen::safeArea() {
    return State().settings.safeArea;
}
ScreenOrientation Screen::orientation() {
    return State().settings.orientation;
}
const ScreenSettings& Screen::settings() {
    return State().settings;
}
float Screen::aspect() {
    const auto& s = State().settings;
    return s.height > 0 ? float(s.width) / float(s.height) : 1.0f;
}
uint64_t Screen::version() {
    return State().version;
}

void Screen::SetSize(int w, int h) {
    auto& st = State();
    ScreenSettings next = st.settings;
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Tested against the old size. A safe area that covered the whole screen follows the new size;
    // another one is clipped and doesn't grow back when the screen does.
    bool full = next.safeArea == Rect(0, 0, float(next.width), float(next.height));
    next.width = w;
    next.height = h;
    next.safeArea = full ? Rect(0, 0, float(w), float(h)) : Clip(next.safeArea, w, h);
    Commit(st, next);
}

void Screen::SetDpi(float dpi) {
    auto& st = State();
    ScreenSettings next = st.settings;
    next.dpi = dpi > 0 ? dpi : next.dpi;
    Commit(st, next);
}

void Screen::SetSafeArea(const Rect& r) {
    auto& st = State();
    ScreenSettings next = st.settings;
    next.safeArea = Clip(r, next.width, next.height);
    Commit(st, next);
}

void Screen::SetOrientation(ScreenOrientation o) {
    auto& st = State();
    ScreenSettings next = st.settings;
    next.orientation = o;
    Commit(st, next);
}

void Screen::Apply(const ScreenSettings& s) {
    auto& st = State();
    ScreenSettings next = s;
    next.width = std::max(next.width, 0);
    next.height = std::max(next.height, 0);
    // Written as a negation so that not-a-number also keeps the current density.
    if (!(next.dpi > 0)) next.dpi = st.settings.dpi;
    next.safeArea = Clip(next.safeArea, next.width, next.height);
    // A single commit means one notification even if several settings changed.
    Commit(st, next);
}

int Screen::AddChangedListener(std::function<void()> fn) {
    auto& st = State();
    int id = st.nextId++;
    st.listeners.push_back({id, std::move(fn), false, {}});
    return id;
}

int Screen::AddChangedListener(const Object* owner, std::function<void()> fn) {
    // Ids start at 1, so 0 tells the caller that nothing was added, and removing it has no effect.
    if (!owner) return 0;
    auto& st = State();
    int id = st.nextId++;
    st.listeners.push_back({id, std::move(fn), true, owner->Life()});
    return id;
}

void Screen::RemoveChangedListener(int id) {
    auto& st = State();
    std::erase_if(st.listeners, [id](const Listener& l) { return l.id == id; });
}

} // namespace eng
