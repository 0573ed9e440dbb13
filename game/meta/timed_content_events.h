#pragma once
// Events of the timed box and basket's own screens; the start, success and loss events
// are beside the boxes (box_events.h).

#include "game/framework/event_manager.h"

namespace game {

// The countdown reached 0.
struct TimerOutOfTimeEvent : Event<TimerOutOfTimeEvent> {};
// The timed box was opened.
struct TimedBoxOpenedEvent : Event<TimedBoxOpenedEvent> {};
// The extra-time video paid the seconds on display.
struct TimedContentGetMoreTimeEvent : Event<TimedContentGetMoreTimeEvent> {
    int AdditionalTimeByAds = 0;
};
// The player gave up.
struct TimedContentLoseButtonClickdEvent : Event<TimedContentLoseButtonClickdEvent> {};

} // namespace game
