#pragma once
// What the level-end coin claims report: the offer of the rewarded claim, its tap, start,
// completion and refusal, and the coins of a watched video.

#include "game/framework/event_manager.h"

namespace game {

struct Claim5xRwOfferedEvent : Event<Claim5xRwOfferedEvent> {};
struct Claim5xRwTappedEvent : Event<Claim5xRwTappedEvent> {};
struct Claim5xRwStartedEvent : Event<Claim5xRwStartedEvent> {};
struct Claim5xRwCompletedEvent : Event<Claim5xRwCompletedEvent> {
    int MoneyEarned = 0;
};
struct Claim5xRwRejectedEvent : Event<Claim5xRwRejectedEvent> {};
struct GetFullCurrencyRewardedVideoSuccessEvent : Event<GetFullCurrencyRewardedVideoSuccessEvent> {
    int multiplier = 0;
    int MoneyEarned = 0;
};

} // namespace game
