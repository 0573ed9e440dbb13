// The GL renderer on hand-made frames: blending order, layers, the camera stack and UI images.
#if TIDYUP_HAS_WINDOW

#include <functional>

#include "e2e/window_fixture.h"
#include "platform/camera/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/sdl/demo_scene.h"

namespace {

using tidyup_test::ColorDistance;
using tidyup_test::Rgb;

// A camera at the origin looking along +z, 100 pixels per world unit on a 540 x 960 screen.
eng::CameraDraw FlatCamera(eng::Color background = {0, 0, 0, 1}) {
    eng::CameraDraw c;
    c.projection = eng::Mat4::Ortho(-2.7f, 2.7f, -4.8f, 4.8f, 0.1f, 100.0f);
    c.background = background;
    return c;
}

eng::MeshDraw Cube(eng::Vec3 at, float size, eng::Color color, bool transparent = false) {
    static eng::MeshPtr cube = eng::MakeCubeMesh();
    eng::MeshDraw d;
    d.mesh = cube;
    d.model = eng::Mat4::TRS(at, eng::Quat::Identity(), {size, size, size});
    d.color = color;
    d.transparent = transparent;
    d.lit = false;
    return d;
}

class WindowRendererTest : public tidyup_test::WindowTest {
protected:
    Rgb Draw(const eng::RenderFrame& f, eng::Vec2 at) {
        frame_ = f;
        window_->SetFrameSource([this](eng::Engine&, eng::RenderFrame& out) { out = frame_; });
        window_->Run(1);
        picture_ = Frame();
        return picture_.At(at);
    }
    eng::RenderFrame frame_;
    tidyup_test::Picture picture_;
};

const eng::Vec2 kCentre{270, 480};

TEST_F(WindowRendererTest, GlassBlendsFarToNearOverOpaque) {
    eng::RenderFrame f;
    auto cam = FlatCamera();
    // Listed near first: the renderer must still blend the far one first.
    cam.meshes = {Cube({0, 0, 5}, 1, {0, 0, 1, 0.5f}, true), Cube({0, 0, 7}, 1, {0, 1, 0, 0.5f}, true),
                  Cube({0, 0, 10}, 3, {1, 0, 0, 1})};
    f.cameras.push_back(cam);
    Rgb seen = Draw(f, kCentre);
    EXPECT_LT(ColorDistance(seen, {64, 64, 128}), 12) << seen.r << "," << seen.g << "," << seen.b;
}

TEST_F(WindowRendererTest, CullingMaskAndFrustumDecideWhatIsDrawn) {
    struct Case {
        const char* what;
        int layer;
        uint32_t mask;
        eng::Vec3 at;
        bool drawn;
    };
    const Case cases[] = {
        {"default layer, all layers", 0, 0xffffffffu, {0, 0, 5}, true},
        {"layer 3 left out of the mask", 3, ~(1u << 3), {0, 0, 5}, false},
        {"layer 3 alone in the mask", 3, 1u << 3, {0, 0, 5}, true},
        {"behind the camera", 0, 0xffffffffu, {0, 0, -5}, false},
    };
    for (const Case& c : cases) {
        eng::RenderFrame f;
        auto cam = FlatCamera();
        cam.cullingMask = c.mask;
        auto cube = Cube(c.at, 2, {0, 1, 0, 1});
        cube.layer = c.layer;
        cam.meshes.push_back(cube);
        f.cameras.push_back(cam);
        Rgb seen = Draw(f, kCentre);
        EXPECT_EQ(seen.g > 200, c.drawn) << c.what;
        EXPECT_EQ(window_->renderer().stats().meshesDrawn, c.drawn ? 1 : 0) << c.what;
    }
    EXPECT_EQ(window_->renderer().stats().meshesCulled, 1) << "the cube behind the camera was culled";
}

TEST_F(WindowRendererTest, CopiesOfOneMeshDrawTogetherEachInItsPlaceAndColour) {
    eng::RenderFrame f;
    f.light.shadows = false; // no shadow map pass among the draws counted
    auto cam = FlatCamera();
    const eng::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    for (int i = 0; i < 5; ++i)
        cam.meshes.push_back(Cube({float(i) - 2, float(i % 2), 5 + float(i)}, 0.6f, colours[i]));
    f.cameras.push_back(cam);
    Draw(f, kCentre);
    EXPECT_EQ(window_->renderer().stats().drawCalls, 1);
    EXPECT_EQ(window_->renderer().stats().meshesDrawn, 5);
    for (int i = 0; i < 5; ++i) {
        const Rgb seen = picture_.At({kCentre.x + (float(i) - 2) * 100, kCentre.y + float(i % 2) * 100});
        EXPECT_LT(ColorDistance(seen, tidyup_test::ToRgb(colours[i])), 12) << "copy " << i;
    }
}

TEST_F(WindowRendererTest, MeshesHiddenOnAStillFrameComeBackAsSoonAsSomethingMoves) {
    auto frame = [](eng::Vec3 front) {
        eng::RenderFrame f;
        auto cam = FlatCamera();
        cam.meshes = {Cube(front, 2, {1, 0, 0, 1}), Cube({0, 0, 9}, 1, {0, 1, 0, 1})};
        f.cameras.push_back(cam);
        return f;
    };
    // The green cube stands behind the red one: left out once the view has stood still.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(Draw(frame({0, 0, 5}), kCentre).r, 200);
    EXPECT_EQ(window_->renderer().stats().meshesHidden, 1);
    EXPECT_EQ(window_->renderer().stats().meshesDrawn, 1);
    // The red one steps aside: the green one shows on that very frame.
    EXPECT_GT(Draw(frame({3, 0, 5}), kCentre).g, 200);
    EXPECT_EQ(window_->renderer().stats().meshesHidden, 0);
}

TEST_F(WindowRendererTest, RoundMeshesDrawnSmallTakeTheirCoarseCopy) {
    const eng::MeshPtr ball = eng::MeshBuilder::Sphere(0.5f, 24, 16);
    ASSERT_TRUE(ball->lowDetail);
    auto triangles = [&](float size) {
        eng::RenderFrame f;
        auto cam = FlatCamera();
        eng::MeshDraw d = Cube({0, 0, 5}, size, {1, 1, 1, 1});
        d.mesh = ball;
        cam.meshes.push_back(d);
        f.cameras.push_back(cam);
        Draw(f, kCentre);
        return window_->renderer().stats().triangles;
    };
    EXPECT_EQ(triangles(3), int(ball->triangleCount())) << "300 pixels across";
    EXPECT_EQ(triangles(0.05f), int(ball->lowDetail->triangleCount())) << "5 pixels across";
}

TEST_F(WindowRendererTest, OverlayCameraDrawsOverTheSceneWhenItClearsDepth) {
    for (bool clearDepth : {true, false}) {
        eng::RenderFrame f;
        auto scene = FlatCamera();
        scene.meshes.push_back(Cube({0, 0, 5}, 2, {1, 0, 0, 1}));
        auto overlay = FlatCamera();
        overlay.clearColor = false;
        overlay.clearDepth = clearDepth;
        overlay.meshes.push_back(Cube({0, 0, 20}, 1, {0, 1, 0, 1})); // farther, but drawn later
        f.cameras = {scene, overlay};
        Rgb seen = Draw(f, kCentre);
        EXPECT_EQ(seen.g > 200, clearDepth) << "clearDepth " << clearDepth;
        EXPECT_EQ(seen.r > 200, !clearDepth) << "clearDepth " << clearDepth;
        // The scene outside the overlay's cube stays.
        EXPECT_GT(picture_.At({kCentre.x + 70, kCentre.y}).r, 200);
    }
}

TEST_F(WindowRendererTest, ImageFillsSlicesAndClips) {
    const eng::Rect r{170, 380, 200, 200}; // centre (270, 480)
    auto solid = [&](std::function<void(eng::UiQuad&)> set) {
        eng::RenderFrame f;
        f.clearColor = {0, 0, 0, 1};
        eng::UiDraw d;
        d.quad.rect = r;
        d.quad.color = {1, 1, 1, 1};
        set(d.quad);
        f.ui.push_back(d);
        return f;
    };
    struct Probe {
        eng::Vec2 at;
        bool lit;
    };
    const eng::Vec2 left{200, 480}, right{340, 480}, bottom{270, 410}, top{270, 550};
    const eng::Vec2 topRight{330, 540}, topLeft{210, 540}, bottomLeft{210, 420};
    struct Case {
        const char* what;
        std::function<void(eng::UiQuad&)> set;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"horizontal half",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Horizontal, q.fillAmount = 0.5f; },
         {{left, true}, {right, false}}},
        {"horizontal half from the end",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Horizontal, q.fillAmount = 0.5f, q.fillFromEnd = true; },
         {{left, false}, {right, true}}},
        {"vertical half",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Vertical, q.fillAmount = 0.5f; },
         {{bottom, true}, {top, false}}},
        {"radial quarter, clockwise from the top",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Radial360, q.fillAmount = 0.25f; },
         {{topRight, true}, {topLeft, false}, {bottomLeft, false}}},
        {"radial three quarters",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Radial360, q.fillAmount = 0.75f; },
         {{topRight, true}, {bottomLeft, true}, {topLeft, false}}},
        {"fill amount past one is whole",
         [](eng::UiQuad& q) { q.fill = eng::UiFill::Vertical, q.fillAmount = 3; },
         {{bottom, true}, {top, true}}},
        {"clipped to the left half",
         [&](eng::UiQuad& q) {
             q.clipped = true, q.clip = {0, 0, 270, 960};
         },
         {{left, true}, {right, false}}},
        {"transparent colour", [](eng::UiQuad& q) { q.color.a = 0; }, {{left, false}}},
    };
    for (const Case& c : cases) {
        eng::RenderFrame f = solid(c.set);
        Draw(f, kCentre);
        for (const Probe& p : c.probes)
            EXPECT_EQ(picture_.At(p.at).r > 200, p.lit) << c.what << " at " << p.at.x << "," << p.at.y;
    }
}

TEST_F(WindowRendererTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 8 x 8 sprite: a 2-pixel red frame around white.
    auto img = std::make_shared<eng::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool frame = x < 2 || y < 2 || x >= 6 || y >= 6;
            img->SetPixel32(x, y, frame ? eng::Color32(255, 0, 0) : eng::Color32(255, 255, 255));
        }
    eng::RenderFrame f;
    f.clearColor = {0, 0, 0, 1};
    eng::UiDraw d;
    d.quad.rect = {70, 380, 400, 200};
    d.quad.texture = img;
    d.quad.sliced = true;
    d.quad.border = {2, 2, 2, 2};
    d.quad.borderScale = 10; // 20-pixel frame on screen
    f.ui.push_back(d);
    Draw(f, kCentre);
    auto isRed = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto isWhite = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_TRUE(isRed(picture_.At(78, 388))) << "corner";
    EXPECT_TRUE(isRed(picture_.At(270, 570))) << "top edge";
    EXPECT_TRUE(isWhite(picture_.At(150, 480))) << "inside the frame, not a stretched border";
    EXPECT_TRUE(isWhite(picture_.At(270, 480))) << "middle";

    // A plain sprite shows the same frame squeezed: the border scales with the rect.
    f.ui[0].quad.sliced = false;
    Draw(f, kCentre);
    EXPECT_TRUE(isRed(picture_.At(150, 480)));
}

TEST_F(WindowRendererTest, ParticlesFaceTheCameraAsSoftDotsOfTheirSizeAndColour) {
    // The camera turned to look along the x axis, where a flat quad would stand edge-on.
    eng::RenderFrame f;
    f.light.shadows = false;
    auto cam = FlatCamera();
    cam.view = eng::Mat4::TRS({}, eng::Quat::Euler({0, 90, 0}), {1, 1, 1}).Inverse();
    const eng::Vec3 ahead = cam.view.Inverse().MultiplyVector({0, 0, 1}) * 6.0f;
    eng::MeshDraw flat;
    flat.mesh = eng::MeshBuilder::Quad();
    flat.model = eng::Mat4::TRS(ahead + eng::Vec3{0, 2, 0}, eng::Quat::Identity(), {2, 2, 2});
    flat.color = {0, 1, 0, 1};
    flat.lit = false;
    flat.doubleSided = true;
    eng::MeshDraw dot = flat;
    dot.particle = true;
    dot.transparent = true;
    dot.model = eng::Mat4::TRS(ahead, eng::Quat::Identity(), {2, 2, 2});
    dot.color = {1, 0.5f, 0, 0.8f};
    cam.meshes = {flat, dot};
    f.cameras.push_back(cam);
    const Rgb centre = Draw(f, kCentre);
    EXPECT_LT(ColorDistance(centre, {204, 102, 0}), 16) << "the dot's colour at its heart";
    EXPECT_LT(picture_.At({kCentre.x + 70, kCentre.y + 70}).r, 10) << "the square's corner stays clear";
    const Rgb edge = picture_.At({kCentre.x + 70, kCentre.y});
    EXPECT_GT(edge.r, 20) << "soft towards its rim";
    EXPECT_LT(edge.r, centre.r);
    EXPECT_LT(picture_.At({kCentre.x, kCentre.y + 200}).g, 10) << "the flat quad is edge-on";
}

TEST_F(WindowRendererTest, DirtMaskMixesItsColourOverTheMeshAndFollowsEachWipe) {
    eng::RenderFrame f;
    f.light.shadows = false;
    auto cam = FlatCamera();
    // Left half dirty, right half clean; the quad spans x -2..2 on screen.
    auto mask = std::make_shared<eng::Texture2D>(2, 1);
    mask->SetPixel32(0, 0, {0, 255, 0, 255});
    mask->SetPixel32(1, 0, {0, 0, 0, 255});
    eng::MeshDraw floor;
    floor.mesh = eng::MeshBuilder::Quad();
    floor.model = eng::Mat4::TRS({0, 0, 5}, eng::Quat::Identity(), {4, 4, 4});
    floor.color = {1, 1, 1, 1};
    floor.lit = false;
    floor.doubleSided = true;
    floor.dirtMask = mask;
    floor.dirtColor = {0.5f, 0.25f, 0, 1};
    cam.meshes = {floor};
    f.cameras.push_back(cam);
    const eng::Vec2 left{kCentre.x - 100, kCentre.y}, right{kCentre.x + 100, kCentre.y};
    struct Case {
        const char* what;
        Rgb left, right;
    };
    const Case cases[] = {{"as made", {128, 64, 0}, {255, 255, 255}},
                          {"left wiped", {255, 255, 255}, {255, 255, 255}}};
    for (const Case& c : cases) {
        Draw(f, kCentre);
        EXPECT_LT(ColorDistance(picture_.At(left), c.left), 16) << c.what;
        EXPECT_LT(ColorDistance(picture_.At(right), c.right), 16) << c.what;
        mask->SetPixel32(0, 0, {0, 0, 0, 255}); // painted in place: the next frame uploads it again
    }
    // Without a mask the same mesh draws its plain colour.
    f.cameras[0].meshes[0].dirtMask = nullptr;
    mask->SetPixel32(0, 0, {0, 255, 0, 255});
    Draw(f, kCentre);
    EXPECT_LT(ColorDistance(picture_.At(left), {255, 255, 255}), 16);
}

TEST_F(WindowRendererTest, EngineSceneIsDrawnAsItsRenderersSay) {
    // An orthographic camera at the origin looking along +z: 100 pixels per unit, centre (270, 480).
    auto* cam = engine_->CreateGameObject("cam")->AddComponent<eng::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4.8f);
    cam->SetClearFlags(eng::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0, 0, 0, 1});
    cam->SetCullingMask(~(1 << 4));
    auto unlit = [](eng::Color c) {
        auto m = eng::MakeMaterial("m", c);
        m->SetLit(false);
        return m;
    };
    auto box = [&](const char* name, eng::Vec3 at, eng::Color c) {
        eng::GameObject* go = engine_->CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<eng::MeshFilter>(eng::MeshBuilder::Box());
        return go->AddComponent<eng::MeshRenderer>(unlit(c));
    };
    box("shown", {-2, 0, 5}, {1, 0, 0, 1});
    box("hidden", {-1, 0, 5}, {0, 1, 0, 1})->SetVisible(false);
    box("other layer", {0, 0, 5}, {0, 0, 1, 1})->gameObject()->SetLayer(4);
    box("disabled", {1, 0, 5}, {1, 1, 0, 1})->SetEnabled(false);
    // A material's dirt mask (all dirt) and dirt colour reach the draw.
    const eng::MaterialPtr& dirty = box("dirty", {2, 0, 5}, {1, 1, 1, 1})->sharedMaterialRef();
    dirty->SetTexture(eng::Material::kDirtMask,
                      eng::TextureRef(std::make_shared<eng::Texture2D>(1, 1, eng::Color32(0, 255, 0, 255))));
    dirty->SetColor(eng::Material::kDirtColor, {0, 0, 1, 1});
    // A sprite showing its texture: left half white, right half magenta.
    auto tex = std::make_shared<eng::Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {255, 255, 255});
    tex->SetPixel32(1, 0, {255, 0, 255});
    eng::GameObject* sg = engine_->CreateGameObject("sprite");
    sg->transform()->SetPosition({0, 2, 5});
    auto* sprite = sg->AddComponent<eng::SpriteRenderer>();
    sprite->SetTexture(eng::TextureRef(tex));
    sprite->SetSize({2, 1});

    window_->SetFrameSource(nullptr); // the engine's own scene
    window_->Run(2);
    tidyup_test::Picture pic = Frame();
    auto at = [&](float x, float y) { return pic.At(int(270 + x * 100), int(480 + y * 100)); };
    EXPECT_GT(at(-2, 0).r, 200);
    EXPECT_LT(at(-1, 0).g, 30) << "invisible renderer";
    EXPECT_LT(at(0, 0).b, 30) << "layer left out by the camera";
    EXPECT_LT(at(1, 0).r, 30) << "disabled renderer";
    EXPECT_TRUE(at(2, 0).b > 200 && at(2, 0).r < 30) << "the dirt colour over the white box";
    Rgb left = at(-0.6f, 2), right = at(0.6f, 2);
    EXPECT_GT(left.g, 200) << "white half";
    EXPECT_TRUE(right.r > 200 && right.g < 60 && right.b > 200) << "magenta half";
    // Painted on after it was drawn, the sprite shows the new pixel.
    tex->SetPixel32(1, 0, {0, 255, 0});
    window_->Run(1);
    right = Frame().At(int(270 + 0.6f * 100), int(480 + 2 * 100));
    EXPECT_TRUE(right.g > 200 && right.r < 60) << "green now";
}

} // namespace

#endif // TIDYUP_HAS_WINDOW
