#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes;
// layout groups place and size their active children; a content size fitter
// sizes its own rect to its preferred size.
//
// Layout is rebuilt when dirty: a controller's settings change, it is enabled,
// its children are added, removed, re-ordered, shown or hidden, or a child's
// rect or preferred size changes. The rebuild starts at the topmost controller
// of a chain of nested groups and runs horizontally, then vertically, parents
// before children, so the same tree always lays out the same way. It runs
// before input and before drawing each frame; ForceRebuildLayoutImmediate runs it now.

#include <vector>

#include "platform/core/object.h"
#include "platform/core/text_anchor.h"
#include "platform/ui/rect_transform.h"

namespace eng::ui {

using ::eng::TextAnchor;

struct LayoutSizes {
    // Negative means "no opinion" for the combination below.
    float min = -1, preferred = -1, flexible = -1;
};

// Something that has an opinion about its size. axis 0 = width, 1 = height.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual LayoutSizes GetLayoutSizes(int axis) const = 0;
    // Among elements on one object, the highest priority with an opinion wins; ties take the largest.
    virtual int layoutPriority() const { return 0; }
};

class LayoutUtility {
public:
    // Combined over the active, enabled layout elements of the rect's object; 0 when none says.
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis); // never below the minimum
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    // All three at once.
    static LayoutSizes GetSizes(const RectTransform* rt, int axis);
};

// Overrides the sizes other elements on the object report, or keeps the object out of layout.
class LayoutElement : public Component, public ILayoutElement {
public:
    ENG_CLONEABLE(LayoutElement)

    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool v);
    // -1 = unset.
    void SetMinSize(int axis, float v);
    void SetPreferredSize(int axis, float v);
    void SetFlexibleSize(int axis, float v);
    void SetMinWidth(float v) { SetMinSize(0, v); }
    void SetMinHeight(float v) { SetMinSize(1, v); }
    void SetPreferredWidth(float v) { SetPreferredSize(0, v); }
    void SetPreferredHeight(float v) { SetPreferredSize(1, v); }
    void SetFlexibleWidth(float v) { SetFlexibleSize(0, v); }
    void SetFlexibleHeight(float v) { SetFlexibleSize(1, v); }

    LayoutSizes GetLayoutSizes(int axis) const override;
    int layoutPriority() const override { return 1; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();
    bool ignoreLayout_ = false;
    float min_[2] = {-1, -1}, preferred_[2] = {-1, -1}, flexible_[2] = {-1, -1};
};

// Base of the components that drive rects.
class LayoutController : public Component {
public:
    LayoutController() = default;
    LayoutController(const LayoutController& o) : Component(o) {}

    // Drives rects along one axis (0 horizontal, 1 vertical).
    virtual void SetLayout(int axis) = 0;
    // Self controllers (fitters) size their own rect before groups place children.
    virtual bool isSelfController() const { return false; }
    // True when the children seen at the last layout differ from the current ones.
    virtual bool ChildrenChanged() const { return false; }

    void SetDirty();
    bool dirty() const { return dirty_; }
    RectTransform* rectTransform() const { return GetRect(this); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UIRuntime;
    bool dirty_ = true;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutGroup : public LayoutController, public ILayoutElement {
public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o)
        : LayoutController(o), ILayoutElement(o), padding_(o.padding_), childAlignment_(o.childAlignment_) {}

    const Padding& padding() const { return padding_; }
    void SetPadding(const Padding& p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    // The active children that take part (not ignoring layout), in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    bool ChildrenChanged() const override;

protected:
    // Fraction of the free space put before the content on an axis (0, 0.5, 1).
    float AlignmentOnAxis(int axis) const;
    // Offset of content `required` long (without padding) from the start edge.
    float StartOffset(int axis, float required) const;
    // Places (and when size >= 0 sizes) a child measured from the top-left corner.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1) const;
    void RememberChildren(const std::vector<RectTransform*>& kids);

    Padding padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

private:
    // Held weakly: a new child at a destroyed one's address still counts as a change.
    std::vector<Handle<RectTransform>> lastChildren_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s);
    bool childControlWidth() const { return control_[0]; }
    bool childControlHeight() const { return control_[1]; }
    void SetChildControlWidth(bool v) { SetFlag(control_[0], v); }
    void SetChildControlHeight(bool v) { SetFlag(control_[1], v); }
    bool childForceExpandWidth() const { return expand_[0]; }
    bool childForceExpandHeight() const { return expand_[1]; }
    void SetChildForceExpandWidth(bool v) { SetFlag(expand_[0], v); }
    void SetChildForceExpandHeight(bool v) { SetFlag(expand_[1], v); }
    bool reverseArrangement() const { return reverse_; }
    void SetReverseArrangement(bool v) { SetFlag(reverse_, v); }

    LayoutSizes GetLayoutSizes(int axis) const override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    Totals Calc(int axis, const std::vector<RectTransform*>& kids) const;
    void ChildSizes(RectTransform* child, int axis, float& min, float& pref, float& flex) const;
    void SetFlag(bool& f, bool v);

    bool vertical_;
    float spacing_ = 0;
    bool control_[2] = {false, false};
    bool expand_[2] = {true, true};
    bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    ENG_CLONEABLE(HorizontalLayoutGroup)
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    ENG_CLONEABLE(VerticalLayoutGroup)
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    ENG_CLONEABLE(GridLayoutGroup)

    Vec2 cellSize() const { return cellSize_; }
    void SetCellSize(Vec2 v);
    Vec2 spacing() const { return spacing_; }
    void SetSpacing(Vec2 v);
    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c);
    StartAxis startAxis() const { return startAxis_; }
    void SetStartAxis(StartAxis a);
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c);
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n); // at least 1

    LayoutSizes GetLayoutSizes(int axis) const override;
    void SetLayout(int axis) override;

private:
    // Cells per row and column for n children in the current rect.
    void CellCounts(int n, int& cols, int& rows) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_;
    Corner startCorner_ = Corner::UpperLeft;
    StartAxis startAxis_ = StartAxis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

// Sizes its own rect to the minimum or preferred size its layout elements report.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ENG_CLONEABLE(ContentSizeFitter)

    FitMode horizontalFit() const { return fit_[0]; }
    FitMode verticalFit() const { return fit_[1]; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);

    void SetLayout(int axis) override;
    bool isSelfController() const override { return true; }

private:
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

class LayoutRebuilder {
public:
    // Marks the layout controllers on the rect's object and its parent dirty.
    static void MarkLayoutForRebuild(const RectTransform* rt);
    // Rebuilds the layout around `rt` at once (the whole chain it belongs to).
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
};

} // namespace eng::ui
