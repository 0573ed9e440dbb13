#pragma once
// Events of the photo camera and the social feed.

#include "game/framework/event_manager.h"

namespace game {

// The photo camera panel's shutter flash.
struct CameraPanelPhotoShotFlashEvent : Event<CameraPanelPhotoShotFlashEvent> {};

} // namespace game
