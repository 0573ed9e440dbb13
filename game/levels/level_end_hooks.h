#pragma once
// What the level end needs of the rank feature and the chest room, which are not built
// yet. Every hook is safe while unset: no rank pop-up is open, no key is flying, too few
// keys were collected, and a chest room that cannot be shown is never waited for.

#include <functional>

#include "game/framework/event_manager.h"
#include "platform/core/signal.h"
#include "platform/tween/ease.h"

namespace game {

// The chest-room window has disappeared.
struct ChestRoomClosedEvent : Event<ChestRoomClosedEvent> {};

struct RankHooks {
    // The rank pop-up is open; the rank feature sets and clears it.
    static inline bool isRankPopupActive = false;
    // Raised by the rank feature as its pop-up slides out (duration, ease).
    static eng::Signal<float, eng::Ease>& OnRakingSystemUIPassive();
};

struct ChestRoomHooks {
    // A picked-up key is still flying in; unset: never.
    static inline std::function<bool()> isKeyActive;
    // Three or more keys; unset: never.
    static inline std::function<bool()> isEnoughKeyCollected;
    // Shows the chest-room window with an appearing duration; unset: it cannot be shown.
    static inline std::function<void(float appearDuration)> showChestRoom;
    // The chest room's best prize was won; unset: no.
    static inline std::function<bool()> bestPrizeOwned;
    // Opens the skin shop at the best prize's category.
    static inline std::function<void()> showBestPrizeInSkinShop;

    static bool Call(const std::function<bool()>& f) { return f && f(); }
};

} // namespace game
