/*
 * Scrolls a content rect inside a viewport by changing the content's anchored position. Drags and
 * wheel steps move it directly, while LateUpdate adds the glide after a drag and the spring back
 * to the edge. CalculateOffset is the shared limit check: given a planned move, it returns the
 * correction that brings the content back in bounds. LateUpdate also compares position and bounds
 * with those Remember stored last, which yields the drag velocity and decides when onValueChanged
 * fires.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/engine.h"

namespace eng::ui {

namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content dragged `over` past the edge shows: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = over < 0 ? -1.0f : 1.0f;
    // Nears viewSize but doesn't reach it: 100 past the edge of a 400 view shows as (1 - 1 /
    // 1.1375) * 400, about 48.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * s;
}

// Critically damped approach of `target`; `speed` carries over between calls.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

} // namespace

ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(o), IInitializePotentialDragHandler(o), IBeginDragHandler(o), IDragHandler(o),
      IEndDragHandler(o), IScrollHandler(o), horizontal(o.horizontal), vertical(o.vertical),
      movementType(o.movementType), elasticity(o.elasticity), inertia(o.inertia),
      decelerationRate(o.decelerationRate), scrollSensitivity(o.scrollSensitivity), content_(o.content_),
      viewport_(o.viewport_) {}

void ScrollRect::OnCloned(const CloneMap& map) {
    content_ = map.Remap(content_);
    viewport_ = map.Remap(viewport_);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return GetRect(this);
}

ScrollRect::Bounds2 ScrollRect::viewBounds() const {
    RectTransform* v = viewport();
    if (!v) return {};
    Rect r = v->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds2 ScrollRect::contentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return {};
    Mat4 toView = v->worldToLocalMatrix() * c->localToWorldMatrix();
    Bounds2 b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const Vec3& p : c->GetLocalCorners()) {
        Vec3 q = toView.MultiplyPoint3x4(p);
        b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
        b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
    }
    Bounds2 view = viewBounds();
    for (int a = 0; a < 2; ++a) {
        // Content smaller than the viewport counts as viewport-sized, with the extra split by its
        // pivot. Content 100 high in a 300 view with pivot.y 1 gets all 200 added below, so it
        // rests at the top.
        float excess = At(view.size(), a) - At(b.size(), a);
        if (excess > 0) {
            float pivot = At(c->pivot(), a);
            At(b.min, a) -= excess * pivot;
            At(b.max, a) += excess * (1 - pivot);
        }
    }
    return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds2 view = viewBounds(), content = contentBounds();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        float mn = At(content.min, a) + At(delta, a), mx = At(content.max, a) + At(delta, a);
        // View 0 to 300, content -100 to 400, delta 150: the content's min would land at 50, so
        // the offset is -50.
        float maxOffset = At(view.max, a) - mx;
        float minOffset = At(view.min, a) - mn;
        if (minOffset < -0.001f)
            At(offset, a) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, a) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (!(p == cur)) c->SetAnchoredPosition(p);
}

float ScrollRect::Normalized(int axis) const {
    Bounds2 view = viewBounds(), content = contentBounds();
    float hidden = At(content.size(), axis) - At(view.size(), axis);
    // With nothing hidden there is no range to divide by, so the answer is 0 or 1, depending on
    // which side the content has shifted to.
    if (hidden <= 0.001f) return At(view.min, axis) > At(content.min, axis) + 0.001f ? 1.0f : 0.0f;
    // View 0 to 300, content -50 to 450: 50 of the 200 hidden units lie before the view, giving
    // 0.25.
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content_.get();
    if (!c || std::isnan(v)) return;
    Bounds2 view = viewBounds(), content = contentBounds();
    float hidden = At(content.size(), axis) - At(view.size(), axis);
    // Inverse of Normalized; v isn't clamped, and the axis flags aren't consulted, so this also
    // moves an axis the user can't scroll.
    float wantMin = At(view.min, axis) - v * hidden;
    Vec2 p = c->anchoredPosition();
    float moved = wantMin - At(content.min, axis);
    if (std::fabs(moved) <= 0.01f) return;
    At(p, axis) += moved;
    c->SetAnchoredPosition(p);
    At(velocity_, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

bool ScrollRect::LocalPoint(Vec2 screen, Vec2& local) const {
    RectTransform* v = viewport();
    return v && v->ScreenPointToLocal(screen, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    // A press stops a running glide even if no drag follows.
    if (e.button == InputButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !content_) return;
    if (!LocalPoint(e.position, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !content_) return;
    Vec2 local;
    if (!LocalPoint(e.position, local)) return;
    // Measured from the drag's start, not the last event, so the resistance added below doesn't
    // build up from event to event.
    Vec2 pos = contentStart_ + (local - pointerStart_);
    Vec2 offset = CalculateOffset(pos - content_->anchoredPosition());
    // The full offset puts the content on the edge; Elastic then lets part of the overshoot show
    // again. Pulled 100 too far in a 400 view, offset is -100 and the content ends about 48 past
    // the edge.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Bounds2 view = viewBounds();
        for (int a = 0; a < 2; ++a)
            if (At(offset, a) != 0) At(pos, a) -= RubberDelta(At(offset, a), At(view.size(), a));
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vec2 delta = e.scrollDelta;
    // Only one axis scrolls: wheel steps go to the vertical axis when that is the one that moves.
    if (vertical && !horizontal) {
        // The larger component is used, so a sideways wheel step still scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 pos = c->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEnable() {
    // Moves made while disabled would otherwise show up as a change, or as drag speed, in the next
    // LateUpdate.
    Remember();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::Remember() {
    if (RectTransform* c = content_.get()) prevPosition_ = c->anchoredPosition();
    prevView_ = viewBounds();
    prevContent_ = contentBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    float dt = gameObject()->engine().time().unscaledDeltaTime;
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
        Vec2 start = c->anchoredPosition();
        Vec2 pos = start;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && At(offset, a) != 0) {
                float speed = At(velocity_, a);
                At(pos, a) = SmoothDamp(At(start, a), At(start, a) + At(offset, a), speed, elasticity, dt);
                At(velocity_, a) = std::fabs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, hence the power of
                // dt: at 0.25 and dt 0.5, speed 400 drops to 200 and moves the content 100. Speeds
                // under 1 become 0 so the glide ends.
                float v = At(velocity_, a) * std::pow(Clamp01(decelerationRate), dt);
                At(velocity_, a) = std::fabs(v) < 1 ? 0 : v;
                At(pos, a) += At(velocity_, a) * dt;
            } else {
                At(velocity_, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vec2 back = CalculateOffset(pos - start);
            pos += back;
            // Stopped by the end of the content.
            for (int a = 0; a < 2; ++a)
                if (At(back, a) != 0) At(velocity_, a) = 0;
        }
        SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia && dt > 0) {
        // Uses prevPosition_ before Remember replaces it below. The blend evens out jumps between
        // frames: a 0.02 s frame takes over 20% of the new speed. After release, this velocity
        // drives the glide.
        Vec2 v = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vec2::Lerp(velocity_, v, dt * 10);
    }
    Bounds2 view = viewBounds(), content = contentBounds();
    if (!(view == prevView_) || !(content == prevContent_) || !(c->anchoredPosition() == prevPosition_)) {
        // Remembered before the listeners run, so a move made by one of them is seen as a change
        // in the next frame.
        Remember();
        onValueChanged.Invoke(normalizedPosition());
    }
}

} // namespace eng::ui
