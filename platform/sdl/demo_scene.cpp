#include "platform/sdl/demo_scene.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdl/scene_collect.h"

namespace eng {

MeshPtr MakeCubeMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    struct Face {
        Vec3 n, up;
    };
    const Face faces[6] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // Seen from outside: right = up x (towards the viewer's forward); corners BL, TL, TR, BR.
        Vec3 right = Vec3::Cross(f.up, -f.n);
        Vec3 c = f.n * 0.5f, a = right * 0.5f, b = f.up * 0.5f;
        uint32_t base = uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {c - a - b, c - a + b, c + a + b, c + a - b});
        m->normals.insert(m->normals.end(), {f.n, f.n, f.n, f.n});
        m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

DemoScene::~DemoScene() {
    // The engine may already be gone in a test that tears down out of order.
    if (hookId_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->RemoveHook(hookId_);
}

void DemoScene::Build(Engine& engine, const DemoOptions& options) {
    engine_ = &engine;
    MeshPtr cube = MeshBuilder::Box();

    GameObject* camGo = engine.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(50);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0.55f, 0.72f, 0.86f, 1});
    camGo->transform()->SetPosition({0, 7.5f, -7.5f});
    camGo->transform()->LookAt(Vec3(0, 0.2f, 0.6f));
    camera_ = cam;

    GameObject* sunGo = engine.CreateGameObject("Sun");
    sunGo->transform()->SetRotation(Quat::LookRotation(Vec3(0.35f, -1.0f, 0.45f).Normalized()));
    Light* sun = sunGo->AddComponent<Light>();
    sun->SetType(LightType::Directional);
    sun->SetIntensity(0.7f);
    sun->SetShadows(LightShadows::Soft);
    sun->SetShadowStrength(0.55f);
    RenderSettings::SetAmbientLight({0.42f, 0.42f, 0.46f, 1});

    auto add = [&](const std::string& name, Vec3 pos, Vec3 size, Color color, bool box) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(size);
        go->AddComponent<MeshFilter>(cube);
        auto* r = go->AddComponent<MeshRenderer>(MakeMaterial(name, color));
        if (box) boxes_.push_back(r);
        return r;
    };
    add("Floor", {0, -0.1f, 0.5f}, {7, 0.2f, 7}, {0.82f, 0.8f, 0.76f, 1}, false);
    add("Red Box", {-1.8f, 0.5f, -0.6f}, {1.2f, 1, 1.2f}, {0.9f, 0.16f, 0.14f, 1}, true);
    add("Green Box", {0.2f, 0.6f, -0.8f}, {1.3f, 1.2f, 1.3f}, {0.2f, 0.72f, 0.25f, 1}, true);
    add("Blue Box", {1.9f, 0.45f, 0.2f}, {1.1f, 0.9f, 1.1f}, {0.16f, 0.35f, 0.9f, 1}, true);
    // Stacked pair: the upper box's shadow falls on the lower one.
    add("Yellow Box", {-0.6f, 0.4f, 1.8f}, {1.6f, 0.8f, 1.6f}, {0.95f, 0.8f, 0.12f, 1}, true);
    add("Purple Box", {-0.5f, 1.15f, 1.7f}, {0.8f, 0.7f, 0.8f}, {0.6f, 0.25f, 0.75f, 1}, true);
    auto* glass = add("Glass Box", {1.6f, 0.5f, 2.2f}, {1, 1, 1}, {0.6f, 0.9f, 1.0f, 0.45f}, true);
    glass->sharedMaterial()->SetTransparent(true);
    glass->SetShadowCasting(false);

    // Load for benchmarks: a grid of small cubes over the floor.
    const int n = std::max(0, options.extraMeshes);
    const int side = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    for (int i = 0; i < n; ++i) {
        float x = -2.2f + 4.4f * (float(i % side) + 0.5f) / float(side);
        float z = -1.5f + 5.0f * (float(i / side) + 0.5f) / float(side);
        float h = 0.05f + 0.02f * float(i % 7);
        add("Load", {x, 1.6f + h, z}, {0.1f, 0.1f, 0.1f}, Color::Lerp({1, 0.4f, 0.3f, 1}, {0.3f, 0.5f, 1, 1},
                                                                       float(i % 11) / 10.0f),
            false);
    }
    extraUi_ = std::max(0, options.extraUiElements);
    hookId_ = engine.AddHook(Phase::EarlyUpdate, Input::kHookOrder + 10, [this] { HandleTaps(); });
}

Rect DemoScene::panelRect() const {
    Rect safe = Screen::safeArea();
    float w = safe.width * 0.86f, h = std::max(60.0f, safe.height * 0.11f);
    return {safe.center().x - w * 0.5f, safe.yMax() - h - safe.height * 0.03f, w, h};
}

Rect DemoScene::captionRect() const {
    Rect p = panelRect();
    return {p.x + p.width * 0.06f, p.y, p.width * 0.88f, p.height};
}

Rect DemoScene::buttonRect() const {
    Rect safe = Screen::safeArea();
    float w = safe.width * 0.5f, h = std::max(48.0f, safe.height * 0.08f);
    return {safe.center().x - w * 0.5f, safe.yMin() + safe.height * 0.06f, w, h};
}

void DemoScene::HandleTaps() {
    for (const PointerEvent& e : Input::frameEvents()) {
        if (e.type != PointerEventType::Up) continue;
        if (buttonRect().Contains(e.position)) {
            ++buttonPresses_;
            continue;
        }
        if (panelRect().Contains(e.position)) continue;  // the panel swallows taps
        Camera* cam = camera_.get();
        if (!cam) continue;
        ++worldTaps_;
        Ray ray = cam->ScreenPointToRay(e.position);
        float best = 1e30f;
        MeshRenderer* hit = nullptr;
        for (auto& h : boxes_) {
            MeshRenderer* r = h.get();
            float d = 0;
            if (r && r->isVisible() && r->bounds().IntersectRay(ray, &d) && d < best) {
                best = d;
                hit = r;
            }
        }
        for (auto& h : boxes_)
            if (h) h->SetOutline(h.get() == hit);
        lastWorldHit_ = hit ? hit->name() : "";
    }
}

void DemoScene::Fill(Engine& engine, RenderFrame& frame) {
    CollectScene(engine, frame);

    auto quad = [&](Rect r, Color c) {
        UiDraw u;
        u.quad.rect = r;
        u.quad.color = c;
        frame.ui.push_back(std::move(u));
    };
    auto text = [&](const std::string& s, Rect r, float size, Color c, TextAlign a) {
        UiDraw u;
        u.isText = true;
        u.text.text = s;
        u.text.rect = r;
        u.text.size = size;
        u.text.color = c;
        u.text.align = a;
        frame.ui.push_back(std::move(u));
    };
    Rect panel = panelRect();
    quad({panel.x + 4, panel.y - 6, panel.width, panel.height}, {0, 0, 0, 0.25f});  // drop shadow
    quad(panel, panelColor());
    text(kCaption, captionRect(), panel.height * 0.55f, {0.15f, 0.15f, 0.2f, 1}, TextAlign::MiddleLeft);
    // A progress bar in the panel: the share of boxes tapped so far shows as a horizontal fill.
    Rect bar{panel.x + panel.width * 0.55f, panel.center().y - 10, panel.width * 0.38f, 20};
    quad(bar, {0.8f, 0.78f, 0.72f, 1});
    {
        UiDraw u;
        u.quad.rect = bar;
        u.quad.color = {0.3f, 0.7f, 0.35f, 1};
        u.quad.fill = UiFill::Horizontal;
        u.quad.fillAmount = 0.35f + 0.65f * float(std::min(buttonPresses_, 4)) / 4.0f;
        frame.ui.push_back(std::move(u));
    }
    Rect button = buttonRect();
    quad({button.x + 3, button.y - 5, button.width, button.height}, {0, 0, 0, 0.3f});
    quad(button, buttonColor());
    std::string label = buttonPresses_ > 0 ? std::string(kButtonLabel) + " (" + std::to_string(buttonPresses_) + ")"
                                           : std::string(kButtonLabel);
    text(label, button, button.height * 0.5f, Color::White(), TextAlign::MiddleCenter);

    // Load: rows of small translucent tiles clipped to a strip above the button.
    Rect strip{Screen::safeArea().x, button.yMax() + 12, Screen::safeArea().width, 40};
    for (int i = 0; i < extraUi_; ++i) {
        UiDraw u;
        u.quad.rect = {strip.x + float(i % 40) * 14.0f, strip.y + float(i / 40 % 3) * 13.0f, 12, 12};
        u.quad.color = {0.2f + 0.6f * float(i % 5) / 4.0f, 0.4f, 0.9f, 0.7f};
        u.quad.clip = strip;
        u.quad.clipped = true;
        frame.ui.push_back(std::move(u));
    }
}

}  // namespace eng
