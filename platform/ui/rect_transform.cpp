/*
 * Keeps each UI rectangle's anchored values and its plain local position in step, in both
 * directions. A setter changes the anchored values and ApplyPosition writes the resulting local
 * position; a move from outside arrives in OnTransformChanged, which works the anchored position
 * back out of it. A new shape travels down through ShapeChanged and RefreshChildren and also marks
 * layout dirty. The flags applying_, cloning_ and restorePending_ tell the different notifications
 * apart. The remaining methods project the rect's corners and test rays and screen points against
 * it.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

namespace eng::ui {

// cloning_ starts true so OnTransformChanged and RefreshChildren leave the copy alone until
// OnCloned; a notification in between could replace the copied anchored position with one derived
// from a half-built pose.
RectTransform::RectTransform(const RectTransform& o)
    : Transform(o), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_),
      sizeDelta_(o.sizeDelta_), anchoredPosition_(o.anchoredPosition_), cachedSize_(o.cachedSize_),
      cloning_(true) {}

void RectTransform::OnCloned(const CloneMap&) {
    // The copy was built piece by piece; from here on it behaves normally.
    cloning_ = false;
    // The pose the copy holds now counts as written by ApplyPosition, so the next notification
    // isn't taken for a fresh transform or an outside move.
    synced_ = true;
    appliedLocal_ = localPosition();
    appliedParent_ = parent();
    // Re-parenting the copy makes OnTransformChanged re-apply the anchored values; if this same
    // pose is then written back, it is recognised by restoreLocal_ and not turned into a new
    // anchored position.
    restorePending_ = true;
    restoreLocal_ = appliedLocal_;
}

const RectTransform* RectTransform::ParentRectTransform() const {
    Transform* p = parent();
    if (!p) return nullptr;
    if (seenParent_.get() != p) {
        seenParent_.Reset(p);
        seenParentRect_ = dynamic_cast<const RectTransform*>(p);
    }
    return seenParentRect_;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* p = ParentRectTransform()) return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    Rect p = parentRect();
    // Nothing is cached: parentRect() recurses up through the parent rects. Under a parent 800
    // wide, anchors 0 to 1 with a size delta of -20 give a width of 780, and pivot 0.5 puts x at
    // -390.
    Vec2 size = Vec2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorPoint() const {
    Rect p = parentRect();
    Vec2 a = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    return Vec2(p.x, p.y) + Vec2::Scale(p.size(), a);
}

void RectTransform::ApplyPosition() {
    Vec2 xy = AnchorPoint() + anchoredPosition_;
    Vec3 lp = localPosition();
    Vec3 want{xy, lp.z};
    if (!(want == lp)) {
        applying_ = true;
        SetLocalPosition(want);
        applying_ = false;
    }
    appliedLocal_ = want;
    appliedParent_ = parent();
    synced_ = true;
}

void RectTransform::OnTransformChanged() {
    if (applying_ || cloning_ || !gameObject()) return;
    const Transform* p = parent();
    Vec3 lp = localPosition();
    bool parentChanged = p != appliedParent_;
    if (synced_ && !parentChanged && lp == appliedLocal_) return; // moved with its parent, or a child changed
    if (!synced_) {
        // A fresh rect transform takes over the pose the object had.
        anchoredPosition_ = lp.xy() - AnchorPoint();
        appliedLocal_ = lp;
        appliedParent_ = p;
        synced_ = true;
    } else if (parentChanged) {
        // Re-parented: the anchored values stay; a world-position-keeping
        // re-parent moves the element again right after, which lands below.
        ApplyPosition();
    } else if (restorePending_ && lp == restoreLocal_) {
        // The copy's own pose put back after re-parenting: keep the anchored values.
        restorePending_ = false;
        ApplyPosition();
    } else {
        restorePending_ = false;
        anchoredPosition_ = lp.xy() - AnchorPoint();
        appliedLocal_ = lp;
    }
    // A new parent can resize a stretched element although its anchored values stayed the same, so
    // the size is compared in each case that gets this far.
    Vec2 s = rect().size();
    if (!(s == cachedSize_)) ShapeChanged();
}

void RectTransform::ShapeChanged() {
    cachedSize_ = rect().size();
    ++shapeVersion_;
    RefreshChildren();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::RefreshChildren() {
    for (Transform* c : children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (!rt || rt->cloning_) continue;
        // The child's anchor point depends on this rect even if its size doesn't, so it is
        // re-placed either way. If its size is unchanged the walk stops there, because its own
        // children see the same rect.
        rt->ApplyPosition();
        Vec2 s = rt->rect().size();
        if (!(s == rt->cachedSize_)) rt->ShapeChanged();
    }
}

// Common end of the shape setters, called once the fields are written. ShapeChanged runs without
// comparing sizes, since a new pivot shifts the rect at the same size.
void RectTransform::EditShape() {
    restorePending_ = false;
    ApplyPosition();
    ShapeChanged();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    EditShape();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    EditShape();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    EditShape();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    EditShape();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    EditShape();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    restorePending_ = false;
    anchoredPosition_ = v;
    ApplyPosition();
}

void RectTransform::SetAnchoredPosition3D(const Vec3& v) {
    restorePending_ = false;
    anchoredPosition_ = v.xy();
    Vec3 lp = localPosition();
    // ApplyPosition keeps whatever z it finds, so z has to be written first.
    if (lp.z != v.z) {
        applying_ = true;
        SetLocalPosition({lp.x, lp.y, v.z});
        applying_ = false;
    }
    ApplyPosition();
}

// Moves the bottom-left corner and holds offsetMax. With pivot 0.5, size delta 100 and position 0,
// going from -50 to -30 gives size delta 80 and position 10; offsetMax is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    if (d == Vec2{}) return;
    sizeDelta_ -= d;
    anchoredPosition_ += Vec2::Scale(d, Vec2(1, 1) - pivot_);
    EditShape();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    if (d == Vec2{}) return;
    sizeDelta_ += d;
    anchoredPosition_ += Vec2::Scale(d, pivot_);
    EditShape();
}

void RectTransform::Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition) {
    // Has to be worked out before the fields are overwritten; a pure move then skips the refresh
    // of children and layout.
    bool shape = !(anchorMin == anchorMin_ && anchorMax == anchorMax_ && sizeDelta == sizeDelta_);
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    if (shape) {
        EditShape();
    } else {
        restorePending_ = false;
        ApplyPosition();
    }
}

void RectTransform::Stretch() {
    Place({0, 0}, {1, 1}, {}, {});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = int(axis);
    Vec2 sd = sizeDelta_;
    float parentSize = a == 0 ? parentRect().width : parentRect().height;
    // The anchors already contribute parentSize * span, so the delta supplies the rest: for size
    // 300 under a parent of 800 with anchors 0.25 to 0.75 it is 300 - 400 = -100.
    float span = a == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    (a == 0 ? sd.x : sd.y) = size - parentSize * span;
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool farEdge = edge == Edge::Top || edge == Edge::Right;
    float anchor = farEdge ? 1.0f : 0.0f;
    auto pick = [vertical](Vec2& v) -> float& { return vertical ? v.y : v.x; };
    pick(anchorMin_) = anchor;
    pick(anchorMax_) = anchor;
    pick(sizeDelta_) = size;
    float p = pick(pivot_);
    // The anchored position locates the pivot, so the stretch between pivot and edge is added to
    // the inset. Right edge, inset 10, size 100, pivot 0.5: -10 - 50 = -60, which leaves the right
    // side at -10.
    pick(anchoredPosition_) = farEdge ? -inset - size * (1 - p) : inset + size * p;
    EditShape();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
            Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const Mat4& m = localToWorldMatrix();
    for (auto& p : c)
        p = m.MultiplyPoint3x4(p);
    return c;
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

std::array<Vec3, 4> RectTransform::ScreenCorners() const {
    auto c = GetWorldCorners();
    if (Canvas* cv = canvas())
        for (auto& p : c)
            p = cv->WorldToScreen(p);
    return c;
}

Rect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
    Canvas* cv = canvas();
    // Without a canvas, screen x and y serve as world x and y, and the ray starts far back on z.
    Ray ray = cv ? cv->ScreenPointToRay(screen) : Ray{Vec3(screen, -1e6f), Vec3::Forward()};
    Vec3 n = rotation() * Vec3::Forward();
    float denom = Vec3::Dot(ray.direction, n);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vec3::Dot(position() - ray.origin, n) / denom;
    if (t < 0) return false;
    local = InverseTransformPoint(ray.GetPoint(t)).xy();
    return true;
}

bool RectTransform::RaycastRect(const Ray& ray, Vec2* local, Vec3* world) const {
    Rect r = rect();
    if (!(r.width > 0) || !(r.height > 0)) return false;
    auto c = GetWorldCorners();
    Vec3 ex = c[3] - c[0], ey = c[1] - c[0];
    Vec3 n = Vec3::Cross(ey, ex);
    float denom = Vec3::Dot(ray.direction, n);
    if (std::fabs(denom) < 1e-12f) return false;
    float t = Vec3::Dot(c[0] - ray.origin, n) / denom;
    if (t < 0) return false;
    Vec3 p = ray.GetPoint(t);
    // p - c0 = u * ex + v * ey, solved in the plane (the edges may be skewed by scaled parents).
    Vec3 d = p - c[0];
    // Dotting that equation with ex and with ey gives two linear equations for u and v, solved by
    // Cramer's rule; a det near 0 means the edges are parallel or have collapsed.
    float xx = Vec3::Dot(ex, ex), xy = Vec3::Dot(ex, ey), yy = Vec3::Dot(ey, ey);
    float det = xx * yy - xy * xy;
    if (std::fabs(det) < 1e-12f) return false;
    float dx = Vec3::Dot(d, ex), dy = Vec3::Dot(d, ey);
    float u = (dx * yy - dy * xy) / det, v = (dy * xx - dx * xy) / det;
    constexpr float kEdge = 1e-5f;
    if (u < -kEdge || u > 1 + kEdge || v < -kEdge || v > 1 + kEdge) return false;
    if (local) *local = {r.x + u * r.width, r.y + v * r.height};
    if (world) *world = p;
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Canvas* cv = canvas();
    Ray ray = cv ? cv->ScreenPointToRay(screen) : Ray{Vec3(screen, -1e6f), Vec3::Forward()};
    return RaycastRect(ray);
}

RectTransform* AsRect(Transform* t) {
    return dynamic_cast<RectTransform*>(t);
}
RectTransform* GetRect(const GameObject* go) {
    return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}
RectTransform* GetRect(const Component* c) {
    return c ? GetRect(c->gameObject()) : nullptr;
}

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
    Engine& engine = parent ? parent->gameObject()->engine() : Engine::Current();
    GameObject* go = engine.CreateGameObject(name, parent);
    auto* rt = go->ReplaceTransform<RectTransform>();
    if (parent) go->SetLayer(parent->gameObject()->layer());
    // The new rect transform may have taken over an earlier pose; zero puts its pivot on the
    // parent's centre, given the default anchors of 0.5.
    rt->SetAnchoredPosition3D({0, 0, 0});
    return go;
}

} // namespace eng::ui
