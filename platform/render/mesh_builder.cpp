/*
 * Generates triangle meshes for simple shapes and hands the same finished mesh to callers that ask
 * with the same parameters. A shape call clamps its counts, turns the clamped values into a text
 * key and asks Cached, which runs the builder only when the key is absent. Builders append
 * vertices with AddVertex and then join them by index, since AddTriangle reads the stored normals
 * to choose the winding. Round shapes are built twice, and WithLowDetail decides whether the
 * coarser one is kept. FromData and Combine bypass the cache and make a new mesh per call. The map
 * is shared by all threads and is touched only under g_cacheMutex.
 */
#include "platform/render/mesh_builder.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/core/log.h"

namespace eng {

namespace {

// Guards the map behind Cache(). It is not recursive, so nothing may call Cached, CacheSize or
// ClearCache while holding it.
std::mutex g_cacheMutex;
// The map is a local static, so it is constructed on first use, whatever order globals in other
// source files are initialised in. Callers must already hold g_cacheMutex.
std::unordered_map<std::string, MeshPtr>& Cache() {
    static std::unordered_map<std::string, MeshPtr> cache;
    return cache;
}

// Exact float bits, so 0.1f and 0.1000001f are different meshes.
std::string Key(const char* kind, std::initializer_list<float> params) {
    // The kind comes first so that shapes with equal numbers stay apart. For example, "quad" with
    // 1 and 2 gives "quad:1065353216:1073741824". Because bits are compared, 0.0 and -0.0 also
    // make two keys.
    std::string k = kind;
    for (float f : params) {
        uint32_t bits;
        // Copying the bytes is the well-defined way to read a float's bits; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&bits, &f, sizeof bits);
        k += ':';
        k += std::to_string(bits);
    }
    return k;
}

// Looks the key up, builds on a miss, then looks again while inserting. The build runs without the
// lock, so a slow mesh does not hold up other threads, at the price that two threads may build the
// same one at once.
MeshPtr Cached(const std::string& key, const std::function<Mesh()>& build) {
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = Cache().find(key);
        if (it != Cache().end()) return it->second;
    }
    auto mesh = std::make_shared<const Mesh>(build());
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // emplace leaves an existing entry alone, so a thread that finishes second gets the first
    // thread's mesh and its own is freed. Callers thus share one pointer per key until the cache
    // is cleared.
    auto [it, inserted] = Cache().emplace(key, mesh);
    return it->second; // another thread may have won; both are equal
}

// Pushes to all three arrays together, which keeps normals and uvs at one per vertex, and returns
// the new vertex's index.
uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, Vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.vertices.size() - 1);
}

// Adds a triangle wound so that it faces along its vertex normals; drops slivers.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    // The reference stays valid because only the index list grows in this function.
    const Vec3& pa = m.vertices[a];
    Vec3 face = Vec3::Cross(m.vertices[b] - pa, m.vertices[c] - pa);
    // The cross product's length is twice the triangle's area, so this rejects lengths below 1e-7.
    // It removes the triangles that collapse where a ring shrinks to a point, as at a sphere's
    // poles.
    if (face.SqrLength() < 1e-14f) return;
    Vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
    // A negative dot product means the face points against its normals, and swapping two corners
    // reverses it. Builders can therefore list corners in either direction, but the normals must
    // be right first.
    if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners must follow the outline, since the split runs along the diagonal from a to c. Each half
// is tested separately, so a quad with one collapsed edge still leaves one good triangle.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

struct Face {
    Vec3 n, u, v; // outward normal and the two in-plane axes
};
// In each entry Cross(u, v) equals -n. In left-handed space this makes u run right and v run up
// for someone looking at the face from outside, so textures are not mirrored.
const Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

float Dot(const Vec3& a, const Vec3& b) {
    return Vec3::Dot(a, b);
}

Mesh BuildBox(const Vec3& size) {
    Mesh m;
    m.name = "Box";
    Vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        // The axes are unit vectors along x, y or z, so each dot product picks one half size, and
        // fabs removes the sign of negative axes. For size (2, 4, 6) the -x face gets hn 1, hu 3
        // and hv 2.
        float hn = std::fabs(Dot(h, f.n)), hu = std::fabs(Dot(h, f.u)), hv = std::fabs(Dot(h, f.v));
        uint32_t first = uint32_t(m.vertices.size());
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                float su = i ? 1.0f : -1.0f, sv = j ? 1.0f : -1.0f;
                AddVertex(m, f.n * hn + f.u * (su * hu) + f.v * (sv * hv), f.n, {float(i), float(j)});
            }
        // The loops store the corners row by row, so the last two indices are exchanged to walk
        // round the outline.
        AddQuad(m, first, first + 1, first + 3, first + 2);
    }
    return m;
}

// Sample offsets across one side of a rounded box face, from -h to h: the
// rounded zones follow the arc in even angle steps, the flat middle is one step.
std::vector<float> RoundedSamples(float h, float r, int stepsPerHalfArc) {
    // With h 1, r 0.5 and two steps the result is -1, -0.707, -0.5, 0.5, 0.707, 1. Each face
    // covers 45 degrees of an edge's arc and its neighbour the other 45. The tangent places a
    // sample on the flat face so that it lands at angle a once pulled onto the arc; at 45 degrees
    // it is 1, which gives exactly h.
    std::vector<float> out;
    float inner = h - r;
    for (int i = stepsPerHalfArc; i >= 1; --i) {
        float a = (kPi / 4) * float(i) / float(stepsPerHalfArc);
        out.push_back(-inner - r * std::tan(a));
    }
    out.push_back(-inner);
    // When the radius takes up the whole half side there is no flat middle, and a second sample at
    // the same place would make a column of zero width.
    if (inner > 1e-6f) out.push_back(inner);
    for (int i = 1; i <= stepsPerHalfArc; ++i) {
        float a = (kPi / 4) * float(i) / float(stepsPerHalfArc);
        out.push_back(inner + r * std::tan(a));
    }
    return out;
}

Mesh BuildRoundedBox(const Vec3& size, float r, int segments) {
    Mesh m;
    m.name = "RoundedBox";
    Vec3 h = size * 0.5f;
    Vec3 inner{h.x - r, h.y - r, h.z - r};
    // A quarter arc is shared by two faces, so each takes half the segments, rounded up: 4 gives
    // 2, 3 also gives 2, and 1 still gives 1.
    int half = std::max(1, (segments + 1) / 2);
    for (const Face& f : kFaces) {
        float hn = std::fabs(Dot(h, f.n)), hu = std::fabs(Dot(h, f.u)), hv = std::fabs(Dot(h, f.v));
        std::vector<float> su = RoundedSamples(hu, r, half), sv = RoundedSamples(hv, r, half);
        uint32_t first = uint32_t(m.vertices.size());
        for (float b : sv)
            for (float a : su) {
                Vec3 p = f.n * hn + f.u * a + f.v * b;
                // Clamping to the inner box finds the nearest point of the core, and the surface
                // lies r away from it. On the flat middle that direction is the face normal; near
                // edges and corners it fans out. Border samples of neighbouring faces reach the
                // same position and normal, so no crease shows although the vertices are separate.
                Vec3 in = Vec3::Min(Vec3::Max(p, -inner), inner);
                Vec3 n = (p - in).Normalized();
                // If r is tiny against the size, h - r can round back to h and leave no direction
                // to normalise, so the face normal stands in.
                if (n.SqrLength() < 0.5f) n = f.n;
                Vec2 uv{hu > 0 ? (a + hu) / (2 * hu) : 0.5f, hv > 0 ? (b + hv) / (2 * hv) : 0.5f};
                AddVertex(m, in + n * r, n, uv);
            }
        uint32_t cols = uint32_t(su.size());
        for (uint32_t j = 0; j + 1 < sv.size(); ++j)
            for (uint32_t i = 0; i + 1 < cols; ++i) {
                uint32_t a = first + j * cols + i;
                AddQuad(m, a, a + cols, a + cols + 1, a + 1);
            }
    }
    return m;
}

// Rings of a surface of revolution around y: each row a height, a radius and
// the normal's (horizontal, vertical) parts; rows join top to bottom.
struct Row {
    // The last member, v, is the texture coordinate that the whole ring receives.
    float y, radius, nh, nv, v;
};

void Revolve(Mesh& m, const std::vector<Row>& rows, int segments) {
    uint32_t first = uint32_t(m.vertices.size());
    // One column more than there are segments: the last repeats the first position but with u = 1,
    // so the texture does not run backwards across the closing strip. 24 segments need 25 vertices
    // per row.
    uint32_t cols = uint32_t(segments + 1);
    for (const Row& row : rows)
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * float(i) / float(segments);
            Vec3 dir{std::cos(a), 0, std::sin(a)};
            Vec3 n = (dir * row.nh + Vec3(0, row.nv, 0)).Normalized();
            AddVertex(m, dir * row.radius + Vec3(0, row.y, 0), n, {float(i) / float(segments), row.v});
        }
    for (uint32_t j = 0; j + 1 < rows.size(); ++j)
        for (uint32_t i = 0; i < cols - 1; ++i) {
            uint32_t a = first + j * cols + i;
            AddQuad(m, a, a + 1, a + cols + 1, a + cols);
        }
}

// The cap has its own rim vertices instead of reusing the side's, because its flat normal differs
// and a shared vertex would smooth the edge away. The sign of ny also decides which way the
// triangles wind.
void AddCap(Mesh& m, float y, float radius, float ny, int segments) {
    Vec3 n{0, ny, 0};
    uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(m, centre, first + i, first + i + 1);
}

Mesh BuildCylinder(float r, float height, int segments) {
    Mesh m;
    m.name = "Cylinder";
    float h = height * 0.5f;
    Revolve(m, {{h, r, 1, 0, 1}, {-h, r, 1, 0, 0}}, segments);
    AddCap(m, h, r, 1, segments);
    AddCap(m, -h, r, -1, segments);
    return m;
}

Mesh BuildSphere(float r, int segments, int rings) {
    Mesh m;
    m.name = "Sphere";
    std::vector<Row> rows;
    for (int j = 0; j <= rings; ++j) {
        // The angle falls from 90 degrees at the top pole to -90 at the bottom; with 16 rings, j =
        // 8 is the equator. At the poles the quads have one collapsed edge and shrink to single
        // triangles in AddTriangle.
        float t = kPi / 2 - kPi * float(j) / float(rings);
        rows.push_back(
            {r * std::sin(t), r * std::cos(t), std::cos(t), std::sin(t), 1 - float(j) / float(rings)});
    }
    Revolve(m, rows, segments);
    return m;
}

Mesh BuildCapsule(float r, float height, int segments, int rings) {
    Mesh m;
    m.name = "Capsule";
    // Distance from the middle to each half sphere's centre. A height below twice the radius gives
    // 0, so the result is a sphere and total is its diameter rather than the requested height.
    float c = std::max(0.0f, height * 0.5f - r);
    float total = 2 * (c + r);
    std::vector<Row> rows;
    auto add = [&](float centre, float t) {
        float y = centre + r * std::sin(t);
        rows.push_back(
            {y, r * std::cos(t), std::cos(t), std::sin(t), total > 0 ? (y + total / 2) / total : 0.5f});
    };
    // Both loops include the widest ring, once at c and once at -c, and the quads between those
    // two rows form the straight wall. When c is 0 the rows coincide and AddTriangle drops that
    // band.
    for (int j = 0; j <= rings; ++j)
        add(c, kPi / 2 - (kPi / 2) * float(j) / float(rings));
    for (int j = 0; j <= rings; ++j)
        add(-c, -(kPi / 2) * float(j) / float(rings));
    Revolve(m, rows, segments);
    return m;
}

Mesh BuildQuad(Vec2 size) {
    Mesh m;
    m.name = "Quad";
    float w = size.x * 0.5f, h = size.y * 0.5f;
    Vec3 n{0, 0, -1};
    AddVertex(m, {-w, -h, 0}, n, {0, 0});
    AddVertex(m, {-w, h, 0}, n, {0, 1});
    AddVertex(m, {w, h, 0}, n, {1, 1});
    AddVertex(m, {w, -h, 0}, n, {1, 0});
    AddQuad(m, 0, 1, 2, 3);
    return m;
}

// Needs at least one cell, as cells is a divisor; Plane clamps it. A size of 10 with 2 cells puts
// the columns at -5, 0 and 5.
Mesh BuildPlane(Vec2 size, int cells) {
    Mesh m;
    m.name = "Plane";
    Vec3 n{0, 1, 0};
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float u = float(i) / float(cells), v = float(j) / float(cells);
            AddVertex(m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, n, {u, v});
        }
    uint32_t cols = uint32_t(cells + 1);
    for (uint32_t j = 0; j < uint32_t(cells); ++j)
        for (uint32_t i = 0; i < uint32_t(cells); ++i) {
            uint32_t a = j * cols + i;
            AddQuad(m, a, a + cols, a + cols + 1, a + 1);
        }
    return m;
}

} // namespace

namespace {

// How far a circle of radius r strays from its polygon of n sides, at most.
float Sagitta(float r, float n) {
    // The gap is widest at the middle of a side. Radius 0.5 with 12 sides gives about 0.017.
    return r * (1 - std::cos(kPi / n));
}

// Keeps `coarse` with the mesh for small draws, unless it saves little.
Mesh WithLowDetail(Mesh fine, Mesh coarse, float error) {
    // Keeps the copy only if it has at most 70% of the indices, in whole numbers. A cylinder of 24
    // segments has 96 triangles against 48 and keeps it; one of 8 has 32 against 24, which is 75%,
    // and does not.
    if (coarse.indices.size() * 10 > fine.indices.size() * 7) return fine;
    coarse.name = fine.name + " (low detail)";
    fine.lowDetail = std::make_shared<const Mesh>(std::move(coarse));
    fine.lowDetailError = error;
    return fine;
}

} // namespace

MeshPtr MeshBuilder::Box(const Vec3& size) {
    return Cached(Key("box", {size.x, size.y, size.z}), [&] { return BuildBox(size); });
}

MeshPtr MeshBuilder::RoundedBox(const Vec3& size, float radius, int segments) {
    float limit = std::min({size.x, size.y, size.z}) * 0.5f;
    float r = Clamp(radius, 0.0f, std::max(0.0f, limit));
    // Without a radius the plain box is shared, under its own key. Sizes of zero or less also end
    // here, since the limit is then 0.
    if (r <= 0) return Box(size);
    segments = std::max(1, segments);
    return Cached(Key("rbox", {size.x, size.y, size.z, r, float(segments)}), [&] {
        return WithLowDetail(BuildRoundedBox(size, r, segments), BuildRoundedBox(size, r, 1), Sagitta(r, 4));
    });
}

MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments) {
    // Clamping comes before the key is made, so requests for 0, 1, 2 or 3 segments share one
    // entry.
    segments = std::max(3, segments);
    const int low = std::max(6, segments / 2);
    return Cached(Key("cyl", {radius, height, float(segments)}), [&] {
        return WithLowDetail(BuildCylinder(radius, height, segments), BuildCylinder(radius, height, low),
                             Sagitta(radius, float(low)));
    });
}

MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const int low = std::max(6, segments / 2), lowRings = std::max(4, rings / 2);
    return Cached(Key("sph", {radius, float(segments), float(rings)}), [&] {
        // The error is the larger of the two directions. lowRings spans only half a circle, from
        // pole to pole, so the full circle has twice as many sides.
        return WithLowDetail(BuildSphere(radius, segments, rings), BuildSphere(radius, low, lowRings),
                             std::max(Sagitta(radius, float(low)), Sagitta(radius, 2.0f * float(lowRings))));
    });
}

MeshPtr MeshBuilder::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    const int low = std::max(6, segments / 2), lowRings = std::max(2, rings / 2);
    return Cached(Key("cap", {radius, height, float(segments), float(rings)}), [&] {
        // Here lowRings covers a quarter circle, one half-sphere end, hence the factor 4.
        return WithLowDetail(BuildCapsule(radius, height, segments, rings),
                             BuildCapsule(radius, height, low, lowRings),
                             std::max(Sagitta(radius, float(low)), Sagitta(radius, 4.0f * float(lowRings))));
    });
}

MeshPtr MeshBuilder::Quad(Vec2 size) {
    return Cached(Key("quad", {size.x, size.y}), [&] { return BuildQuad(size); });
}

MeshPtr MeshBuilder::Plane(Vec2 size, int subdivisions) {
    subdivisions = std::max(1, subdivisions);
    return Cached(Key("plane", {size.x, size.y, float(subdivisions)}),
                  [&] { return BuildPlane(size, subdivisions); });
}

MeshPtr MeshBuilder::FromData(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> indices,
                              std::vector<Vec2> uvs, std::vector<Vec3> normals) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->vertices = std::move(vertices);
    const size_t n = m->vertices.size();
    // Integer division rounds down to complete triangles: 7 indices give 6.
    size_t whole = indices.size() / 3 * 3;
    if (whole != indices.size())
        Log::WarningF("Mesh {0}: trailing indices of a partial triangle dropped", m->name);
    size_t dropped = 0;
    m->indices.reserve(whole);
    for (size_t i = 0; i < whole; i += 3) {
        if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) {
            ++dropped;
            continue;
        }
        m->indices.insert(m->indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped) Log::WarningF("Mesh {0}: {1} triangles with indices out of range dropped", m->name, dropped);
    m->uvs = uvs.size() == n ? std::move(uvs) : std::vector<Vec2>(n);
    // Computing normals has to wait until the indices are filtered, because it works from the
    // triangles that were kept.
    if (normals.size() == n)
        m->normals = std::move(normals);
    else
        RecalculateNormals(*m);
    return m;
}

MeshPtr MeshBuilder::Combine(std::string name, std::vector<MeshPtr> parts) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    // Nulls go first because a part's position is its material slot: a null at position 1 moves
    // the later parts down by one.
    std::erase(parts, nullptr);
    for (const MeshPtr& p : parts) {
        // Taken before this part's vertices are appended, so it is the shift for its indices.
        // After a part of 24 vertices, index 3 of the next becomes 27.
        const uint32_t base = uint32_t(m->vertices.size());
        const size_t n = p->vertices.size();
        m->vertices.insert(m->vertices.end(), p->vertices.begin(), p->vertices.end());
        // A part without a full set of normals is padded up to the new vertex count; otherwise the
        // following parts' normals would line up with the wrong vertices. The uvs below follow the
        // same rule.
        if (p->normals.size() == n)
            m->normals.insert(m->normals.end(), p->normals.begin(), p->normals.end());
        else
            m->normals.resize(m->vertices.size(), Vec3::Up());
        if (p->uvs.size() == n)
            m->uvs.insert(m->uvs.end(), p->uvs.begin(), p->uvs.end());
        else
            m->uvs.resize(m->vertices.size());
        for (uint32_t i : p->indices)
            m->indices.push_back(base + i);
    }
    m->subMeshes = std::move(parts);
    return m;
}

void MeshBuilder::RecalculateNormals(Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    std::vector<Vec3> acc(n);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Left unnormalised on purpose of the sum: its length grows with the area, so large
        // triangles weigh more. Only triangles that share an index are smoothed together, not
        // vertices that merely share a position.
        Vec3 face = Vec3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        acc[a] += face;
        acc[b] += face;
        acc[c] += face;
    }
    mesh.normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec3 v = acc[i].Normalized();
        // A vertex used by no triangle, or whose faces cancel out, has no direction of its own and
        // gets up.
        mesh.normals[i] = v.SqrLength() > 0 ? v : Vec3::Up();
    }
}

size_t MeshBuilder::CacheSize() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return Cache().size();
}

void MeshBuilder::ClearCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Releases only the cache's references. Meshes still held elsewhere live on, but the next
    // request builds a new one with a different pointer.
    Cache().clear();
}

} // namespace eng
