/*
 * Builds simple shapes at run time and wraps them in game objects with a mesh and a material.
 * Boxes are generated at their real size, while spheres, cylinders and capsules are unit meshes
 * stretched by the transform's scale, so anything parented to those inherits the stretch.
 */
#include "game/levels/template_mesh.h"

#include <algorithm>

#include "game/framework/constants.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace template_mesh {

// Counts below 1 are taken as 1, so the span never collapses to zero.
eng::Vec3 ObjectSpan(int width, int height, int length) {
    return {float(std::max(length, 1)) * Constants::GRID_SIZE_X, float(std::max(height, 1)) * kFloorHeight,
            float(std::max(width, 1)) * Constants::GRID_SIZE_Z};
}

eng::MeshPtr PlayMark() {
    const eng::Vec3 a{0.5f, 0, 0}, b{-0.5f, 0.55f, 0}, c{-0.5f, -0.55f, 0};
    // The same three corners are listed again in reverse winding, which keeps the mark visible
    // from behind under back-face culling.
    return eng::MeshBuilder::FromData("PlayMark", {a, b, c, a, c, b}, {0, 1, 2, 3, 4, 5});
}

eng::GameObject* AddShape(eng::Engine& engine, eng::Transform* parent, const std::string& name, MeshKind kind,
                          const eng::Vec3& size, eng::MaterialPtr material) {
    eng::GameObject* go = engine.CreateGameObject(name, parent);
    eng::Transform* t = go->transform();
    // Raised by half the height, so that the parent's origin is the bottom centre.
    t->SetLocalPosition({0, size.y * 0.5f, 0});
    eng::MeshPtr mesh;
    switch (kind) {
    case MeshKind::Box:
        mesh = eng::MeshBuilder::Box(size);
        break;
    case MeshKind::RoundedBox:
        mesh = eng::MeshBuilder::RoundedBox(size, std::min({size.x, size.y, size.z}) * 0.2f, 3);
        break;
    case MeshKind::Sphere:
        mesh = eng::MeshBuilder::Sphere(0.5f, 20, 12);
        t->SetLocalScale(size);
        break;
    case MeshKind::Cylinder:
    case MeshKind::Capsule: {
        mesh = kind == MeshKind::Cylinder ? eng::MeshBuilder::Cylinder(0.5f, 1.0f, 20)
                                          : eng::MeshBuilder::Capsule(0.5f, 1.0f, 20, 6);
        // The shape's axis is its y: lay it along the longest side.
        if (size.x > size.y && size.x >= size.z) {
            t->SetLocalEulerAngles({0, 0, 90});
            // After the turn local y lies along x, so the first two scales swap: a size of 2 x 0.5
            // x 1 becomes a scale of 0.5, 2, 1.
            t->SetLocalScale({size.y, size.x, size.z});
        } else if (size.z > size.y && size.z > size.x) {
            t->SetLocalEulerAngles({90, 0, 0});
            t->SetLocalScale({size.x, size.z, size.y});
        } else {
            t->SetLocalScale(size);
        }
        break;
    }
    }
    go->AddComponent<eng::MeshFilter>(std::move(mesh));
    go->AddComponent<eng::MeshRenderer>(std::move(material));
    return go;
}

} // namespace template_mesh

} // namespace game
