/*
 * Writes the chest room, key bubble, rank, timed content and cash fields of the state line, and
 * tells overlay layers from real screens. AddChestState reaches everything through two registered
 * systems, the windows and the chest room, plus the timed content system and a constant. Each
 * lookup may come back null, and each field then falls back to false, 0 or null instead of being
 * left out.
 */
#include "game/debug/script_driver_chest.h"

#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/meta/chest_room_canvas.h"
#include "game/meta/chest_room_system.h"
#include "game/meta/key_bubble.h"
#include "game/meta/ranking.h"
#include "game/meta/timed_content.h"
#include "game/meta/two_x_cash.h"
#include "platform/core/engine.h"

namespace game {

bool IsOverlayLayer(const IWindow* window) {
    // A dynamic_cast of a null pointer gives null, so a null window answers false. A new overlay
    // canvas has to be added to this list to be recognised.
    return dynamic_cast<const KeyBubbleCanvas*>(window) || dynamic_cast<const RankingCanvas*>(window) ||
           dynamic_cast<const TwoXCashCanvas*>(window);
}

void AddChestState(nlohmann::ordered_json& state, eng::Engine&) {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    const ChestRoomCanvas* room = windows ? windows->Get<ChestRoomCanvas>() : nullptr;
    ChestRoomSystem* chests = Tovan::FindRegistered<ChestRoomSystem>();
    nlohmann::ordered_json c;
    c["open"] = room && room->isOpen();
    c["opened"] = chests ? chests->DataHolder().OpenedChests : 0;
    c["prizeWon"] = chests && chests->DataHolder().BestPrizeOwned;
    state["chestRoom"] = c;
    KeyBubbleCanvas* bubble = windows ? windows->Get<KeyBubbleCanvas>() : nullptr;
    state["bubble"] = {{"visible", bubble && bubble->BubbleVisible()}};
    RankingCanvas* rank = windows ? windows->Get<RankingCanvas>() : nullptr;
    RankingManager* points = rank ? rank->manager() : nullptr;
    // `points` came from `rank`, so a non-null `points` also makes it valid to use `rank` in the
    // block below.
    if (points && points->enabled())
        state["rank"] = {{"level", points->currentRankLevel},
                         {"points", points->currentRankingPoint},
                         {"popup", rank->ui() && rank->ui()->popupShown()}};
    else
        state["rank"] = nullptr;
    const TimedContentSystem* timed = Tovan::FindRegistered<TimedContentSystem>();
    const BaseTimedContentManager* content = timed ? timed->CurrentTimedContent() : nullptr;
    // The OutOfTime test keeps the field present once the content is no longer active, so that the
    // expiry can still be read. Content is required as well because its type is read below.
    if (timed && content && (timed->IsTimedContentActive() || timed->OutOfTime()))
        state["timed"] = {{"type", content->ContentType() == TimedContentType::Box ? "Box" : "Basket"},
                          {"remaining", timed->TimerData().RemainedTime()},
                          {"outOfTime", timed->OutOfTime()}};
    else
        state["timed"] = nullptr;
    state["cashMultiplier"] = Constants::cashMultiplier();
    const TwoXCashCanvas* twoX = windows ? windows->Get<TwoXCashCanvas>() : nullptr;
    // The canvas object must be switched on and the window must also report itself visible.
    state["twoXCash"] = twoX && twoX->gameObject()->activeSelf() && twoX->IsVisible();
}

} // namespace game
