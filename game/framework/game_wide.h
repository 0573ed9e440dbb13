#pragma once
// State of the whole game that many parts read (the coin multiplier, the no-ads flag,
// the seasonal mode, ...) and the seams through which the game reaches features that
// are not built yet. Both belong to the running engine: each part of the state is a
// plain struct made on first use, and a fresh engine starts with fresh ones.
//
// A seam is one small interface declared in the feature's own folder (`*_seam.h`),
// whose virtual members do nothing. The feature provides its own at boot; until then,
// or in a test that never provides one, the interface itself answers, so Get never
// returns null:
//     struct IChestRoom { virtual ~IChestRoom() = default; virtual bool isKeyActive() const { return false; }
//     }; Seams::Provide<IChestRoom>(std::make_unique<ChestRoom>()); if
//     (Seams::Get<IChestRoom>().isKeyActive()) ...

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_local.h"

namespace game {

class GameWideState {
public:
    explicit GameWideState(eng::Engine&) {}
    ~GameWideState() {
        if (Cached().state == this) Cached() = {};
    }
    GameWideState(const GameWideState&) = delete;
    GameWideState& operator=(const GameWideState&) = delete;

    // The running engine's state. Read often (every remote switch, every touch), so the last
    // one found is kept; it forgets itself when its engine ends.
    static GameWideState& Of(eng::Engine& engine) {
        CacheSlot& c = Cached();
        if (c.state && c.engine == &engine) return *c.state;
        GameWideState& state = eng::EngineLocal<GameWideState>(engine);
        c = {&engine, &state};
        return state;
    }

    // The part of type T, made on first use.
    template <class T> T& Part() {
        const size_t id = PartId<T>();
        if (id >= parts_.size()) parts_.resize(id + 1);
        std::shared_ptr<void>& slot = parts_[id];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    struct CacheSlot {
        eng::Engine* engine = nullptr;
        GameWideState* state = nullptr;
    };
    static CacheSlot& Cached() {
        static CacheSlot slot;
        return slot;
    }
    // A small number per part type, in the order the types are first asked for.
    static size_t NextPartId() {
        static size_t next = 0;
        return next++;
    }
    template <class T> static size_t PartId() {
        static const size_t id = NextPartId();
        return id;
    }
    std::vector<std::shared_ptr<void>> parts_;
};

// The running engine's part T; without a running engine (a test of plain rules) one
// process-wide T stands in.
template <class T> T& GameWide() {
    if (!eng::Engine::HasCurrent()) {
        static T detached;
        return detached;
    }
    return GameWideState::Of(eng::Engine::Current()).Part<T>();
}

struct Seams {
    // The feature's implementation of I, kept until the engine ends or another replaces it.
    template <class I> static void Provide(std::unique_ptr<I> impl) {
        GameWide<Slot<I>>().provided = std::move(impl);
    }

    // The provided I, or the do-nothing I.
    template <class I> static I& Get() {
        Slot<I>& slot = GameWide<Slot<I>>();
        return slot.provided ? *slot.provided : slot.fallback;
    }

private:
    template <class I> struct Slot {
        std::unique_ptr<I> provided;
        I fallback;
    };
};

} // namespace game
