#pragma once
// What the renderer draws: a MeshFilter picks the mesh, a MeshRenderer gives
// it material slots, visibility, shadows and an outline highlight. The window
// back end walks Renderer::ActiveRenderers() each frame and reads plain data.
//
// Material slots follow the usual shared / instance split: `sharedMaterial()`
// is the material as assigned (possibly used by many renderers); `material()`
// replaces the slot with a private copy the first time it is called, so edits
// through it touch this renderer only. Assigning a material (either setter)
// drops the private copy; the next `material()` copies the new one.

#include <memory>
#include <vector>

#include "platform/core/enabled_list.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : mesh_(std::move(mesh)) {}
    ENG_CLONEABLE(MeshFilter)

    const MeshPtr& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshPtr m) { mesh_ = std::move(m); }
    // Meshes are immutable and shared; this is the same as sharedMesh().
    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr m) { mesh_ = std::move(m); }

private:
    MeshPtr mesh_;
};

struct OutlineSettings {
    bool enabled = false;
    Color color{1, 0.85f, 0.1f, 1};
    float width = 0.03f; // world units
};

// Base of everything drawn in the world (meshes, sprites, 3-D text).
class Renderer : public Component, public EnabledList<Renderer> {
public:
    Renderer() = default;
    Renderer(const Renderer& o);

    // ---- materials ----
    // Slot 0, as assigned (null when there is none).
    MaterialPtr sharedMaterial() const { return slots_.empty() ? nullptr : slots_[0].material; }
    // A slot without copying the pointer (the renderer reads it every frame); null past the end.
    const MaterialPtr& sharedMaterialRef(size_t slot = 0) const;
    void SetSharedMaterial(MaterialPtr m);
    std::vector<MaterialPtr> sharedMaterials() const;
    void SetSharedMaterials(std::vector<MaterialPtr> ms);
    // Slot 0 as this renderer's own copy, made on first use; an empty slot gets a
    // new default material, so the result is never null.
    MaterialPtr material();
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    // Every slot as own copies.
    std::vector<MaterialPtr> materials();
    void SetMaterials(std::vector<MaterialPtr> ms) { SetSharedMaterials(std::move(ms)); }
    int materialCount() const { return static_cast<int>(slots_.size()); }
    bool HasOwnMaterial(int slot = 0) const;

    // ---- drawing state ----
    // A renderer draws when it is enabled, its object is active in the hierarchy
    // and `visible` is set; clearing `visible` hides it without disabling it.
    bool visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_ && isActiveAndEnabled(); }
    bool shadowCasting() const { return castShadows_; }
    void SetShadowCasting(bool on) { castShadows_ = on; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }
    // Order among renderers of the same queue (sprites and text mostly).
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int o) { sortingOrder_ = o; }

    // Highlight drawn around the object (selected groceries and boxes).
    const OutlineSettings& outline() const { return outline_; }
    void SetOutline(bool enabled) { outline_.enabled = enabled; }
    void SetOutline(bool enabled, const Color& c, float width);
    void SetOutlineColor(const Color& c) { outline_.color = c; }
    void SetOutlineWidth(float w) { outline_.width = w < 0 ? 0 : w; }

    // ---- bounds ----
    // In the object's own space; a renderer without content has empty bounds at the origin.
    virtual Bounds localBounds() const { return {}; }
    // World-space box around localBounds under the full transform.
    Bounds bounds() const;

    // Renderers that are enabled on active objects, in enable order.
    static const std::vector<Renderer*>& ActiveRenderers();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        MaterialPtr material;
        bool own = false; // a private copy made by material()
    };
    std::vector<Slot> slots_;
    bool visible_ = true;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    int sortingOrder_ = 0;
    OutlineSettings outline_;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    ENG_CLONEABLE(MeshRenderer)

    // The mesh of the MeshFilter on the same object (null without one).
    MeshPtr mesh() const;
    Bounds localBounds() const override;

    // What the window draws for this renderer: each part of the mesh with its material slot.
    // A part past the last slot takes the last one, so one material still dresses the whole
    // mesh; without a mesh nothing is drawn, without a slot the material is null.
    struct PartDraw {
        MeshPtr mesh;
        const Material* material = nullptr;
    };
    void CollectPartDraws(std::vector<PartDraw>& out) const;

private:
    mutable Handle<MeshFilter> filter_; // found once; a copy finds its own
};

// Bounds of `local` carried through `m` (all eight corners).
Bounds TransformBounds(const Mat4& m, const Bounds& local);

} // namespace eng
