// The automatic level solver's walk over a small layout: which boxes, which waits, which picks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/debug/auto_fill_rules.h"

namespace {

using namespace game;

// Builds a box whose objects stand 0.31 apart along x, so three objects lie at 0, 0.31 and 0.62.
// The distinct positions let a test tell which object a planned step belongs to. The names are
// taken by value and moved out.
CreateBox::BoxInfo Box(std::vector<std::string> objects, LockState lock = LockState::None) {
    CreateBox::BoxInfo box;
    box.lockState = lock;
    float x = 0;
    for (std::string& o : objects) {
        CreateBox::BasketObjectInfo info;
        info.basketObject = std::move(o);
        info.transformData.position = {x, 0.05f, 0};
        x += 0.31f;
        box.objectsInBox.push_back(std::move(info));
    }
    return box;
}

FloorList Layout(std::vector<std::vector<CreateBox::BoxInfo>> floors) {
    FloorList list;
    for (auto& f : floors)
        list.floors.emplace_back(std::move(f));
    return list;
}

// "index@wait: object+ object ..." per box, '+' where the basket is picked, '?' where none holds it.
std::string Describe(const std::vector<AutoFillBox>& walk) {
    std::ostringstream out;
    for (const AutoFillBox& box : walk) {
        // The stream position is 0 until the first box is written, so the separator appears only
        // between boxes.
        out << (out.tellp() > 0 ? " | " : "") << box.entry << "." << box.boxIndex << "@" << box.waitBefore
            << ":";
        for (const AutoFillObject& o : box.objects)
            out << " " << o.object << (o.basket < 0 ? "?" : o.pick ? "+" : "");
    }
    return out.str();
}

TEST(AutoFillRulesTest, TheWalkFillsEachOpenBoxInLayoutOrderPickingEachBasketOncePerRun) {
    // Floor 0: a shelf and a box behind a video; floor 1: a shelf with an object no basket
    // holds and, last, a box whose grid is itself behind a video.
    const std::vector<std::string> strip = {"Banana", "Pizza", "Cake"};
    // Box indexes run on through the floors: the shelf is 0, the locked box 1, and the second
    // floor holds 2 and 3. Index 1 is missing from every expected walk, even where its fillable
    // entry is true.
    const FloorList twoFloors =
        Layout({{Box({"Banana", "Banana", "Pizza"}), Box({"Cake"}, LockState::RwLock)},
                {Box({"Pizza", "Ghost", "Pizza"}), Box({"Cake"})}});
    const FloorList withEmptyFloor = Layout({{Box({"Cake"})}, {}, {Box({"Banana"})}});
    struct Case {
        const char* name;
        std::vector<FloorList> layout;
        int entry, floor;
        std::vector<bool> fillable;
        std::string picked;
        std::string walk;
    };
    // Boxes on the floor where the run starts wait 0.5, and boxes on later floors or layouts wait
    // 1.5. A basket is picked when it differs from the one in hand, so Banana is picked again
    // after Cake in the two-layout case. An object without a basket leaves the hand unchanged:
    // Pizza after Ghost needs no new pick. Box indexes past the end of fillable count as not
    // fillable, which is why {false} alone gives an empty walk.
    const Case cases[] = {
        {"from the start",
         {twoFloors},
         0,
         0,
         {true, true, true, false},
         "",
         "0.0@0.5: Banana+ Banana Pizza+ | 0.2@1.5: Pizza Ghost? Pizza"},
        {"the basket in hand is not picked again",
         {twoFloors},
         0,
         0,
         {true, true, true, true},
         "Banana",
         "0.0@0.5: Banana Banana Pizza+ | 0.2@1.5: Pizza Ghost? Pizza | 0.3@1.5: Cake+"},
        {"a restart on the second floor",
         {twoFloors},
         0,
         1,
         {true, true, true, true},
         "Pizza",
         "0.2@0.5: Pizza Ghost? Pizza | 0.3@0.5: Cake+"},
        {"boxes left out at spawn", {twoFloors}, 0, 0, {false}, "", ""},
        {"an empty floor does not end the layout",
         {withEmptyFloor},
         0,
         0,
         {true, true},
         "",
         "0.0@0.5: Cake+ | 0.1@1.5: Banana+"},
        {"a second layout walks the boxes again",
         {withEmptyFloor, withEmptyFloor},
         0,
         2,
         {true, true},
         "",
         "0.1@0.5: Banana+ | 1.0@1.5: Cake+ | 1.1@1.5: Banana+"},
        {"past the end", {twoFloors}, 1, 0, {true, true, true, true}, "", ""},
        {"a negative start", {twoFloors}, 0, -1, {true, true, true, true}, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(PlanAutoFill(c.layout, c.entry, c.floor, c.fillable, strip, c.picked)), c.walk)
            << c.name;
}

TEST(AutoFillRulesTest, EachObjectKeepsItsLayoutPositionAndItsBasketIsTheFirstHoldingIt) {
    const FloorList layout = Layout({{Box({"Pizza", "Cake", "Pizza"})}});
    // Pizza is in the strip twice, at 1 and 2, and both Pizza objects must resolve to 1, the first
    // match.
    const std::vector<AutoFillBox> walk = PlanAutoFill({layout}, 0, 0, {true}, {"Cake", "Pizza", "Pizza"});
    ASSERT_EQ(walk.size(), 1u);
    ASSERT_EQ(walk[0].objects.size(), 3u);
    const int baskets[] = {1, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(walk[0].objects[i].basket, baskets[i]) << i;
        EXPECT_FLOAT_EQ(walk[0].objects[i].position.x,
                        layout.floors[0].floorBoxes[0].objectsInBox[i].transformData.position.x);
    }
}

} // namespace
