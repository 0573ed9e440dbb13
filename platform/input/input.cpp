/*
 * Turns queued pointer and key events into the per-frame touch, mouse and key state that callers
 * poll. Queue and QueueKey only store events; Step, hooked into the engine's EarlyUpdate phase,
 * clears the last frame's edges and applies what is waiting. A pointer or key changes its pressed
 * state at most once a frame, and its later events wait for the next, so a quick tap still shows
 * as a press and then a release. State belongs to the current engine; with none running, queries
 * report no input.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <bitset>
#include <set>

#include "platform/core/engine_local.h"
#include "platform/core/log.h"

namespace eng {

namespace {

constexpr size_t kKeys = size_t(Key::Count);

struct KeyEvent {
    Key key;
    bool down;
};

struct InputState {
    explicit InputState(Engine& engine) {
        // The hook captures this, so the object has to stay at one address while the engine can
        // call it.
        engine.AddHook(Phase::EarlyUpdate, Input::kHookOrder, [this] { Step(); });
    }

    std::vector<PointerEvent> queue;
    std::vector<KeyEvent> keyQueue;
    std::vector<Touch> touches; // in the order the fingers went down
    std::vector<PointerEvent> applied;
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vec2 mousePos;
    std::bitset<kKeys> keyHeld, keyDown, keyUp;

    Touch* Find(int id) {
        for (auto& t : touches)
            if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                return &t;
        return nullptr;
    }

    void Step() {
        // Last frame's per-frame state ends here.
        std::erase_if(touches, [](const Touch& t) {
            return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        });
        // Runs after the removal above: otherwise ended touches would turn Stationary and stay for
        // good.
        for (auto& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        applied.clear();
        mouseDown = mouseUp = false;
        keyDown.reset();
        keyUp.reset();

        std::vector<PointerEvent> pending;
        std::set<int> changed; // pointers whose pressed state changed this frame
        for (const PointerEvent& e : queue) {
            // Later events of a changed pointer wait, moves included, which keeps its events in
            // order. Down, Move and Up queued together give Began this frame, then the move and
            // Ended on the next; other pointers go on.
            if (changed.count(e.pointerId)) {
                pending.push_back(e);
                continue;
            }
            Effect fx = Apply(e);
            if (fx != Effect::None) applied.push_back(e);
            if (fx == Effect::Pressed) changed.insert(e.pointerId);
        }
        queue = std::move(pending);

        std::vector<KeyEvent> pendingKeys;
        std::bitset<kKeys> keyChanged;
        for (const KeyEvent& k : keyQueue) {
            size_t i = size_t(k.key);
            // Same rule as for pointers: a press and release queued together set keyDown now and
            // keyUp on the next frame.
            if (keyChanged[i]) {
                pendingKeys.push_back(k);
                continue;
            }
            if (k.down == keyHeld[i]) continue; // repeat press or stray release
            keyHeld[i] = k.down;
            (k.down ? keyDown : keyUp)[i] = true;
            keyChanged[i] = true;
        }
        keyQueue = std::move(pendingKeys);
    }

    enum class Effect { None, Moved, Pressed }; // Pressed: the pressed state changed

    Effect Apply(const PointerEvent& e) {
        Touch* t = Find(e.pointerId);
        const bool mouse = e.pointerId == 0;
        switch (e.type) {
        case PointerEventType::Down:
            // A second down without an up only moves the pointer.
            if (t) return MoveTo(*t, e.position, mouse) ? Effect::Moved : Effect::None;
            touches.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
            if (mouse) {
                mouseHeld = mouseDown = true;
                mousePos = e.position;
            }
            return Effect::Pressed;
        case PointerEventType::Move:
            if (t) return MoveTo(*t, e.position, mouse) ? Effect::Moved : Effect::None;
            if (!mouse || mousePos == e.position) return Effect::None;
            mousePos = e.position; // hover
            return Effect::Moved;
        case PointerEventType::Up:
        case PointerEventType::Cancel:
            if (!t) return Effect::None; // stray release
            // Moved first, so the last stretch counts in deltaPosition; MoveTo may set Moved,
            // which the final phase then replaces.
            MoveTo(*t, e.position, mouse);
            t->phase = e.type == PointerEventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            if (mouse) {
                mouseHeld = false;
                mouseUp = true;
            }
            return Effect::Pressed;
        }
        return Effect::None;
    }

    // The delta adds up over the frame: moves from x = 0 to 3 and then 5 leave a delta of 5. Only
    // Stationary turns into Moved, so a touch that began this frame still reads Began.
    bool MoveTo(Touch& t, Vec2 p, bool mouse) {
        if (mouse) mousePos = p;
        if (p == t.position) return false;
        t.deltaPosition += p - t.position;
        t.position = p;
        if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
        return true;
    }
};

InputState* Find() {
    return Engine::HasCurrent() ? FindEngineLocal<InputState>(Engine::Current()) : nullptr;
}

InputState* Make() {
    if (!Engine::HasCurrent()) {
        Log::Warning("Input event dropped: no engine is running");
        return nullptr;
    }
    return &EngineLocal<InputState>(Engine::Current());
}

// Guards the bitset index: operator[] of std::bitset does no range check, so a sentinel or badly
// cast key has to be stopped first.
bool ValidKey(Key k) {
    return k > Key::None && k < Key::Count;
}

// Long-lived empty lists, so the getters can return a reference when there is no state.
const std::vector<Touch> kNoTouches;
const std::vector<PointerEvent> kNoEvents;

} // namespace

void Input::Queue(const PointerEvent& e) {
    if (auto* s = Make()) s->queue.push_back(e);
}

void Input::QueueKey(Key key, bool down) {
    if (!ValidKey(key)) return;
    if (auto* s = Make()) s->keyQueue.push_back({key, down});
}

// Fingers still down are forgotten, so their later Up counts as a stray release. The mouse
// position is kept.
void Input::Reset() {
    if (auto* s = Find()) {
        s->queue.clear();
        s->keyQueue.clear();
        s->touches.clear();
        s->applied.clear();
        s->mouseHeld = s->mouseDown = s->mouseUp = false;
        s->keyHeld.reset();
        s->keyDown.reset();
        s->keyUp.reset();
    }
}

// Includes touches that ended or were cancelled this frame; they leave on the next Step.
int Input::touchCount() {
    return int(touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& t = touches();
    if (index < 0 || index >= int(t.size())) {
        Log::ErrorF("GetTouch({0}) is out of range: {1} touches", index, t.size());
        return {};
    }
    return t[size_t(index)];
}

// Refers to the live list, which the next Step rewrites; copy it to keep it across frames.
const std::vector<Touch>& Input::touches() {
    auto* s = Find();
    return s ? s->touches : kNoTouches;
}

bool Input::GetMouseButtonDown(int button) {
    auto* s = Find();
    return button == 0 && s && s->mouseDown;
}
bool Input::GetMouseButton(int button) {
    auto* s = Find();
    return button == 0 && s && s->mouseHeld;
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = Find();
    return button == 0 && s && s->mouseUp;
}
Vec2 Input::mousePosition() {
    auto* s = Find();
    return s ? s->mousePos : Vec2{};
}

bool Input::GetKeyDown(Key key) {
    auto* s = Find();
    return ValidKey(key) && s && s->keyDown[size_t(key)];
}
bool Input::GetKey(Key key) {
    auto* s = Find();
    return ValidKey(key) && s && s->keyHeld[size_t(key)];
}
bool Input::GetKeyUp(Key key) {
    auto* s = Find();
    return ValidKey(key) && s && s->keyUp[size_t(key)];
}
bool Input::anyKeyDown() {
    auto* s = Find();
    return s && (s->keyDown.any() || s->mouseDown);
}

const std::vector<PointerEvent>& Input::frameEvents() {
    auto* s = Find();
    return s ? s->applied : kNoEvents;
}

} // namespace eng
