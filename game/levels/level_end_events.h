#pragma once
// Events of the level-end sequence.

#include <string>

#include "game/framework/event_manager.h"

namespace game {

// Asks the ad layer to show the continue pop-up (when "level_end_popups" is on).
struct ShowNextLevelContinuePopupEvent : Event<ShowNextLevelContinuePopupEvent> {};
// The pop-up answers with OnHideNextLevelContinuePopupEvent (game/ui/level_popups.h).
// Heard by the ad layer like the continue request; nothing sends it.
struct ShowLevelEndPopupEvent : Event<ShowLevelEndPopupEvent> {};
// Heard by the in-level star bar; nothing sends it.
struct StartUnlockAnimation : Event<StartUnlockAnimation> {};
// Analytics of the photo offer; the result is "Accepted" or "Rejected".
struct PhotoOfferPopupShowedEvent : Event<PhotoOfferPopupShowedEvent> {};
struct PhotoOfferCompletedEvent : Event<PhotoOfferCompletedEvent> {
    std::string Result;
};

} // namespace game
