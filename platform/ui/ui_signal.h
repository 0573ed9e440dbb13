#pragma once
// A multicast callback list for UI elements (button clicks, value changes).
//
// Listeners run in the order they were added. The list is copied before a
// call, so a listener may add or remove listeners, or destroy the element,
// while it runs. A listener added with an owner object is skipped (and
// dropped) once that owner is destroyed, so it never calls into a dead object.
// Copying an element does not copy its listeners: they were wired to the original.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace eng::ui {

template <class... Args> class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

    int AddListener(Fn fn) { return Add(Handle<Object>(), false, std::move(fn)); }
    int AddListener(const Object* owner, Fn fn) {
        return Add(Handle<Object>(const_cast<Object*>(owner)), owner != nullptr, std::move(fn));
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const {
        int n = 0;
        for (auto& e : entries_)
            n += e.Live() ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.Live(); });
        if (entries_.empty()) return;
        auto copy = entries_;
        for (auto& e : copy)
            if (e.Live() && e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Handle<Object> owner;
        bool owned;
        Fn fn;
        bool Live() const { return !owned || owner; }
    };
    int Add(Handle<Object> owner, bool owned, Fn fn) {
        int id = ++nextId_;
        entries_.push_back({id, std::move(owner), owned, std::move(fn)});
        return id;
    }
    std::vector<Entry> entries_;
    int nextId_ = 0;
};

} // namespace eng::ui
