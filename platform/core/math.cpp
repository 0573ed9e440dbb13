/*
 * Builds, blends and converts rotations, composes and inverts 4x4 matrices, and tests a ray
 * against an axis-aligned box. TRS turns a quaternion into the upper 3x3 of a matrix, and points
 * and directions then go through the matrix products. Degenerate input such as a zero quaternion
 * or a singular matrix yields the identity. The conventions must agree across functions:
 * EulerAngles undoes exactly the order that Euler builds.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace eng {

// A unit quaternion holds the axis times the sine of half the angle, with the cosine of that half
// in w. 90 degrees about up gives a half of 45 degrees and (0, 0.7071, 0, 0.7071).
Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < kEpsilon) return Identity();
    return {x / l, y / l, z / l, w / l};
}

bool Approximately(const Quat& a, const Quat& b, float eps) {
    // q and -q are the same rotation.
    return std::fabs(std::fabs(Quat::Dot(a.Normalized(), b.Normalized())) - 1.0f) <= eps;
}

float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // Close to 1, acos magnifies rounding noise, so angles under about 0.16 degrees are reported
    // as 0. The dot product is the cosine of half the angle, hence the factor 2.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to 360 itself; snapping the last 0.0001
    // degree to 0 keeps the result below 360. An input of -90 gives 270.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Quat q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Past about 89.2 degrees of pitch, y and z turn about nearly the same axis. The branch also
    // keeps a sinX rounded above 1 away from asin.
    if (std::fabs(sinX) >= 0.9999f) {
        // Gimbal lock: z is folded into y.
        ex = std::copysign(kPi / 2, sinX);
        // With z taken as 0, a turn by y sends right to (cos y, 0, -sin y), so atan2 recovers y.
        // Euler(90, 30, 10) comes back as (90, 20, 0).
        Vec3 r = q * Vec3::Right();
        ey = std::atan2(-r.z, r.x);
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < kEpsilon) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-8f) r = Vec3::Cross(Vec3::Right(), f).SqrLength() > 1e-8f ? Vec3::Cross(Vec3::Forward(), f) : Vec3::Right();
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch first extracts a component well away from zero, because s divides the others.
    // With a positive trace that is w; otherwise the largest diagonal entry picks x, y or z.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite vectors have a zero cross product, so a perpendicular axis is made up for the half
    // turn. Up replaces right as the helper when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // These parts are the axis times sin and 1 + cos of the full angle; normalising turns them
    // into the half-angle form. From right to up, c = (0, 0, 1) and d = 0 give (0, 0, 0.7071,
    // 0.7071), 90 degrees about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = bIn;
    float d = Dot(a, b);
    // Both signs of b are the same rotation; flipping it when the dot product is negative makes
    // the blend take the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // At small angles sin(theta) nears zero and the division below would lose precision, so a
    // straight blend is normalised instead.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Column i is the rotated axis i times its scale, so a point is scaled, then rotated, then moved.
// The bottom row keeps the 0, 0, 0, 1 of a default Mat4.
Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 o;
    Quat q = r.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    o.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    o.at(1, 0) = (2 * (xy + wz)) * s.x;
    o.at(2, 0) = (2 * (xz - wy)) * s.x;
    o.at(0, 1) = (2 * (xy - wz)) * s.y;
    o.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    o.at(2, 1) = (2 * (yz + wx)) * s.y;
    o.at(0, 2) = (2 * (xz + wy)) * s.z;
    o.at(1, 2) = (2 * (yz - wx)) * s.z;
    o.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    o.at(0, 3) = t.x;
    o.at(1, 3) = t.y;
    o.at(2, 3) = t.z;
    return o;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    // Left-handed view space (+z forward) to clip space with z in [-1, 1].
    Mat4 o;
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    // The identity's 1 at (3, 3) must go, because w has to equal view z for the perspective
    // divide. With n = 1 and f = 3, z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1.
    for (float& v : o.m) v = 0;
    o.at(0, 0) = t / aspect;
    o.at(1, 1) = t;
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2.0f * f * n / (f - n);
    o.at(3, 2) = 1.0f;
    return o;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.at(0, 0) = 2.0f / (r - l);
    o.at(1, 1) = 2.0f / (t - b);
    o.at(2, 2) = 2.0f / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    if (std::fabs(r.w) < 1e-12f) return r.xyz();
    return r.xyz() / r.w;
}

Vec3 Mat4::MultiplyPoint3x4(const Vec3& p) const { return (*this * Vec4(p, 1.0f)).xyz(); }
Vec3 Mat4::MultiplyVector(const Vec3& v) const { return (*this * Vec4(v, 0.0f)).xyz(); }

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) r.at(rr, c) = at(c, rr);
    return r;
}

void Mat4::NormalMatrix(float out[9]) const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    // Squared column lengths and pairwise dot products. The tolerance is relative to the largest
    // length, so overall scale does not sway the test.
    const float l0 = a * a + d * d + g * g, l1 = b * b + e * e + h * h, l2 = c * c + f * f + i * i;
    const float d01 = a * b + d * e + g * h, d02 = a * c + d * f + g * i, d12 = b * c + e * f + h * i;
    const float tol = 1e-4f * std::max({l0, l1, l2});
    if (std::fabs(l0 - l1) <= tol && std::fabs(l0 - l2) <= tol && std::fabs(d01) <= tol &&
        std::fabs(d02) <= tol && std::fabs(d12) <= tol) {
        // A rotation times one factor: it carries normals as it is.
        const float k[9] = {a, d, g, b, e, h, c, f, i};
        std::copy(k, k + 9, out);
        return;
    }
    // The cofactors are the inverse transpose times the determinant; a mirror flips them back.
    const float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    const float D = c * h - b * i, E = a * i - c * g, F = b * g - a * h;
    const float G = b * f - c * e, H = c * d - a * f, I = a * e - b * d;
    // The sum is the determinant along the first row. For a scale of (2, 1, 1) the diagonal
    // cofactors are 1, 2, 2, so the normal (1, 1, 0) becomes (1, 2, 0).
    const float s = a * A + b * B + c * C < 0 ? -1.0f : 1.0f;
    const float k[9] = {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
    std::copy(k, k + 9, out);
}

Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // inv holds the adjugate, which needs dividing by the determinant. r is still the identity
    // here, so a singular matrix returns that with no other signal to the caller.
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

bool Bounds::IntersectRay(const Ray& r, float* distance) const {
    Vec3 mn = min(), mx = max();
    // Narrows one interval of t to the part inside all three slabs. For a box from -1 to 1 and a
    // ray from (0, 0, -5) along +z, the z axis gives t1 = 4 and t2 = 6, so the distance is 4.
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = r.origin[i], d = r.direction[i];
        // A ray parallel to a slab never crosses its planes: it misses outright if it starts
        // outside, and otherwise this axis sets no limit.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
        } else {
            float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
    }
    // A box wholly behind the origin is a miss, while an origin inside the box reports distance 0.
    if (tmax < 0) return false;
    if (distance) *distance = tmin >= 0 ? tmin : 0.0f;
    return true;
}

}  // namespace eng
