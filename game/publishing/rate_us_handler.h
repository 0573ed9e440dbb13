#pragma once
// The store's review prompt after the win that raises the highest level number to
// "rate_us_level" + 1. Every win sends RequestRateUsEvent once the game is in the won state
// (the level numbers have moved on by then); the handler starts the review routine when the
// number matches: request a review flow, wait for it, launch it, wait for that. An error of
// either step is logged with its name and ends the routine. Nothing records that the prompt
// was asked for, and the game never learns whether the player rated.

#include "game/framework/event_manager.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace game {

struct RequestRateUsEvent;

class RateUsHandler : public eng::Component {
public:
    ENG_CLONEABLE(RateUsHandler)
    RateUsHandler() = default;
    RateUsHandler(const RateUsHandler&) : eng::Component() {}

    void OnRequestRateUs(const RequestRateUsEvent&);
    // The review routine when the highest level number is "rate_us_level" + 1.
    void RequestRateUsPanel();
    // The review routine whatever the level (for a button).
    void TryToShow();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Review();

    EventTokens handlers_;
};

} // namespace game
