/*
 * Turns the canvas hierarchy into flat lists in drawing order. CollectCanvasBatches picks the
 * canvases that head a sorting unit, lets Above work out what their ancestors hand down, has
 * Collect walk each unit's tree, and then sorts the units. Group alpha, raycast blocking and
 * clipping travel down that walk by value in Inherited, so siblings cannot affect one another.
 * BuildDrawList projects the entries to the screen and drops those with nothing to draw, which the
 * batches themselves still hold.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>

#include "platform/ui/ui_runtime.h"

namespace eng::ui {

namespace {

// The UI components of one object, found with one cast per component.
class UiParts {
public:
    // Keeps disabled components as well, so callers check enabled() themselves; destroyed ones are
    // left out.
    explicit UiParts(const GameObject* go) {
        for (const auto& comp : go->components())
            if (auto* u = dynamic_cast<const UIBehaviour*>(comp.get()); u && !u->destroyed()) Push(u);
    }
    template <class F> void ForEach(F&& f) const {
        for (size_t i = 0; i < n_; ++i)
            f(*at(i));
    }

private:
    // The first six pointers stay inside the object, which spares a heap allocation in the usual
    // walk. Later ones spill over: index 7 is read from more_[1].
    void Push(const UIBehaviour* u) {
        if (n_ < kInline)
            inline_[n_] = u;
        else
            more_.push_back(u);
        ++n_;
    }
    const UIBehaviour* at(size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    static constexpr size_t kInline = 6;
    const UIBehaviour* inline_[kInline] = {};
    std::vector<const UIBehaviour*> more_;
    size_t n_ = 0;
};

template <class F> void ForUi(const GameObject* go, F&& f) {
    UiParts(go).ForEach(f);
}

// Hidden when a canvas above it is disabled.
bool CanvasesEnabledAbove(const Canvas* c) {
    bool ok = true;
    for (const Transform* t = c->transform()->parent(); t && ok; t = t->parent())
        ForUi(t->gameObject(), [&](const UIBehaviour& u) {
            if (u.uiKind() == UIBehaviour::Kind::Canvas && !u.enabled()) ok = false;
        });
    return ok;
}

struct Inherited {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that don't overlap give a zero size, not a negative one: x spans 0 to 10 and 20 to 30
    // give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Applies the groups and masks on one object to what its parent handed down.
Inherited Apply(const UiParts& parts, Inherited in, bool* hidesGraphic) {
    using K = UIBehaviour::Kind;
    // This needs a pass of its own before any alpha is multiplied, or the result would depend on
    // component order. With 0.5 from above and 0.8 on this object's group, the alpha is 0.4, or
    // 0.8 when the group ignores its parents. The clip is not reset, so masks above still apply.
    bool ignoring = false;
    parts.ForEach([&](const UIBehaviour& u) {
        if (u.uiKind() == K::CanvasGroup && u.enabled() &&
            static_cast<const CanvasGroup&>(u).ignoreParentGroups())
            ignoring = true;
    });
    if (ignoring) {
        in.alpha = 1;
        in.blocks = true;
    }
    auto clipTo = [&in](const Rect& r) {
        // The first mask sets the clip; later ones can only narrow it.
        in.clip = in.clipped ? Intersect(in.clip, r) : r;
        in.clipped = true;
    };
    parts.ForEach([&](const UIBehaviour& u) {
        if (!u.enabled()) return;
        switch (u.uiKind()) {
        case K::CanvasGroup: {
            auto& g = static_cast<const CanvasGroup&>(u);
            in.alpha *= g.alpha();
            in.blocks = in.blocks && g.blocksRaycasts();
            break;
        }
        case K::Mask: {
            auto& m = static_cast<const Mask&>(u);
            clipTo(m.ClipRect());
            // Above passes null here, because hiding concerns only the graphic on the mask's own
            // object and is not inherited.
            if (hidesGraphic && !m.showMaskGraphic()) *hidesGraphic = true;
            break;
        }
        case K::RectMask2D:
            clipTo(static_cast<const RectMask2D&>(u).ClipRect());
            break;
        default:
            break;
        }
    });
    return in;
}

// What the ancestors of a unit's root hand down to it.
Inherited Above(const Transform* root) {
    // The chain is gathered upwards but applied from the top down, since a group that ignores its
    // parents must discard what came before it and not what follows. The root is left out because
    // Collect applies it.
    std::vector<const GameObject*> chain;
    for (const Transform* t = root->parent(); t; t = t->parent())
        chain.push_back(t->gameObject());
    Inherited s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        s = Apply(UiParts(*it), s, nullptr);
    return s;
}

void Collect(const Transform* t, const Canvas* unit, Inherited in, std::vector<BatchEntry>& out) {
    GameObject* go = t->gameObject();
    // Checking activeSelf is enough: the unit's canvas is already known to be active, and an
    // inactive parent ends the walk before its children.
    if (!go->activeSelf()) return;
    UiParts parts(go);
    bool own = false; // hidden, or a unit of its own
    bool graphics = false;
    parts.ForEach([&](const UIBehaviour& u) {
        if (u.uiKind() == UIBehaviour::Kind::Graphic) graphics = true;
        // The unit's own canvas is skipped, or a nested unit with overrideSorting would stop at
        // its first object.
        if (u.uiKind() != UIBehaviour::Kind::Canvas || &u == unit) return;
        // Either case cuts off the whole subtree: a disabled canvas hides it, and one with
        // overrideSorting is collected as a separate unit, so its graphics would otherwise appear
        // twice.
        if (!u.enabled() || static_cast<const Canvas&>(u).overrideSorting()) own = true;
    });
    if (own) return;
    bool hides = false;
    Inherited here = Apply(parts, in, &hides);
    if (graphics) {
        RectTransform* rt = AsRect(const_cast<Transform*>(t));
        parts.ForEach([&](const UIBehaviour& u) {
            // Entries with zero alpha or a hidden graphic are still added, because hit-testing
            // needs them.
            if (u.uiKind() == UIBehaviour::Kind::Graphic && u.enabled() && rt)
                out.push_back({const_cast<Graphic*>(static_cast<const Graphic*>(&u)), rt, here.alpha,
                               here.blocks, hides, here.clipped, here.clip});
        });
    }
    for (const Transform* ch : t->children())
        Collect(ch, unit, here, out);
}

float DistanceFrom(const Canvas* c, const Camera* cam) {
    if (!cam) return 0;
    if (c->rootCanvas()->ownRenderMode() == RenderMode::ScreenSpaceCamera)
        return c->rootCanvas()->planeDistance();
    const Transform* ct = cam->transform();
    // Measures depth along the view direction, so a sideways offset adds nothing: a canvas at (3,
    // 0, 10) seen from the origin along (0, 0, 1) is 10 away.
    return Vec3::Dot(c->transform()->position() - ct->position(), ct->forward());
}

} // namespace

std::vector<CanvasBatch> CollectCanvasBatches(Engine& engine) {
    std::vector<CanvasBatch> out;
    UIRuntime* rt = UIRuntime::Find(engine);
    if (!rt) return out;
    std::vector<Canvas*> units;
    for (Canvas* c : rt->canvases())
        if (c->isActiveAndEnabled() &&
            (c->isRootCanvas() || (c->overrideSorting() && CanvasesEnabledAbove(c))))
            units.push_back(c);
    // Fixes the tie order first; the stable sort below then keeps it for units that compare equal.
    std::sort(units.begin(), units.end(), [](Canvas* a, Canvas* b) { return a->sequence() < b->sequence(); });
    for (Canvas* c : units) {
        CanvasBatch b;
        b.canvas = c;
        Camera* cam = c->eventCamera();
        // A canvas without an event camera counts as overlay, and its camera depth and distance
        // stay 0.
        b.overlay = cam == nullptr;
        b.cameraDepth = cam ? cam->depth() : 0;
        b.distance = DistanceFrom(c, cam);
        b.sortingLayerValue = SortingLayer::GetLayerValueFromID(c->sortingLayerID());
        b.sortingOrder = c->sortingOrder();
        Collect(c->transform(), c, Above(c->transform()), b.entries);
        out.push_back(std::move(b));
    }
    std::stable_sort(out.begin(), out.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        // Camera units come before overlay ones, so overlays draw on top. Depth and distance are
        // compared only between camera units, and the larger distance goes first so that nearer
        // canvases cover it.
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.overlay && a.distance != b.distance) return a.distance > b.distance;
        return false;
    });
    return out;
}

std::vector<DrawCommand> BuildDrawList(Engine& engine) {
    std::vector<DrawCommand> out;
    for (const CanvasBatch& b : CollectCanvasBatches(engine)) {
        int depth = 0;
        for (const BatchEntry& e : b.entries) {
            // Counted before any skip, so depth matches the index in the batch: if the second of
            // three entries is hidden, the commands get depths 0 and 2.
            int d = depth++;
            const Graphic* g = e.graphic;
            RectTransform* rt = e.rect;
            if (e.hiddenByMask) continue;
            DrawCommand cmd;
            cmd.color = g->color() * g->tint();
            cmd.color.a *= e.groupAlpha;
            if (cmd.color.a <= 0) continue;
            cmd.image = dynamic_cast<const Image*>(g);
            cmd.text = dynamic_cast<const Text*>(g);
            if (!cmd.image && !cmd.text) continue;
            cmd.graphic = g;
            cmd.canvas = b.canvas;
            cmd.localRect = rt->rect();
            auto world = rt->GetWorldCorners();
            // The bounds start inverted so that the first corner sets all four. All corners are
            // needed because a rotated element's extremes can lie at any of them.
            float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (size_t i = 0; i < 4; ++i) {
                Vec3 s = b.canvas->WorldToScreen(world[i]);
                cmd.corners[i] = s;
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
            cmd.screenRect = {x0, y0, x1 - x0, y1 - y0};
            float edge = (cmd.corners[1] - cmd.corners[0]).Length();
            // Corners 0 and 1 span the left edge, so its screen length over the local height is
            // the scale: 100 pixels for a height of 50 gives 2, and a font size of 20 becomes 40
            // pixels. A rect without height has no such ratio and takes the canvas's scale factor.
            cmd.pixelScale = cmd.localRect.height > 0 ? edge / cmd.localRect.height : b.canvas->scaleFactor();
            cmd.clipped = e.clipped;
            cmd.clip = e.clip;
            if (cmd.text) cmd.fontPixels = float(cmd.text->resolvedFontSize()) * cmd.pixelScale;
            cmd.sortingLayerValue = b.sortingLayerValue;
            cmd.sortingOrder = b.sortingOrder;
            cmd.depth = d;
            out.push_back(cmd);
        }
    }
    return out;
}

} // namespace eng::ui
