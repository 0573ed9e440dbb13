#pragma once
// Typed, synchronous message bus. One handler list per exact event type; a send
// calls the handlers of that type from the newest registration to the oldest.
//
// An event is an aggregate deriving from Event<Self>:
//     struct LevelLoadedEvent : Event<LevelLoadedEvent> { int level; LoadingType loading; };
//     EventManager::Send(LevelLoadedEvent::Create(3, LoadingType::InAndOut));
// Create takes one argument per field, in declaration order, and is checked at compile time.
//
// Handlers are an owner object and a member function, or an owner and a lambda (told apart
// by an optional tag). A handler whose owner was destroyed is never called and is dropped.
//
// RegisterHandler returns a token for the registration. A component keeps its tokens in
// one EventTokens member and clears it where its handlers stop (OnDisable, DeInitialize):
//     handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnBoxOpen);   // OnEnable
//     handlers_.Clear();                                                             // OnDisable
// A token left unkept changes nothing: the handler then lives as long as its owner.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace game {

// Base of every event; carries nothing.
struct CustomEvent {};

template <class Self> struct Event : CustomEvent {
    template <class... Args> static Self Create(Args&&... args) {
        static_assert(std::is_aggregate_v<Self>, "an event is a plain aggregate of its values");
        return Self{{}, std::forward<Args>(args)...};
    }
};

template <class T>
concept EventType = std::is_base_of_v<Event<T>, T> && std::is_aggregate_v<T>;

namespace detail {

// Who a handler is: its owner's life and the method (or lambda tag) it runs.
struct HandlerIdentity {
    const eng::LifeState* owner = nullptr;
    const std::type_info* kind = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};

    bool operator==(const HandlerIdentity& o) const {
        return owner == o.owner && *kind == *o.kind && std::memcmp(method, o.method, sizeof method) == 0;
    }
};

template <class T> struct HandlerEntry {
    HandlerIdentity id;
    std::shared_ptr<eng::LifeState> life;
    std::function<void(const T&)> call;
    uint64_t seq = 0; // registration order; the list is sorted by it
    bool alive() const { return life && life->alive(); }
};

void RegisterEventReset(void (*reset)());

template <class T> struct EventHandlers {
    std::vector<std::shared_ptr<HandlerEntry<T>>> handlers;
    uint64_t nextSeq = 1;

    static EventHandlers& Get() {
        static EventHandlers holder;
        return holder;
    }

private:
    EventHandlers() {
        RegisterEventReset([] {
            auto& h = Get();
            h.handlers.clear();
            h.nextSeq = 1;
        });
    }
};

struct LambdaTag {};

} // namespace detail

// One registration. Remove() takes the handler off the bus; a repeated registration, which
// the bus ignores, gives an empty token, so removing it leaves the first one in place.
class EventToken {
public:
    EventToken() = default;
    explicit EventToken(std::function<void()> remove) : remove_(std::move(remove)) {}
    EventToken(EventToken&&) noexcept = default;
    EventToken& operator=(EventToken&&) noexcept = default;
    EventToken(const EventToken&) = delete;
    EventToken& operator=(const EventToken&) = delete;

    void Remove() {
        if (auto remove = std::exchange(remove_, nullptr)) remove();
    }
    explicit operator bool() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

// The registrations of one owner, removed together by Clear() or when it is destroyed. A
// copy (a cloned component) starts with none, and assigning leaves each its own.
class EventTokens {
public:
    EventTokens() = default;
    EventTokens(const EventTokens&) {}
    EventTokens& operator=(const EventTokens&) { return *this; }
    ~EventTokens() { Clear(); }

    EventTokens& operator+=(EventToken token) {
        if (token) tokens_.push_back(std::move(token));
        return *this;
    }
    void Clear() {
        std::vector<EventToken> tokens = std::move(tokens_);
        tokens_.clear();
        for (EventToken& t : tokens)
            t.Remove();
    }
    size_t size() const { return tokens_.size(); }

private:
    std::vector<EventToken> tokens_;
};

class EventManager {
public:
    // A member function of an engine object; a second registration of the same pair is ignored.
    template <EventType T, class Obj, class C>
    requires std::is_base_of_v<eng::Object, Obj> && std::is_base_of_v<C, Obj>
    static EventToken RegisterHandler(Obj* owner, void (C::*method)(const T&)) {
        if (!owner || !method) return {};
        C* target = owner;
        return Add<T>(MethodIdentity(owner, method), owner->Life(),
                      [target, method](const T& e) { (target->*method)(e); });
    }

    // A lambda owned by an object; `tag` tells several lambdas of one owner apart.
    template <EventType T>
    static EventToken RegisterHandler(eng::Object* owner, std::function<void(const T&)> fn,
                                      const void* tag = nullptr) {
        if (!owner || !fn) return {};
        return Add<T>(LambdaIdentity(owner, tag), owner->Life(), std::move(fn));
    }

    template <EventType T, class Obj, class C>
    requires std::is_base_of_v<eng::Object, Obj> && std::is_base_of_v<C, Obj>
    static void UnregisterHandler(Obj* owner, void (C::*method)(const T&)) {
        if (owner && method) Remove<T>(MethodIdentity(owner, method));
    }

    template <EventType T> static void UnregisterHandler(eng::Object* owner, const void* tag = nullptr) {
        if (owner) Remove<T>(LambdaIdentity(owner, tag));
    }

    // Calls every handler present when the send began, newest first, each at most once.
    // Handlers removed meanwhile are skipped; handlers added meanwhile wait for the next send.
    // A handler's exception is not caught: it ends the send and reaches the sender.
    template <EventType T> static void Send(const T& event) {
        auto& holder = detail::EventHandlers<T>::Get();
        auto& list = holder.handlers;
        uint64_t cursor = holder.nextSeq;
        for (;;) {
            // The list may have changed under the last handler: find the newest entry older
            // than the one just called.
            auto it = std::lower_bound(list.begin(), list.end(), cursor,
                                       [](const auto& e, uint64_t s) { return e->seq < s; });
            if (it == list.begin()) return;
            --it;
            std::shared_ptr<detail::HandlerEntry<T>> entry = *it; // survives its own removal
            cursor = entry->seq;
            if (!entry->alive()) {
                list.erase(it);
                continue;
            }
            entry->call(event);
        }
    }

    // Live handlers of T (dead ones are dropped first).
    template <EventType T> static size_t HandlerCount() {
        auto& list = detail::EventHandlers<T>::Get().handlers;
        DropDead(list);
        return list.size();
    }

    // Forgets every handler of every type; for tests, which each run their own engine.
    static void ResetAll();

private:
    template <class Obj, class M> static detail::HandlerIdentity MethodIdentity(Obj* owner, M method) {
        static_assert(sizeof(M) <= sizeof(detail::HandlerIdentity::method));
        detail::HandlerIdentity id;
        id.owner = owner->Life().get();
        id.kind = &typeid(M);
        std::memcpy(id.method, &method, sizeof(M));
        return id;
    }

    static detail::HandlerIdentity LambdaIdentity(eng::Object* owner, const void* tag) {
        detail::HandlerIdentity id;
        id.owner = owner->Life().get();
        id.kind = &typeid(detail::LambdaTag);
        std::memcpy(id.method, &tag, sizeof tag);
        return id;
    }

    template <class List> static void DropDead(List& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e->alive(); }),
                   list.end());
    }

    template <class T>
    static EventToken Add(const detail::HandlerIdentity& id, std::shared_ptr<eng::LifeState> life,
                          std::function<void(const T&)> call) {
        auto& holder = detail::EventHandlers<T>::Get();
        DropDead(holder.handlers);
        for (const auto& e : holder.handlers)
            if (e->id == id) return {};
        auto entry = std::make_shared<detail::HandlerEntry<T>>();
        entry->id = id;
        entry->life = std::move(life);
        entry->call = std::move(call);
        entry->seq = holder.nextSeq++;
        std::weak_ptr<detail::HandlerEntry<T>> mine = entry;
        holder.handlers.push_back(std::move(entry));
        // By the entry itself, so a token outliving a reset of the bus removes nothing new.
        return EventToken([mine] {
            auto entry = mine.lock();
            if (!entry) return;
            auto& list = detail::EventHandlers<T>::Get().handlers;
            auto it = std::find(list.begin(), list.end(), entry);
            if (it != list.end()) list.erase(it);
        });
    }

    template <class T> static void Remove(const detail::HandlerIdentity& id) {
        auto& list = detail::EventHandlers<T>::Get().handlers;
        for (auto it = list.begin(); it != list.end(); ++it)
            if ((*it)->id == id) {
                list.erase(it);
                return;
            }
    }
};

} // namespace game
