/*
 * Keeps the lists of live UI parts for one engine and brings their rects up to date twice a frame,
 * through hooks that both call Refresh. Refresh sizes the root canvases, then the safe areas, then
 * calls RebuildLayout, since each step can depend on sizes set by the one before. The lists hold
 * raw pointers, so a part must be removed before it dies. Work that may run foreign code goes
 * through handles, which turn null when their object is destroyed.
 */
#include "platform/ui/ui_runtime.h"

#include <algorithm>

#include "platform/core/engine_local.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"

namespace eng::ui {

UIRuntime::UIRuntime(Engine& engine) {
    // The hooks capture this, so the runtime must stay at its address for as long as they can
    // fire.
    engine.AddHook(Phase::EarlyUpdate, kEarlyHookOrder, [this] { Refresh(); });
    engine.AddHook(Phase::Render, kRenderHookOrder, [this] { Refresh(); });
}

UIRuntime& UIRuntime::For(Engine& engine) {
    return EngineLocal<UIRuntime>(engine);
}
UIRuntime* UIRuntime::Find(Engine& engine) {
    return FindEngineLocal<UIRuntime>(engine);
}
UIRuntime* UIRuntime::Current() {
    return Engine::HasCurrent() ? Find(Engine::Current()) : nullptr;
}

namespace {
// Adding a part twice leaves one entry, so a single Remove is enough; removing an absent one does
// nothing.
template <class T> void AddUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T> void Erase(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}
} // namespace

void UIRuntime::Add(Canvas* c) {
    AddUnique(canvases_, c);
}
void UIRuntime::Remove(Canvas* c) {
    Erase(canvases_, c);
}
void UIRuntime::Add(LayoutController* c) {
    AddUnique(layouts_, c);
}
void UIRuntime::Remove(LayoutController* c) {
    Erase(layouts_, c);
}
void UIRuntime::Add(SafeAreaPanel* p) {
    AddUnique(safeAreas_, p);
}
void UIRuntime::Remove(SafeAreaPanel* p) {
    Erase(safeAreas_, p);
}

void UIRuntime::Refresh() {
    // A call that arrives while a refresh is running returns at once instead of recursing.
    if (refreshing_) return;
    refreshing_ = true;
    // Updating a canvas may change canvases_ or destroy another canvas, so the loop runs over a
    // copy made of handles.
    std::vector<Handle<Canvas>> roots;
    for (Canvas* c : canvases_)
        if (c->isRootCanvas()) roots.emplace_back(c);
    for (auto& h : roots)
        if (Canvas* c = h.get()) c->UpdateRootRect();
    std::vector<Handle<SafeAreaPanel>> panels(safeAreas_.begin(), safeAreas_.end());
    for (auto& h : panels)
        if (SafeAreaPanel* p = h.get()) p->Refresh();
    RebuildLayout();
    refreshing_ = false;
}

namespace {

bool HasEnabledGroup(const GameObject* go) {
    for (auto* g : go->GetComponents<LayoutGroup>())
        if (g->enabled()) return true;
    return false;
}

// The topmost rect of the chain of nested layout groups `rt` belongs to.
RectTransform* LayoutRoot(RectTransform* rt) {
    for (;;) {
        auto* p = AsRect(rt->parent());
        if (!p || !HasEnabledGroup(p->gameObject())) return rt;
        rt = p;
    }
}

// Lays out one axis from the top down: an object's own controllers run before its children, so the
// children work from a size that is already set.
void Control(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject();
    if (!go->activeInHierarchy()) return;
    // Self controllers (fitters) first, then the groups.
    std::vector<Handle<LayoutController>> own;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& comp : go->components())
            if (auto* c = dynamic_cast<LayoutController*>(comp.get());
                c && !c->destroyed() && c->enabled() && c->isSelfController() == (pass == 0))
                own.emplace_back(c);
    for (auto& h : own)
        if (LayoutController* c = h.get()) c->SetLayout(axis);
    if (rt->childCount() == 0) return;
    // Gathered after SetLayout has run, so the list shows the children as the controllers left
    // them.
    std::vector<Handle<RectTransform>> kids;
    kids.reserve(size_t(rt->childCount()));
    for (Transform* t : rt->children())
        if (auto* k = AsRect(t)) kids.emplace_back(k);
    for (auto& h : kids)
        if (RectTransform* k = h.get()) Control(k, axis);
}

void ClearDirty(RectTransform* rt, std::vector<LayoutController*>& done) {
    for (auto* c : rt->gameObject()->GetComponents<LayoutController>())
        done.push_back(c);
    for (Transform* t : rt->children())
        if (auto* k = AsRect(t)) ClearDirty(k, done);
}

} // namespace

void UIRuntime::RebuildLayout() {
    if (inLayoutPass_) return;
    // A pass may resize what another chain reads; a few rounds settle any sane tree.
    for (int round = 0; round < 4; ++round) {
        std::vector<Handle<RectTransform>> roots;
        for (LayoutController* c : layouts_) {
            if (!c->dirty_ && !c->ChildrenChanged()) continue;
            RectTransform* rt = c->rectTransform();
            if (!rt) {
                c->dirty_ = false;
                continue;
            }
            RectTransform* root = LayoutRoot(rt);
            // Several dirty controllers can share a root, which is then laid out once per round.
            if (std::find(roots.begin(), roots.end(), Handle<RectTransform>(root)) == roots.end())
                roots.emplace_back(root);
        }
        if (roots.empty()) return;
        inLayoutPass_ = true;
        for (auto& h : roots) {
            // Axis 0 is finished for the whole tree before axis 1 starts, so the second can rely
            // on sizes from the first.
            for (int axis = 0; axis < 2; ++axis)
                if (RectTransform* r = h.get()) Control(r, axis);
            if (RectTransform* r = h.get()) {
                // Flags are cleared after both axes, which also drops marks the pass itself set in
                // this tree. Marks set elsewhere are picked up by the next round; after the fourth
                // they wait for the next call.
                std::vector<LayoutController*> done;
                ClearDirty(r, done);
                for (auto* c : done)
                    c->dirty_ = false;
            }
        }
        inLayoutPass_ = false;
    }
}

} // namespace eng::ui
