#include "platform/ui/ui_draw.h"

#include <algorithm>

#include "platform/ui/ui_runtime.h"

namespace eng::ui {

namespace {

// Hidden when a canvas above it (up to and including `until`) is disabled.
bool CanvasesEnabledAbove(const Canvas* c) {
    for (const Transform* t = c->transform()->parent(); t; t = t->parent())
        for (Canvas* p : t->gameObject()->GetComponents<Canvas>())
            if (!p->enabled()) return false;
    return true;
}

void Collect(const Transform* t, const Canvas* unit, std::vector<Graphic*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (auto* c = go->GetComponent<Canvas>(); c && c != unit) {
        if (!c->enabled() || c->overrideSorting()) return;  // hidden, or a unit of its own
    }
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (const Transform* ch : t->children()) Collect(ch, unit, out);
}

float DistanceFrom(const Canvas* c, const Camera* cam) {
    if (!cam) return 0;
    if (c->rootCanvas()->ownRenderMode() == RenderMode::ScreenSpaceCamera) return c->rootCanvas()->planeDistance();
    const Transform* ct = cam->transform();
    return Vec3::Dot(c->transform()->position() - ct->position(), ct->forward());
}

}  // namespace

std::vector<CanvasBatch> CollectCanvasBatches(Engine& engine) {
    std::vector<CanvasBatch> out;
    UIRuntime* rt = UIRuntime::Find(engine);
    if (!rt) return out;
    std::vector<Canvas*> units;
    for (Canvas* c : rt->canvases())
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || (c->overrideSorting() && CanvasesEnabledAbove(c))))
            units.push_back(c);
    std::sort(units.begin(), units.end(), [](Canvas* a, Canvas* b) { return a->sequence() < b->sequence(); });
    for (Canvas* c : units) {
        CanvasBatch b;
        b.canvas = c;
        Camera* cam = c->eventCamera();
        b.overlay = cam == nullptr;
        b.cameraDepth = cam ? cam->depth() : 0;
        b.distance = DistanceFrom(c, cam);
        b.sortingLayerValue = SortingLayer::GetLayerValueFromID(c->sortingLayerID());
        b.sortingOrder = c->sortingOrder();
        Collect(c->transform(), c, b.graphics);
        out.push_back(std::move(b));
    }
    std::stable_sort(out.begin(), out.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.overlay && a.distance != b.distance) return a.distance > b.distance;
        return false;
    });
    return out;
}

namespace {

bool MaskHides(const Graphic* g) {
    for (Mask* m : g->gameObject()->GetComponents<Mask>())
        if (m->enabled() && !m->showMaskGraphic()) return true;
    return false;
}

}  // namespace

std::vector<DrawCommand> BuildDrawList(Engine& engine) {
    std::vector<DrawCommand> out;
    for (const CanvasBatch& b : CollectCanvasBatches(engine)) {
        int depth = 0;
        for (Graphic* g : b.graphics) {
            int d = depth++;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            DrawCommand cmd;
            cmd.color = g->finalColor();
            if (cmd.color.a <= 0 || MaskHides(g)) continue;
            cmd.graphic = g;
            cmd.image = dynamic_cast<const Image*>(g);
            cmd.text = dynamic_cast<const Text*>(g);
            if (!cmd.image && !cmd.text) continue;
            cmd.canvas = b.canvas;
            Rect local = cmd.image ? cmd.image->DrawRect() : rt->rect();
            const Mat4& m = rt->localToWorldMatrix();
            Canvas* cv = rt->canvas();
            Vec3 lc[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                          {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
            float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (int i = 0; i < 4; ++i) {
                Vec3 w = m.MultiplyPoint3x4(lc[i]);
                cmd.corners[size_t(i)] = cv ? cv->WorldToScreen(w) : w;
                x0 = std::min(x0, cmd.corners[size_t(i)].x);
                y0 = std::min(y0, cmd.corners[size_t(i)].y);
                x1 = std::max(x1, cmd.corners[size_t(i)].x);
                y1 = std::max(y1, cmd.corners[size_t(i)].y);
            }
            cmd.screenRect = {x0, y0, x1 - x0, y1 - y0};
            float edge = (cmd.corners[1] - cmd.corners[0]).Length();
            cmd.pixelScale = local.height > 0 ? edge / local.height : b.canvas->scaleFactor();
            cmd.clipped = ClipRectFor(g->gameObject(), cmd.clip);
            if (cmd.text) cmd.fontPixels = float(cmd.text->resolvedFontSize()) * cmd.pixelScale;
            cmd.sortingLayerValue = b.sortingLayerValue;
            cmd.sortingOrder = b.sortingOrder;
            cmd.depth = d;
            out.push_back(cmd);
        }
    }
    return out;
}

}  // namespace eng::ui
