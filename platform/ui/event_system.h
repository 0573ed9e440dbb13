#pragma once
// Pointer events for UI elements and 3-D objects.
//
// One EventSystem per scene reads the pointers of eng::Input once per frame
// (an EarlyUpdate hook of order kHookOrder, after input at order 0). Each
// pointer is hit-tested against the canvases, topmost first: canvases by sort
// order (overlay above camera canvases; then sorting layer, sort order and
// distance), and inside a canvas later siblings and children above earlier
// ones. Only active, enabled raycast-target graphics count; a canvas group
// that does not block raycasts lets the pointer through to what is behind,
// and masks cut hits to their rect. Only when no UI element is hit does the
// injected world raycaster get the pointer; its hits get the same callbacks.
//
// Receivers are components implementing the handler interfaces below, on the
// hit object or its parents: the nearest object with a handler of the kind
// gets the call (enter and exit go to every object of the hovered chain).
// Per pointer: down, then up; a click follows only when down and up happened
// on the same receiver and no drag started. A drag begins once the pointer
// has moved pixelDragThreshold pixels from where it was pressed; then begin,
// a drag call for every movement, and end on release. Every touch has its
// own press and drag state.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace eng {
class Camera;
}

namespace eng::ui {

class Canvas;
class Graphic;

enum class InputButton { Left, Right, Middle };

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic; // UI hits
    Handle<Canvas> canvas;   // UI hits
    bool isWorld = false;    // hit by the world raycaster
    float distance = 0;      // from the camera (0 for overlay canvases)
    Vec3 worldPosition;
    Vec3 worldNormal;
    Vec2 screenPosition;
    int sortingLayer = 0; // layer value of the canvas
    int sortingOrder = 0;
    int depth = 0; // draw index inside the canvas; higher is on top

    GameObject* object() const { return gameObject.get(); }
    bool isValid() const { return gameObject.get() != nullptr; }
};

// Hits of the 3-D world under a screen point, nearest first.
using WorldRaycaster = std::function<std::vector<RaycastResult>(Vec2 screenPosition)>;
// The nearest collider on the ray through a screen point of `camera` (none without a
// camera), as the world raycaster most scenes use.
std::vector<RaycastResult> PhysicsRaycast(const eng::Camera* camera, Vec2 screenPosition);

class PointerEventData {
public:
    int pointerId = 0;
    Vec2 position;      // pixels, origin bottom-left
    Vec2 delta;         // since the last frame
    Vec2 pressPosition; // where the pointer went down
    Vec2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    double clickTime = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // A receiver may clear it in its initialize-potential-drag call to drag at once.
    bool useDragThreshold = true;
    bool used = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnterHandle;
    Handle<GameObject> pointerPressHandle;
    Handle<GameObject> rawPointerPressHandle;
    Handle<GameObject> lastPressHandle;
    Handle<GameObject> pointerDragHandle;
    std::vector<Handle<GameObject>> hovered;

    GameObject* pointerEnter() const { return pointerEnterHandle.get(); }
    GameObject* pointerPress() const { return pointerPressHandle.get(); }
    GameObject* rawPointerPress() const { return rawPointerPressHandle.get(); }
    GameObject* pointerDrag() const { return pointerDragHandle.get(); }
    GameObject* lastPress() const { return lastPressHandle.get(); }
    bool IsPointerMoving() const { return delta.SqrLength() > 0; }
    void Use() { used = true; }
};

// ---- receivers ----
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Delivery helpers: only active, enabled components receive.
class ExecuteEvents {
public:
    // Calls `fn` on every receiver of kind H on `go`; true when there was one.
    template <class H, class F> static bool Execute(GameObject* go, F&& fn) {
        if (!go) return false;
        std::vector<Handle<Component>> targets;
        for (H* h : go->GetComponents<H>())
            if (auto* c = dynamic_cast<Component*>(h); c && c->isActiveAndEnabled()) targets.emplace_back(c);
        for (auto& t : targets)
            if (Component* c = t.get())
                if (c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
        return !targets.empty();
    }
    // The nearest object from `go` upwards with a receiver of kind H.
    template <class H> static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            for (H* h : t->gameObject()->GetComponents<H>())
                if (auto* c = dynamic_cast<Component*>(h); c && c->isActiveAndEnabled())
                    return t->gameObject();
        return nullptr;
    }
    // Execute on GetEventHandler's object; returns it (reads null if a receiver destroyed it).
    template <class H, class F> static Handle<GameObject> ExecuteHierarchy(GameObject* go, F&& fn) {
        Handle<GameObject> target(GetEventHandler<H>(go));
        if (target) Execute<H>(target.get(), fn);
        return target;
    }
};

class EventSystem : public Component {
public:
    static constexpr int kHookOrder = 10;
    static constexpr double kDoubleClickSeconds = 0.3;

    EventSystem() = default;
    EventSystem(const EventSystem& o) : Component(o), dragThreshold_(o.dragThreshold_), world_(o.world_) {}
    ENG_CLONEABLE(EventSystem)

    // The enabled event system of the running engine that processes input (the last enabled).
    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }
    void SetWorldRaycaster(WorldRaycaster r) { world_ = std::move(r); }

    // UI hits under the point, topmost first; the world's hits only when no UI element is hit.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
    // Reads eng::Input and delivers this frame's pointer events (the hook calls it).
    void Process();

    // Whether the pointer (any pointer when -1) is over a UI element.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* GetPointerData(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the old object and selects the new one (select and deselect receivers hear it).
    void SetSelectedGameObject(GameObject* go);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PointerEventData> Pointer(int id);
    // False once a receiver destroyed or disabled this event system.
    bool Running(const Handle<EventSystem>& self) const { return self && hookId_ != 0; }
    void Press(PointerEventData& d);
    void Release(PointerEventData& d, bool canceled);
    void Drag(PointerEventData& d);
    void EnterExit(PointerEventData& d, GameObject* target);
    void Cancel(PointerEventData& d);
    void Raycast(PointerEventData& d);

    int dragThreshold_ = 10;
    WorldRaycaster world_;
    std::vector<std::shared_ptr<PointerEventData>> pointers_;
    // A finger's last click outlives its pointer data, so a quick second tap counts as a double tap.
    struct LastClick {
        int pointerId;
        Handle<GameObject> press;
        double time;
        int count;
    };
    std::vector<LastClick> lastClicks_;
    void Forget(const std::shared_ptr<PointerEventData>& p);
    bool mouseSeen_ = false;
    Handle<GameObject> selected_;
    bool selecting_ = false;
    int hookId_ = 0;
};

} // namespace eng::ui
