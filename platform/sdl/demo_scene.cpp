/*
 * Builds a small lit scene with a label and a canvas, then reacts to taps on it. Build makes the
 * world objects first and calls BuildInterface last, because the event system's world ray needs
 * the camera. Clicks then come back by two routes: the button's listener ends in PressButton, and
 * a DemoTapTarget beside a collider ends in Pick. The objects belong to the engine, so what is
 * needed later is kept in Handles that are tested before use, and the destructor cuts both routes.
 * Fill gathers the current state into a frame and changes nothing in the demo.
 */
#include "platform/sdl/demo_scene.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/sdl/scene_collect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/selectable.h"

namespace eng {

// Uses 24 vertices rather than 8, because the three faces that meet at a corner need different
// normals and uvs there.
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
        // For the first face, n = (0, 0, -1) and up = (0, 1, 0) give right = (1, 0, 0). The
        // corners then run (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5) in x and y at z =
        // -0.5, which is clockwise for a viewer looking along +z.
        Vec3 c = f.n * 0.5f, a = right * 0.5f, b = f.up * 0.5f;
        // Taken before the insert, so the indices below count from this face's first corner: 0, 4,
        // 8 and so on.
        uint32_t base = uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {c - a - b, c - a + b, c + a + b, c + a - b});
        m->normals.insert(m->normals.end(), {f.n, f.n, f.n, f.n});
        m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

namespace detail {

// Taps on the demo's world objects reach the scene through the event system's world ray.
class DemoTapTarget : public Component, public ui::IPointerClickHandler {
public:
    // Not owned. The scene's destructor sets it to null, so a click on an object that outlived the
    // scene does nothing.
    DemoScene* scene = nullptr;
    Handle<MeshRenderer> box; // null for the floor
    void OnPointerClick(ui::PointerEventData&) override {
        if (scene) scene->Pick(box.get());
    }
};

} // namespace detail

using detail::DemoTapTarget;

DemoScene::~DemoScene() {
    // The scene objects may outlive this helper: nothing may call back into it.
    for (auto& t : targets_)
        if (t) t->scene = nullptr;
    // The listener captured this, so a click after the scene is gone would run PressButton on
    // freed memory.
    if (ui::Button* b = buttonComponent_.get()) b->onClick.RemoveListener(buttonListener_);
}

// Expects a fresh DemoScene, since boxes_ and targets_ are appended to and not cleared here. The
// order matters: boxes_ must be full before the loop that makes them tappable, and camera_ must be
// set before BuildInterface copies it.
void DemoScene::Build(Engine& engine, const DemoOptions& options) {
    MeshPtr cube = MeshBuilder::Box();

    GameObject* camGo = engine.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(50);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0.55f, 0.72f, 0.86f, 1});
    // The position has to come before LookAt, which aims from where the camera stands. From here
    // to (0, 0.2, 0.6) is 7.3 down and 8.1 forward, a view about 42 degrees below the horizon.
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
    // Taps: boxes and floor get colliders and report picks to the scene.
    auto tappable = [&](MeshRenderer* r, bool isBox) {
        // The world ray finds colliders, so the load cubes and the label, which get none here,
        // never take a tap.
        r->gameObject()->AddComponent<BoxCollider>();
        auto* t = r->gameObject()->AddComponent<DemoTapTarget>();
        t->scene = this;
        if (isBox) t->box = r;
        targets_.push_back(t);
        return r;
    };
    // Stays out of boxes_, so it is never outlined, and its tap target keeps an empty box, which
    // Pick reads as clearing the choice.
    tappable(add("Floor", {0, -0.1f, 0.5f}, {7, 0.2f, 7}, {0.82f, 0.8f, 0.76f, 1}, false), false);
    add("Red Box", {-1.8f, 0.5f, -0.6f}, {1.2f, 1, 1.2f}, {0.9f, 0.16f, 0.14f, 1}, true);
    add("Green Box", {0.2f, 0.6f, -0.8f}, {1.3f, 1.2f, 1.3f}, {0.2f, 0.72f, 0.25f, 1}, true);
    add("Blue Box", {1.9f, 0.45f, 0.2f}, {1.1f, 0.9f, 1.1f}, {0.16f, 0.35f, 0.9f, 1}, true);
    // Stacked pair: the upper box's shadow falls on the lower one.
    add("Yellow Box", {-0.6f, 0.4f, 1.8f}, {1.6f, 0.8f, 1.6f}, {0.95f, 0.8f, 0.12f, 1}, true);
    // Its centre at 1.15 less half its height, 0.35, is 0.8, exactly the top of the yellow box.
    add("Purple Box", {-0.5f, 1.15f, 1.7f}, {0.8f, 0.7f, 0.8f}, {0.6f, 0.25f, 0.75f, 1}, true);
    auto* glass = add("Glass Box", {1.6f, 0.5f, 2.2f}, {1, 1, 1}, {0.6f, 0.9f, 1.0f, 0.45f}, true);
    glass->sharedMaterial()->SetTransparent(true);
    glass->SetShadowCasting(false);

    // Load for benchmarks: a grid of small cubes over the floor.
    const int n = std::max(0, options.extraMeshes);
    // The smallest square grid that holds n cubes: 10 gives side 4, with 6 cells left empty. The
    // lower bound of 1 keeps side usable as a divisor when n is 0.
    const int side = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    for (int i = 0; i < n; ++i) {
        // The added half puts a cube in the middle of its cell: with side 4 the columns run from x
        // = -1.65 to 1.65.
        float x = -2.2f + 4.4f * (float(i % side) + 0.5f) / float(side);
        float z = -1.5f + 5.0f * (float(i / side) + 0.5f) / float(side);
        float h = 0.05f + 0.02f * float(i % 7);
        add("Load", {x, 1.6f + h, z}, {0.1f, 0.1f, 0.1f},
            Color::Lerp({1, 0.4f, 0.3f, 1}, {0.3f, 0.5f, 1, 1}, float(i % 11) / 10.0f), false);
    }
    for (auto& h : boxes_)
        tappable(h.get(), true);

    // A label in the world over the boxes, turned to the camera.
    GameObject* labelGo = engine.CreateGameObject("Label");
    labelGo->transform()->SetPosition(kLabelPosition);
    auto* label = labelGo->AddComponent<TextMesh>(kLabel);
    label->SetFontSize(10);
    label->SetCharacterSize(0.6f);
    label->SetColor({0.1f, 0.1f, 0.45f, 1});
    label->SetFaceCamera(true);

    extraUi_ = std::max(0, options.extraUiElements);
    BuildInterface(engine);
}

void DemoScene::BuildInterface(Engine& engine) {
    GameObject* es = engine.CreateGameObject("EventSystem");
    auto* events = es->AddComponent<ui::EventSystem>();
    Handle<Camera> cam = camera_;
    // Captures a copy of the camera's handle instead of this, so the ray does not depend on the
    // DemoScene staying alive.
    events->SetWorldRaycaster([cam](Vec2 screen) { return ui::PhysicsRaycast(cam.get(), screen); });

    GameObject* canvasGo = ui::CreateUIObject("Canvas");
    canvasGo->AddComponent<ui::Canvas>()->SetRenderMode(ui::RenderMode::ScreenSpaceOverlay);
    Transform* root = canvasGo->transform();
    // With zero offsets the rect is exactly the given fractions of its parent, so the layout
    // follows the window's size.
    auto place = [](GameObject* go, Vec2 anchorMin, Vec2 anchorMax) {
        ui::RectTransform* rt = ui::GetRect(go);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        return rt;
    };
    auto image = [&](const std::string& name, Transform* parent, Color c, Vec2 mn, Vec2 mx) {
        GameObject* go = ui::CreateUIObject(name, parent);
        place(go, mn, mx);
        auto* img = go->AddComponent<ui::Image>();
        img->SetColor(c);
        return img;
    };
    auto text = [&](const std::string& name, Transform* parent, const std::string& s, int size, Color c,
                    ui::TextAnchor a) {
        GameObject* go = ui::CreateUIObject(name, parent);
        place(go, {0, 0}, {1, 1});
        auto* t = go->AddComponent<ui::Text>();
        t->SetText(s);
        t->SetFontSize(size);
        t->SetColor(c);
        t->SetAlignment(a);
        // Text lies over its parent's whole rect; as a raycast target it would take the taps meant
        // for the button below it.
        t->SetRaycastTarget(false);
        return t;
    };

    GameObject* safe = ui::CreateUIObject("Safe Area", root);
    place(safe, {0, 0}, {1, 1});
    safe->AddComponent<ui::SafeAreaPanel>();
    Transform* area = safe->transform();

    image("Panel Shadow", area, {0, 0, 0, 0.25f}, {0.077f, 0.854f}, {0.937f, 0.964f})
        ->SetRaycastTarget(false);
    ui::Image* panel = image("Panel", area, panelColor(), {0.07f, 0.86f}, {0.93f, 0.97f});
    panel_ = ui::GetRect(panel);
    ui::Text* caption = text("Caption", panel->transform(), kCaption, 52, {0.15f, 0.15f, 0.2f, 1},
                             ui::TextAnchor::MiddleLeft);
    caption_ = ui::GetRect(caption);
    // Replaces the full-size rect that text() gave it, leaving a 6 percent margin on the left and
    // right.
    place(caption->gameObject(), {0.06f, 0}, {0.94f, 1});
    // A progress bar in the panel: button presses fill it.
    image("Bar", panel->transform(), {0.8f, 0.78f, 0.72f, 1}, {0.55f, 0.4f}, {0.93f, 0.6f})
        ->SetRaycastTarget(false);
    ui::Image* fill =
        image("Bar Fill", panel->transform(), {0.3f, 0.7f, 0.35f, 1}, {0.55f, 0.4f}, {0.93f, 0.6f});
    fill->SetType(ui::Image::Type::Filled);
    fill->SetFillMethod(ui::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.35f);
    fill->SetRaycastTarget(false);
    bar_ = fill;

    image("Button Shadow", area, {0, 0, 0, 0.3f}, {0.256f, 0.054f}, {0.756f, 0.134f})
        ->SetRaycastTarget(false);
    ui::Image* buttonImage = image("Button", area, buttonColor(), {0.25f, 0.06f}, {0.75f, 0.14f});
    auto* button = buttonImage->gameObject()->AddComponent<ui::Button>();
    buttonListener_ = button->onClick.AddListener([this] { PressButton(); });
    buttonComponent_ = button;
    button_ = ui::GetRect(buttonImage);
    label_ = text("Label", buttonImage->transform(), kButtonLabel, 38, Color::White(),
                  ui::TextAnchor::MiddleCenter);

    // Load: rows of small tiles in a strip above the button.
    for (int i = 0; i < extraUi_; ++i) {
        // Tiles go 40 to a row in three rows: tile 45 is in column 5 of row 1, at x = 0.125, y =
        // 0.174. From tile 120 on they fall on the same places again, which adds overdraw rather
        // than area.
        float x = float(i % 40) / 40.0f, y = 0.16f + float(i / 40 % 3) * 0.014f;
        image("Tile", area, {0.2f + 0.6f * float(i % 5) / 4.0f, 0.4f, 0.9f, 0.7f}, {x, y},
              {x + 0.022f, y + 0.012f})
            ->SetRaycastTarget(false);
    }
}

void DemoScene::PressButton() {
    ++buttonPresses_;
    if (ui::Text* t = label_.get())
        t->SetText(std::string(kButtonLabel) + " (" + std::to_string(buttonPresses_) + ")");
    if (ui::Image* b = bar_.get())
        b->SetFillAmount(0.35f + 0.65f * float(std::min(buttonPresses_, 4)) / 4.0f);
}

void DemoScene::Pick(MeshRenderer* box) {
    ++worldTaps_;
    // Sets the outline on the tapped box and takes it off the others in one go. A null box matches
    // no live handle, so every outline goes.
    for (auto& h : boxes_)
        if (h) h->SetOutline(h.get() == box);
    lastWorldHit_ = box ? box->name() : "";
}

Rect DemoScene::panelRect() const {
    // An empty rect before Build has run or once the object is gone; the two getters below do the
    // same.
    return panel_ ? panel_->ScreenRect() : Rect();
}
Rect DemoScene::captionRect() const {
    return caption_ ? caption_->ScreenRect() : Rect();
}
Rect DemoScene::buttonRect() const {
    return button_ ? button_->ScreenRect() : Rect();
}

void DemoScene::Fill(Engine& engine, RenderFrame& frame) {
    CollectScene(engine, frame);
    CollectUi(engine, frame);
}

} // namespace eng
