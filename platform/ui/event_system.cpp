/*
 * Turns each frame's touches and mouse position into calls on UI handlers: enter and exit, down,
 * up, click, drag, drop and selection. Process runs from an early update hook, on the most
 * recently enabled system of the engine. For each touch it raycasts, then presses, then either
 * releases or updates hover and drag, with the state kept per pointer in pointers_. Handlers may
 * destroy objects or this system, so targets are held in handles and read again after a dispatch,
 * and Running(self) is checked before the work goes on.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/engine_local.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_runtime.h"

namespace eng::ui {

// Gives at most one result, the collider hit by the ray through the screen point, and none for a
// null camera. Graphic and canvas stay unset, as no UI is involved.
std::vector<RaycastResult> PhysicsRaycast(const eng::Camera* camera, Vec2 screen) {
    std::vector<RaycastResult> out;
    RaycastHit hit;
    if (camera && Physics::Raycast(camera->ScreenPointToRay(screen), &hit) && hit.collider) {
        RaycastResult r;
        r.gameObject = hit.collider->gameObject();
        r.isWorld = true;
        r.distance = hit.distance;
        r.worldPosition = hit.point;
        r.worldNormal = hit.normal;
        r.screenPosition = screen;
        out.push_back(r);
    }
    return out;
}

namespace {

struct EventSystems {
    explicit EventSystems(Engine&) {}
    std::vector<EventSystem*> enabled; // in enabling order; the last one runs
};

// Finds the deepest object whose subtree holds both, which may be a or b itself: for a parent and
// its child it is the parent. Null when they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* x = a->transform(); x; x = x->parent())
        for (Transform* y = b->transform(); y; y = y->parent())
            if (x == y) return x->gameObject();
    return nullptr;
}

bool Alive(const Handle<GameObject>& h) {
    return h.get() != nullptr;
}

} // namespace

EventSystem* EventSystem::current() {
    if (!Engine::HasCurrent()) return nullptr;
    auto* list = FindEngineLocal<EventSystems>(Engine::Current());
    // When the last system is disabled, the one enabled before it takes over.
    return list && !list->enabled.empty() ? list->enabled.back() : nullptr;
}

void EventSystem::OnEnable() {
    Engine& engine = gameObject()->engine();
    EngineLocal<EventSystems>(engine).enabled.push_back(this);
    // The hook holds a handle instead of `this`, so it does nothing once the system is gone. Each
    // enabled system has a hook; the test against current() picks the one that works.
    Handle<EventSystem> self(this);
    hookId_ = engine.AddHook(Phase::EarlyUpdate, kHookOrder, [self] {
        EventSystem* es = self.get();
        if (es && es == current()) es->Process();
    });
}

void EventSystem::OnDisable() {
    Engine& engine = gameObject()->engine();
    engine.RemoveHook(hookId_);
    // Pointers held now are let go: receivers hear exit and end of drag.
    auto held = std::move(pointers_);
    // The pointers are taken out before anything is cancelled, so handlers that call back in can't
    // disturb the loop. Clearing gives the moved-from vector a definite state.
    pointers_.clear();
    for (auto& p : held)
        Cancel(*p);
    hookId_ = 0;
    if (auto* list = FindEngineLocal<EventSystems>(engine)) std::erase(list->enabled, this);
}

// ---------------------------------------------------------------- raycasts

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> hits;
    Engine& engine = gameObject()->engine();
    // Pending layout is applied first so that the rects tested are the current ones.
    if (auto* rt = UIRuntime::Find(engine)) rt->RebuildLayout();
    auto batches = CollectCanvasBatches(engine);
    // Batches and their entries are walked from last to first, which puts the frontmost hit at the
    // head of the list, where Raycast picks it up.
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
        Camera* cam = b->canvas->eventCamera();
        Ray ray = b->canvas->ScreenPointToRay(screen);
        for (int i = int(b->entries.size()) - 1; i >= 0; --i) {
            const BatchEntry& e = b->entries[size_t(i)];
            Graphic* g = e.graphic;
            if (!g->raycastTarget() || !e.blocksRaycasts) continue;
            // Masks above: their bounds first, the exact shape in the graphic's filter check.
            if (e.clipped && (screen.x < e.clip.xMin() - 0.5f || screen.x > e.clip.xMax() + 0.5f ||
                              screen.y < e.clip.yMin() - 0.5f || screen.y > e.clip.yMax() + 0.5f))
                continue;
            Vec3 world;
            if (!g->Raycast(*e.rect, ray, screen, &world)) continue;
            RaycastResult r;
            r.gameObject.Reset(g->gameObject());
            r.graphic.Reset(g);
            r.canvas.Reset(b->canvas);
            r.screenPosition = screen;
            r.sortingLayer = b->sortingLayerValue;
            r.sortingOrder = b->sortingOrder;
            // Index within the batch, so a higher depth lies further in front on the same canvas.
            r.depth = i;
            r.worldPosition = world;
            r.worldNormal = e.rect->rotation() * Vec3::Back();
            // Without an event camera, as in an overlay, distance keeps its default.
            if (cam) r.distance = Vec3::Distance(cam->transform()->position(), world);
            hits.push_back(std::move(r));
        }
    }
    // The world source is asked just when no graphic was hit, so UI shields the objects behind it.
    if (hits.empty() && world_) {
        for (RaycastResult r : world_(screen)) {
            if (!r.isValid()) continue;
            r.isWorld = true;
            r.screenPosition = screen;
            hits.push_back(std::move(r));
        }
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& p : pointers_) {
        // An id of -1 matches any pointer. The answer rests on each pointer's last stored raycast;
        // no new one is made.
        if (pointerId != -1 && p->pointerId != pointerId) continue;
        const RaycastResult& r = p->pointerCurrentRaycast;
        if (r.isValid() && !r.isWorld) return true;
    }
    return false;
}

// The result is borrowed from pointers_: it can dangle once the pointer is forgotten or the system
// is disabled.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    for (auto& p : pointers_)
        if (p->pointerId == pointerId) return p.get();
    return nullptr;
}

// ---------------------------------------------------------------- selection

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A handler that changes the selection from inside OnDeselect or OnSelect is ignored, which
    // rules out endless recursion.
    if (selecting_ || selected_.get() == go) return;
    selecting_ = true;
    Handle<EventSystem> self(this);
    Handle<GameObject> old = selected_;
    // Set before the handlers run, so OnDeselect already sees the new selection.
    selected_.Reset(go);
    ExecuteEvents::Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
    if (self) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    if (self) selecting_ = false;
}

// ---------------------------------------------------------------- pointers

std::shared_ptr<PointerEventData> EventSystem::Pointer(int id) {
    for (auto& p : pointers_)
        if (p->pointerId == id) return p;
    auto p = std::make_shared<PointerEventData>();
    p->pointerId = id;
    // A lifted finger loses its data, so its last press is restored here; otherwise a double tap
    // would count as two single ones.
    for (auto& c : lastClicks_)
        if (c.pointerId == id) {
            p->lastPressHandle = c.press;
            p->clickTime = c.time;
            p->clickCount = c.count;
        }
    pointers_.push_back(p);
    return p;
}

// Drops a pointer but keeps its last press for the click count. The old entry for the id is
// removed first, so there is at most one per pointer, and entries whose object is gone go with it.
void EventSystem::Forget(const std::shared_ptr<PointerEventData>& p) {
    std::erase_if(lastClicks_,
                  [&](const LastClick& c) { return c.pointerId == p->pointerId || c.press.IsGone(); });
    if (p->lastPress())
        lastClicks_.push_back({p->pointerId, p->lastPressHandle, p->clickTime, p->clickCount});
    std::erase(pointers_, p);
}

void EventSystem::Raycast(PointerEventData& d) {
    auto hits = RaycastAll(d.position);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Process() {
    Handle<EventSystem> self(this);
    if (!Running(self)) return;
    const auto& touches = Input::touches();
    // Nothing here clears the flag again: from the first move on, pointer 0 is kept between
    // presses and hovers.
    for (const PointerEvent& e : Input::frameEvents())
        if (e.pointerId == 0 && e.type == PointerEventType::Move) mouseSeen_ = true;

    // Pointers that vanished without a release (input reset) are let go.
    auto known = pointers_;
    // Walks a copy, because Forget erases from pointers_.
    for (auto& p : known) {
        int id = p->pointerId;
        bool present =
            std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (present || (id == 0 && mouseSeen_)) continue;
        Cancel(*p);
        if (!Running(self)) return;
        Forget(p);
    }

    // Keeps the hover step at the end from handling pointer 0 a second time in the same frame.
    bool pointer0Touched = false;
    std::vector<Touch> frame(touches.begin(), touches.end()); // receivers may feed input
    for (const Touch& t : frame) {
        if (t.fingerId == 0) pointer0Touched = true;
        std::shared_ptr<PointerEventData> p = Pointer(t.fingerId);
        PointerEventData& d = *p;
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new press has no movement: a finger last seen at (100, 100) that lands at (500, 300)
        // would otherwise report a jump of (400, 200).
        d.delta = pressed ? Vec2{} : t.position - d.position;
        d.position = t.position;
        d.button = InputButton::Left;
        d.used = false;
        // Must come before the steps below, which take the object under the pointer from this
        // result.
        Raycast(d);
        if (pressed) Press(d);
        if (!Running(self)) return;
        // A touch that ends skips the drag step, so movement in its last frame brings no OnDrag.
        if (released) {
            Release(d, t.phase == TouchPhase::Canceled);
            if (!Running(self)) return;
            // A finger that lifts leaves what it touched; the mouse (pointer 0) stays to hover.
            if (!(d.pointerId == 0 && mouseSeen_)) {
                EnterExit(d, nullptr);
                if (!Running(self)) return;
                Forget(p);
            }
            continue;
        }
        EnterExit(d, d.pointerCurrentRaycast.object());
        if (!Running(self)) return;
        // Comes after the hover update, so drag handlers see the object now under the pointer.
        Drag(d);
        if (!Running(self)) return;
    }

    if (mouseSeen_ && !pointer0Touched) {
        std::shared_ptr<PointerEventData> p = Pointer(0);
        Vec2 pos = Input::mousePosition();
        p->delta = pos - p->position;
        p->position = pos;
        Raycast(*p);
        EnterExit(*p, p->pointerCurrentRaycast.object());
    }
}

void EventSystem::Press(PointerEventData& d) {
    Handle<EventSystem> self(this);
    double now = gameObject()->engine().time().unscaledTime;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    // Kept for the whole gesture, while pointerCurrentRaycast is replaced every frame.
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* hit = d.pointerCurrentRaycast.object();
    Handle<GameObject> hitHandle(hit);

    // Pressing elsewhere drops the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected_.get())
        SetSelectedGameObject(nullptr);
    if (!Running(self)) return;
    // A finger arrives without hovering first, so enter is sent here, ahead of down.
    if (d.pointerEnter() != hit) EnterExit(d, hit);
    if (!Running(self)) return;
    hit = hitHandle.get();

    // The down receiver is the press; without one, the object that would take the click.
    bool hadDown = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit) != nullptr;
    Handle<GameObject> downTarget = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&d](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (!Running(self)) return;
    hit = hitHandle.get();
    // hadDown was read before the dispatch: if the receiver destroys itself in OnPointerDown, the
    // press is null and doesn't pass to a click handler.
    GameObject* pressed =
        hadDown ? downTarget.get() : ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    // Time runs from press to press on the same object, and each quick press adds one, so a third
    // gives 3. A press on nothing starts over at 1.
    if (pressed && pressed == d.lastPressHandle.get() && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPressHandle.Reset(pressed);
    d.rawPointerPressHandle.Reset(hit);
    // The drag receiver is chosen at the press and stays the same wherever the pointer goes.
    d.pointerDragHandle.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
    if (GameObject* drag = d.pointerDrag())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&d](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

// Sends up, click, drop and end of drag in that order. A cancelled release leaves out click and
// drop, but up and end of drag still arrive.
void EventSystem::Release(PointerEventData& d, bool canceled) {
    Handle<EventSystem> self(this);
    Handle<GameObject> press = d.pointerPressHandle;
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (!Running(self)) return;
    GameObject* hit = d.pointerCurrentRaycast.object();
    // Compares click handlers, not the objects hit: pressing a button's label and releasing over
    // its icon still clicks the button.
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (!canceled && press.get() && press.get() == clickTarget && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press.get(),
                                                     [&d](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (!Running(self)) return;
    // Drop comes before end of drag, while pointerDrag and dragging are still set, so the receiver
    // can tell what is being dropped.
    if (!canceled && d.pointerDrag() && d.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(d.pointerCurrentRaycast.object(),
                                                      [&d](IDropHandler& h) { h.OnDrop(d); });
    if (!Running(self)) return;
    // Saved for Press, which compares the next press with it to count clicks.
    d.lastPressHandle = press;
    d.eligibleForClick = false;
    d.pointerPressHandle.Reset();
    d.rawPointerPressHandle.Reset();
    if (d.pointerDrag() && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag(),
                                                [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
    if (!Running(self)) return;
    d.dragging = false;
    d.pointerDragHandle.Reset();
}

void EventSystem::Drag(PointerEventData& d) {
    Handle<EventSystem> self(this);
    GameObject* drag = d.pointerDrag();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        float t = float(dragThreshold_);
        // Compares squared lengths. With a threshold of 10, a move of (6, 7) gives 85 and waits,
        // while (6, 8) gives 100 and starts the drag. A handler of OnInitializePotentialDrag can
        // clear useDragThreshold to start at the first movement.
        if (d.useDragThreshold && (d.position - d.pressPosition).SqrLength() < t * t) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&d](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        if (!Running(self)) return;
        // Set after OnBeginDrag, so that handler still sees dragging as false.
        d.dragging = true;
    }
    // Once dragging, the press can't end in a click; a separate press receiver is let go.
    d.eligibleForClick = false;
    // For example, a button in a scrolling list gets its up when the list takes the drag. The
    // handle is cleared first, so Release won't send a second one.
    if (d.pointerPress() && d.pointerPress() != d.pointerDrag()) {
        Handle<GameObject> press = d.pointerPressHandle;
        d.pointerPressHandle.Reset();
        d.rawPointerPressHandle.Reset();
        ExecuteEvents::Execute<IPointerUpHandler>(press.get(),
                                                  [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (!Running(self)) return;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag(), [&d](IDragHandler& h) { h.OnDrag(d); });
}

// Moves the hover to target, or to nothing when it is null. Objects count as hovered together with
// their parents, and d.hovered lists those that were sent enter.
void EventSystem::EnterExit(PointerEventData& d, GameObject* target) {
    Handle<EventSystem> self(this);
    Handle<GameObject> targetHandle(target);
    // Also taken when the hovered object was destroyed: its surviving parents get exit, and the
    // new chain is then entered from scratch.
    if (!target || !d.pointerEnter()) {
        auto hovered = d.hovered;
        d.hovered.clear();
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(),
                                                        [&d](IPointerExitHandler& x) { x.OnPointerExit(d); });
        if (!Running(self)) return;
        d.pointerEnterHandle.Reset();
        target = targetHandle.get();
        if (!target) return;
    }
    if (d.pointerEnter() == target) return;
    // The common ancestor and everything above it keep their hover. Going from A/B/C to A/D sends
    // exit to C and B and enter to D; A hears nothing.
    GameObject* root = CommonRoot(d.pointerEnter(), target);
    if (GameObject* old = d.pointerEnter()) {
        // The chain is collected before any call, because a handler may destroy or reparent
        // objects on the way.
        std::vector<Handle<GameObject>> leaving;
        for (Transform* t = old->transform(); t && t->gameObject() != root; t = t->parent())
            leaving.emplace_back(t->gameObject());
        for (auto& h : leaving) {
            std::erase(d.hovered, h);
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(),
                                                        [&d](IPointerExitHandler& x) { x.OnPointerExit(d); });
            if (!Running(self)) return;
        }
    }
    target = targetHandle.get();
    // Stored before the enter calls, so their handlers already see the new object; if an exit
    // handler destroyed it, the method ends here with no hover.
    d.pointerEnterHandle = targetHandle;
    if (!target) return;
    std::vector<Handle<GameObject>> entering;
    for (Transform* t = target->transform(); t && t->gameObject() != root; t = t->parent())
        entering.emplace_back(t->gameObject());
    for (auto& h : entering) {
        d.hovered.push_back(h);
        ExecuteEvents::Execute<IPointerEnterHandler>(h.get(),
                                                     [&d](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        if (!Running(self)) return;
    }
    // Enter handlers may have destroyed objects in the list, so dead handles are removed.
    std::erase_if(d.hovered, [](const Handle<GameObject>& h) { return !Alive(h); });
}

void EventSystem::Cancel(PointerEventData& d) {
    Handle<EventSystem> self(this);
    // A pointer that just hovers has nothing to release and gets exits alone.
    if (d.pointerPress() || d.pointerDrag()) Release(d, true);
    if (!Running(self)) return;
    EnterExit(d, nullptr);
}

} // namespace eng::ui
