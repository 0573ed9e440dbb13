#pragma once
// Events of the photo camera and the social feed.

#include "game/framework/event_manager.h"

namespace game {

// The photo camera panel's shutter flash.
struct CameraPanelPhotoShotFlashEvent : Event<CameraPanelPhotoShotFlashEvent> {};

// The social app's window and the magnet painter's canvas opened and closed.
struct SocialMediaWindowOpenedEvent : Event<SocialMediaWindowOpenedEvent> {};
struct SocialMediaWindowClosedEvent : Event<SocialMediaWindowClosedEvent> {};
struct PainterCanvasOpenedEvent : Event<PainterCanvasOpenedEvent> {};
struct PainterCanvasClosedEvent : Event<PainterCanvasClosedEvent> {};

} // namespace game
