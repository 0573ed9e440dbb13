#pragma once
// Multicast signals for static actions: slots are called in the order they
// connected. A slot may disconnect itself or others, or connect new slots,
// while the signal is emitting; slots connected during an emit wait for the
// next one.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
struct SlotLink {
    bool connected = true;
};
} // namespace detail

// Keeps one slot connected while it lives; disconnects on destruction.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotLink> link) : link_(std::move(link)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : link_(std::move(o.link_)) { o.link_.reset(); }
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            link_ = std::move(o.link_);
            o.link_.reset();
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto l = link_.lock()) l->connected = false;
        link_.reset();
    }
    bool connected() const {
        auto l = link_.lock();
        return l && l->connected;
    }
    // Lets the slot live as long as the signal; this object no longer controls it.
    void Release() { link_.reset(); }

private:
    std::weak_ptr<detail::SlotLink> link_;
};

template <class... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(Slot fn) {
        if (!fn) return {};
        Compact();
        auto entry = std::make_shared<Entry>();
        entry->fn = std::move(fn);
        slots_.push_back(entry);
        return Connection(std::weak_ptr<detail::SlotLink>(entry));
    }

    static void Disconnect(Connection& c) { c.Disconnect(); }

    void DisconnectAll() {
        for (auto& s : slots_)
            s->connected = false;
        Compact();
    }

    // Slots present when the emit begins, in connection order. Each one is
    // checked just before its call, so a slot disconnected earlier in the same
    // emit is skipped.
    void Emit(Args... args) const {
        const size_t n = slots_.size();
        EmitGuard guard(*this);
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Entry> s = slots_[i]; // the slot may disconnect itself mid-call
            if (s->connected) s->fn(args...);
        }
    }
    void operator()(Args... args) const { Emit(std::forward<Args>(args)...); }

    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_)
            n += s->connected;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry : detail::SlotLink {
        Slot fn;
    };
    struct EmitGuard {
        const Signal& s;
        explicit EmitGuard(const Signal& sig) : s(sig) { ++s.emitting_; }
        ~EmitGuard() {
            if (--s.emitting_ == 0) s.Compact();
        }
    };

    // Removing entries would shift the indices an emit walks, so wait for it.
    void Compact() const {
        if (emitting_ > 0) return;
        std::erase_if(slots_, [](const std::shared_ptr<Entry>& s) { return !s->connected; });
    }

    mutable std::vector<std::shared_ptr<Entry>> slots_;
    mutable int emitting_ = 0;
};

} // namespace eng
