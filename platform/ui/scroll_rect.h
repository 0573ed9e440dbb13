#pragma once
// A scroll view: a content rect moved inside a viewport by dragging, with
// inertia after release. Clamped movement keeps the content covering the
// viewport (content smaller than the viewport stays put by its pivot);
// elastic movement lets it overshoot and springs back; unrestricted never
// corrects. Normalized position 0 is the left or bottom end, 1 the right or top.

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_signal.h"

namespace eng::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);
    ENG_CLONEABLE(ScrollRect)
    void OnCloned(const CloneMap& map) override;

    Signal<Vec2> onValueChanged; // normalized position, when the view moved

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* c) { content_.Reset(c); }
    // The visible area; the scroll rect's own rect when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* v) { viewport_.Reset(v); }

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f; // seconds to spring back (elastic)
    bool inertia = true;
    float decelerationRate = 0.135f; // fraction of the speed kept after one second
    float scrollSensitivity = 1.0f;  // content units per scroll step

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const { return Normalized(0); }
    float verticalNormalizedPosition() const { return Normalized(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

    // Content and view bounds in the viewport's local space.
    struct Bounds2 {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
        bool operator==(const Bounds2&) const = default;
    };
    Bounds2 viewBounds() const;
    Bounds2 contentBounds() const; // widened to the view size around the pivot when smaller

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float Normalized(int axis) const;
    void SetNormalized(int axis, float v);
    // What moves the content back inside the view after moving it by delta.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 p);
    bool LocalPoint(Vec2 screen, Vec2& local) const;
    void Remember();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 prevPosition_;
    Bounds2 prevView_, prevContent_;
};

} // namespace eng::ui
