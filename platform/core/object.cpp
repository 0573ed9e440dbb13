/*
 * Implements the scene tree: components, the transforms that link objects as parent and child, and
 * the objects that own both. Setting a local pose marks cached world matrices dirty, and
 * localToWorldMatrix rebuilds one only when it is next read. Changes to enabling, activity and
 * parenting are stored here first and then passed to the engine. Parent and child links are raw
 * pointers; ownership sits in each object's components_, with the Transform at index 0.
 */
#include "platform/core/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

std::string ShortTypeName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below. If it fails, the raw
    // type name is used instead.
    char* dem = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && dem) ? dem : t.name();
    std::free(dem);
    // Last "::" outside template brackets.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    // For "eng::Foo<eng::Bar>" the colons at index 3 set cut to 5, the pair inside the brackets is
    // skipped at depth 1, and "Foo<eng::Bar>" remains.
    return full.substr(cut);
}

// ---------------------------------------------------------------- Component

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, so the returned reference stays valid for a component without an object.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Under an inactive object, or before being attached, only the flag changes and the engine
    // isn't told.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) gameObject_->engine().ActivateComponent(this);
    else gameObject_->engine().DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && gameObject_ && gameObject_->activeInHierarchy();
}

// ---------------------------------------------------------------- Transform

Transform::Transform(const Transform& o) : Component(o) { CopyPoseFrom(o); }

// Copies the local pose only: parent and children stay as they are, so a cloned transform starts
// unlinked. Children aren't marked and OnTransformChanged isn't called.
void Transform::CopyPoseFrom(const Transform& o) {
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
    if (!dirty_) ++changes_;
    dirty_ = true;
}

namespace {
uint64_t g_reparents = 0;
} // namespace

uint64_t Transform::reparentCount() {
    return g_reparents;
}

void Transform::MarkDirty() {
    // Reading a child's matrix first brings its parents up to date, so a child can't become clean
    // under a dirty parent. That is why a dirty transform doesn't walk its children again. Several
    // moves between two matrix reads therefore raise changes_ once, yet OnTransformChanged still
    // runs here for each call.
    if (!dirty_) {
        dirty_ = true;
        ++changes_;
        for (Transform* c : children_) c->MarkDirty();
    }
    OnTransformChanged();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& r) {
    localRotation_ = r.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // The recursion cleans the whole parent chain before this matrix is stored.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

// Needs only the parent's matrix, so this transform's own cache stays dirty if it was.
Vec3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Multiplies scales axis by axis up the chain and ignores rotation, so it is only approximate when
// a rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->rotation()) * r : r);
}

void Transform::Translate(const Vec3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vec3& e, Space space) {
    // Multiplying on the right turns about the transform's own axes; on the left, in the other
    // branch, about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quat::Euler(e));
    else SetRotation(Quat::Euler(e) * rotation());
}

void Transform::LookAt(const Vec3& p, const Vec3& up) {
    Vec3 d = p - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (d.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= int(children_.size())) {
        Log::ErrorF("Transform child out of bounds: {0} of {1} on '{2}'", i, children_.size(), name());
        return nullptr;
    }
    return children_[size_t(i)];
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Walks one path part per round: "a/b" looks for "a" among the children, then for "b" among the
// children of that match. Only the first child with a given name is followed, so a second "a"
// holding the "b" is not tried. Returns null as soon as a part has no match.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) { next = c; break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return int(it - parent_->children_.begin());
    }
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto& roots = s->roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : int(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so index is the final place: moving A to 2 in [A, B, C]
        // leaves [B, C] and gives [B, C, A].
        int i = ClampInt(index, 0, int(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (parent_) move(parent_->children_, this);
    else if (Scene* s = gameObject()->scene()) move(s->roots_, gameObject());
    OnTransformChanged();
}

// Any index past the end is clamped to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // IsChildOf also returns true for the transform itself, so this rejects both self-parenting
    // and cycles, which would make the walks up the parents endless.
    if (p && p->IsChildOf(this)) {
        Log::ErrorF("Can't parent '{0}' under its own child '{1}'", name(), p->name());
        return;
    }
    GameObject* go = gameObject();
    Engine& engine = go->engine();
    // The world pose and scene are read through the old parent chain, so they must be taken before
    // the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    Scene* oldScene = go->scene();

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->OnTransformChanged();
    } else {
        engine.RemoveRoot(go);
    }
    parent_ = p;
    ++g_reparents;
    if (p) {
        p->children_.push_back(this);
        p->OnTransformChanged();
    } else {
        // An object leaving a template tree must not become a root of the template store, which
        // would keep it inactive; it goes to the active scene.
        Scene* target = oldScene && !oldScene->isTemplateStore_ ? oldScene : engine.activeScene();
        engine.SetRoot(go, target);
    }
    // Without this, a transform that was already dirty would skip its children and leave changes_
    // as it was.
    dirty_ = false;  // force the propagation below
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3
        // locally. On an axis where the parent's scale is nearly zero, the world value is used as
        // it is.
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Comes last, so activity is worked out from the new parents.
    engine.PropagateActive(go);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    // The Transform is added directly, not through Attach, so OnComponentAttached isn't called for
    // it.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

// Components are destroyed in reverse order, which leaves the Transform at index 0 until last.
GameObject::~GameObject() {
    Kill();
    // Components go first so their handles read gone before the object's storage is released.
    while (!components_.empty()) components_.pop_back();
}

// Only the root's scene_ counts, so moving a subtree needs no update in its descendants.
Scene* GameObject::scene() const {
    const Transform* r = transform_->root();
    return r->gameObject()->scene_;
}

bool GameObject::isTemplate() const {
    Scene* s = scene();
    return s && s->isTemplateStore_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    // Objects in a template store are inactive whatever their own flags say.
    return !isTemplate();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->PropagateActive(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Called once the component is owned and knows its object, so the engine can use both.
    engine_->OnComponentAttached(raw);
}

void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->CopyPoseFrom(*old);
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    // Children and the parent's list are pointed at the new transform before the old one is
    // destroyed. Sibling order is kept because the entry is replaced in place.
    for (Transform* c : t->children_) c->parent_ = t.get();
    if (old->parent_)
        std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old, t.get());
    old->children_.clear();
    old->parent_ = nullptr;
    t->gameObject_ = this;
    t->awoken_ = old->awoken_;
    t->enabledCalled_ = old->enabledCalled_;
    transform_ = t.get();
    // This destroys the old Transform, so raw pointers to it held elsewhere become invalid.
    components_[0] = std::move(t);
    transform_->MarkDirty();
}

// Destroys the component at once; a pointer that isn't in the list is ignored.
void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

}  // namespace eng
