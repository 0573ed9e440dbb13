/*
 * Holds the enabled colliders and bodies of an engine, answers ray queries against them and steps
 * movement and trigger overlaps. Colliders and bodies join the PhysicsWorld in OnEnable and leave
 * it in OnDisable. A query makes the ray direction unit length, rejects colliders by world box,
 * then carries the ray into the collider's local space for the exact shape test. A step moves the
 * bodies first, then compares the boxes of changed colliders with the saved pairs and sends exits
 * before enters. Each collider caches its matrix, inverse and world box, and Refresh must have run
 * before these are read.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include "platform/core/engine_local.h"
#include "platform/core/log.h"

namespace eng {

// ------------------------------------------------------------------ world

namespace {
bool HitCollider(const Collider& c, const Mat4& inverse, const Ray& ray, float maxDistance, bool twoSided,
                 RaycastHit& out);
} // namespace

// A unit ray with its reciprocal direction, for the box pre-test.
struct FastRay {
    Ray ray;
    Vec3 inv;
    bool flat[3]; // no motion along that axis
    explicit FastRay(const Ray& r) : ray(r) {
        for (int i = 0; i < 3; ++i) {
            // Dividing by zero would give infinity, and infinity times a zero distance is NaN in
            // the box test. Such an axis is flagged and tested by position alone.
            flat[i] = r.direction[i] == 0;
            inv[i] = flat[i] ? 0.0f : 1.0f / r.direction[i];
        }
    }
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {
        // The regular step uses the engine's fixed time; Physics::Simulate runs the same Step with
        // a time of its own.
        engine.AddHook(Phase::FixedUpdate, Physics::kHookOrder,
                       [this] { Step(engine_.time().fixedDeltaTime); });
    }

    // For reads: the result may be null, and callers then fall back to the default settings or
    // report no hits.
    static PhysicsWorld* Find() {
        return Engine::HasCurrent() ? FindEngineLocal<PhysicsWorld>(Engine::Current()) : nullptr;
    }
    // For writes: null only when no engine is current, so a setting made early has a world to live
    // in.
    static PhysicsWorld* Make() {
        return Engine::HasCurrent() ? &EngineLocal<PhysicsWorld>(Engine::Current()) : nullptr;
    }

    void Add(Collider* c) {
        // worldIndex_ is both the collider's place in colliders_ and the mark of membership; -1
        // means not listed, which makes a second Add or Remove harmless.
        if (c->worldIndex_ >= 0) return;
        // Forces the next UpdateTriggers to test this collider even if its transform has not
        // changed since it was last listed.
        c->triggerDirty_ = true;
        c->worldIndex_ = int(colliders_.size());
        colliders_.push_back(c);
    }

    void Remove(Collider* c) {
        if (c->worldIndex_ < 0) return;
        size_t i = size_t(c->worldIndex_);
        // The last collider fills the gap, so removal takes no shifting but changes the list
        // order: removing A from A, B, C leaves C, B. When c is itself the last, the assignments
        // hit its own slot and the -1 below must come after them.
        colliders_[i] = colliders_.back();
        colliders_[i]->worldIndex_ = int(i);
        colliders_.pop_back();
        c->worldIndex_ = -1;
        // Its overlaps end now, while both sides can still be told.
        std::vector<Pair> ended;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            if (it->second.a.get() == c || it->second.b.get() == c || it->second.a.IsGone() ||
                it->second.b.IsGone()) {
                ended.push_back(it->second);
                it = pairs_.erase(it);
            } else {
                ++it;
            }
        }
        // The pairs are already out of pairs_ here, so a callback that removes another collider
        // walks a consistent map and no exit is sent twice. While the engine quits, the pairs are
        // dropped without callbacks.
        if (!engine_.quitting())
            for (auto& p : ended)
                DeliverPair(p, false);
    }

    void AddBody(Rigidbody* b) {
        bodies_.emplace_back(b);
        // A new version makes UpdateTriggers look up the body of every collider again, since this
        // body may now own some of them.
        ++bodiesVersion_;
    }
    void RemoveBody(Rigidbody* b) {
        std::erase_if(bodies_, [b](const Handle<Rigidbody>& h) { return h.IsGone() || h.get() == b; });
        ++bodiesVersion_;
    }

    const std::vector<Collider*>& colliders() const { return colliders_; }
    bool BoundsHit(const Collider& c, const FastRay& ray, float maxDistance) const {
        return c.BoundsHit(ray, maxDistance);
    }
    // After BoundsHit said yes.
    bool RayTest(const Collider& c, const FastRay& ray, float maxDistance, RaycastHit& out) const {
        return HitCollider(c, c.inverse_, ray.ray, maxDistance, hitBackfaces, out);
    }

    void Step(float dt) {
        // Copy: moving a body may move other objects' colliders, never the list, but stay safe.
        std::vector<Handle<Rigidbody>> bodies = bodies_;
        for (auto& h : bodies)
            if (Rigidbody* b = h.get()) b->Step(dt, gravity);
        // Runs after all bodies have moved, so overlaps are judged at the positions of this step.
        UpdateTriggers();
    }

    bool hitTriggers = false;
    bool hitBackfaces = false;
    Vec3 gravity{0, -9.81f, 0};

private:
    // Handles rather than pointers, because a callback may destroy either side while the pair is
    // still held.
    struct Pair {
        Handle<Collider> a, b;
    };
    using Key = std::pair<uint64_t, uint64_t>;
    // The smaller id goes first, so a pair has one key whichever side found it: ids 7 and 3 give
    // {3, 7} both ways round.
    static Key KeyOf(const Collider* a, const Collider* b) {
        uint64_t x = a->InstanceId(), y = b->InstanceId();
        return x < y ? Key{x, y} : Key{y, x};
    }

    static void Deliver(Collider* self, Collider* other, bool enter) {
        // Listeners are gathered as handles before any is called, because a callback may add or
        // destroy components and upset a walk over the live list.
        std::vector<Handle<Component>> listeners;
        auto collect = [&](GameObject* go) {
            for (auto& comp : go->components())
                if (!comp->destroyed() && dynamic_cast<ITriggerListener*>(comp.get()))
                    listeners.emplace_back(comp.get());
        };
        collect(self->gameObject());
        Rigidbody* rb = self->attachedRigidbody();
        // A body on a parent object hears about its child colliders too; the check keeps listeners
        // from being called twice when body and collider share an object.
        if (rb && rb->gameObject() != self->gameObject()) collect(rb->gameObject());
        Handle<Collider> otherHandle(other);
        for (auto& h : listeners) {
            Component* comp = h.get();
            // Looked up again before each call: an earlier listener may have destroyed this one or
            // the other collider.
            if (!comp || !otherHandle) continue;
            auto* l = dynamic_cast<ITriggerListener*>(comp);
            if (enter)
                l->OnTriggerEnter(other);
            else
                l->OnTriggerExit(other);
        }
    }

    static void DeliverPair(const Pair& p, bool enter) {
        if (Collider* a = p.a.get())
            if (Collider* b = p.b.get()) Deliver(a, b, enter);
        // The handles are resolved afresh, as the first side's callbacks may have destroyed a or
        // b.
        if (Collider* b = p.b.get())
            if (Collider* a = p.a.get()) Deliver(b, a, enter);
    }

    // Finds overlaps again only for colliders that changed since the last step, then updates
    // pairs_ and sends the callbacks. Overlap means that the world boxes meet; the exact shapes
    // are not compared.
    void UpdateTriggers() {
        // A new parent may put a collider under another body, a body may come or go: look
        // up every collider's body again then.
        const uint64_t reparents = Transform::reparentCount();
        const bool bodiesChanged = reparents != seenReparents_ || bodiesVersion_ != seenBodiesVersion_;
        seenReparents_ = reparents;
        seenBodiesVersion_ = bodiesVersion_;
        moved_.clear();
        bool anyTrigger = false;
        for (Collider* c : colliders_) {
            anyTrigger |= c->isTrigger();
            bool moved = c->triggerDirty_ || c->transform()->changeCount() != c->seenChanges_;
            if (moved || bodiesChanged) {
                const Rigidbody* rb = c->attachedRigidbody();
                // A collider that stayed in place but came under another body counts as moved,
                // since the body decides which pairs are allowed.
                moved |= rb != c->body_;
                c->body_ = rb;
            }
            if (!moved) continue;
            // The pair test below reads bounds_ directly, so the cache must be brought up to date
            // here.
            c->Refresh();
            c->triggerDirty_ = false;
            c->seenChanges_ = c->transform()->changeCount();
            moved_.push_back(c);
        }
        if (moved_.empty()) return;
        for (Collider* c : moved_)
            c->movedMark_ = true;
        // Pairs stand or fall only where a side moved; the rest keep their state.
        std::map<Key, Pair> now;
        // Without any trigger, now stays empty, and every saved pair with a moved side ends below.
        if (anyTrigger) {
            triggers_.clear();
            for (Collider* c : colliders_)
                if (c->isTrigger()) triggers_.push_back(c);
            auto test = [&](Collider* a, Collider* b) {
                // At least one side needs a body: two colliders without one never form a pair,
                // however they overlap.
                if (a == b || (!a->body_ && !b->body_)) return;
                if (a->body_ && a->body_ == b->body_) return; // parts of one body
                if (!a->bounds_.Intersects(b->bounds_)) return;
                // Two moved triggers meet twice, once from each side; emplace keeps the first
                // entry for their shared key.
                now.emplace(KeyOf(a, b), Pair{Handle<Collider>(a), Handle<Collider>(b)});
            };
            for (Collider* m : moved_) {
                if (m->isTrigger()) {
                    for (Collider* c : colliders_)
                        test(m, c);
                } else {
                    // A solid collider can only pair with a trigger, so a moved one is tested
                    // against the triggers alone.
                    for (Collider* t : triggers_)
                        test(t, m);
                }
            }
        }
        std::vector<Pair> ended;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            Collider* a = it->second.a.get();
            Collider* b = it->second.b.get();
            // A pair whose sides both stayed put is missing from now simply because it was not
            // tested, so it must not end. A destroyed side counts as tested and ends the pair.
            const bool retested = !a || !b || a->movedMark_ || b->movedMark_;
            if (retested && !now.count(it->first)) {
                ended.push_back(it->second);
                it = pairs_.erase(it);
            } else {
                ++it;
            }
        }
        // Marks are cleared before any callback runs, while the raw pointers in moved_ are still
        // good; a callback may destroy colliders.
        for (Collider* c : moved_)
            c->movedMark_ = false;
        for (auto& p : ended)
            DeliverPair(p, false);
        for (auto& [key, p] : now) {
            // Already overlapping in an earlier step, so no second enter is sent.
            if (pairs_.count(key)) continue;
            // An earlier callback may have switched one of them off.
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (!a || !b || a->worldIndex_ < 0 || b->worldIndex_ < 0) continue;
            // Saved before the enter is told, so that a callback which disables one of the two
            // lets Remove find the pair and send the matching exit.
            pairs_.emplace(key, p);
            DeliverPair(p, true);
        }
    }

    Engine& engine_;
    // Raw pointers, kept valid by OnDisable taking each collider out of the list.
    std::vector<Collider*> colliders_;
    std::vector<Handle<Rigidbody>> bodies_;
    // Overlaps whose enter has been sent and whose exit has not.
    std::map<Key, Pair> pairs_;
    std::vector<Collider*> moved_, triggers_; // scratch of one step
    uint64_t bodiesVersion_ = 0, seenBodiesVersion_ = 0, seenReparents_ = 0;
};

// ------------------------------------------------------------------ layers

namespace {

std::array<std::string, kLayerCount>& LayerNames() {
    // One table for the whole process, not one per engine. Slots not named here hold an empty
    // string.
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // An empty name would otherwise match the first unnamed slot, which is 3 in the initial table.
    if (name.empty()) return -1;
    auto& n = LayerNames();
    for (int i = 0; i < kLayerCount; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerNames()[size_t(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::WarningF("Layer {0} is out of range 0..31; name \"{1}\" not set", layer, name);
        return;
    }
    LayerNames()[size_t(layer)] = name;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    // Unsigned, so that layer 31 can be shifted into the top bit. Unknown names add nothing:
    // "Default" and "UI" give 1 | 32 = 33 in the initial table, and an unknown third name leaves
    // it at 33.
    unsigned mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return int(mask);
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

// ------------------------------------------------------------------ maths

namespace {

// Inverse of an affine matrix; false when it squashes space flat.
bool AffineInverse(const Mat4& m, Mat4& out) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    // Cofactors of the first row; they give the determinant and, times 1 / det, the first column
    // of the inverse.
    float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // Compare against the matrix's own scale so tiny but even scales still work.
    float scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d), std::fabs(e),
                            std::fabs(f), std::fabs(g), std::fabs(h), std::fabs(i)});
    // The determinant grows with the cube of the scale, so the limit does as well. An even scale
    // of 0.01 has a determinant of 1e-6 against a limit of 1e-13 and passes; a fixed limit of 1e-5
    // would refuse it.
    if (!std::isfinite(det) || scale == 0 || std::fabs(det) <= 1e-7f * scale * scale * scale) return false;
    float r = 1.0f / det;
    out = Mat4::Identity();
    out.at(0, 0) = A * r;
    out.at(0, 1) = (c * h - b * i) * r;
    out.at(0, 2) = (b * f - c * e) * r;
    out.at(1, 0) = B * r;
    out.at(1, 1) = (a * i - c * g) * r;
    out.at(1, 2) = (c * d - a * f) * r;
    out.at(2, 0) = C * r;
    out.at(2, 1) = (b * g - a * h) * r;
    out.at(2, 2) = (a * e - b * d) * r;
    Vec3 t{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // Undoing x' = Mx + t gives x = inverse(M)x' - inverse(M)t, so the new translation is the old
    // one taken through the inverse and negated.
    Vec3 it = out.MultiplyVector(t);
    out.at(0, 3) = -it.x;
    out.at(1, 3) = -it.y;
    out.at(2, 3) = -it.z;
    return true;
}

// Normals go through the inverse transpose.
Vec3 NormalToWorld(const Mat4& inverse, const Vec3& n) {
    // Reading the inverse by columns transposes it. With x stretched by 2, the normal (1, 1, 0)
    // becomes (0.5, 1, 0) before scaling to unit length, which stays square to the stretched
    // surface.
    return Vec3{inverse.at(0, 0) * n.x + inverse.at(1, 0) * n.y + inverse.at(2, 0) * n.z,
                inverse.at(0, 1) * n.x + inverse.at(1, 1) * n.y + inverse.at(2, 1) * n.z,
                inverse.at(0, 2) * n.x + inverse.at(1, 2) * n.y + inverse.at(2, 2) * n.z}
        .Normalized();
}

// Entering hit of a ray with a sphere; origin inside gives none.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    // Solves a*t*t + 2*b*t + k = 0 for the smaller root; d need not have unit length. From (0, 0,
    // -5) along +z to a unit sphere at the origin: b = -5, k = 24, disc = 1, hit = 4.
    Vec3 oc = o - c;
    float a = Vec3::Dot(d, d);
    float b = Vec3::Dot(oc, d);
    float k = Vec3::Dot(oc, oc) - r * r;
    // A negative k means the origin lies inside the sphere.
    if (a <= 0 || k < 0) return false;
    float disc = b * b - a * k;
    if (disc < 0) return false;
    float hit = (-b - std::sqrt(disc)) / a;
    if (hit < 0) return false;
    t = hit;
    return true;
}

Bounds SphereWorldBounds(const Mat4& m, const Vec3& c, float r) {
    Vec3 ext;
    for (int i = 0; i < 3; ++i) {
        float x = m.at(i, 0), y = m.at(i, 1), z = m.at(i, 2);
        // The reach along a world axis is r times the length of that matrix row. A plain rotation
        // keeps it at r, where a turned box around the sphere could grow to 1.41 r at 45 degrees.
        ext[i] = r * std::sqrt(x * x + y * y + z * z);
    }
    Bounds b;
    b.center = m.MultiplyPoint3x4(c);
    b.extents = ext;
    return b;
}

// Box test of the ray's span [0, maxDistance]; the hot path of every query.
inline bool SlabHit(const Bounds& b, const FastRay& f, float maxDistance) {
    // Starting at 0 rather than minus infinity lets a ray that begins inside the box pass and
    // drops boxes behind it.
    float lo = 0, hi = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float mn = b.center[i] - b.extents[i], mx = b.center[i] + b.extents[i], o = f.ray.origin[i];
        if (f.flat[i]) {
            if (o < mn || o > mx) return false;
            continue;
        }
        float t1 = (mn - o) * f.inv[i], t2 = (mx - o) * f.inv[i];
        // The span left over is where the ray is inside all slabs tested so far. A box from 4 to 6
        // along the ray with maxDistance 3 leaves lo = 4, hi = 3: a miss.
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
    }
    return lo <= hi;
}

bool HitCollider(const Collider& c, const Mat4& inverse, const Ray& ray, float maxDistance, bool twoSided,
                 RaycastHit& out) {
    // The local direction is deliberately left unnormalised, so t means the same in both spaces.
    // Under a scale of 2 a unit direction becomes 0.5 long, and a surface 2 local units away gives
    // t = 4, the world distance.
    Ray local{inverse.MultiplyPoint3x4(ray.origin), inverse.MultiplyVector(ray.direction)};
    Collider::LocalHit h;
    h.twoSided = twoSided;
    // The negated comparison also turns away a NaN distance.
    if (!c.IntersectLocal(local, h) || !(h.t <= maxDistance)) return false;
    out.point = ray.GetPoint(h.t);
    out.distance = h.t;
    out.normal = NormalToWorld(inverse, h.normal);
    out.collider = const_cast<Collider*>(&c);
    out.transform = c.transform();
    out.textureCoord = h.uv;
    out.barycentric = h.barycentric;
    out.triangleIndex = h.triangle;
    return true;
}

} // namespace

// ------------------------------------------------------------------ Physics

namespace {

bool PrepareRay(const Ray& in, float maxDistance, Ray& out) {
    // An infinite maxDistance is accepted.
    if (!(maxDistance >= 0)) return false; // also NaN
    float len = in.direction.Length();
    if (!(len > kEpsilon) || !std::isfinite(len)) return false;
    // With a unit direction, the t of a hit is its distance in world units, which maxDistance and
    // RaycastHit::distance rely on.
    out = {in.origin, in.direction / len};
    return std::isfinite(out.origin.x) && std::isfinite(out.origin.y) && std::isfinite(out.origin.z);
}

// `maxDistance` may shrink while the walk goes on (nearest-hit queries).
template <class F>
void ForEachHit(const Ray& ray, float& maxDistance, int layerMask, QueryTriggerInteraction q, F&& f) {
    PhysicsWorld* w = PhysicsWorld::Find();
    Ray r;
    if (!w || !PrepareRay(ray, maxDistance, r)) return;
    bool triggers =
        q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w->hitTriggers);
    const FastRay fast(r);
    for (Collider* c : w->colliders()) {
        // Box first: it rejects most colliders without touching their objects.
        if (!w->BoundsHit(*c, fast, maxDistance)) continue;
        if (!triggers && c->isTrigger()) continue;
        if (!LayerMask::Contains(layerMask, c->gameObject()->layer())) continue;
        RaycastHit hit;
        if (w->RayTest(*c, fast, maxDistance, hit)) f(hit);
    }
}

} // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                      QueryTriggerInteraction triggers) {
    bool found = false;
    RaycastHit best;
    ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) {
        if (!found || h.distance < best.distance) {
            best = h;
            found = true;
            // Shrinks the limit that ForEachHit reads by reference, so colliders beyond the best
            // hit fail the box test early. At equal distance the collider listed first is kept.
            maxDistance = h.distance;
        }
    });
    // On a miss the caller's hit is left as it was.
    if (found && hit) *hit = best;
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) { hits.push_back(h); });
    // Each collider gives at most one hit. The stable sort keeps hits at equal distance in list
    // order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::queriesHitTriggers() {
    auto* w = PhysicsWorld::Find();
    return w && w->hitTriggers;
}
void Physics::SetQueriesHitTriggers(bool v) {
    if (auto* w = PhysicsWorld::Make()) w->hitTriggers = v;
}
bool Physics::queriesHitBackfaces() {
    auto* w = PhysicsWorld::Find();
    return w && w->hitBackfaces;
}
void Physics::SetQueriesHitBackfaces(bool v) {
    if (auto* w = PhysicsWorld::Make()) w->hitBackfaces = v;
}
Vec3 Physics::gravity() {
    auto* w = PhysicsWorld::Find();
    // Repeats the initial gravity of PhysicsWorld, so a read gives the same answer before and
    // after a world exists; the two values must change together.
    return w ? w->gravity : Vec3{0, -9.81f, 0};
}
void Physics::SetGravity(const Vec3& g) {
    if (auto* w = PhysicsWorld::Make()) w->gravity = g;
}
void Physics::Simulate(float dt) {
    if (auto* w = PhysicsWorld::Make()) w->Step(dt);
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

// ------------------------------------------------------------------ Collider

void Collider::OnEnable() {
    // Uses the engine that owns the object, which need not be the current one.
    if (auto* w = &EngineLocal<PhysicsWorld>(gameObject()->engine())) w->Add(this);
}

void Collider::OnDisable() {
    if (auto* w = FindEngineLocal<PhysicsWorld>(gameObject()->engine())) w->Remove(this);
}

void Collider::Refresh() const {
    const Mat4& m = transform()->localToWorldMatrix();
    // The matrix comparison cannot notice a new size, radius or mesh; after such a change
    // cacheValid_ has to be false, or the old box stays in use.
    if (cacheValid_ && std::memcmp(m.m, world_.m, sizeof m.m) == 0) return;
    world_ = m;
    // On failure inverse_ keeps its old contents, so it may be used only while invertible_ is
    // true; BoundsHit checks that for the ray queries.
    invertible_ = AffineInverse(m, inverse_);
    bounds_ = WorldBounds(m);
    cacheValid_ = true;
}

Bounds Collider::bounds() const {
    Refresh();
    return bounds_;
}

Bounds Collider::WorldBounds(const Mat4& m) const {
    Bounds local = localBounds();
    Vec3 ext;
    // Absolute matrix entries add up the reach of all three local axes. A box with extents of 1
    // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i)
        ext[i] = std::fabs(m.at(i, 0)) * local.extents.x + std::fabs(m.at(i, 1)) * local.extents.y +
                 std::fabs(m.at(i, 2)) * local.extents.z;
    Bounds b;
    b.center = m.MultiplyPoint3x4(local.center);
    b.extents = ext;
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>(true);
}

// Tests this collider alone, with no layer or trigger filter, and works without a world; back
// faces are then ignored.
bool Collider::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const {
    Ray r;
    if (!PrepareRay(ray, maxDistance, r)) return false;
    auto* w = PhysicsWorld::Find();
    RaycastHit h;
    // Must come before HitCollider: it refreshes inverse_ and refuses a matrix that has no
    // inverse.
    if (!BoundsHit(FastRay(r), maxDistance)) return false;
    if (!HitCollider(*this, inverse_, r, maxDistance, w && w->hitBackfaces, h)) return false;
    if (hit) *hit = h;
    return true;
}

bool Collider::BoundsHit(const FastRay& ray, float maxDistance) const {
    Refresh();
    return invertible_ && SlabHit(bounds_, ray, maxDistance);
}

// ------------------------------------------------------------------ shapes

void BoxCollider::SetSize(const Vec3& s) {
    // A negative size would swap the minimum and maximum corners in IntersectLocal, and a ray
    // parallel to that axis could then never fall between them.
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    ShapeChanged();
}

bool BoxCollider::IntersectLocal(const Ray& r, LocalHit& io) const {
    Vec3 mn = center_ - size_ * 0.5f, mx = center_ + size_ * 0.5f;
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        float o = r.origin[i], d = r.direction[i];
        if (d == 0) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        // Where the ray crosses the two faces of this axis. It is in the box from the latest entry
        // to the earliest exit, and the axis with the latest entry names the face hit. From (-5,
        // 0, 0) along +x to a box of size 2 at the origin: entry 4, exit 6, normal (-1, 0, 0).
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry also covers a box wholly behind the origin, and axis stays -1 when the
    // direction is zero.
    if (axis < 0 || tEnter < 0) return false; // starts inside
    io.t = tEnter;
    io.normal = {};
    io.normal[axis] = r.direction[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

bool SphereCollider::IntersectLocal(const Ray& r, LocalHit& io) const {
    float t;
    if (!RaySphere(r.origin, r.direction, center_, radius_, t)) return false;
    io.t = t;
    // Not of unit length; HitCollider normalises it on the way to world space.
    io.normal = r.GetPoint(t) - center_;
    return true;
}

Bounds SphereCollider::WorldBounds(const Mat4& m) const {
    return SphereWorldBounds(m, center_, radius_);
}

void CapsuleCollider::Segment(Vec3& a, Vec3& b) const {
    // Half the distance between the centres of the end spheres: height 2 and radius 0.5 give 0.5.
    // A height of no more than twice the radius gives 0, and the capsule becomes a sphere.
    float half = std::max(0.0f, height_ * 0.5f - radius_);
    Vec3 axis;
    axis[direction_] = half;
    a = center_ - axis;
    b = center_ + axis;
}

Bounds CapsuleCollider::localBounds() const {
    Vec3 a, b;
    Segment(a, b);
    Bounds out{a, Vec3::One() * (2 * radius_)};
    out.Encapsulate(Bounds{b, Vec3::One() * (2 * radius_)});
    return out;
}

Bounds CapsuleCollider::WorldBounds(const Mat4& m) const {
    Vec3 a, b;
    Segment(a, b);
    // The capsule is the hull of its two end spheres, and a matrix keeps that true, so the box
    // around both transformed spheres also covers the side wall.
    Bounds out = SphereWorldBounds(m, a, radius_);
    out.Encapsulate(SphereWorldBounds(m, b, radius_));
    return out;
}

bool CapsuleCollider::IntersectLocal(const Ray& r, LocalHit& io) const {
    Vec3 a, b;
    Segment(a, b);
    const Vec3& o = r.origin;
    const Vec3& d = r.direction;
    Vec3 ab = b - a;
    float len = ab.Length();
    // Starting inside: the origin is within radius of the segment.
    {
        // Position of the nearest point on the segment, as a fraction held to 0..1 so that it does
        // not run past the ends.
        float s = len > 0 ? Clamp(Vec3::Dot(o - a, ab) / (len * len), 0, 1) : 0;
        if ((o - (a + ab * s)).SqrLength() < radius_ * radius_) return false;
    }
    bool found = false;
    float best = 0;
    Vec3 normal;
    // Keeps the nearest of up to three candidates: the side wall and the two end spheres. An entry
    // into a sphere hidden inside the capsule comes later than the outer surface and loses.
    auto take = [&](float t, const Vec3& n) {
        if (!found || t < best) {
            found = true;
            best = t;
            normal = n;
        }
    };
    if (len > 0) {
        // Side wall: the ray with the axis part removed meets a circle.
        Vec3 u = ab / len;
        Vec3 oa = o - a;
        Vec3 dp = d - u * Vec3::Dot(d, u);
        Vec3 op = oa - u * Vec3::Dot(oa, u);
        float qa = Vec3::Dot(dp, dp);
        // Zero when the ray runs along the axis; it can then only enter through an end sphere.
        if (qa > 0) {
            float qb = Vec3::Dot(op, dp);
            float qc = Vec3::Dot(op, op) - radius_ * radius_;
            float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                float t = (-qb - std::sqrt(disc)) / qa;
                // Height of the hit along the axis. The wall formula describes an endless
                // cylinder, so hits outside 0..len are left to the end spheres.
                float s = Vec3::Dot(oa + d * t, u);
                if (t >= 0 && s >= 0 && s <= len) take(t, op + dp * t);
            }
        }
    }
    float t;
    if (RaySphere(o, d, a, radius_, t)) take(t, r.GetPoint(t) - a);
    // With len 0 both ends are the same sphere, so the second test would add nothing.
    if (len > 0 && RaySphere(o, d, b, radius_, t)) take(t, r.GetPoint(t) - b);
    if (!found) return false;
    io.t = best;
    io.normal = normal;
    return true;
}

void MeshCollider::SetSharedMesh(MeshPtr m) {
    mesh_ = std::move(m);
    // Without a mesh the box is a default one, and IntersectLocal reports no hit.
    localBounds_ = mesh_ ? mesh_->bounds() : Bounds{};
    ShapeChanged();
}

bool MeshCollider::IntersectLocal(const Ray& r, LocalHit& io) const {
    if (!mesh_ || mesh_->vertices.empty()) return false;
    if (!localBounds_.IntersectRay(r)) return false;
    const auto& v = mesh_->vertices;
    const auto& idx = mesh_->indices;
    // Texture coordinates are used only when there is one for each vertex; otherwise the hit gets
    // a zero uv.
    const bool uvs = mesh_->uvs.size() == v.size();
    bool found = false;
    // Stopping at tri + 2 leaves out one or two spare indices at the end of the list.
    for (size_t tri = 0; tri + 2 < idx.size(); tri += 3) {
        uint32_t i0 = idx[tri], i1 = idx[tri + 1], i2 = idx[tri + 2];
        if (i0 >= v.size() || i1 >= v.size() || i2 >= v.size()) continue; // bad index data
        Vec3 e1 = v[i1] - v[i0], e2 = v[i2] - v[i0];
        Vec3 p = Vec3::Cross(r.direction, e2);
        // Positive when the ray meets the front (clockwise) side.
        float det = Vec3::Dot(e1, p);
        // Zero means that the ray runs parallel to the triangle or the triangle has no area;
        // either would divide by zero below.
        if (det == 0 || (!io.twoSided && det < 0)) continue;
        float inv = 1.0f / det;
        Vec3 s = r.origin - v[i0];
        // bu and bv are the weights of the second and third corner. The hit lies in the triangle
        // when neither is negative and their sum is at most 1.
        float bu = Vec3::Dot(s, p) * inv;
        if (bu < 0 || bu > 1) continue;
        Vec3 q = Vec3::Cross(s, e1);
        float bv = Vec3::Dot(r.direction, q) * inv;
        if (bv < 0 || bu + bv > 1) continue;
        float t = Vec3::Dot(e2, q) * inv;
        // io.t holds the best distance only once found is set. At equal distance the earlier
        // triangle is kept.
        if (t < 0 || (found && t >= io.t)) continue;
        found = true;
        io.t = t;
        Vec3 n = Vec3::Cross(e1, e2);
        io.normal = det > 0 ? n : -n; // facing the ray
        // In the order of the corners: bu = 0.25 and bv = 0.25 give (0.5, 0.25, 0.25), the same
        // weights that blend the uvs.
        io.barycentric = {1 - bu - bv, bu, bv};
        io.triangle = int(tri / 3);
        io.uv = uvs ? mesh_->uvs[i0] * (1 - bu - bv) + mesh_->uvs[i1] * bu + mesh_->uvs[i2] * bv : Vec2{};
    }
    return found;
}

// ------------------------------------------------------------------ Rigidbody

void Rigidbody::OnEnable() {
    EngineLocal<PhysicsWorld>(gameObject()->engine()).AddBody(this);
}

void Rigidbody::OnDisable() {
    if (auto* w = FindEngineLocal<PhysicsWorld>(gameObject()->engine())) w->RemoveBody(this);
}

void Rigidbody::SetKinematic(bool k) {
    isKinematic_ = k;
    if (k) resting_ = false;
}

void Rigidbody::Step(float dt, const Vec3& gravity) {
    resting_ = false;
    // The negated test stops NaN as well as zero and negative times.
    if (isKinematic_ || !(dt > 0)) return;
    // Velocity changes before the move. From rest with a dt of 0.02 and gravity of -9.81 the speed
    // becomes -0.1962 and the move -0.0039, so a resting body drops a little each step and is set
    // back on its support below.
    if (useGravity_) velocity_ += gravity * dt;
    Vec3 move = velocity_ * dt;
    if (move == Vec3{}) return;

    // The body's own solid colliders, as one box.
    bool haveBox = false;
    Bounds own;
    for (Collider* c : GetComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && !c->isTrigger() && c->attachedRigidbody() == this) {
            Bounds b = c->bounds();
            if (haveBox)
                own.Encapsulate(b);
            else
                own = b;
            haveBox = true;
        }

    Transform* t = transform();
    Vec3 target = t->position() + move;
    // Only a downward move looks for support; rising and sideways moves go through unchanged.
    if (haveBox && move.y < 0) {
        constexpr float kSlack = 1e-4f;
        float bottomBefore = own.min().y;
        float bottomAfter = bottomBefore + move.y;
        // The footprint is taken where the sideways move ends, so support is sought under the new
        // place.
        Vec3 mn = own.min() + Vec3{move.x, 0, move.z}, mx = own.max() + Vec3{move.x, 0, move.z};
        bool supported = false;
        float top = 0;
        if (auto* w = FindEngineLocal<PhysicsWorld>(gameObject()->engine()))
            for (Collider* c : w->colliders()) {
                if (c->isTrigger() || c->attachedRigidbody() == this) continue;
                Bounds b = c->bounds();
                float y = b.max().y;
                // The surface must lie between the old and the new bottom. Falling from 0.5 to
                // 0.3, a top at 0.4 counts, while 0.6 is above the body and 0.3 is not yet passed.
                // The slack still accepts a body that rounding has left slightly below its
                // support.
                if (y > bottomBefore + kSlack || y <= bottomAfter) continue;
                // Boxes that only touch at an edge give no support.
                if (mn.x >= b.max().x || mx.x <= b.min().x || mn.z >= b.max().z || mx.z <= b.min().z)
                    continue;
                if (!supported || y > top) top = y;
                supported = true;
            }
        if (supported) {
            // Lifts the body so that its bottom lands on the highest top found: in the case above
            // by 0.4 - 0.3 = 0.1. The sideways part of the move is kept for this step, though the
            // whole velocity is then cleared.
            target.y += top - bottomAfter;
            velocity_ = {};
            resting_ = true;
        }
    }
    t->SetPosition(target);
}

} // namespace eng
