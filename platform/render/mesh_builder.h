#pragma once
// Procedural meshes with normals and uvs, centred on the origin.
//
// The shape functions hand out one shared, immutable mesh per parameter set
// (cached), so thousands of grocery copies use a handful of meshes. Triangles
// are clockwise seen from outside (left-handed), i.e. the face normal is
// Cross(b - a, c - a). Segment counts are clamped to sensible minimums. Round
// shapes carry a coarser copy (Mesh::lowDetail, about half the segments) that the
// renderer draws where the difference stays under a pixel.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/mesh.h"

namespace eng {

class MeshBuilder {
public:
    // Axis-aligned box with 24 vertices (hard edges).
    static MeshPtr Box(const Vec3& size = Vec3::One());
    // Box whose edges and corners are rounded with `radius` (clamped to half the
    // smallest side) in `segments` steps per quarter circle; bounds equal `size`.
    static MeshPtr RoundedBox(const Vec3& size, float radius, int segments = 4);
    // Along y, with caps.
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // UV sphere: `segments` around y, `rings` from pole to pole.
    static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along y; `height` is the full height including the two half-sphere ends.
    static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    // In the xy plane facing -z (towards a default camera).
    static MeshPtr Quad(Vec2 size = {1, 1});
    // In the xz plane facing +y, `subdivisions` cells per side.
    static MeshPtr Plane(Vec2 size = {10, 10}, int subdivisions = 1);

    // A mesh from raw data (not cached). Missing normals are computed smoothly,
    // missing uvs are zero. Triangles with an index out of range, and a trailing
    // partial triangle, are dropped with a warning; wrong-sized normal or uv lists
    // are replaced.
    static MeshPtr FromData(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> indices,
                            std::vector<Vec2> uvs = {}, std::vector<Vec3> normals = {});

    // One mesh of several parts, each drawn with its own material slot (Mesh::subMeshes);
    // the parts keep their own coordinates. Null parts are dropped.
    static MeshPtr Combine(std::string name, std::vector<MeshPtr> parts);

    // Smooth normals: area-weighted face normals summed per vertex.
    static void RecalculateNormals(Mesh& mesh);

    static size_t CacheSize();
    static void ClearCache();
};

} // namespace eng
