/*
 * Fills in the state line's fields for the move count, the doors, input blocking and one basket's
 * kind, and carries out slide gestures. The two Add functions write into a JSON object the caller
 * owns and share nothing between them, so their order does not matter. A slide runs from Slide
 * through SlideStart, which turns text into a point, to SlideFrom, which turns a duration into a
 * number of pointer moves and hands the line to Stroke.
 */
#include "game/debug/script_driver_baskets.h"

#include <cmath>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_kinds.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/boxed_basket.h"
#include "game/debug/script_driver.h"
#include "game/placement/input_manager_flags.h"
#include "game/placement/room_doors.h"
#include "game/ui/move_count.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace game {

void AddPlayState(nlohmann::ordered_json& state, eng::Engine& engine) {
    MoveCountController* moves = engine.FindObjectOfType<MoveCountController>();
    // A limit of zero counts as no limit, so a reported 0 means the moves are used up, while null
    // means nothing is being counted.
    if (moves && moves->Listening() && moves->IsMoveCountActive() && moves->InitialMoveCount() > 0)
        state["movesLeft"] = moves->MovesLeft();
    else
        state["movesLeft"] = nullptr;
    nlohmann::ordered_json doors = nlohmann::ordered_json::array();
    for (const Door* d : engine.FindObjectsOfType<Door>())
        doors.push_back({{"name", d->gameObject()->name()}, {"open", d->isDoorOpen}});
    // A sliding door is open while no box behind it is blocked.
    for (const SlidingDoorController* d : engine.FindObjectsOfType<SlidingDoorController>()) {
        // The scan covers every box found rather than a set tied to this door, so all sliding
        // doors in one call report the same value; with no boxes they report open.
        bool blocking = false;
        for (const BoxConroller* box : engine.FindObjectsOfType<BoxConroller>())
            blocking = blocking || box->isBoxBlocked;
        doors.push_back({{"name", d->gameObject()->name()}, {"open", !blocking}});
    }
    state["doors"] = doors;
    state["inputBlocked"] = {{"placement", InputManagerFlags::isInputManagerBlocked()},
                             {"baskets", BasketManager::isInputBlocked()}};
}

namespace {
// Boxed until the carton is cut, through the close-up the first pick opens.
bool StillBoxed(const BasketController& b) {
    if (!b.IsBoxedBasket()) return false;
    const auto* view = b.gameObject()->GetComponentInChildren<BoxedBasketController>(true);
    // When the carton view exists its isCut decides alone; isBoxedOpened is only the fallback. A
    // basket with isBoxedOpened set but an uncut carton is still boxed.
    return view ? !view->isCut : !b.isBoxedOpened;
}
} // namespace

void AddBasketKindState(nlohmann::ordered_json& basket, const BasketController& b) {
    // The order of the tests is the priority when several flags are set: a boxed frozen basket
    // reads "boxed" until its carton is cut, then "frozen".
    const char* kind = "normal";
    if (b.IsRewardedVideoBasket)
        kind = "rewarded";
    else if (b.isTimedBasket)
        kind = "timed";
    else if (StillBoxed(b))
        kind = "boxed";
    else if (b.BasketType == BasketType::Frozen)
        kind = "frozen";
    else if (b.isKeyBasket)
        kind = "key";
    basket["kind"] = kind;
    const auto* frozen = b.gameObject()->GetComponentInChildren<FrozenBasketController>(true);
    const FrozenBasketTimer* timer = frozen ? frozen->FrozenBasketTimer.get() : nullptr;
    // Tested on BasketType rather than on kind, so a frozen basket that still reads "boxed"
    // reports its timer too. Rounded to tenths: 12.34 gives 12.3.
    if (timer && b.BasketType == BasketType::Frozen)
        basket["timer"] = std::round(double(timer->currentDuration) * 10.0) / 10.0;
    else
        basket["timer"] = nullptr;
    basket["expired"] = b.IsExpired();
}

std::optional<eng::Vec2> ScriptDriver::SlideStart(const std::string& where) const {
    // Any comma selects the coordinate form, so an object whose name contains a comma cannot be
    // reached by name.
    if (const size_t comma = where.find(','); comma != std::string::npos) {
        char* end = nullptr;
        const float x = std::strtof(where.c_str(), &end);
        // The x number must stop exactly at the comma: "0.5,0.25" parses, "0.5a,0.25" does not.
        if (end != where.c_str() + comma) return std::nullopt;
        const char* ys = where.c_str() + comma + 1;
        const float y = std::strtof(ys, &end);
        // Refuses an empty y and trailing text. The finite test is needed because strtof also
        // accepts "inf" and "nan".
        if (end == ys || *end != '\0' || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        return eng::Vec2{x, y};
    }
    return NamedPoint(where);
}

bool ScriptDriver::Slide(const DriveCommand& c) {
    std::optional<eng::Vec2> from = SlideStart(c.name);
    if (!from) return Fail(c, "no point or object '" + c.name + "' on screen");
    return SlideFrom(*from, {c.reals[0], c.reals[1]}, c.reals[2]);
}

bool ScriptDriver::SlideFrom(eng::Vec2 from, eng::Vec2 by, float seconds) {
    // One move a frame at 60 a second, at least one.
    const int steps = std::max(1, int(std::lround(seconds * 60.0f)));
    return Stroke(Line(from, from + by, steps), 3);
}

} // namespace game
