/*
 * Fits root canvases to the screen or a camera's view, resolves what nested canvases inherit,
 * keeps the sorting layer table and folds canvas group settings up a hierarchy. Nesting is not
 * cached: root, render mode, scale and sorting canvas are found by walking the parents on each
 * call, so reparenting takes effect at once. UpdateRootRect first takes the factor from an enabled
 * scaler, then writes size, scale, rotation and position. Canvases join the engine's UIRuntime
 * when enabled and leave it when disabled.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_runtime.h"

namespace eng::ui {

// ---------------------------------------------------------------- sorting layers

namespace {

struct LayerEntry {
    int id;
    std::string name;
};

// One table for the whole process, shared by all engines and built on first use. Its order is the
// drawing order, bottom first.
std::vector<LayerEntry>& Layers() {
    static std::vector<LayerEntry> layers{{0, "Default"}};
    return layers;
}

bool Finite(float v) {
    return std::isfinite(v);
}

} // namespace

int SortingLayer::Add(const std::string& name) {
    if (name.empty()) {
        Log::Warning("A sorting layer needs a name");
        return -1;
    }
    int existing = NameToID(name);
    if (existing >= 0) return existing;
    auto& layers = Layers();
    // One past the highest id in use: with just Default (0) present, the first added layer gets 1.
    int id = 0;
    for (auto& l : layers)
        id = std::max(id, l.id + 1);
    layers.push_back({id, name});
    return id;
}

int SortingLayer::NameToID(const std::string& name) {
    for (auto& l : Layers())
        if (l.name == name) return l.id;
    return -1;
}

std::string SortingLayer::IDToName(int id) {
    for (auto& l : Layers())
        if (l.id == id) return l.name;
    return "";
}

bool SortingLayer::IsValid(int id) {
    // Works because Add refuses empty names, so an empty result can mean nothing but an unknown
    // id.
    return !IDToName(id).empty();
}

int SortingLayer::GetLayerValueFromID(int id) {
    auto& layers = Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == id) return int(i);
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == 0) return int(i);
    return 0;
}

std::vector<std::string> SortingLayer::layerNames() {
    std::vector<std::string> out;
    for (auto& l : Layers())
        out.push_back(l.name);
    return out;
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(const Canvas& o)
    : UIBehaviour(o), renderMode_(o.renderMode_), worldCamera_(o.worldCamera_),
      planeDistance_(o.planeDistance_), sortingOrder_(o.sortingOrder_), sortingLayerID_(o.sortingLayerID_),
      overrideSorting_(o.overrideSorting_), scaleFactor_(o.scaleFactor_) {}

void Canvas::OnCloned(const CloneMap& map) {
    // The copy constructor took over the source's camera handle, so it has to go through the clone
    // map here.
    worldCamera_ = map.Remap(worldCamera_);
}

void Canvas::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Log::WarningF("Canvas '{0}': no sorting layer with id {1}; keeping '{2}'", name(), id,
                      SortingLayer::IDToName(sortingLayerID_));
        return;
    }
    sortingLayerID_ = id;
}

void Canvas::SetSortingLayerName(const std::string& layer) {
    int id = SortingLayer::NameToID(layer);
    if (id < 0) {
        Log::WarningF("Canvas '{0}': no sorting layer named '{1}'; keeping '{2}'", name(), layer,
                      SortingLayer::IDToName(sortingLayerID_));
        return;
    }
    sortingLayerID_ = id;
}

bool Canvas::isRootCanvas() const {
    const Transform* p = transform()->parent();
    // The search starts at the parent object, so this canvas can't find itself.
    return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() const {
    // Each canvas found further up replaces the last one, so the topmost wins; with none above,
    // the result is this canvas.
    const Canvas* root = this;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

const Canvas* Canvas::sortingCanvas() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<Canvas>();
        // The nearest overriding canvas ends the walk. With root A, nested B and C inside B, C
        // sorts with A, or with B once B overrides.
        if (c && (c->overrideSorting_ || c->isRootCanvas())) return c;
    }
    return this;
}

RenderMode Canvas::renderMode() const {
    return isRootCanvas() ? renderMode_ : rootCanvas()->renderMode_;
}

float Canvas::scaleFactor() const {
    return isRootCanvas() ? scaleFactor_ : rootCanvas()->scaleFactor_;
}

void Canvas::SetScaleFactor(float s) {
    // NaN, infinity and anything up to 1e-4 become 1, which keeps the division by the factor in
    // UpdateRootRect finite.
    scaleFactor_ = Finite(s) && s > 1e-4f ? s : 1.0f;
}

RectTransform* Canvas::rectTransform() const {
    return GetRect(this);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        // With no camera set this is null, and the mapping functions below then treat the canvas
        // as an overlay.
        return root->worldCamera_.get();
    case RenderMode::WorldSpace:
        if (Camera* c = root->worldCamera_.get()) return c;
        return Camera::main();
    }
    return nullptr;
}

Vec3 Canvas::WorldToScreen(const Vec3& world) const {
    if (Camera* cam = eventCamera()) return cam->WorldToScreenPoint(world);
    return {world.x, world.y, 1.0f};
}

Ray Canvas::ScreenPointToRay(Vec2 screen) const {
    if (Camera* cam = eventCamera()) return cam->ScreenPointToRay(screen);
    // The ray starts a million units before the screen plane, so elements moved off z = 0 are
    // still ahead of it.
    return {Vec3(screen, -1e6f), Vec3::Forward()};
}

void Canvas::UpdateRootRect() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        SetScaleFactor(scaler->ComputeScaleFactor());
    // World-space canvases leave after the scaler has run: their factor is kept current, but their
    // transform is not touched.
    if (renderMode_ == RenderMode::WorldSpace) return;

    float sf = scaleFactor_;
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    Vec2 pixels;
    Vec3 position;
    Quat rotation;
    float worldPerPixel = 1.0f;
    if (cam) {
        Rect px = cam->pixelRect();
        pixels = px.size();
        const Transform* ct = cam->transform();
        position = ct->position() + ct->forward() * planeDistance_;
        rotation = ct->rotation();
        // Height of the view at the canvas plane, in world units. Orthographic size is half the
        // height; in perspective, a 60 degree field of view at distance 100 gives 2 * 100 *
        // tan(30°), about 115.5.
        float viewHeight = cam->orthographic()
                               ? 2.0f * cam->orthographicSize()
                               : 2.0f * planeDistance_ * std::tan(cam->fieldOfView() * kDeg2Rad * 0.5f);
        worldPerPixel = px.height > 0 ? viewHeight / px.height : 1.0f;
    } else {
        pixels = {float(Screen::width()), float(Screen::height())};
        position = {pixels.x * 0.5f, pixels.y * 0.5f, 0};
    }
    // A canvas unit covers sf pixels of worldPerPixel each. An overlay of 1920x1080 with factor 2
    // gets a 960x540 rect scaled by 2, which spans the screen again.
    float scale = worldPerPixel * sf;
    if (!Finite(scale) || scale <= 0) scale = 1.0f;

    // With the pivot in the middle, the rect's position is its centre, matching the centre points
    // computed above.
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(pixels / sf);
    // The parent's world scale is divided out so that the canvas ends up at `scale` in the world;
    // an axis with a parent scale near zero keeps the undivided value.
    Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::One();
    auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    Vec3 local{safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y), safeDiv(scale, parentScale.z)};
    // Scale, rotation and position are written just when they differ beyond a tolerance, so a
    // canvas that already fits is left alone.
    if (!Approximately(rt->localScale(), local, 1e-6f)) rt->SetLocalScale(local);
    if (!Approximately(rt->rotation(), rotation, 1e-6f)) rt->SetRotation(rotation);
    if (!Approximately(rt->position(), position, 1e-4f)) rt->SetPosition(position);
}

void Canvas::ForceUpdateCanvases() {
    if (auto* rt = UIRuntime::Current()) rt->Refresh();
}

void Canvas::OnEnable() {
    auto& rt = UIRuntime::For(gameObject()->engine());
    // A fresh number on each enabling, so a canvas that is turned off and on again moves behind
    // the others in ties.
    sequence_ = rt.NextCanvasSequence();
    rt.Add(this);
}

void Canvas::OnDisable() {
    if (auto* rt = UIRuntime::Find(gameObject()->engine())) rt->Remove(this);
}

// ---------------------------------------------------------------- CanvasScaler

float CanvasScaler::ComputeScaleFactor(Vec2 screen, float dpi) const {
    float s = 1.0f;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        s = scaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        // Leaves before the divisions and logarithms below, which have no usable result for these
        // sizes.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
            return 1.0f;
        float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = Clamp01(matchWidthOrHeight);
            // Blending the logarithms makes doubling and halving cancel out: sx = 2 and sy = 0.5
            // at m = 0.5 give 1, where a plain average would give 1.25.
            s = std::exp2(LerpUnclamped(std::log2(sx), std::log2(sy), m));
            break;
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area visible: 1600x600 against 800x600
            // gives 1 and a canvas of 1600x600 units.
            s = std::min(sx, sy);
            break;
        case ScreenMatchMode::Shrink:
            // The larger ratio keeps the canvas within the reference size: the same screen gives 2
            // and a canvas of 800x300 units.
            s = std::max(sx, sy);
            break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        float d = dpi > 0 ? dpi : fallbackScreenDpi;
        // A 192 dpi screen with physicalDpi 96 gives 2, so a unit keeps its physical size.
        s = physicalDpi > 0 ? d / physicalDpi : 1.0f;
        break;
    }
    }
    return Finite(s) && s > 1e-4f ? s : 1.0f;
}

float CanvasScaler::ComputeScaleFactor() const {
    return ComputeScaleFactor({float(Screen::width()), float(Screen::height())}, Screen::dpi());
}

// ---------------------------------------------------------------- CanvasGroup

namespace {

// Calls f for the enabled groups from `go` upwards; a null `go` visits none. A disabled group
// neither counts nor stops the walk.
template <class F> void ForGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            f(*g);
            // The stop takes effect after the whole object is done, so other groups beside the
            // ignoring one still count.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

} // namespace

float CanvasGroup::AlphaOf(const GameObject* go) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25; without groups the result stays 1.
    ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject* go) {
    bool v = true;
    // One group that says no settles it for the subtree; with no groups the answer is true.
    ForGroups(go, [&](const CanvasGroup& g) { v = v && g.interactable(); });
    return v;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* go) {
    bool v = true;
    ForGroups(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts(); });
    return v;
}

GameObject* CreateCanvas(const std::string& name, RenderMode mode) {
    GameObject* go = CreateUIObject(name, nullptr);
    go->SetLayer(5); // "UI"
    auto* c = go->AddComponent<Canvas>();
    c->SetRenderMode(mode);
    // Fits the rect at once, so callers can lay out children before the next refresh. In camera
    // mode no camera is set yet, so it is fitted to the screen for now.
    c->UpdateRootRect();
    return go;
}

} // namespace eng::ui
