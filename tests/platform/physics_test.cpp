/*
 * Checks ray queries, trigger events, layer masks and falling bodies against small scenes whose
 * answers can be worked out by hand. Ray queries are static calls that take no engine, so each
 * test builds one Engine, places objects in it and casts rays along an axis, mostly z. Trigger and
 * body tests instead advance the engine by frames and then read event logs or positions. Switches
 * such as hitting triggers or backfaces are set on Physics itself, not on a scene, and act on the
 * queries that follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

constexpr float kTol = 1e-3f;

// With a parent, pos is local and the parent's turn and scale apply to it: {1, 0, 10} under a
// parent at x = 5 stretched 2x lands at x = 7. Without one it is a world position.
GameObject* Make(Engine& e, const std::string& name, Vec3 pos, Transform* parent = nullptr) {
    GameObject* go = e.CreateGameObject(name, parent);
    if (parent)
        go->transform()->SetLocalPosition(pos);
    else
        go->transform()->SetPosition(pos);
    return go;
}

// A scene of transformed shapes along +z, each told apart by the x of a ray.
class RaycastScene : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 x 1 x 1 box turned a quarter about y: 1 wide in x, 2 deep in z.
        GameObject* rot = Make(engine, "rotBox", {0, 0, 10});
        rot->transform()->SetEulerAngles({0, 90, 0});
        rot->AddComponent<BoxCollider>()->SetSize({2, 1, 1});

        // A unit box three ahead of a parent turned to face +x: it lands at x = 3.
        GameObject* table = Make(engine, "table", {0, 0, 20});
        table->transform()->SetEulerAngles({0, 90, 0});
        Make(engine, "turned", {0, 0, 3}, table->transform())->AddComponent<BoxCollider>();

        // Sphere of radius 0.5 under a parent stretched 2x in x: an ellipsoid 1 x 0.5 x 0.5.
        GameObject* stretch = Make(engine, "stretch", {5, 0, 0});
        stretch->transform()->SetLocalScale({2, 1, 1});
        Make(engine, "ellipsoid", {1, 0, 10}, stretch->transform())->AddComponent<SphereCollider>();

        // Capsule lying along x, ends at x = -7 and -3, on layer 8.
        GameObject* cap = Make(engine, "capsule", {-5, 0, 10});
        cap->SetLayer(8);
        auto* cc = cap->AddComponent<CapsuleCollider>();
        cc->SetDirection(CapsuleCollider::X);
        // The height includes both caps, so the straight part is 3 long, from x = -6.5 to -3.5,
        // and each cap adds 0.5.
        cc->SetHeight(4);
        cc->SetRadius(0.5f);

        GameObject* trig = Make(engine, "trigger", {0, 5, 10});
        trig->AddComponent<BoxCollider>()->SetTrigger(true);
    }
    Engine engine;
};

struct RayCase {
    const char* what;
    Vec3 origin, dir;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expect; // nullptr: no hit
    // Distance and hit point are compared when this is above zero.
    float distance;
    // A zero vector means the direction is not compared, just that the normal has length 1, as for
    // the capsule's cap.
    Vec3 normal;
};

TEST_F(RaycastScene, HitsAndMissesTransformedShapes) {
    const auto use = QueryTriggerInteraction::UseGlobal;
    const auto hitTriggers = QueryTriggerInteraction::Collide;
    const int all = Physics::kAllLayers;
    const Vec3 fwd{0, 0, 1}, back{0, 0, -1};
    // At x offset 0.8 the surface is at z = -0.5 * sqrt(1 - 0.64) = -0.3 from the centre, hence
    // the distance 9.7. The gradient there is (0.8 / 1, -0.3 / 0.25) = (0.8, -1.2), which is along
    // (0.2, -0.3).
    const Vec3 slanted = Vec3{0.2f, 0, -0.3f}.Normalized(); // ellipsoid normal at x offset 0.8
    // The turned box reaches from z = 9 to 11, so it is hit at 9 from the front and, from z = 30,
    // at 19 from behind. On the cap, x = -6.8 is 0.3 from the cap's centre, and sqrt(0.25 - 0.09)
    // = 0.4 puts the hit at 9.6. The limit is inclusive: 9.0 reaches a face at 9.
    const RayCase cases[] = {
        {"rotated box, front face", {0, 0, 0}, fwd, Physics::kInfinity, all, use, "rotBox", 9, back},
        {"rotated box is narrow in x now", {0.8f, 0, 0}, fwd, Physics::kInfinity, all, use, nullptr, 0, {}},
        {"rotated box from behind", {0, 0, 30}, back, Physics::kInfinity, all, use, "rotBox", 19, fwd},
        {"box under a turned parent", {3, 0, 0}, fwd, Physics::kInfinity, all, use, "turned", 19.5f, back},
        {"ellipsoid wide in x", {7.8f, 0, 0}, fwd, Physics::kInfinity, all, use, "ellipsoid", 9.7f, slanted},
        {"ellipsoid thin in y", {7, 0.6f, 0}, fwd, Physics::kInfinity, all, use, nullptr, 0, {}},
        {"capsule side wall", {-5, 0, 0}, fwd, Physics::kInfinity, all, use, "capsule", 9.5f, back},
        {"capsule end cap", {-6.8f, 0, 0}, fwd, Physics::kInfinity, all, use, "capsule", 9.6f, {}},
        {"capsule past its cap", {-7.1f, 0, 0}, fwd, Physics::kInfinity, all, use, nullptr, 0, {}},
        {"layer left out of the mask", {-5, 0, 0}, fwd, Physics::kInfinity, ~(1 << 8), use, nullptr, 0, {}},
        {"only that layer", {-5, 0, 0}, fwd, Physics::kInfinity, 1 << 8, use, "capsule", 9.5f, back},
        {"short of the box", {0, 0, 0}, fwd, 8.99f, all, use, nullptr, 0, {}},
        {"just reaches the box", {0, 0, 0}, fwd, 9.0f, all, use, "rotBox", 9, back},
        {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, 9.0f, all, use, "rotBox", 9, back},
        {"trigger skipped by default", {0, 5, 0}, fwd, Physics::kInfinity, all, use, nullptr, 0, {}},
        {"trigger asked for", {0, 5, 0}, fwd, Physics::kInfinity, all, hitTriggers, "trigger", 9.5f, back},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, Physics::kInfinity, all, use, nullptr, 0, {}},
        {"negative distance", {0, 0, 0}, fwd, -1, all, use, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = Physics::Raycast({c.origin, c.dir}, c.maxDistance, c.mask, &hit, c.triggers);
        // Must stop the test on a mismatch, since the lines below follow hit.collider, which is
        // set by a hit.
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expect);
        EXPECT_EQ(hit.transform, hit.collider->transform());
        if (c.distance > 0) {
            EXPECT_NEAR(hit.distance, c.distance, kTol);
            // Distances are in world units whatever the length of the direction, so {0, 0, 7}
            // still gives 9 and the point has to be rebuilt from the normalised one.
            Vec3 d = c.dir.Normalized();
            EXPECT_TRUE(Approximately(hit.point, c.origin + d * c.distance, kTol));
        }
        // Holds for the stretched sphere too: a normal carried through an uneven scale has to be
        // normalised again.
        EXPECT_NEAR(hit.normal.Length(), 1.0f, kTol);
        if (c.normal != Vec3{}) {
            EXPECT_TRUE(Approximately(hit.normal, c.normal, kTol));
        }
    }
}

TEST_F(RaycastScene, GlobalTriggerSwitchAndIgnoreOverride) {
    Ray r{{0, 5, 0}, {0, 0, 1}};
    // A query that names no trigger mode follows this switch, while an explicit Ignore overrules
    // it.
    Physics::SetQueriesHitTriggers(true);
    EXPECT_TRUE(Physics::Raycast(r, nullptr));
    EXPECT_FALSE(Physics::Raycast(r, 100, Physics::kAllLayers, nullptr, QueryTriggerInteraction::Ignore));
}

TEST_F(RaycastScene, BoundsFollowRotationAndScale) {
    Bounds rot = engine.Find("rotBox")->GetComponent<Collider>()->bounds();
    EXPECT_TRUE(Approximately(rot.center, {0, 0, 10}, kTol));
    // Half sizes (1, 0.5, 0.5) turned a quarter about y swap x and z.
    EXPECT_TRUE(Approximately(rot.extents, {0.5f, 0.5f, 1}, kTol));
    Bounds ell = engine.Find("ellipsoid")->GetComponent<Collider>()->bounds();
    EXPECT_TRUE(Approximately(ell.center, {7, 0, 10}, kTol));
    EXPECT_TRUE(Approximately(ell.extents, {1, 0.5f, 0.5f}, kTol));
    Bounds cap = engine.Find("capsule")->GetComponent<Collider>()->bounds();
    EXPECT_TRUE(Approximately(cap.extents, {2, 0.5f, 0.5f}, kTol));

    GameObject* tilted = Make(engine, "tilted", {0, 0, 0});
    tilted->transform()->SetEulerAngles({0, 0, 45});
    Bounds t = tilted->AddComponent<BoxCollider>()->bounds();
    // Turned 45 degrees, a corner of the unit square reaches 0.5 * cos 45 + 0.5 * sin 45, about
    // 0.707, along x and y. The z extent is along the axis of the turn and stays 0.5.
    const float h = 0.5f * std::sqrt(2.0f);
    EXPECT_TRUE(Approximately(t.extents, {h, h, 0.5f}, kTol));
}

TEST(Raycast, AllHitsSortedAndOnlyLiveColliders) {
    Engine engine;
    // Made far to near so the list order is not the distance order.
    std::vector<BoxCollider*> boxes;
    for (float z : {30.0f, 20.0f, 10.0f})
        boxes.push_back(Make(engine, "b", {0, 0, z})->AddComponent<BoxCollider>());
    Ray r{{0, 0, 0}, {0, 0, 1}};
    auto hits = Physics::RaycastAll(r);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 9.5f, kTol);
    EXPECT_NEAR(hits[1].distance, 19.5f, kTol);
    EXPECT_NEAR(hits[2].distance, 29.5f, kTol);
    EXPECT_EQ(hits[0].collider, boxes[2]);

    // Two ways out of a query: the collider switched off, or its whole object made inactive. Just
    // the box at z = 30 is left, though it is the farthest.
    boxes[2]->SetEnabled(false);
    boxes[1]->gameObject()->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(r, &hit));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_EQ(Physics::RaycastAll(r).size(), 1u);

    // Moves after a query are seen by the next one.
    boxes[0]->transform()->SetPosition({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast(r, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);
    // A change of shape without a move must be seen as well: 3 deep about z = 5 puts the front
    // face at 3.5.
    boxes[0]->SetSize({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast(r, &hit));
    EXPECT_NEAR(hit.distance, 3.5f, kTol);

    // boxes[0] must not be used from here on. The other two were merely switched off, so their
    // pointers still hold and boxes[2] can come back below.
    engine.DestroyImmediate(boxes[0]->gameObject());
    EXPECT_FALSE(Physics::Raycast(r, &hit));
    boxes[2]->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(r, &hit));
}

TEST(Raycast, TemplatesAreNotHitTheirCopiesAre) {
    Engine engine;
    GameObject* tmpl = engine.CreateTemplate("crate");
    // Marked as a trigger so that the copied flag can be checked on the instance, which is why the
    // queries here ask for Collide.
    tmpl->AddComponent<BoxCollider>()->SetTrigger(true);
    Ray r{{0, 0, 0}, {0, 0, 1}};
    const auto all = QueryTriggerInteraction::Collide;
    EXPECT_FALSE(Physics::Raycast(r, 100, Physics::kAllLayers, nullptr, all));
    GameObject* copy = engine.Instantiate(tmpl, Vec3{0, 0, 5}, Quat::Identity());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(r, 100, Physics::kAllLayers, &hit, all));
    EXPECT_EQ(hit.transform, copy->transform());
    EXPECT_TRUE(hit.collider->isTrigger());
    EXPECT_EQ(Physics::RaycastAll(r, 100, Physics::kAllLayers, all).size(), 1u);
}

TEST(Raycast, StartingInsideSkipsThatShape) {
    Engine engine;
    // The ray starts at the centre of this box and of the sphere below. Neither may answer with a
    // hit at distance 0 or with its far wall, at 2 and 3, so the box ahead is the nearest result.
    Make(engine, "around", {0, 0, 0})->AddComponent<BoxCollider>()->SetSize({4, 4, 4});
    Make(engine, "sphere", {0, 0, 0})->AddComponent<SphereCollider>()->SetRadius(3);
    Make(engine, "ahead", {0, 0, 10})->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ahead");
}

TEST(Raycast, FlatScaleIsNeverHitAndDoesNotPoisonQueries) {
    Engine engine;
    GameObject* flat = Make(engine, "flat", {0, 0, 5});
    // A zero scale has no inverse, so a ray cannot be carried into this shape's own space. The
    // shape is nearer than the box, so any infinite or NaN distance it produced could spoil the
    // choice of the nearest hit.
    flat->transform()->SetLocalScale({1, 0, 1});
    flat->AddComponent<SphereCollider>();
    Make(engine, "ahead", {0, 0, 10})->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ahead");
}

// The paint quad: corners at +-1, uvs 0..1, front facing -z.
std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    // The first triangle is the upper left half, the second the lower right, sharing the diagonal
    // from (1, 1) to (-1, -1). The order of corners decides the front: edges (2, 0, 0) and (0, -2,
    // 0) have a cross product along -z, and swapping two indices would turn it round.
    m->indices = {0, 1, 2, 1, 3, 2};
    m->uvs = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    return m;
}

TEST(MeshRaycast, TextureCoordinatesAcrossAScaledQuad) {
    Engine engine;
    GameObject* go = Make(engine, "quad", {0, 0, 5});
    go->transform()->SetLocalScale({2, 2, 1});
    go->AddComponent<MeshCollider>()->SetSharedMesh(Quad());
    struct Case {
        Vec2 at;
        Vec2 uv;
    };
    // Scaled by 2 the corners are at +-2, so u = (x + 2) / 4 and v = (y + 2) / 4: x = -1.5 gives
    // 0.125 and y = 0.5 gives 0.625. The first two points lie on the diagonal shared by both
    // triangles and the last on a corner, so edges have to count as hits.
    const Case cases[] = {{{0, 0}, {0.5f, 0.5f}},
                          {{1, 1}, {0.75f, 0.75f}},
                          {{-1.5f, 0.5f}, {0.125f, 0.625f}},
                          {{1.9f, -1.9f}, {0.975f, 0.025f}},
                          {{-2, 2}, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({{c.at.x, c.at.y, 0}, {0, 0, 1}}, &hit));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, kTol);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, kTol);
        EXPECT_NEAR(hit.distance, 5, kTol);
        EXPECT_TRUE(Approximately(hit.normal, {0, 0, -1}, kTol));
        EXPECT_GE(hit.triangleIndex, 0);
    }
    EXPECT_FALSE(Physics::Raycast({{2.1f, 0, 0}, {0, 0, 1}}, nullptr));
}

TEST(MeshRaycast, BackfacesOnlyWhenAskedAndNearestTriangleWins) {
    Engine engine;
    Make(engine, "quad", {0, 0, 5})->AddComponent<MeshCollider>()->SetSharedMesh(Quad());
    // Travels along -z from beyond the quad, so it meets the side turned away from the front, 5
    // units on.
    Ray fromBehind{{0.5f, 0.5f, 10}, {0, 0, -1}};
    EXPECT_FALSE(Physics::Raycast(fromBehind, nullptr));
    Physics::SetQueriesHitBackfaces(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(fromBehind, &hit));
    EXPECT_NEAR(hit.distance, 5, kTol);
    EXPECT_TRUE(Approximately(hit.normal, {0, 0, 1}, kTol)); // faces the ray

    // Two stacked quads in one mesh, the far one listed first.
    auto m = std::make_shared<Mesh>(*Quad());
    // Adds vertices 4 to 7, two units nearer to the ray's start. The sum is a temporary, so the
    // vector may grow inside push_back without leaving a stale reference to an old element.
    for (uint32_t i = 0; i < 4; ++i)
        m->vertices.push_back(m->vertices[i] + Vec3{0, 0, -2});
    // One upper left half from each quad: the first at world z = 5, the second at z = 3. The
    // expected triangleIndex of 1 counts triangles, not positions in this list.
    m->indices = {0, 1, 2, 4, 5, 6};
    Make(engine, "double", {10, 0, 5})->AddComponent<MeshCollider>()->SetSharedMesh(m);
    ASSERT_TRUE(Physics::Raycast({{9.5f, 0.5f, 0}, {0, 0, 1}}, &hit));
    EXPECT_NEAR(hit.distance, 3, kTol);
    EXPECT_EQ(hit.triangleIndex, 1);
}

TEST(MeshRaycast, BadIndicesAndMissingUvsAreSafe) {
    Engine engine;
    auto m = std::make_shared<Mesh>(*Quad());
    m->uvs.clear();
    // The triangle with 99 has to be dropped without losing the good one after it, and the two
    // indices left over form no triangle.
    m->indices = {0, 1, 99, 1, 3, 2, 0, 1}; // one index out of range, a stray pair at the end
    Make(engine, "broken", {0, 0, 5})->AddComponent<MeshCollider>()->SetSharedMesh(m);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({{-0.5f, 0.5f, 0}, {0, 0, 1}}, &hit)); // only in the bad triangle
    ASSERT_TRUE(Physics::Raycast({{0.5f, -0.5f, 0}, {0, 0, 1}}, &hit));
    // With no uvs in the mesh the coordinate reads as zero.
    EXPECT_EQ(hit.textureCoord, Vec2{});
    // A collider that was given no mesh, standing nearer than the quad, must not disturb the
    // query.
    Make(engine, "empty", {0, 0, 1})->AddComponent<MeshCollider>();
    EXPECT_TRUE(Physics::Raycast({{0.5f, -0.5f, 0}, {0, 0, 1}}, &hit));
}

TEST(LayerMask, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    LayerMask::SetLayerName(9, "Baskets");
    // The unknown name adds no bit, so the mask is 1 + 512 = 513. Its layer is -1, which could not
    // be used as a shift count.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Baskets", "Nope"}), (1 << 0) | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(9), "Baskets");
    LayerMask::SetLayerName(32, "TooFar"); // refused with a warning
    EXPECT_EQ(LayerMask::NameToLayer("TooFar"), -1);
    // The mask -1 has all 32 bits set, yet 40 is no layer. Shifting a 32-bit int by 40 is
    // undefined in C++, so the range has to be tested first.
    EXPECT_FALSE(LayerMask::Contains(-1, 40));
}

TEST(Raycast, OutOfRangeLayerIsNeverMatched) {
    Engine engine;
    GameObject* go = Make(engine, "odd", {0, 0, 5});
    go->SetLayer(40);
    go->AddComponent<BoxCollider>();
    // On hardware that takes shift counts modulo 32, layer 40 would pass for layer 8, so even the
    // full mask must not match it.
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, nullptr, Physics::kInfinity, Physics::kAllLayers));
}

// ------------------------------------------------------------------ triggers

struct TriggerLog : public Component, public ITriggerListener {
    void OnTriggerEnter(Collider* other) override {
        events.push_back("enter " + other->gameObject()->name());
    }
    void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->gameObject()->name()); }
    // Enters and exits share one list, so a repeated or swapped callback shows up as a difference
    // in order.
    std::vector<std::string> events;
};

class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        zone = Make(engine, "zone", {0, 0, 0});
        zone->AddComponent<BoxCollider>()->SetTrigger(true);
        zoneLog = zone->AddComponent<TriggerLog>();
        ball = Make(engine, "ball", {10, 0, 0});
        ballCollider = ball->AddComponent<SphereCollider>();
        // An overlap is reported when one side has a body, and this is the only one in the scene.
        // Kinematic keeps the ball where a test puts it instead of letting it fall.
        ball->AddComponent<Rigidbody>()->SetKinematic(true);
        ballLog = ball->AddComponent<TriggerLog>();
    }
    // Each frame lasts exactly one fixed step, so n counts physics steps as well as frames.
    void Step(int n = 1) { engine.RunFrames(n, engine.time().fixedDeltaTime); }
    using Events = std::vector<std::string>;
    Engine engine;
    GameObject *zone, *ball;
    SphereCollider* ballCollider;
    TriggerLog *zoneLog, *ballLog;
};

TEST_F(Triggers, EnterAndExitOnceEachOnBothSides) {
    Step(3);
    EXPECT_TRUE(zoneLog->events.empty());
    ball->transform()->SetPosition({0.5f, 0, 0});
    // The extra steps show that a lasting overlap is not announced again. At x = 0.5 the ball's
    // surface reaches well into the box, whose face is also at 0.5.
    Step(3);
    EXPECT_EQ(zoneLog->events, Events{"enter ball"});
    EXPECT_EQ(ballLog->events, Events{"enter zone"});
    ball->transform()->SetPosition({-0.2f, 0, 0}); // moves within the zone
    Step(2);
    ball->transform()->SetPosition({10, 0, 0});
    Step(3);
    EXPECT_EQ(zoneLog->events, (Events{"enter ball", "exit ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter zone", "exit zone"}));
}

TEST_F(Triggers, ExitWhenDisabledOrDestroyed) {
    ball->transform()->SetPosition({0, 0, 0});
    Step();
    // The exit is delivered inside this call, with no step in between; the same goes for
    // deactivating the zone and destroying the ball below.
    ballCollider->SetEnabled(false);
    EXPECT_EQ(zoneLog->events, (Events{"enter ball", "exit ball"})); // at once
    Step(2);
    EXPECT_EQ(zoneLog->events.size(), 2u);
    ballCollider->SetEnabled(true);
    Step();
    zone->SetActive(false);
    EXPECT_EQ(ballLog->events, (Events{"enter zone", "exit zone", "enter zone", "exit zone"}));
    zone->SetActive(true);
    Step();
    // Enter and exit twice, then a third enter: the zone also heard its own exit while it was
    // being deactivated.
    ASSERT_EQ(zoneLog->events.size(), 5u);
    // The exit has to arrive while the ball can still be asked for its name, because the listener
    // reads it. Afterwards ball, ballCollider and ballLog are dangling, so just the zone's log is
    // read.
    engine.DestroyImmediate(ball);
    EXPECT_EQ(zoneLog->events.back(), "exit ball");
    EXPECT_EQ(zoneLog->events.size(), 6u);
    Step(2);
    EXPECT_EQ(zoneLog->events.size(), 6u);
}

TEST_F(Triggers, NeedARigidBodyOnOneSide) {
    engine.DestroyImmediate(ball->GetComponent<Rigidbody>());
    ball->transform()->SetPosition({0, 0, 0});
    Step(2);
    EXPECT_TRUE(zoneLog->events.empty());
    // A body on the zone's parent counts for the zone.
    GameObject* holder = Make(engine, "holder", {0, 0, 0});
    holder->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* holderLog = holder->AddComponent<TriggerLog>();
    zone->transform()->SetParent(holder->transform());
    Step();
    EXPECT_EQ(zoneLog->events, Events{"enter ball"});
    // The listener beside the body hears the event as well as the one beside the collider, though
    // holder has no collider of its own.
    EXPECT_EQ(holderLog->events, Events{"enter ball"});
    EXPECT_EQ(ballLog->events, Events{"enter zone"});
}

TEST_F(Triggers, ChangesWithoutAMoveAreSeenToo) {
    engine.DestroyImmediate(ball->GetComponent<Rigidbody>());
    ball->transform()->SetPosition({0.7f, 0, 0}); // overlaps the zone's box by 0.3
    Step(2);
    EXPECT_TRUE(zoneLog->events.empty()) << "no body on either side";
    ball->AddComponent<Rigidbody>()->SetKinematic(true);
    Step();
    EXPECT_EQ(zoneLog->events, Events{"enter ball"}) << "a body arrived";
    // The ball's near side moves from 0.7 - 0.5 = 0.2 to 0.7 - 0.1 = 0.6, beyond the box face at
    // 0.5, so the pair ends though neither object moved.
    ballCollider->SetRadius(0.1f);
    Step();
    EXPECT_EQ(zoneLog->events, (Events{"enter ball", "exit ball"})) << "the shape shrank";
    ballCollider->SetRadius(0.5f);
    Step();
    zone->GetComponent<BoxCollider>()->SetTrigger(false);
    Step();
    EXPECT_EQ(zoneLog->events, (Events{"enter ball", "exit ball", "enter ball", "exit ball"}))
        << "no trigger left";
    Step(3);
    EXPECT_EQ(zoneLog->events.size(), 4u);
}

TEST_F(Triggers, ListenerMayDisableTheOtherSideInItsCallback) {
    // Switching a collider off sends its exit at once, so here an exit is raised while the enter
    // of the same pair is still being handed out. The target has to be set before the first step.
    struct Disabler : public Component, public ITriggerListener {
        Collider* target = nullptr;
        void OnTriggerEnter(Collider*) override { target->SetEnabled(false); }
    };
    zone->AddComponent<Disabler>()->target = ballCollider;
    ball->transform()->SetPosition({0, 0, 0});
    Step();
    // The ball may hear its enter before or after the disable, but every enter gets its exit.
    EXPECT_EQ(zoneLog->events, (Events{"enter ball", "exit ball"}));
    // An even count allows both outcomes, no events or an enter with its exit, but not an enter
    // left open.
    EXPECT_EQ(ballLog->events.size() % 2, 0u);
    Step(2);
    EXPECT_EQ(zoneLog->events.size(), 2u);
}

// ------------------------------------------------------------------ rigid body

TEST(Rigidbody, FallsAndSettlesOnTheBoxBelow) {
    Engine engine;
    GameObject* floor = Make(engine, "floor", {0, 0, 0});
    floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10}); // top at 0.5
    GameObject* item = Make(engine, "item", {0, 5, 0});
    item->AddComponent<BoxCollider>();
    auto* rb = item->AddComponent<Rigidbody>();
    GameObject* stray = Make(engine, "stray", {20, 5, 0});
    stray->AddComponent<BoxCollider>();
    stray->AddComponent<Rigidbody>();

    // After 0.2 seconds the item must be falling and not yet landed; the longer run that follows
    // gives it time to settle.
    engine.RunFrames(10, 0.02f);
    float y = item->transform()->position().y;
    EXPECT_LT(y, 5.0f);
    EXPECT_LT(rb->velocity().y, 0.0f);
    engine.RunFrames(100, 0.02f);
    // The floor's top at 0.5 plus half the item's height gives 1.0. The velocity checked next must
    // be exactly zero, not merely small.
    EXPECT_NEAR(item->transform()->position().y, 1.0f, 1e-4f); // bottom on the floor's top
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_TRUE(rb->resting());
    EXPECT_LT(stray->transform()->position().y, -5.0f); // nothing below it

    // A second item lands on the first.
    GameObject* top = Make(engine, "top", {0.3f, 3, 0});
    top->AddComponent<BoxCollider>();
    top->AddComponent<Rigidbody>();
    engine.RunFrames(100, 0.02f);
    // The item's top is at 1.5 and half of this box adds 0.5. Its 0.3 offset in x still leaves it
    // over the item.
    EXPECT_NEAR(top->transform()->position().y, 2.0f, 1e-4f);

    // Taking the support away lets it fall again.
    floor->SetActive(false);
    engine.RunFrames(20, 0.02f);
    // A body at rest has to notice that its support is gone: it was at 1.0 and nothing touches or
    // wakes it directly.
    EXPECT_LT(item->transform()->position().y, 0.5f);
}

TEST(Rigidbody, FastFallDoesNotTunnelAndKinematicStaysPut) {
    Engine engine;
    Make(engine, "thin", {0, 0, 0})->AddComponent<BoxCollider>()->SetSize({4, 0.01f, 4});
    GameObject* fast = Make(engine, "fast", {0, 3, 0});
    fast->AddComponent<SphereCollider>();
    // One step of 0.02 covers 10 units, while the plate is 3 below and 0.01 thick. Testing just
    // the end position would miss it, so the path has to be checked; the ball then rests at 0.005
    // + 0.5 = 0.505.
    fast->AddComponent<Rigidbody>()->SetVelocity({0, -500, 0});
    GameObject* still = Make(engine, "still", {5, 3, 0});
    still->AddComponent<BoxCollider>();
    still->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* floating = Make(engine, "floating", {-5, 3, 0});
    floating->AddComponent<Rigidbody>()->SetUseGravity(false);
    engine.RunFrames(5, 0.02f);
    EXPECT_NEAR(fast->transform()->position().y, 0.505f, 1e-4f);
    // Compared exactly: a kinematic body, and one without gravity or speed, must not drift even by
    // rounding.
    EXPECT_EQ(still->transform()->position(), (Vec3{5, 3, 0}));
    EXPECT_EQ(floating->transform()->position(), (Vec3{-5, 3, 0}));
}

} // namespace
