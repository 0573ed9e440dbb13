/*
 * Defines plain value types for vectors, colours, rotations, matrices, rectangles, rays and boxes,
 * with the scalar helpers they use. Vec3 links them: Quat and Mat4 both transform it, and Ray and
 * Bounds are built from it. Small operations are inline, while the longer rotation, matrix and ray
 * code is only declared here. The == operators compare exactly, whereas Approximately allows a
 * tolerance.
 */
#pragma once
// Small vector maths for the engine: left-handed, y up, z forward.
// Euler angles are in degrees and apply z, then x, then y.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Length at or below which a vector counts as having no direction; Normalized on Vec2 and Vec3
// then returns zero rather than dividing by almost nothing.
constexpr float kEpsilon = 1e-5f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. The ends may run downwards: from 10 to 0, the
// value 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
// Banker's rounding, as the engine's float rounding does.
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// rounded value must fit an int, as the cast is undefined otherwise.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Floor, unlike a truncating remainder, also brings negative t into range: -30 with length 360 has
// floor -1 and gives 330. The clamp catches rounding at the ends, so the result may equal length
// itself. length must be above zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Signed shortest turn, in (-180, 180]. From 350 to 10 the difference of -340 wraps to 20; from 10
// to 350 it is 340 and becomes -20. An exact half turn stays +180.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2& o) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec2{}; }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
    static Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3& o) const = default;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const { float l = Length(); return l > kEpsilon ? *this / l : Vec3{}; }
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign. In these axes Cross(Up, Forward) is Right and
    // Cross(Forward, Right) is Up, the two products from which LookRotation builds its axes.
    static Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { t = Clamp01(t); return a + (b - a) * t; }
    static Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Min(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 Max(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
};
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline bool Approximately(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    return Approximately(a.x, b.x, eps) && Approximately(a.y, b.y, eps) && Approximately(a.z, b.z, eps);
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w says what the xyz stands for: 1 for a point, which a matrix from TRS moves by its
    // translation, and 0 for a direction, which it does not.
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Vec3 xyz() const { return {x, y, z}; }
    Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vec4 operator-(const Vec4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(const Vec4& o) const = default;
};

// Starts as opaque white, unlike the vectors, which start at zero. Arithmetic covers alpha too and
// does not clamp, so White() + White() has every channel at 2.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color& o) const = default;
    static Color Lerp(const Color& x, const Color& y, float t) { t = Clamp01(t); return x + (y - x) * t; }
    static Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// Rotation as a quaternion, the identity by default. Inverse only negates the vector part and the
// product with a Vec3 does no normalising, so both need unit length; call Normalized() after a
// long chain of products, where rounding adds up.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, const Vec3& axis);
    // z, then x, then y (degrees).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(const Quat& a, const Quat& b);
    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    Quat Normalized() const;
    // In a * b the rotation b acts first, then a, so the order cannot be swapped in general.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Equals q * v * inverse(q) for a unit q, written with two cross products. For 90 degrees
    // about up and v = (0, 0, 1), t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross
    // product is (0, 0, -1), so the sum is (1, 0, 0).
    Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    bool operator==(const Quat& o) const = default;
};
bool Approximately(const Quat& a, const Quat& b, float eps = 1e-4f);

// Column-major 4x4 matrix; m[col*4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    static Mat4 Translate(const Vec3& t) { return TRS(t, Quat::Identity(), Vec3::One()); }
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    // Columns are contiguous, so the translation in column 3 sits in m[12] to m[14].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    Vec3 MultiplyPoint(const Vec3& p) const;  // with perspective divide
    // Drops w without dividing, which matches MultiplyPoint only while the bottom row is 0, 0, 0,
    // 1, as TRS makes it.
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Mat4 Inverse() const;
    Mat4 Transposed() const;
    // What carries normals (column-major 3x3, up to a positive factor: normalise after): the
    // upper 3x3 itself when the scale is uniform, else that 3x3's inverse transpose.
    void NormalMatrix(float out[9]) const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // The low edges are inside and the high edges outside, so a point on the border between two
    // touching rects belongs to just one of them. A zero width or height contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect& o) const = default;
};

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    // d counts in lengths of direction, which is not normalised here, so it is a true distance
    // only for a unit direction. IntersectRay reports its distance in the same measure.
    Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half size
    // This is a zero-size box at the origin, not an empty one: growing it with Encapsulate keeps
    // the origin inside. To fit a set of points, start from the first of them.
    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    // Needs mn <= mx on each axis; otherwise an extent turns negative and Contains rejects every
    // point.
    void SetMinMax(const Vec3& mn, const Vec3& mx) { center = (mn + mx) * 0.5f; extents = (mx - mn) * 0.5f; }
    // A box from -1 to 1 grown by (3, 0, 0) gets min (-1, -1, -1) and max (3, 1, 1), so center
    // moves to (1, 0, 0) and extents become (2, 1, 1).
    void Encapsulate(const Vec3& p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
    bool Contains(const Vec3& p) const {
        Vec3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // The boxes meet only if their ranges overlap on all three axes. The comparisons are
    // inclusive, so boxes that merely touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Ray against the box; distance along the ray when hit.
    bool IntersectRay(const Ray& r, float* distance = nullptr) const;
};

}  // namespace eng
