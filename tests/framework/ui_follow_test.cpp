// The world-following marker's place on screen: inside, it stands on the object's screen
// point; past an edge it sticks there with its icon tilted toward the object.
#include <gtest/gtest.h>

#include "game/framework/ui_follow_world_transform.h"

namespace {

TEST(FollowMarker, StaysOnScreenAndTiltsAtTheEdges) {
    // A 1000 x 2000 screen, a 100-pixel icon, a canvas scale of 2.
    struct Case {
        const char* where;
        eng::Vec3 point;
        float x, y, tilt;
    } cases[] = {
        {"right of the screen", {1200, 1500, 8}, (950.0f - 500) / 2, (1500.0f - 1000) / 2, 30},
        {"left of the screen", {-40, 300, 8}, (50.0f - 500) / 2, (300.0f - 1000) / 2, -30},
        {"on screen", {700, 1000, 8}, 100, 0, 0},
        {"just inside the right edge", {950, 1000, 8}, 225, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const game::FollowMarkerPlace p = game::PlaceFollowMarker(c.point, 1000, 2000, 100, 2);
        EXPECT_FLOAT_EQ(p.anchored.x, c.x);
        EXPECT_FLOAT_EQ(p.anchored.y, c.y);
        EXPECT_FLOAT_EQ(p.anchored.z, 4);
        EXPECT_FLOAT_EQ(p.iconTilt, c.tilt);
    }
    // A canvas not laid out yet (scale 0) places in pixels rather than dividing by zero.
    EXPECT_FLOAT_EQ(game::PlaceFollowMarker({700, 1000, 0}, 1000, 2000, 100, 0).anchored.x, 200);
}

} // namespace
