/*
 * Works out sizes for UI rects and places children in rows, columns and grids. Sizes come from the
 * layout elements on an object, combined into one minimum, preferred and flexible value per axis;
 * a controller's SetLayout reads such values and writes the rects. Setters mark controllers dirty,
 * and the UI runtime they register with runs the rebuild. Each axis has its own call, and a grid's
 * height can depend on its width, so the horizontal result has to be in place before the vertical
 * one is computed.
 */
#include "platform/ui/layout.h"

#include <climits>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_runtime.h"

namespace eng::ui {

// ---------------------------------------------------------------- LayoutUtility

namespace {

// Min, preferred and flexible sizes in one walk over the object's elements.
LayoutSizes Combined(const RectTransform* rt, int axis) {
    // -1 marks a size no element has given yet. Each size keeps its own priority, so different
    // elements can decide different sizes: with min 30, preferred -1 at priority 1 and min 50,
    // preferred 80 at priority 0, the result is min 30, preferred 80.
    float best[3] = {-1, -1, -1};
    int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
    if (rt)
        for (const auto& comp : rt->gameObject()->components()) {
            auto* e = dynamic_cast<const ILayoutElement*>(comp.get());
            if (!e || comp->destroyed() || !comp->enabled()) continue;
            LayoutSizes s = e->GetLayoutSizes(axis);
            const float v[3] = {s.min, s.preferred, s.flexible};
            int p = e->layoutPriority();
            for (int k = 0; k < 3; ++k) {
                if (!(v[k] >= 0)) continue; // no opinion (NaN too)
                if (p > priority[k]) {
                    priority[k] = p;
                    best[k] = v[k];
                } else if (p == priority[k]) {
                    // Equal priorities take the larger value, which keeps the result independent
                    // of component order.
                    best[k] = std::max(best[k], v[k]);
                }
            }
        }
    LayoutSizes out{std::max(best[0], 0.0f), std::max(best[1], 0.0f), std::max(best[2], 0.0f)};
    // The two values may come from different elements, so the preferred size can arrive below the
    // minimum and is raised here.
    out.preferred = std::max(out.preferred, out.min);
    return out;
}

float Axis(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float& AxisRef(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return Combined(rt, axis).min;
}
float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    return Combined(rt, axis).preferred;
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return Combined(rt, axis).flexible;
}
LayoutSizes LayoutUtility::GetSizes(const RectTransform* rt, int axis) {
    return Combined(rt, axis);
}

// ---------------------------------------------------------------- LayoutElement

void LayoutElement::Changed() {
    // The mark also reaches controllers on the parent, whose arrangement depends on this element's
    // values.
    LayoutRebuilder::MarkLayoutForRebuild(GetRect(this));
}

void LayoutElement::SetIgnoreLayout(bool v) {
    if (v == ignoreLayout_) return;
    ignoreLayout_ = v;
    Changed();
}

void LayoutElement::SetMinSize(int axis, float v) {
    min_[axis & 1] = v;
    Changed();
}
void LayoutElement::SetPreferredSize(int axis, float v) {
    preferred_[axis & 1] = v;
    Changed();
}
void LayoutElement::SetFlexibleSize(int axis, float v) {
    flexible_[axis & 1] = v;
    Changed();
}

LayoutSizes LayoutElement::GetLayoutSizes(int axis) const {
    if (ignoreLayout_) return {};
    int a = axis & 1;
    return {min_[a], preferred_[a], flexible_[a]};
}

void LayoutElement::OnEnable() {
    Changed();
}
void LayoutElement::OnDisable() {
    Changed();
}

// ---------------------------------------------------------------- LayoutController

void LayoutController::SetDirty() {
    dirty_ = true;
}

void LayoutController::OnEnable() {
    UIRuntime::For(gameObject()->engine()).Add(this);
    // Set directly because the mark below returns early during a layout pass, and a controller
    // enabled then would otherwise stay unmarked.
    dirty_ = true;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutController::OnDisable() {
    // The runtime may be absent here, in which case there is no list to leave.
    if (auto* rt = UIRuntime::Find(gameObject()->engine())) rt->Remove(this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// ---------------------------------------------------------------- LayoutGroup

namespace {

// A child is left out when it is inactive in the hierarchy or has an enabled LayoutElement with
// ignoreLayout set. A disabled LayoutElement does not exclude it.
bool TakesPart(const Transform* t) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (auto* e = dynamic_cast<const LayoutElement*>(c.get());
            e && !e->destroyed() && e->enabled() && e->ignoreLayout())
            return false;
    return true;
}

} // namespace

void LayoutGroup::SetPadding(const Padding& p) {
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    SetDirty();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    if (RectTransform* rt = rectTransform())
        for (Transform* t : rt->children())
            if (auto* r = AsRect(t); r && TakesPart(r)) out.push_back(r);
    return out;
}

// Walks the children with the same filter and order as LayoutChildren and compares them with the
// remembered list, without building a new one. An added, replaced or reordered child shows up as a
// mismatch inside the loop; children missing from the end show up only in the final count.
bool LayoutGroup::ChildrenChanged() const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    size_t k = 0;
    for (Transform* t : rt->children()) {
        auto* r = AsRect(t);
        if (!r || !TakesPart(r)) continue;
        if (k >= lastChildren_.size() || lastChildren_[k].get() != r) return true;
        ++k;
    }
    return k != lastChildren_.size();
}

void LayoutGroup::RememberChildren(const std::vector<RectTransform*>& kids) {
    lastChildren_.clear();
    for (RectTransform* k : kids)
        lastChildren_.emplace_back(k);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = int(childAlignment_);
    // The enum index is read as a 3 by 3 table, columns first within a row: index 5 gives column 2
    // and row 1, so 1.0 (right) horizontally and 0.5 (middle) vertically.
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// `required` excludes the padding. In a rect 200 wide with 10 padding on both sides, content of
// 100 leaves a surplus of 80, so centred content starts at 10 + 40 = 50. If the content is too
// large the surplus is negative, and centring spills half of it past each side.
float LayoutGroup::StartOffset(int axis, float required) const {
    RectTransform* rt = rectTransform();
    float available = rt ? Axis(rt->size(), axis) : 0;
    float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    float surplus = available - (required + pad);
    return (axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

// `pos` is the distance from the parent's left or top edge to the child's near edge. A negative
// `size` keeps the child's current size. The other axis keeps its anchors, size delta and
// position.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    Vec2 amin = child->anchorMin(), amax = child->anchorMax(), sd = child->sizeDelta();
    Vec2 ap = child->anchoredPosition();
    // Measured from the parent's top-left corner.
    float anchor = axis == 0 ? 0.0f : 1.0f;
    AxisRef(amin, axis) = anchor;
    AxisRef(amax, axis) = anchor;
    if (size >= 0) {
        AxisRef(sd, axis) = size;
    } else {
        // Read before Place changes the anchors: on a stretched child the size delta differs from
        // the real size.
        size = Axis(child->size(), axis);
        // With collapsed anchors the size is the size delta.
        AxisRef(sd, axis) = size;
    }
    float pivot = Axis(child->pivot(), axis);
    // The anchored position refers to the pivot, and y grows upwards while `pos` grows downwards.
    // A child 40 high with pivot 0.5 at pos 10 gets y = -10 - 20 = -30.
    AxisRef(ap, axis) = axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot);
    child->Place(amin, amax, sd, ap);
}

// ---------------------------------------------------------------- horizontal and vertical

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    spacing_ = s;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::SetFlag(bool& f, bool v) {
    f = v;
    SetDirty();
}

// On an axis the group does not control, the child's current size serves as both minimum and
// preferred, so its layout elements are not consulted. Expansion still gives it a flexible share,
// which then widens its slot rather than the child.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& pref,
                                                 float& flex) const {
    if (!control_[axis]) {
        min = Axis(child->size(), axis);
        pref = min;
        flex = 0;
    } else {
        LayoutSizes s = LayoutUtility::GetSizes(child, axis);
        min = s.min;
        pref = s.preferred;
        flex = s.flexible;
    }
    if (expand_[axis]) flex = std::max(flex, 1.0f);
}

HorizontalOrVerticalLayoutGroup::Totals
HorizontalOrVerticalLayoutGroup::Calc(int axis, const std::vector<RectTransform*>& kids) const {
    float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    // True when the axis runs across the stacking direction: x for a vertical group, y for a
    // horizontal one. Across, the largest child decides; along, the children add up.
    bool across = vertical_ != (axis == 1);
    Totals t{pad, pad, 0};
    for (RectTransform* c : kids) {
        float mn, pf, fx;
        ChildSizes(c, axis, mn, pf, fx);
        if (across) {
            t.min = std::max(t.min, mn + pad);
            t.preferred = std::max(t.preferred, pf + pad);
            t.flexible = std::max(t.flexible, fx);
        } else {
            t.min += mn + spacing_;
            t.preferred += pf + spacing_;
            t.flexible += fx;
        }
    }
    // The loop adds one gap per child, one too many. Children of 50 and 70 with spacing 10 and
    // total padding 20 give 20 + 60 + 80 - 10 = 150.
    if (!across && !kids.empty()) {
        t.min -= spacing_;
        t.preferred -= spacing_;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::GetLayoutSizes(int axis) const {
    Totals t = Calc(axis, LayoutChildren());
    return {t.min, t.preferred, t.flexible};
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    auto kids = LayoutChildren();
    // Must come before the reversal, since ChildrenChanged compares in hierarchy order and would
    // otherwise report a change for a reversed group.
    RememberChildren(kids);
    if (reverse_) std::reverse(kids.begin(), kids.end());
    float size = Axis(rt->size(), axis);
    float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    float align = AlignmentOnAxis(axis);
    bool across = vertical_ != (axis == 1);
    bool control = control_[axis];

    if (across) {
        float inner = size - pad;
        for (RectTransform* c : kids) {
            float mn, pf, fx;
            ChildSizes(c, axis, mn, pf, fx);
            // A child without flexibility stops at its preferred size, a flexible one fills the
            // inner space. With size 200, padding 20, min 50 and preferred 100 that is 100 or 180.
            float required = Clamp(inner, mn, fx > 0 ? size : pf);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(c, axis, start, required);
            } else {
                // The child keeps its size, so it is aligned within the slot worked out for it.
                float offset = (required - Axis(c->size(), axis)) * align;
                SetChildAlongAxis(c, axis, start + offset);
            }
        }
        return;
    }

    Totals t = Calc(axis, kids);
    float pos = axis == 0 ? padding_.left : padding_.top;
    float perFlexible = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        // With nobody to take the surplus, the whole block is aligned instead. StartOffset adds
        // the padding itself, so it is taken off here.
        if (t.flexible <= 0)
            pos = StartOffset(axis, t.preferred - pad);
        else
            perFlexible = surplus / t.flexible;
    }
    // How far the children grow from minimum to preferred size, by one shared factor. With totals
    // of min 100 and preferred 200 in a size of 150 it is 0.5, so a child with min 40 and
    // preferred 80 gets 60. Equal totals skip the division by zero.
    float minToPreferred = t.min != t.preferred ? Clamp01((size - t.min) / (t.preferred - t.min)) : 0;
    for (RectTransform* c : kids) {
        float mn, pf, fx;
        ChildSizes(c, axis, mn, pf, fx);
        float childSize = LerpUnclamped(mn, pf, minToPreferred) + fx * perFlexible;
        if (control) {
            SetChildAlongAxis(c, axis, pos, childSize);
        } else {
            float offset = (childSize - Axis(c->size(), axis)) * align;
            SetChildAlongAxis(c, axis, pos + offset);
        }
        // Advances by the slot, not by the child's own size, so uncontrolled children keep to
        // their shares.
        pos += childSize + spacing_;
    }
}

// ---------------------------------------------------------------- grid

namespace {

// Length of k cells of `cell` with `gap` between them.
float Span(int k, float cell, float gap) {
    return k > 0 ? float(k) * cell + float(k - 1) * gap : 0.0f;
}

// Rounds up, so a partly filled line counts: 7 cells at 3 per line need 3 lines.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}

// How many cells of `cell` + `gap` fit in `length`; at least one.
int Fit(float length, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    // n cells need only n - 1 gaps, hence the extra gap in the length. The small tolerance keeps
    // rounding from dropping a cell that fits exactly: length 320 with cell 100 and gap 10 gives
    // 330.001 / 110, so 3.
    float n = std::floor((length + gap + 0.001f) / (cell + gap));
    return n >= 1 ? (n > 1e9f ? INT_MAX : int(n)) : 1;
}

} // namespace

void GridLayoutGroup::SetCellSize(Vec2 v) {
    cellSize_ = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(Vec2 v) {
    spacing_ = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
    startCorner_ = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(StartAxis a) {
    startAxis_ = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
    constraint_ = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
    constraintCount_ = std::max(1, n);
    SetDirty();
}

LayoutSizes GridLayoutGroup::GetLayoutSizes(int axis) const {
    int n = int(LayoutChildren().size());
    if (axis == 0) {
        // Without a constraint the grid can shrink to one column and prefers a roughly square
        // shape: 10 children ask for 4 columns.
        int minCols = 1, prefCols = int(std::ceil(std::sqrt(double(n))));
        if (constraint_ == Constraint::FixedColumnCount)
            minCols = prefCols = constraintCount_;
        else if (constraint_ == Constraint::FixedRowCount)
            minCols = prefCols = CeilDiv(n, constraintCount_);
        float mn = padding_.horizontal() + Span(minCols, cellSize_.x, spacing_.x);
        float pf = padding_.horizontal() + Span(prefCols, cellSize_.x, spacing_.x);
        // -1 means no opinion on flexible size, so another element on the object can supply it.
        return {mn, std::max(mn, pf), -1};
    }
    int rows;
    if (constraint_ == Constraint::FixedColumnCount) {
        rows = CeilDiv(n, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
    } else {
        RectTransform* rt = rectTransform();
        float width = rt ? rt->size().x : 0;
        // Uses the rect's current width, so the height is right only once the width has been set.
        int cols = Fit(width - padding_.horizontal(), cellSize_.x, spacing_.x);
        rows = CeilDiv(n, cols);
    }
    float h = padding_.vertical() + Span(rows, cellSize_.y, spacing_.y);
    return {h, h, -1};
}

void GridLayoutGroup::CellCounts(int n, int& cols, int& rows) const {
    RectTransform* rt = rectTransform();
    Vec2 size = rt ? rt->size() : Vec2{};
    if (constraint_ == Constraint::FixedColumnCount) {
        cols = constraintCount_;
        rows = CeilDiv(n, cols);
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
        cols = CeilDiv(n, rows);
    } else {
        cols = Fit(size.x - padding_.horizontal(), cellSize_.x, spacing_.x);
        rows = Fit(size.y - padding_.vertical(), cellSize_.y, spacing_.y);
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    auto kids = LayoutChildren();
    RememberChildren(kids);
    int n = int(kids.size());
    if (n == 0) return;
    int cols, rows;
    CellCounts(n, cols, rows);
    bool horizontalFirst = startAxis_ == StartAxis::Horizontal;
    int perMain = std::max(1, horizontalFirst ? cols : rows);
    int usedX, usedY;
    if (horizontalFirst) {
        // Limits the block to the cells occupied, so that alignment moves the children rather than
        // empty columns: 3 children in 8 fixed columns are aligned as 3.
        usedX = ClampInt(cols, 1, n);
        usedY = ClampInt(rows, 1, CeilDiv(n, perMain));
    } else {
        usedY = ClampInt(rows, 1, n);
        usedX = ClampInt(cols, 1, CeilDiv(n, perMain));
    }
    int corner = int(startCorner_);
    // Odd corner indices start at the right, indices 2 and 3 at the bottom.
    bool fromRight = corner % 2 == 1, fromBottom = corner / 2 == 1;
    float cell = axis == 0 ? cellSize_.x : cellSize_.y;
    float gap = axis == 0 ? spacing_.x : spacing_.y;
    float start = StartOffset(axis, Span(axis == 0 ? usedX : usedY, cell, gap));
    for (int i = 0; i < n; ++i) {
        // The remainder steps along the start axis and the quotient picks the line. With 3 per
        // row, child 3 lands at column 0 of row 1; starting from the right mirrors that to column
        // 2.
        int px = horizontalFirst ? i % perMain : i / perMain;
        int py = horizontalFirst ? i / perMain : i % perMain;
        if (fromRight) px = usedX - 1 - px;
        if (fromBottom) py = usedY - 1 - py;
        int k = axis == 0 ? px : py;
        SetChildAlongAxis(kids[size_t(i)], axis, start + (cell + gap) * float(k), cell);
    }
}

// ---------------------------------------------------------------- ContentSizeFitter

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    fit_[0] = m;
    SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
    fit_[1] = m;
    SetDirty();
}

// Resizes the controller's own rect from the elements on the same object. An unconstrained axis is
// left untouched.
void ContentSizeFitter::SetLayout(int axis) {
    RectTransform* rt = rectTransform();
    FitMode m = fit_[axis & 1];
    if (!rt || m == FitMode::Unconstrained) return;
    float size = m == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                       : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

// ---------------------------------------------------------------- LayoutRebuilder

void LayoutRebuilder::MarkLayoutForRebuild(const RectTransform* rt) {
    if (!rt || !rt->gameObject()) return;
    auto* runtime = UIRuntime::Find(rt->gameObject()->engine());
    // Changes made during a layout pass are ignored, so that the pass does not mark its own
    // controllers dirty again.
    if (!runtime || runtime->inLayoutPass()) return;
    for (auto* c : rt->gameObject()->GetComponents<LayoutController>())
        c->SetDirty();
    // The direct parent is marked because its group may size and place this rect; this call goes
    // no higher up.
    if (const Transform* p = rt->parent())
        for (auto* c : p->gameObject()->GetComponents<LayoutController>())
            c->SetDirty();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    auto* runtime = UIRuntime::Find(rt->gameObject()->engine());
    if (!runtime) return;
    // `rt` only selects the controllers to mark; the rebuild itself is started on the runtime and
    // takes no rect.
    for (auto* c : rt->gameObject()->GetComponents<LayoutController>())
        c->SetDirty();
    runtime->RebuildLayout();
}

} // namespace eng::ui
