#pragma once
// Weak references to engine objects. A handle reads as gone (null) once its
// object is destroyed, so a stored callback target never dangles.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace eng {

class Object;

// Shared between an object and every handle to it; cleared on destruction.
struct LifeState {
    Object* object = nullptr;
    uint64_t id = 0;
    bool alive() const { return object != nullptr; }
};

class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with a new life
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint64_t InstanceId() const { return life_->id; }
    const std::shared_ptr<LifeState>& Life() const { return life_; }

protected:
    // Marks the object gone for every handle; called at the start of destruction.
    void Kill() { life_->object = nullptr; }

private:
    std::shared_ptr<LifeState> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : ptr_(o.raw_), life_(o.life_) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        life_.reset();
        if (!p) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            life_ = static_cast<const Object*>(p)->Life();
        } else {
            if (auto* o = dynamic_cast<const Object*>(p)) life_ = o->Life();
        }
        if (!life_) ptr_ = nullptr;
    }

    T* get() const { return life_ && life_->alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsGone() const { return get() == nullptr; }
    // Same target (alive or not).
    bool operator==(const Handle& o) const { return ptr_ == o.ptr_ && life_ == o.life_; }
    bool operator==(const T* p) const { return get() == p; }

    template <class U>
    Handle<U> Cast() const {
        Handle<U> h;
        if (U* u = dynamic_cast<U*>(get())) h.Reset(u);
        return h;
    }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::shared_ptr<LifeState> life_;
};

template <class T>
Handle<T> MakeHandle(T* p) {
    return Handle<T>(p);
}

}  // namespace eng
