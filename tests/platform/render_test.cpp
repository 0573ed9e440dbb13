#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw_order.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

using namespace eng;

namespace {

using EdgeKey = std::tuple<long, long, long, long, long, long>;

long Q(float v) {
    return std::lround(v * 1e4f);
}

// Every directed edge must meet its reverse: the surface is closed and
// consistently wound.
int UnmatchedEdges(const Mesh& m) {
    std::map<EdgeKey, int> edges;
    auto key = [&](uint32_t a, uint32_t b) {
        const Vec3 &p = m.vertices[a], &q = m.vertices[b];
        return EdgeKey{Q(p.x), Q(p.y), Q(p.z), Q(q.x), Q(q.y), Q(q.z)};
    };
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = m.indices[i + e], b = m.indices[i + (e + 1) % 3];
            edges[key(a, b)]++;
        }
    int unmatched = 0;
    for (auto& [k, n] : edges) {
        auto [ax, ay, az, bx, by, bz] = k;
        auto rev = edges.find(EdgeKey{bx, by, bz, ax, ay, az});
        if (rev == edges.end() || rev->second != n) ++unmatched;
    }
    return unmatched;
}

double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                   &c = m.vertices[m.indices[i + 2]];
        v += Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
    return v;
}

struct ClosedShape {
    const char* name;
    MeshPtr mesh;
    double volume;
    double tolerance; // relative
};

TEST(MeshBuilderTest, ClosedShapesAreWatertightWithOutwardNormals) {
    const float r = 0.5f;
    const ClosedShape shapes[] = {
        {"box", MeshBuilder::Box({1, 2, 3}), 6.0, 1e-4},
        {"rounded box", MeshBuilder::RoundedBox({1, 2, 3}, 0.2f, 6),
         // the inner box grown by a ball of radius 0.2
         0.6 * 1.6 * 2.6 + 0.4 * (0.6 * 1.6 + 1.6 * 2.6 + 0.6 * 2.6) + kPi * 0.04 * 4.8 +
             4.0 / 3 * kPi * 0.008,
         0.005},
        {"rounded box odd segments", MeshBuilder::RoundedBox({1, 1, 1}, 0.5f, 3), 4.0 / 3 * kPi * 0.125,
         0.08},
        {"cylinder", MeshBuilder::Cylinder(r, 2, 48), kPi * r * r * 2, 0.01},
        {"sphere", MeshBuilder::Sphere(r, 48, 32), 4.0 / 3 * kPi * r * r * r, 0.01},
        {"capsule", MeshBuilder::Capsule(r, 3, 48, 16), kPi * r * r * 2 + 4.0 / 3 * kPi * r * r * r, 0.01},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        const Mesh& m = *s.mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uvs.size(), m.vertices.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(UnmatchedEdges(m), 0);
        EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * s.tolerance);
        for (const Vec3& n : m.normals)
            EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            Vec3 face = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
            Vec3 centroid = (m.vertices[a] + m.vertices[b] + m.vertices[c]) / 3.0f;
            // Convex and centred: faces point away from the origin, and so do their vertex normals.
            ASSERT_GT(Vec3::Dot(face, centroid), 0) << "triangle " << i / 3;
            ASSERT_GT(Vec3::Dot(face, m.normals[a]), 0) << "triangle " << i / 3;
        }
    }
}

TEST(MeshBuilderTest, BoundsMatchTheRequestedSize) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"box", MeshBuilder::Box({1, 2, 3}), {1, 2, 3}},
        {"rounded box", MeshBuilder::RoundedBox({0.4f, 0.3f, 0.9f}, 0.1f, 4), {0.4f, 0.3f, 0.9f}},
        {"rounded box radius over half the side",
         MeshBuilder::RoundedBox({1, 0.2f, 1}, 5.0f, 4),
         {1, 0.2f, 1}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 3, 32), {1, 3, 1}},
        {"capsule", MeshBuilder::Capsule(0.25f, 2, 32, 8), {0.5f, 2, 0.5f}},
        {"capsule shorter than its width", MeshBuilder::Capsule(0.5f, 0.2f, 32, 8), {1, 1, 1}},
        {"quad", MeshBuilder::Quad({2, 4}), {2, 4, 0}},
        {"plane", MeshBuilder::Plane({10, 6}, 3), {10, 0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bounds b = c.mesh->bounds();
        EXPECT_TRUE(Approximately(b.size(), c.size, 1e-3f))
            << b.size().x << " " << b.size().y << " " << b.size().z;
        EXPECT_TRUE(Approximately(b.center, Vec3::Zero(), 1e-4f));
    }
}

TEST(MeshBuilderTest, FlatShapesFaceTheirNormal) {
    // Quad towards a camera looking along +z, plane upwards.
    for (auto [mesh, normal] : {std::pair{MeshBuilder::Quad(), Vec3{0, 0, -1}},
                                std::pair{MeshBuilder::Plane({2, 2}, 4), Vec3{0, 1, 0}}}) {
        EXPECT_EQ(mesh->triangleCount(), mesh == MeshBuilder::Quad() ? 2u : 32u);
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const auto& v = mesh->vertices;
            Vec3 face = Vec3::Cross(v[mesh->indices[i + 1]] - v[mesh->indices[i]],
                                    v[mesh->indices[i + 2]] - v[mesh->indices[i]]);
            EXPECT_TRUE(Approximately(face.Normalized(), normal));
        }
    }
}

TEST(MeshBuilderTest, SameParametersShareOneMesh) {
    MeshBuilder::ClearCache();
    MeshPtr a = MeshBuilder::RoundedBox({1, 1, 1}, 0.1f, 4);
    EXPECT_EQ(a, MeshBuilder::RoundedBox({1, 1, 1}, 0.1f, 4));
    EXPECT_NE(a, MeshBuilder::RoundedBox({1, 1, 1}, 0.1f, 5));
    EXPECT_NE(a, MeshBuilder::RoundedBox({1, 1, 1.0001f}, 0.1f, 4));
    EXPECT_EQ(MeshBuilder::Box(), MeshBuilder::RoundedBox({1, 1, 1}, 0, 4)); // no rounding is a box
    EXPECT_EQ(MeshBuilder::CacheSize(), 4u);
    MeshBuilder::ClearCache();
    EXPECT_NE(a, MeshBuilder::RoundedBox({1, 1, 1}, 0.1f, 4)); // old users keep theirs
}

TEST(MeshBuilderTest, FromDataDropsBadTrianglesAndFillsNormals) {
    LogCapture log;
    // Two triangles of a -z facing square, one with a bad index, and a stray index.
    MeshPtr m = MeshBuilder::FromData("sq", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                                      {0, 1, 2, 0, 2, 3, 0, 9, 1, 2}, {{0, 0}});
    EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(m->normals.size(), 4u);
    for (auto& n : m->normals)
        EXPECT_TRUE(Approximately(n, {0, 0, -1}));
    EXPECT_EQ(m->uvs.size(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

class RenderTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(RenderTest, SharedMaterialEditsReachEveryUserButInstancesStayPrivate) {
    MaterialPtr shared = MakeMaterial("Basket", Color::Red());
    auto* a = engine.CreateGameObject("a")->AddComponent<MeshRenderer>(shared);
    auto* b = engine.CreateGameObject("b")->AddComponent<MeshRenderer>(shared);

    shared->SetFloat("_Blend", 0.5f);
    EXPECT_EQ(b->sharedMaterial()->GetFloat("_Blend"), 0.5f);

    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own, a->material()); // made once
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(own->name(), "Basket (Instance)");
    EXPECT_EQ(own->color(), Color::Red());
    EXPECT_EQ(own->GetFloat("_Blend"), 0.5f);
    own->SetFloat("_Blend", 1.0f);
    own->SetVector("_Position", {1, 2, 3, 0});
    EXPECT_EQ(shared->GetFloat("_Blend"), 0.5f);
    EXPECT_FALSE(shared->HasVector("_Position"));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Assigning a material drops the private copy; the next material() copies the new one.
    MaterialPtr frozen = MakeMaterial("Frozen");
    a->SetMaterial(frozen);
    EXPECT_FALSE(a->HasOwnMaterial());
    a->material()->SetFloat("_Blend", 0.25f);
    b->SetMaterial(frozen);
    b->material()->SetFloat("_Blend", 0.75f);
    EXPECT_EQ(a->material()->GetFloat("_Blend"), 0.25f);
    EXPECT_EQ(frozen->GetFloat("_Blend"), 0.0f);
}

TEST_F(RenderTest, CopiesOfARendererDoNotShareItsInstance) {
    GameObject* tmpl = engine.CreateTemplate("t");
    auto* r = tmpl->AddComponent<MeshRenderer>(MakeMaterial("m"));
    r->material()->SetColor(Color::Blue());
    GameObject* copy = engine.Instantiate(tmpl);
    auto* rc = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial(), r->sharedMaterial());
    rc->material()->SetColor(Color::Green());
    EXPECT_EQ(r->sharedMaterial()->color(), Color::Blue());
    EXPECT_EQ(rc->material()->color(), Color::Green());
}

TEST_F(RenderTest, MaterialOfAnEmptySlotIsAFreshDefault) {
    auto* r = engine.CreateGameObject("a")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    ASSERT_NE(r->material(), nullptr);
    EXPECT_EQ(r->materialCount(), 1);
    r->SetSharedMaterials({MakeMaterial("x"), nullptr, MakeMaterial("y")});
    auto own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[1], nullptr);
    EXPECT_TRUE(r->HasOwnMaterial(2));
    EXPECT_FALSE(r->HasOwnMaterial(1));
}

TEST_F(RenderTest, TransparencyMovesTheRenderQueue) {
    Material m;
    m.SetTransparent(true);
    EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
    m.SetTransparent(false);
    EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);
    m.SetRenderQueue(3100);
    m.SetTransparent(false);
    EXPECT_EQ(m.renderQueue(), 3100); // a hand-set queue stays
    uint64_t v = m.version();
    m.SetTexture("_MainTex", "fridge_door");
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.mainTexture().name, "fridge_door");
    m.SetTexture("_MainTex", {});
    EXPECT_FALSE(m.HasTexture("_MainTex"));
}

TEST_F(RenderTest, WorldBoundsFollowMeshAndTransform) {
    GameObject* parent = engine.CreateGameObject("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* go = engine.CreateGameObject("basket", parent->transform());
    go->AddComponent<MeshFilter>(MeshBuilder::Box({1, 2, 3}));
    auto* r = go->AddComponent<MeshRenderer>();
    go->transform()->SetLocalPosition({0, 1, 0});
    go->transform()->SetLocalRotation(Quat::Euler(0, 90, 0));
    Bounds b = r->bounds();
    EXPECT_TRUE(Approximately(b.center, {10, 2, 0}));
    EXPECT_TRUE(Approximately(b.size(), {6, 4, 2}));

    go->GetComponent<MeshFilter>()->SetSharedMesh(MeshBuilder::Sphere(1));
    EXPECT_TRUE(Approximately(r->bounds().size(), {4, 4, 4}, 1e-3f));
}

TEST_F(RenderTest, ActiveRenderersTrackEnableActiveAndDestroy) {
    auto count = [] { return Renderer::ActiveRenderers().size(); };
    size_t base = count();
    GameObject* a = engine.CreateGameObject("a");
    auto* ra = a->AddComponent<MeshRenderer>();
    GameObject* b = engine.CreateGameObject("b");
    b->AddComponent<MeshRenderer>();
    engine.CreateTemplate("t")->AddComponent<MeshRenderer>(); // templates never draw
    EXPECT_EQ(count(), base + 2);
    ra->SetEnabled(false);
    EXPECT_EQ(count(), base + 1);
    ra->SetEnabled(true);
    b->SetActive(false);
    EXPECT_EQ(count(), base + 1);
    EXPECT_EQ(Renderer::ActiveRenderers().back(), ra);
    ra->SetVisible(false); // hidden, still listed
    EXPECT_FALSE(ra->isVisible());
    engine.DestroyImmediate(a);
    EXPECT_EQ(count(), base);
}

// Each part of a combined mesh is drawn with its own slot; parts past the slots take the last.
TEST_F(RenderTest, EveryPartOfAMeshDrawsWithItsOwnMaterial) {
    MeshPtr box = MeshBuilder::Box(), quad = MeshBuilder::Quad(), sphere = MeshBuilder::Sphere();
    MeshPtr whole = MeshBuilder::Combine("Three", {box, nullptr, quad, sphere});
    ASSERT_EQ(whole->subMeshes.size(), 3u);
    EXPECT_EQ(whole->vertices.size(), box->vertices.size() + quad->vertices.size() + sphere->vertices.size());
    EXPECT_EQ(whole->indices.size(), box->indices.size() + quad->indices.size() + sphere->indices.size());
    const MaterialPtr body = MakeMaterial("body"), glass = MakeMaterial("glass");
    struct Case {
        MeshPtr mesh;
        std::vector<MaterialPtr> slots;
        std::vector<std::pair<MeshPtr, const Material*>> drawn;
    } cases[] = {
        {box, {body}, {{box, body.get()}}},
        {box, {}, {{box, nullptr}}},
        {whole, {body, glass}, {{box, body.get()}, {quad, glass.get()}, {sphere, glass.get()}}},
        {whole, {body}, {{box, body.get()}, {quad, body.get()}, {sphere, body.get()}}},
        {nullptr, {body}, {}},
    };
    for (const Case& c : cases) {
        GameObject* go = engine.CreateGameObject("r");
        go->AddComponent<MeshFilter>(c.mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(c.slots);
        std::vector<MeshRenderer::PartDraw> out;
        r->CollectPartDraws(out);
        ASSERT_EQ(out.size(), c.drawn.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].mesh, c.drawn[i].first) << i;
            EXPECT_EQ(out[i].material, c.drawn[i].second) << i;
        }
    }
}

// Canvases draw after the camera they name, so a camera stacked after it draws over them.
TEST_F(RenderTest, InterfaceDrawsAfterItsCameraAndOverlaysLast) {
    auto camera = [&](const char* name) { return engine.CreateGameObject(name)->AddComponent<Camera>(); };
    Camera* main = camera("main");
    Camera* ui = camera("ui");
    Camera* preview = camera("preview");
    Camera* stray = camera("stray");
    const std::vector<Camera*> cameras{main, ui, preview};
    // Elements: overlay, ui, main, ui, a camera that is not drawn, overlay.
    const DrawOrder order = PlanDrawOrder(cameras, {nullptr, ui, main, ui, stray, nullptr});
    EXPECT_EQ(order.ui, (std::vector<size_t>{2, 1, 3, 0, 4, 5}));
    EXPECT_EQ(order.uiEnds, (std::vector<size_t>{1, 3, 3}));
    const DrawOrder none = PlanDrawOrder({}, {ui, nullptr});
    EXPECT_EQ(none.ui, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(none.uiEnds.empty());
}

} // namespace

namespace {

class ParticleTest : public ::testing::Test {
protected:
    ParticleSystem* Make(bool loop, float duration, float lifetime) {
        GameObject* go = engine.CreateGameObject("fx");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main().loop = loop;
        ps->main().duration = duration;
        ps->main().startLifetime = lifetime;
        ps->emission().rateOverTime = 10;
        return ps;
    }
    Engine engine;
};

TEST_F(ParticleTest, NonLoopingSystemStopsAfterItsDurationAndLastParticle) {
    ParticleSystem* ps = Make(false, 1.0f, 0.5f);
    ps->emission().bursts = {{0.0f, 5}, {0.5f, 3}};
    EXPECT_TRUE(ps->isPlaying()); // play on awake
    engine.RunSeconds(0.1, 0.05f);
    EXPECT_EQ(ps->particleCount(), 5 + 1); // burst at 0 plus 0.1 s of rate
    engine.RunSeconds(0.95, 0.05f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()); // its last particles still live
    EXPECT_GT(ps->particleCount(), 0);
    engine.RunSeconds(0.55, 0.05f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    // Over the whole cycle: 10 / s for 1 s plus both bursts.
    ps->Play();
    ps->main().startLifetime = 100;
    ps->Simulate(0.5f);
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 10 + 5 + 3);
}

TEST_F(ParticleTest, LoopingSystemRepeatsBurstsUntilStopped) {
    ParticleSystem* ps = Make(true, 0.5f, 10.0f);
    ps->emission().rateOverTime = 0;
    ps->emission().bursts = {{0.0f, 2}};
    ps->Simulate(1.6f); // cycles start at 0, 0.5, 1.0, 1.5
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped()); // particles still fading out
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Clear();
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, PauseFreezesAndChildrenFollow) {
    ParticleSystem* ps = Make(true, 1.0f, 1.0f);
    GameObject* child = engine.CreateGameObject("spark", ps->transform());
    auto* cs = child->AddComponent<ParticleSystem>();
    ps->Simulate(0.3f);
    ps->Pause();
    EXPECT_TRUE(cs->isPaused());
    int n = ps->particleCount();
    float t = ps->time();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_EQ(ps->time(), t);
    ps->Play();
    EXPECT_TRUE(cs->isPlaying());
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(cs->isStopped());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, MaxParticlesCapsEmissionAndZeroDurationStillEnds) {
    ParticleSystem* ps = Make(true, 0.0f, 5.0f);
    ps->main().maxParticles = 20;
    ps->emission().rateOverTime = 1000;
    ps->Simulate(2.0f);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleTest, DisablingClearsAndEnablingReplays) {
    ParticleSystem* ps = Make(true, 1.0f, 1.0f);
    ps->Simulate(0.5f);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->time(), 0);
}

} // namespace

namespace {

TEST(LightTest, SunIsTheChosenLightWhileItLivesElseTheBrightestDirectional) {
    Engine engine;
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::sun(), nullptr);
    auto* dim = engine.CreateGameObject("dim")->AddComponent<Light>();
    dim->SetIntensity(0.5f);
    auto* bright = engine.CreateGameObject("bright")->AddComponent<Light>();
    bright->SetIntensity(1.5f);
    engine.CreateGameObject("lamp")->AddComponent<Light>(LightType::Point)->SetIntensity(9);
    EXPECT_EQ(RenderSettings::sun(), bright);
    RenderSettings::SetSun(dim);
    EXPECT_EQ(RenderSettings::sun(), dim);
    engine.DestroyImmediate(dim->gameObject());
    EXPECT_EQ(RenderSettings::sun(), bright);
    bright->gameObject()->SetActive(false);
    EXPECT_EQ(RenderSettings::sun(), nullptr);
    RenderSettings::Reset();
}

} // namespace
