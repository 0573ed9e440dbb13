#pragma once
// Colliders, ray queries, trigger events and a minimal rigid body.
//
// Every shape lives in its object's local space and follows the full world
// transform: rotation, nested parents and non-uniform scale (a sphere scaled
// unevenly is an ellipsoid, a capsule likewise stretched). Only active and
// enabled colliders take part. A ray that starts inside a shape does not hit
// that shape; mesh triangles are one-sided unless Physics::SetQueriesHitBackfaces.
//
// Triggers are reported once per physics step (the engine's FixedUpdate hook,
// order Physics::kHookOrder) for pairs whose world bounds overlap, where at
// least one collider is a trigger and at least one side has a Rigidbody
// (kinematic ones count). Enter comes once when the overlap begins, exit once
// when it ends, and at once when either collider is disabled or destroyed.
// Both objects hear it: every component implementing ITriggerListener on the
// collider's object, and on its rigid body's object when that is another one.
// A step tests only the pairs with a collider that moved (or changed shape,
// trigger flag or body) since the last step; the others keep what they were.

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/mesh.h"

namespace eng {

class Collider;
struct FastRay;
class PhysicsWorld;
class Rigidbody;

constexpr int kLayerCount = 32;

// Layer names: "Default" = 0, "Ignore Raycast" = 2, "UI" = 5; the game may add more.
class LayerMask {
public:
    static int NameToLayer(const std::string& name); // -1 when unknown
    static std::string LayerToName(int layer);       // "" when unnamed
    static void SetLayerName(int layer, const std::string& name);
    // Unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (mask >> layer) & 1;
    }
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal; // world space, unit length
    float distance = 0;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Vec2 textureCoord;      // mesh colliders: interpolated from the mesh uvs
    Vec3 barycentric;       // mesh colliders: weights of the triangle's three corners
    int triangleIndex = -1; // mesh colliders only
    Rigidbody* rigidbody() const;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int kHookOrder = 0;
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Nearest hit within maxDistance, if any.
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers) {
        return Raycast(ray, maxDistance, layerMask, hit);
    }
    // Every collider hit (nearest point of each), nearest first.
    static std::vector<RaycastHit>
    RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Global switches of the running engine (reset with it).
    static bool queriesHitTriggers(); // default false
    static void SetQueriesHitTriggers(bool v);
    static bool queriesHitBackfaces(); // default false
    static void SetQueriesHitBackfaces(bool v);
    static Vec3 gravity(); // default (0, -9.81, 0)
    static void SetGravity(const Vec3& g);

    // One physics step now (bodies, then triggers); the engine runs it on each fixed step.
    static void Simulate(float dt);
};

class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_) {}

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool t) {
        if (t != isTrigger_) triggerDirty_ = true;
        isTrigger_ = t;
    }
    // World-space box around the shape.
    Bounds bounds() const;
    // The nearest Rigidbody on this object or its parents.
    Rigidbody* attachedRigidbody() const;
    // This collider alone, ignoring layer, trigger flag and enabled state.
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- shape interface ----
    // A hit of a local-space ray whose direction is not unit length: the hit
    // point is origin + direction * t.
    struct LocalHit {
        bool twoSided = false; // in: mesh triangles count from both sides
        float t = 0;
        Vec3 normal; // local, any length
        Vec2 uv;
        Vec3 barycentric;
        int triangle = -1;
    };
    // Nearest surface entered by the ray at t >= 0.
    virtual bool IntersectLocal(const Ray& localRay, LocalHit& io) const = 0;
    virtual Bounds localBounds() const = 0;
    // World box from the local-to-world matrix; shapes may give a tighter one.
    virtual Bounds WorldBounds(const Mat4& localToWorld) const;

protected:
    // Call after a change of the shape's own values.
    void ShapeChanged() {
        cacheValid_ = false;
        triggerDirty_ = true;
    }

private:
    friend class PhysicsWorld;
    // World matrix, its inverse and bounds, refreshed when the matrix differs.
    void Refresh() const;
    // Refreshes the cache, then tests the ray's span against the world box.
    bool BoundsHit(const FastRay& ray, float maxDistance) const;

    bool isTrigger_ = false;
    int worldIndex_ = -1; // place in the world's list while enabled
    // What the last trigger step saw: the transform's change count, the body it belongs to.
    bool triggerDirty_ = true;
    bool movedMark_ = false; // in this step's moved set
    uint32_t seenChanges_ = 0;
    const Rigidbody* body_ = nullptr; // compared only, never followed
    mutable bool cacheValid_ = false;
    mutable bool invertible_ = false;
    mutable Mat4 world_;
    mutable Mat4 inverse_;
    mutable Bounds bounds_;
};

class BoxCollider : public Collider {
public:
    ENG_CLONEABLE(BoxCollider)
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    void SetCenter(const Vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    void SetSize(const Vec3& s); // negative sizes count as their magnitude

    bool IntersectLocal(const Ray& r, LocalHit& out) const override;
    Bounds localBounds() const override { return {center_, size_}; }

private:
    Vec3 center_;
    Vec3 size_ = Vec3::One();
};

class SphereCollider : public Collider {
public:
    ENG_CLONEABLE(SphereCollider)
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    void SetCenter(const Vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    void SetRadius(float r) {
        radius_ = std::fabs(r);
        ShapeChanged();
    }

    bool IntersectLocal(const Ray& r, LocalHit& out) const override;
    Bounds localBounds() const override { return {center_, Vec3::One() * (2 * radius_)}; }
    Bounds WorldBounds(const Mat4& m) const override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    ENG_CLONEABLE(CapsuleCollider)
    enum Axis { X = 0, Y = 1, Z = 2 };
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; } // end to end, caps included
    int direction() const { return direction_; }
    void SetCenter(const Vec3& c) {
        center_ = c;
        ShapeChanged();
    }
    void SetRadius(float r) {
        radius_ = std::fabs(r);
        ShapeChanged();
    }
    void SetHeight(float h) {
        height_ = std::fabs(h);
        ShapeChanged();
    }
    void SetDirection(int axis) {
        if (axis >= 0 && axis <= 2) direction_ = axis;
        ShapeChanged();
    }
    // Ends of the inner segment (local); equal when height <= 2 * radius.
    void Segment(Vec3& a, Vec3& b) const;

    bool IntersectLocal(const Ray& r, LocalHit& out) const override;
    Bounds localBounds() const override;
    Bounds WorldBounds(const Mat4& m) const override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

class MeshCollider : public Collider {
public:
    ENG_CLONEABLE(MeshCollider)
    const MeshPtr& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshPtr m);

    bool IntersectLocal(const Ray& r, LocalHit& out) const override;
    Bounds localBounds() const override { return localBounds_; }

private:
    MeshPtr mesh_;
    Bounds localBounds_;
};

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Falls under gravity and comes to rest on top of the colliders below it
// (box-level: the bodies' and the supports' world bounds). Kinematic bodies
// are moved only by their transform.
class Rigidbody : public Component {
public:
    ENG_CLONEABLE(Rigidbody)
    const Vec3& velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v) { velocity_ = v; }
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g) { useGravity_ = g; }
    float mass() const { return mass_; }
    void SetMass(float m) { mass_ = m > 0 ? m : mass_; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m) { detection_ = m; }
    // Came to rest on a support during the last step.
    bool resting() const { return resting_; }
    void MovePosition(const Vec3& p) { transform()->SetPosition(p); }
    void AddVelocityChange(const Vec3& dv) { velocity_ += dv; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Step(float dt, const Vec3& gravity);

    Vec3 velocity_;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    bool resting_ = false;
};

} // namespace eng
