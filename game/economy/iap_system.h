#pragma once
// The no-ads purchase. This is its start: the flag every ad gate reads and the store start
// that the purchase handler's start-up step asks for. Buying, restoring and the purchase
// processing come with the economy's own work.

#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"

namespace game {

// The no-ads product was bought.
struct NoAdsBuyEvent : Event<NoAdsBuyEvent> {};

class IAPSystem : public BaseSystem<IAPSystem> {
public:
    struct State {
        bool isNoAds = false;
    };
    // True once the no-ads product is owned; game-wide, held by the engine.
    static bool& IsNoAds() { return GameWide<State>().isNoAds; }

    // Starts the store with the no-ads product of the remote record, unless it is already started.
    void ExternalInitialize();
    bool storeStarted() const { return storeStarted_; }

private:
    bool storeStarted_ = false;
};

} // namespace game
