#pragma once
// Publisher events of the capsule machine's rewarded spin and of the weight challenge's
// rewarded entry and retry. The features send them and report them themselves while their
// video flow runs.

#include "game/framework/event_manager.h"

namespace game {

struct GashaponRWTappedEvent : Event<GashaponRWTappedEvent> {};
struct GashaponRWStartedEvent : Event<GashaponRWStartedEvent> {};
struct GashaponRWCompletedEvent : Event<GashaponRWCompletedEvent> {};
struct GashaponRWFailedEvent : Event<GashaponRWFailedEvent> {};

struct WeightChallengeEnterRWTappedEvent : Event<WeightChallengeEnterRWTappedEvent> {};
struct WeightChallengeEnterRWStartedEvent : Event<WeightChallengeEnterRWStartedEvent> {};
struct WeightChallengeEnterRWCompletedEvent : Event<WeightChallengeEnterRWCompletedEvent> {};
struct WeightChallengeEnterRWFailedEvent : Event<WeightChallengeEnterRWFailedEvent> {};

struct WeightChallengeRetryRWTappedEvent : Event<WeightChallengeRetryRWTappedEvent> {};
struct WeightChallengeRetryRWStartedEvent : Event<WeightChallengeRetryRWStartedEvent> {};
struct WeightChallengeRetryRWCompletedEvent : Event<WeightChallengeRetryRWCompletedEvent> {};
struct WeightChallengeRetryRWFailedEvent : Event<WeightChallengeRetryRWFailedEvent> {};

} // namespace game
