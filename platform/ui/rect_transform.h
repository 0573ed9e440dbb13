#pragma once
// The transform of UI elements: a rectangle placed relative to its parent's
// rectangle by anchors, a pivot, a size delta and an anchored position.
//
// Per axis, with the parent's rect P (in the parent's local space; a parent
// without a rect counts as an empty rect at its origin):
//   size           = P.size * (anchorMax - anchorMin) + sizeDelta
//   anchor point   = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot)
//   local position = anchor point + anchoredPosition
// and the element's own rect is (-pivot * size, size) around its local origin.
//
// The anchored values are kept when the parent's rect changes; the local
// position follows. Moving the element through the plain Transform calls
// (local or world position, re-parenting) keeps that position and derives the
// anchored position from it.

#include <array>

#include "platform/core/object.h"

namespace eng::ui {

class Canvas;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    RectTransform(const RectTransform& o);
    ENG_CLONEABLE(RectTransform)
    void OnCloned(const CloneMap& map) override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec3 anchoredPosition3D() const { return {anchoredPosition_, localPosition().z}; }
    // Corners of the rect relative to the corners of the anchors.
    Vec2 offsetMin() const { return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_); }
    Vec2 offsetMax() const { return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2(1, 1) - pivot_); }

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetAnchoredPosition3D(const Vec3& v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Sets all four at once (one update of the children).
    void Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition);
    // Anchors 0..1 and zero offsets: the element fills its parent.
    void Stretch();
    // Makes the rect `size` long on the axis while keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rect `inset` away from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rect in local space, computed from the parent's rect.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The parent's rect, or an empty rect when the parent has none.
    Rect parentRect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetLocalCorners() const;
    std::array<Vec3, 4> GetWorldCorners() const;

    // Nearest canvas on this object or above it (active or not).
    Canvas* canvas() const;
    // Screen-pixel bounds of the world corners as the canvas shows them.
    Rect ScreenRect() const;
    // The corners projected to the screen (pixels; z = distance in front of the camera).
    std::array<Vec3, 4> ScreenCorners() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Whether a world ray meets the rect (in front of its origin); the hit in
    // local and world space when it does.
    bool RaycastRect(const Ray& ray, Vec2* local = nullptr, Vec3* world = nullptr) const;
    // The point in this rect's local plane under a screen point; false when it is behind the camera.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;

    // Counts changes of the rect's size or shape (not of its position); layout and
    // renderers compare it to know when to rebuild.
    uint64_t shapeVersion() const { return shapeVersion_; }

protected:
    void OnTransformChanged() override;

private:
    // Puts the local position where the anchored values say.
    void ApplyPosition();
    // The rect's shape changed: children re-place themselves, layout hears of it.
    void ShapeChanged();
    void RefreshChildren();
    void EditShape();
    Vec2 AnchorPoint() const;
    const RectTransform* ParentRectTransform() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_;
    // What ApplyPosition last wrote, and the parent it was written for: a
    // difference means the element was moved from outside.
    Vec3 appliedLocal_;
    const Transform* appliedParent_ = nullptr;
    bool applying_ = false;
    bool synced_ = false;
    Vec2 cachedSize_{100, 100};
    // A copy ignores the notifications of its piecewise construction, and
    // keeps its anchored values when the copy's pose is put back after re-parenting.
    bool cloning_ = false;
    bool restorePending_ = false;
    Vec3 restoreLocal_;
    uint64_t shapeVersion_ = 0;
    // The parent seen last and whether it has a rect, held weakly so a new
    // object at a dead parent's address is never mistaken for it.
    mutable Handle<Transform> seenParent_;
    mutable const RectTransform* seenParentRect_ = nullptr;
};

// The object's rect transform, or null.
RectTransform* AsRect(Transform* t);
RectTransform* GetRect(const GameObject* go);
RectTransform* GetRect(const Component* c);

// A new UI object: a rect transform centred in `parent` (100 x 100), active.
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);

} // namespace eng::ui
