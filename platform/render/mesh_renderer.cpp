/*
 * Keeps the material slots and bounds of drawable components and works out which mesh parts a
 * MeshRenderer draws. Enabling a renderer puts it in the list that ActiveRenderers returns, and
 * disabling takes it out. Each slot pairs a material with a flag saying whether this renderer made
 * the copy; setters clear the flag and the copying getters set it. Meshes are not stored here but
 * fetched through the object's MeshFilter, on which both the part list and the bounds depend.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace eng {

Renderer::Renderer(const Renderer& o)
    : Component(o), EnabledList<Renderer>(o), visible_(o.visible_), castShadows_(o.castShadows_),
      receiveShadows_(o.receiveShadows_), sortingOrder_(o.sortingOrder_), outline_(o.outline_) {
    // A copy shares what the original shows, own copies included, and makes
    // its own copy again when asked, so the two never edit each other.
    for (auto& s : o.slots_)
        slots_.push_back({s.material, false});
}

// Replaces slot 0 only, creating it if needed; other slots keep their materials and copies.
void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (slots_.empty()) slots_.resize(1);
    slots_[0] = {std::move(m), false};
}

std::vector<MaterialPtr> Renderer::sharedMaterials() const {
    std::vector<MaterialPtr> out;
    out.reserve(slots_.size());
    for (auto& s : slots_)
        out.push_back(s.material);
    return out;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> ms) {
    slots_.clear();
    for (auto& m : ms)
        slots_.push_back({std::move(m), false});
}

MaterialPtr Renderer::material() {
    if (slots_.empty()) slots_.resize(1);
    Slot& s = slots_[0];
    // The flag makes later calls return the same copy. A pointer taken from sharedMaterial()
    // before the first call still refers to the shared material.
    if (!s.own) {
        if (s.material) {
            s.material = std::make_shared<Material>(*s.material);
            s.material->SetName(s.material->name() + " (Instance)");
        } else {
            s.material = std::make_shared<Material>("Default-Material (Instance)");
        }
        s.own = true;
    }
    return s.material;
}

std::vector<MaterialPtr> Renderer::materials() {
    std::vector<MaterialPtr> out;
    out.reserve(slots_.size());
    for (auto& s : slots_) {
        // Null slots stay null here, whereas material() fills an empty slot 0 with a default.
        if (!s.own && s.material) {
            s.material = std::make_shared<Material>(*s.material);
            s.material->SetName(s.material->name() + " (Instance)");
            s.own = true;
        }
        out.push_back(s.material);
    }
    return out;
}

bool Renderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < int(slots_.size()) && slots_[slot].own;
}

void Renderer::SetOutline(bool enabled, const Color& c, float width) {
    outline_.enabled = enabled;
    outline_.color = c;
    SetOutlineWidth(width);
}

Bounds Renderer::bounds() const {
    Bounds local = localBounds();
    // Without an object there is no transform to apply, so the local box is returned as it is.
    if (!gameObject()) return local;
    return TransformBounds(transform()->localToWorldMatrix(), local);
}

const std::vector<Renderer*>& Renderer::ActiveRenderers() {
    return Items();
}

void Renderer::OnEnable() {
    Enlist(this);
}

void Renderer::OnDisable() {
    Unlist();
}

const MaterialPtr& Renderer::sharedMaterialRef(size_t slot) const {
    // Static, so that the returned reference outlives the call. A reference to a real slot holds
    // only until the slot list changes.
    static const MaterialPtr none;
    return slot < slots_.size() ? slots_[slot].material : none;
}

// Appends to out without clearing it. The material pointers are raw and owned by the slots, so use
// the result before the materials change.
void MeshRenderer::CollectPartDraws(std::vector<PartDraw>& out) const {
    MeshPtr whole = mesh();
    if (!whole) return;
    const size_t count = size_t(materialCount());
    auto slot = [&](size_t i) -> const Material* {
        // With 3 parts and 2 slots the parts use slots 0, 1 and 1. The test for 0 comes first
        // because count - 1 would wrap round.
        return count == 0 ? nullptr : sharedMaterialRef(std::min(i, count - 1)).get();
    };
    if (whole->subMeshes.empty()) {
        out.push_back({std::move(whole), slot(0)});
        return;
    }
    for (size_t i = 0; i < whole->subMeshes.size(); ++i)
        out.push_back({whole->subMeshes[i], slot(i)});
}

MeshPtr MeshRenderer::mesh() const {
    if (!gameObject()) return nullptr;
    MeshFilter* f = filter_.get();
    // The remembered filter is looked up again when it is gone or sits on another object, as
    // happens when a copied renderer still refers to the original's filter.
    if (!f || f->destroyed() || f->gameObject() != gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_.Reset(f);
    }
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    MeshPtr m = mesh();
    // Walks all vertices on each call, as the mesh does not store its bounds.
    return m ? m->bounds() : Bounds{};
}

Bounds TransformBounds(const Mat4& m, const Bounds& local) {
    Vec3 c = local.center, e = local.extents;
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: 5 means +x, -y, +z.
        Vec3 corner{c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z)};
        Vec3 w = m.MultiplyPoint3x4(corner);
        if (first) {
            // Starting from the first corner keeps the origin out of the box unless the corners
            // enclose it.
            out = Bounds(w, Vec3::Zero());
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

} // namespace eng
