#pragma once
// Scene objects, components and transforms.
//
// A GameObject owns its components; its first component is always its
// Transform. Components receive the engine callbacks (Awake, OnEnable, Start,
// Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy, app pause and quit).

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace eng {

class Engine;
class GameObject;
class Scene;
class Transform;

// "ns::Foo<ns::Bar>" -> "Foo<ns::Bar>": the text after the last "::" outside templates.
std::string ShortTypeName(const std::type_info& t);
template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

// Maps template objects and components to their copies during Instantiate.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    template <class T>
    T* Find(const T* from) const {
        auto it = map_.find(static_cast<const Object*>(from));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // A handle into the copied tree becomes a handle to the copy; others stay.
    template <class T>
    Handle<T> Remap(const Handle<T>& h) const {
        if (T* p = h.get()) {
            auto it = map_.find(dynamic_cast<const Object*>(p));
            if (it != map_.end()) return Handle<T>(dynamic_cast<T*>(it->second));
        }
        return h;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Bits of the per-frame callbacks a component class overrides; the engine calls only
// components that have the callback.
enum FrameCallback : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameCallbacks = 7 };

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_), frameCallbacks_(o.frameCallbacks_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    bool destroyed() const { return destroyRequested_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Copying for Instantiate; components that live in templates override this
    // (ENG_CLONEABLE does it).
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }
    // After a whole tree was copied: point references at the copies.
    virtual void OnCloned(const CloneMap&) {}

    // Engine callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
    bool startQueued_ = false;
    int registryIndex_ = -1;
    // Set from the class by AddComponent and kept by copies; a component made any other
    // way is called for all three.
    uint8_t frameCallbacks_ = kAllFrameCallbacks;
    uint64_t awakeOrder_ = 0;         // the engine calls components in the order they woke
    int frameSlot_[3] = {-1, -1, -1}; // place in the engine's list of each callback
};

namespace detail {
// Names the callbacks through a subclass, so protected overrides count too.
template <class T> struct FrameCallbackProbe : T {
    using T::FixedUpdate;
    using T::LateUpdate;
    using T::Update;
};
template <class T> constexpr uint8_t FrameCallbacksOf() {
    if constexpr (std::is_final_v<T>) {
        return kAllFrameCallbacks;
    } else {
        using P = FrameCallbackProbe<T>;
        using Base = void (Component::*)();
        uint8_t bits = 0;
        if constexpr (!std::is_same_v<decltype(&P::FixedUpdate), Base>) bits |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&P::Update), Base>) bits |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&P::LateUpdate), Base>) bits |= kLateUpdate;
        return bits;
    }
}
} // namespace detail

#define ENG_CLONEABLE(Type)                                                   \
    std::unique_ptr<::eng::Component> CloneComponent() const override {       \
        return std::make_unique<Type>(*this);                                 \
    }

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& o);
    ENG_CLONEABLE(Transform)

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& r);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& r);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& r) { SetPosition(p); SetRotation(r); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return Quat::Inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformVector(const Vec3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    enum class Space { Self, World };
    void Translate(const Vec3& d, Space space = Space::Self);
    void Rotate(const Vec3& eulerDeg, Space space = Space::Self);
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3::Up());
    void LookAt(const Transform& target, const Vec3& up = Vec3::Up()) { LookAt(target.position(), up); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root() const;
    // Grows whenever the world matrix may have changed (this transform or a parent moved),
    // so a reader that saw a count knows whether to look again.
    uint32_t changeCount() const { return changes_; }
    // Grows whenever any transform takes a new parent.
    static uint64_t reparentCount();
    // Direct child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;

protected:
    // Called when the world matrix of this transform may have changed.
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void CopyPoseFrom(const Transform& o);

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    uint32_t changes_ = 0;
};

class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    Engine& engine() const { return *engine_; }
    bool isTemplate() const;
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->frameCallbacks_ = detail::FrameCallbacksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    // Replaces the Transform with a subclass (e.g. a rect transform), keeping pose and hierarchy.
    template <class T>
    T* ReplaceTransform() {
        auto t = std::make_unique<T>();
        T* raw = t.get();
        SwapTransform(std::move(t));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(Engine& engine, std::string name);

    void Attach(std::unique_ptr<Component> c);
    void SwapTransform(std::unique_ptr<Transform> t);
    void RemoveComponent(Component* c);  // immediate
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;  // of the root; children read their root's
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T>
T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (Transform* ch : transform_->children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
        if (T* p = GetComponent<T>()) return p;
    for (Transform* ch : transform_->children())
        if (T* p = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (includeInactive || t->gameObject()->activeInHierarchy())
            if (T* p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t; t = t->parent())
        if (includeInactive || t->gameObject()->activeInHierarchy())
            for (T* p : t->gameObject()->GetComponents<T>()) out.push_back(p);
    return out;
}

}  // namespace eng
