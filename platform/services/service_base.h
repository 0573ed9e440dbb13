#pragma once
// What every service stand-in shares:
// - DeliverLater: answers that a real SDK gives asynchronously arrive in a later
//   frame, from an engine hook, never inside the call that asked;
// - Signal / Callback: service events and callback slots whose targets may be
//   guarded by an owner object, so a destroyed listener is never called;
// - Pending<T, E>: a result that arrives later (poll it, or chain a callback);
// - CallLog: what a stand-in was asked, for tests;
// - the process-wide slot behind each service's GetInstance / SetInstance.
// All of it is main-thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace eng::services {

// Reads a "key=value, key=value" setting list (blanks around items are ignored) and hands
// each pair to `apply`, which answers an error text or nothing. The first error ends the
// reading and goes to `error`; false then.
bool ReadSettingList(
    std::string_view spec,
    const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>& apply,
    std::string* error);

// Update-phase hook order of the deliveries: before routines (100), so a
// routine waiting for an answer sees it in the frame it arrives.
inline constexpr int kDeliveryHookOrder = 50;

// Runs `fn` in the Update phase of the frame `frames` (at least 1) after the
// current one, on the current engine. With `guard`, the call is dropped when
// that object is gone by then. Without a running engine the call is dropped
// with an error: there is no frame to deliver it in.
void DeliverLater(std::function<void()> fn, int frames = 1, const Object* guard = nullptr);
// Deliveries still waiting on the current engine.
size_t PendingDeliveries();

namespace detail {
inline Handle<Object> GuardOf(const Object* owner) {
    return Handle<Object>(const_cast<Object*>(owner));
}
} // namespace detail

// One callback slot (the service calls whatever was set last).
template <class... Args> class Callback {
public:
    using Fn = std::function<void(Args...)>;
    Callback() = default;
    Callback(Fn fn, const Object* owner = nullptr) { Set(std::move(fn), owner); }

    void Set(Fn fn, const Object* owner = nullptr) {
        fn_ = std::move(fn);
        owner_ = detail::GuardOf(owner);
        owned_ = owner != nullptr;
    }
    void Clear() { Set(nullptr); }
    // Set, and its owner (if any) still alive.
    explicit operator bool() const { return fn_ && (!owned_ || owner_); }
    // Returns false when nothing was called.
    bool operator()(Args... args) const {
        if (!*this) return false;
        auto fn = fn_; // the call may replace this slot
        fn(args...);
        return true;
    }

private:
    Fn fn_;
    Handle<Object> owner_;
    bool owned_ = false;
};

// A list of listeners. They run in the order they were added; one removed
// while an emit runs is not called by it.
template <class... Args> class Signal {
public:
    using Fn = std::function<void(Args...)>;
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    int Connect(Fn fn, const Object* owner = nullptr) {
        auto e = std::make_shared<Entry>();
        e->id = ++nextId_;
        e->callback.Set(std::move(fn), owner);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    void Disconnect(int id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }
    void DisconnectAll() {
        for (auto& e : entries_)
            e->removed = true;
        entries_.clear();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            n += (!e->removed && e->callback) ? 1 : 0;
        return n;
    }
    void Emit(Args... args) {
        auto copy = entries_;
        for (auto& e : copy)
            if (!e->removed) e->callback(args...);
        std::erase_if(entries_, [](const auto& e) { return e->removed || !e->callback; });
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Callback<Args...> callback;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 0;
};

// A result that a service delivers later: a value of T, or an error of E.
// Copies share one state. A routine can wait on it with
// `co_await WaitUntil(result.Done())`.
template <class T, class E = std::string> class Pending {
public:
    Pending() : s_(std::make_shared<State>()) {}

    bool IsDone() const { return s_->value.has_value() || s_->error.has_value(); }
    bool Succeeded() const { return s_->value.has_value(); }
    const std::optional<T>& value() const { return s_->value; }
    const std::optional<E>& error() const { return s_->error; }
    // A test for WaitUntil that keeps the state alive.
    std::function<bool()> Done() const {
        return [s = s_] { return s->value.has_value() || s->error.has_value(); };
    }

    // Runs `fn` when the result arrives; on a result that is already there, in
    // the next frame (never inside this call).
    void Then(std::function<void(const Pending&)> fn, const Object* owner = nullptr) const {
        if (!IsDone()) {
            s_->thens.emplace_back(std::move(fn), owner);
            return;
        }
        Callback<const Pending&> cb(std::move(fn), owner);
        DeliverLater([cb, self = *this] { cb(self); });
    }

    // Service side. The first answer wins; later ones are ignored.
    bool Resolve(T v) const {
        if (IsDone()) return false;
        s_->value = std::move(v);
        Finish();
        return true;
    }
    bool Fail(E e) const {
        if (IsDone()) return false;
        s_->error = std::move(e);
        Finish();
        return true;
    }

private:
    struct State {
        std::optional<T> value;
        std::optional<E> error;
        std::vector<Callback<const Pending&>> thens;
    };
    void Finish() const {
        auto thens = std::move(s_->thens);
        s_->thens.clear();
        for (auto& cb : thens)
            cb(*this);
    }
    std::shared_ptr<State> s_;
};

// What a stand-in was asked, one line per call: "ShowRewardedVideo(Booster, Frozen_basket)".
class CallLog {
public:
    void Add(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    // Calls whose text starts with `prefix` (a name, or a name and "(" and arguments).
    int Count(std::string_view prefix) const;
    bool Contains(std::string_view prefix) const { return Count(prefix) > 0; }
    void Clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

namespace detail {
// The process-wide current implementation of one service; made by `make` on
// first use and after SetInstance(nullptr).
template <class I> class InstanceSlot {
public:
    I& Get(const std::function<std::shared_ptr<I>()>& make) {
        if (!current_) current_ = make();
        return *current_;
    }
    std::shared_ptr<I> Shared(const std::function<std::shared_ptr<I>()>& make) {
        Get(make);
        return current_;
    }
    std::shared_ptr<I> Set(std::shared_ptr<I> next) {
        auto prev = std::move(current_);
        current_ = std::move(next);
        return prev;
    }

private:
    std::shared_ptr<I> current_;
};
} // namespace detail

// Installs an implementation for one scope and puts the previous one back,
// for tests: `ScopedService<AdService> ads(std::make_shared<LocalAdService>());`
template <class I> class ScopedService {
public:
    explicit ScopedService(std::shared_ptr<I> impl) : previous_(I::SetInstance(std::move(impl))) {}
    ~ScopedService() { I::SetInstance(std::move(previous_)); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    std::shared_ptr<I> previous_;
};

} // namespace eng::services
