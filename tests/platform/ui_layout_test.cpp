/*
 * Checks where layout groups put their children and how large they make them. Each test builds a
 * panel, adds a group and children, runs a frame, and only then reads the rects, because positions
 * are brought up to date by the frame and not by the setters. Results are turned into distances
 * from the panel's top-left corner, so the expected numbers read like the padding and spacing that
 * produce them. Some tests go on to change the children and run another frame to see the layout
 * follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

using namespace eng;
using namespace eng::ui;

namespace {

// A child's rect in its parent's space, measured from the parent's top-left
// corner (x right, y down), which is how layout groups place things.
struct Placed {
    float left, top, width, height;
};

// Rects are relative to their own pivot and y points up, so the top distance is the parent's upper
// edge minus the child's. With centre pivots, a 50 x 30 child at (-165, 0) in a 400 x 100 panel
// has left -165 - 25 + 200 = 10 and top 50 - 15 = 35. The child's parent must itself be a
// RectTransform.
Placed FromTopLeft(RectTransform* child) {
    auto* parent = AsRect(child->parent());
    Rect p = parent->rect();
    Rect r = child->rect();
    Vec2 lp = child->localPosition().xy();
    return {lp.x + r.xMin() - p.xMin(), p.yMax() - (lp.y + r.yMax()), r.width, r.height};
}

// Compares with a small tolerance, since the positions come out of float sums.
void ExpectPlaced(RectTransform* child, Placed want) {
    Placed got = FromTopLeft(child);
    EXPECT_NEAR(got.left, want.left, 1e-3f);
    EXPECT_NEAR(got.top, want.top, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { canvas = CreateCanvas("ui"); }
    RectTransform* Panel(Vec2 size) {
        auto* rt = GetRect(CreateUIObject("panel", canvas->transform()));
        rt->SetSizeDelta(size);
        return rt;
    }
    // Appends to whatever the parent already holds, so a second call adds its items after the
    // first ones. The size is only a starting value; a group that controls an axis replaces it.
    std::vector<RectTransform*> Children(RectTransform* parent, int n, Vec2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i) {
            auto* rt = GetRect(CreateUIObject("item" + std::to_string(i), parent));
            rt->SetSizeDelta(size);
            out.push_back(rt);
        }
        return out;
    }
    // Call this after changing anything and before reading a rect.
    void Frame() { engine.Tick(1.0f / 60); }

    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(UiLayoutTest, HorizontalGroupPlacesAndSizesChildren) {
    struct Case {
        const char* name;
        bool controlWidth, expandWidth, controlHeight;
        TextAnchor align;
        // Inside the padding there are 380 x 90. Three kept children with two gaps take 170, so
        // right alignment starts at 10 + 380 - 170 = 220, and the middle is at 5 + (90 - 30) / 2 =
        // 35. Expansion gives slots of (380 - 20) / 3 = 120, so lefts go up by 130; children fill
        // their slot only if their width is controlled.
        std::vector<Placed> want;
    };
    // 400 x 100 panel, padding 10 / 10 / 5 / 5, spacing 10, three 50 x 30 children.
    const Case cases[] = {
        {"kept sizes, middle left",
         false,
         false,
         false,
         TextAnchor::MiddleLeft,
         {{10, 35, 50, 30}, {70, 35, 50, 30}, {130, 35, 50, 30}}},
        {"kept sizes, lower right",
         false,
         false,
         false,
         TextAnchor::LowerRight,
         {{220, 65, 50, 30}, {280, 65, 50, 30}, {340, 65, 50, 30}}},
        {"kept sizes, spread by expansion",
         false,
         true,
         false,
         TextAnchor::UpperLeft,
         {{10, 5, 50, 30}, {140, 5, 50, 30}, {270, 5, 50, 30}}},
        {"controlled and expanded",
         true,
         true,
         true,
         TextAnchor::UpperLeft,
         {{10, 5, 120, 90}, {140, 5, 120, 90}, {270, 5, 120, 90}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* panel = Panel({400, 100});
        auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->SetPadding({10, 10, 5, 5});
        group->SetSpacing(10);
        group->SetChildControlWidth(c.controlWidth);
        group->SetChildControlHeight(c.controlHeight);
        group->SetChildForceExpandWidth(c.expandWidth);
        // Follows the control flag on purpose of the case table: only the last case stretches its
        // children to the inner height of 90.
        group->SetChildForceExpandHeight(c.controlHeight);
        group->SetChildAlignment(c.align);
        auto kids = Children(panel, 3, {50, 30});
        Frame();
        for (size_t i = 0; i < kids.size(); ++i)
            ExpectPlaced(kids[i], c.want[i]);
    }
}

// Once the group controls widths, the starting width of 50 no longer counts. The space goes first
// to preferred sizes, and what is left is shared out by flexible size.
TEST_F(UiLayoutTest, HorizontalGroupSharesByPreferredAndFlexibleSizes) {
    RectTransform* panel = Panel({400, 100});
    auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(true);
    // Keeps the first child at a flexible size of 0, so it takes no part of the leftover.
    group->SetChildForceExpandWidth(false);
    auto kids = Children(panel, 3, {50, 30});
    auto* fixed = kids[0]->gameObject()->AddComponent<LayoutElement>();
    fixed->SetPreferredWidth(100);
    auto* one = kids[1]->gameObject()->AddComponent<LayoutElement>();
    one->SetFlexibleWidth(1);
    auto* three = kids[2]->gameObject()->AddComponent<LayoutElement>();
    three->SetFlexibleWidth(3);
    Frame();
    // 300 left over after the fixed 100 goes 1 : 3.
    EXPECT_NEAR(kids[0]->size().x, 100, 1e-3f);
    EXPECT_NEAR(kids[1]->size().x, 75, 1e-3f);
    EXPECT_NEAR(kids[2]->size().x, 225, 1e-3f);
    EXPECT_NEAR(FromTopLeft(kids[2]).left, 175, 1e-3f);
    // Axis 0 is horizontal. Only the fixed child has a preferred width, so the sum is 100, and the
    // flexible sizes add up to 0 + 1 + 3.
    LayoutSizes s = group->GetLayoutSizes(0);
    EXPECT_FLOAT_EQ(s.preferred, 100);
    EXPECT_FLOAT_EQ(s.flexible, 4);
}

TEST_F(UiLayoutTest, VerticalGroupFollowsChildrenComingAndGoing) {
    RectTransform* panel = Panel({300, 500});
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({0, 0, 10, 0});
    group->SetSpacing(5);
    // Without expansion the children stay packed from the top: 10, then 10 + 40 + 5 = 55, then
    // 100. Centring gives a left of (300 - 100) / 2 = 100.
    group->SetChildForceExpandHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    auto kids = Children(panel, 3, {100, 40});
    Frame();
    ExpectPlaced(kids[0], {100, 10, 100, 40});
    ExpectPlaced(kids[1], {100, 55, 100, 40});
    ExpectPlaced(kids[2], {100, 100, 100, 40});

    // Hidden children leave a gap that closes on the next frame; new ones join at the end.
    kids[1]->gameObject()->SetActive(false);
    auto extra = Children(panel, 1, {100, 20});
    Frame();
    ExpectPlaced(kids[2], {100, 55, 100, 40});
    ExpectPlaced(extra[0], {100, 100, 100, 20});

    // A child that grows pushes the ones below it.
    kids[0]->SetSizeDelta({100, 80});
    Frame();
    ExpectPlaced(kids[2], {100, 95, 100, 40});
}

// The corner and axis decide which cell a child gets, not where the block of cells lies: it stays
// at the panel's top left in each case.
TEST_F(UiLayoutTest, GridFillsCellsFromItsStartCorner) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::StartAxis axis;
        std::vector<Vec2> cells; // column, row of each child
    };
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::StartAxis;
    // Four children in three columns need two rows. From the bottom right the first child takes
    // column 2, row 1, and the fourth goes up to row 0. Filling by columns, two rows are enough,
    // so the children take two columns and the third stays empty.
    const Case cases[] = {
        {"rows from the top left", C::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {"rows from the bottom right", C::LowerRight, A::Horizontal, {{2, 1}, {1, 1}, {0, 1}, {2, 0}}},
        {"columns from the top left", C::UpperLeft, A::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* panel = Panel({400, 200});
        auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 20});
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(3);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        auto kids = Children(panel, 4, {10, 10});
        Frame();
        for (size_t i = 0; i < kids.size(); ++i) {
            SCOPED_TRACE(i);
            // One step is cell plus spacing, 100 + 10 across and 50 + 20 down, so column 2, row 1
            // lies at (220, 70). The starting size of 10 x 10 is replaced by the cell size.
            ExpectPlaced(kids[i], {c.cells[i].x * 110, c.cells[i].y * 70, 100, 50});
        }
    }
}

// A third column would need 300. The left edge is 10 + (230 - 200) / 2 = 25, and the lone child of
// the second row starts there too: the block is centred as a whole, not row by row.
TEST_F(UiLayoutTest, GridWithoutConstraintWrapsAtItsWidth) {
    RectTransform* panel = Panel({250, 400});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 100});
    grid->SetPadding({10, 10, 0, 0});
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    auto kids = Children(panel, 3, {10, 10});
    Frame();
    // Two columns fit in 230; the block of 200 is centred.
    ExpectPlaced(kids[0], {25, 0, 100, 100});
    ExpectPlaced(kids[1], {125, 0, 100, 100});
    ExpectPlaced(kids[2], {25, 100, 100, 100});
    // Axis 1 is vertical: two rows of 100 with no spacing.
    EXPECT_FLOAT_EQ(grid->GetLayoutSizes(1).preferred, 200);
}

TEST_F(UiLayoutTest, ContentSizeFitterWrapsAListAndItsText) {
    RectTransform* content = Panel({300, 10});
    // With the pivot on the top edge, a change of height moves only the bottom edge.
    content->SetPivot({0.5f, 1});
    auto* list = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    list->SetPadding({0, 0, 10, 10});
    list->SetSpacing(4);
    // Lets the rows take the preferred height of 50 from their layout elements in place of their
    // own rect height.
    list->SetChildControlHeight(true);
    list->SetChildForceExpandHeight(false);
    auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        auto* row = CreateUIObject("row", content);
        row->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    }
    Frame();
    // Padding of 10 + 10, three rows of 50 and two gaps of 4: 178 in place of the starting 10.
    EXPECT_FLOAT_EQ(content->size().y, 20 + 150 + 8);

    // Removes the last row, and one gap goes with it, which leaves 124. The fitter has to shrink
    // as well as grow.
    engine.DestroyImmediate(content->GetChild(2)->gameObject());
    Frame();
    EXPECT_FLOAT_EQ(content->size().y, 20 + 100 + 4);

    // A label that sizes itself to its text.
    auto* labelGo = CreateUIObject("label", canvas->transform());
    auto* text = labelGo->AddComponent<Text>();
    text->SetFontSize(20);
    // Keeps the text on one line, so the preferred width is that of the whole string and the
    // height that of a single line.
    text->SetWrap(false);
    text->SetText("Hello");
    auto* labelFit = labelGo->AddComponent<ContentSizeFitter>();
    labelFit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    labelFit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    Vec2 size = GetRect(labelGo)->size();
    // Five characters at 0.55 of the font size make 55. The longer text below has eleven and must
    // reach 121 after one more frame, with no other call than SetText.
    EXPECT_NEAR(size.x, 5 * 0.55f * 20, 1e-3f);
    EXPECT_NEAR(size.y, 20, 1e-3f);
    text->SetText("Hello again");
    Frame();
    EXPECT_NEAR(GetRect(labelGo)->size().x, 11 * 0.55f * 20, 1e-3f);
}

} // namespace
