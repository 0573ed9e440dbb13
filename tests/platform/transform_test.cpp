/*
 * Checks the engine's maths types first, then Transform hierarchies built from game objects.
 * Expected values come from simple axis turns, round trips or a second way of computing the same
 * result, compared with a tolerance. The Transform tests read a world pose, change a parent or the
 * sibling order, and read again, so a stale cached pose would show up.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace eng;

namespace {

TEST(MathTest, EulerRoundTripsAndAppliesZThenXThenY) {
    struct Case {
        Vec3 e;
    } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, 60}}, {{10, 20, 30}}, {{350, 190, 5}}};
    for (auto& c : cases) {
        Quat q = Quat::Euler(c.e);
        // Rotations are compared instead of angles, because several Euler triples can describe the
        // same rotation and the extraction may return another one than it was given.
        Quat back = Quat::Euler(q.EulerAngles());
        EXPECT_TRUE(Approximately(q, back)) << c.e.x << "," << c.e.y << "," << c.e.z;
    }
    // y = 90 turns forward into right (left-handed, y up).
    EXPECT_TRUE(Approximately(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
    // x = 90 turns forward into down.
    EXPECT_TRUE(Approximately(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down()));
    // At x = 90 the y and z turns share one axis, so the split between them is not unique. The
    // expected answer puts the whole turn in y.
    Vec3 e = Quat::Euler(90, 30, 0).EulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.y, 30, 1e-2);
}

TEST(MathTest, MatrixInverseAndLookRotation) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
    Vec3 p{0.5f, -1, 2};
    EXPECT_TRUE(Approximately(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
    Quat q = Quat::LookRotation({1, 0, 1});
    EXPECT_TRUE(Approximately(q * Vec3::Forward(), Vec3(1, 0, 1).Normalized()));
}

TEST(MathTest, NormalMatrixCarriesNormalsAsTheInverseTransposeDoes) {
    // A tilted sheared parent makes a skew; -1 in a scale mirrors.
    const Mat4 skew =
        Mat4::TRS({}, Quat::Euler(0, 0, 30), {3, 1, 1}) * Mat4::TRS({}, Quat::Euler(0, 40, 0), {1, 1, 1});
    struct Case {
        const char* what;
        Mat4 model;
        bool itself; // the 3x3 as it is
    };
    const Case cases[] = {
        {"identity", Mat4::Identity(), true},
        {"uniform scale and rotation", Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 2, 2}), true},
        {"uneven scale", Mat4::TRS({}, Quat::Euler(10, 20, 30), {2, 0.5f, 1}), false},
        {"mirror", Mat4::TRS({}, Quat::Euler(0, 30, 0), {-1, 2, 1}), false},
        {"skew", skew, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float n[9];
        c.model.NormalMatrix(n);
        const Mat4 it = c.model.Inverse().Transposed();
        for (const Vec3& v : {Vec3(1, 0, 0), Vec3(0, 1, 1), Vec3(-1, 2, 0.5f)}) {
            // The nine floats are stored column by column: n[0], n[1] and n[2] are the first
            // column, so x scales those three.
            const Vec3 got(n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                           n[2] * v.x + n[5] * v.y + n[8] * v.z);
            // Only the direction has to match, since the two matrices may differ in scale.
            // Normalizing keeps the sign, so a normal flipped by the mirror case would still fail.
            EXPECT_TRUE(Approximately(got.Normalized(), it.MultiplyVector(v).Normalized(), 1e-4f));
            if (c.itself) {
                // Here the length counts too: with a uniform scale of 2 the result must be twice
                // as long, where the inverse transpose would halve it.
                EXPECT_TRUE(Approximately(got, c.model.MultiplyVector(v), 1e-5f));
            }
        }
    }
}

TEST(TransformTest, WorldPoseThroughNestedScaledParents) {
    Engine engine;
    Transform* a = engine.CreateGameObject("a")->transform();
    Transform* b = engine.CreateGameObject("b", a)->transform();
    a->SetLocalPosition({1, 0, 0});
    a->SetLocalRotation(Quat::Euler(0, 90, 0));
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({0, 0, 1});
    // b's local (0, 0, 1) is doubled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0), then
    // moved by a's (1, 0, 0) to (3, 0, 0).
    EXPECT_TRUE(Approximately(b->position(), Vec3(3, 0, 0)));
    EXPECT_TRUE(Approximately(b->lossyScale(), Vec3(2, 2, 2)));
    EXPECT_TRUE(Approximately(b->forward(), Vec3::Right()));
    EXPECT_TRUE(Approximately(b->InverseTransformPoint(b->TransformPoint({1, 2, 3})), Vec3(1, 2, 3)));
    // Moving the parent moves the cached child.
    a->SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Approximately(b->position(), Vec3(2, 5, 0)));
    b->SetPosition({0, 0, 0});
    EXPECT_TRUE(Approximately(b->position(), Vec3(0, 0, 0)));
}

TEST(TransformTest, ReparentKeepsOrDropsWorldPose) {
    Engine engine;
    Transform* p = engine.CreateGameObject("p")->transform();
    p->SetPosition({5, 0, 0});
    p->SetRotation(Quat::Euler(0, 90, 0));
    Transform* c = engine.CreateGameObject("c")->transform();
    c->SetPosition({1, 1, 1});
    // With true the world pose stays and the local values are recomputed against p; with false the
    // local values stay and the world pose follows from them.
    c->SetParent(p, true);
    EXPECT_TRUE(Approximately(c->position(), Vec3(1, 1, 1)));
    EXPECT_TRUE(Approximately(c->rotation(), Quat::Identity()));
    c->SetParent(nullptr, false);
    EXPECT_TRUE(Approximately(c->position(), c->localPosition()));
    c->SetParent(p, false);
    EXPECT_EQ(p->childCount(), 1);
    // A parent can't go under its own child.
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST(TransformTest, SiblingOrderAndLookAt) {
    Engine engine;
    Transform* p = engine.CreateGameObject("p")->transform();
    Transform* a = engine.CreateGameObject("a", p)->transform();
    Transform* b = engine.CreateGameObject("b", p)->transform();
    Transform* c = engine.CreateGameObject("c", p)->transform();
    // The children go from a, b, c to c, a, b here, and to c, b, a once a is made last.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    a->LookAt(Vec3(0, 0, 10));
    EXPECT_TRUE(Approximately(a->forward(), Vec3::Forward()));
    a->Rotate({0, 90, 0});
    EXPECT_TRUE(Approximately(a->forward(), Vec3::Right()));
}

}  // namespace
