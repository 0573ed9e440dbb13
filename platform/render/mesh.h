#pragma once
// Triangle mesh data shared by the renderer and mesh colliders.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;     // one per vertex, or empty
    std::vector<Vec2> uvs;         // one per vertex, or empty
    std::vector<uint32_t> indices; // triangles, clockwise seen from the front (left-handed)
    // A coarser version to draw where this one covers few pixels, and how far (in this
    // mesh's units) its surface strays from the shape at most.
    std::shared_ptr<const Mesh> lowDetail;
    float lowDetailError = 0;
    // Parts drawn each with a material slot of its own (slot i draws part i); the whole mesh
    // above is their union, for bounds and colliders. Empty: the mesh is one part.
    std::vector<std::shared_ptr<const Mesh>> subMeshes;

    Bounds bounds() const {
        Bounds b;
        if (vertices.empty()) return b;
        Vec3 mn = vertices[0], mx = vertices[0];
        for (auto& v : vertices) {
            mn = Vec3::Min(mn, v);
            mx = Vec3::Max(mx, v);
        }
        b.SetMinMax(mn, mx);
        return b;
    }
    size_t triangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<const Mesh>;

} // namespace eng
