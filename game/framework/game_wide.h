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
//     struct IChestRoom { virtual ~IChestRoom() = default; virtual bool isKeyActive() const { return false; } };
//     Seams::Provide<IChestRoom>(std::make_unique<ChestRoom>());
//     if (Seams::Get<IChestRoom>().isKeyActive()) ...

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_local.h"

namespace game {

class GameWideState {
public:
    explicit GameWideState(eng::Engine&) {}

    // The part of type T, made on first use.
    template <class T> T& Part() {
        const void* key = &kKey<T>;
        for (auto& p : parts_)
            if (p.key == key) return *static_cast<T*>(p.value.get());
        auto made = std::make_shared<T>();
        T& out = *made;
        parts_.push_back({key, std::move(made)});
        return out;
    }

private:
    template <class T> static inline const char kKey = 0;
    struct Slot {
        const void* key;
        std::shared_ptr<void> value;
    };
    std::vector<Slot> parts_;
};

// The running engine's part T; without a running engine (a test of plain rules) one
// process-wide T stands in.
template <class T> T& GameWide() {
    if (!eng::Engine::HasCurrent()) {
        static T detached;
        return detached;
    }
    return eng::EngineLocal<GameWideState>(eng::Engine::Current()).Part<T>();
}

struct Seams {
    // The feature's implementation of I, kept until the engine ends or another replaces it.
    template <class I> static void Provide(std::unique_ptr<I> impl) { GameWide<Slot<I>>().provided = std::move(impl); }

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
