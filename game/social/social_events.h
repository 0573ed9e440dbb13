#pragma once
// Events of the photo camera and the social feed.

#include <functional>

#include "game/framework/event_manager.h"

namespace game {

// The photo camera panel's shutter flash.
struct CameraPanelPhotoShotFlashEvent : Event<CameraPanelPhotoShotFlashEvent> {};
// The level end offers to photograph the filled level: the answer (true: take a photo),
// then the end of the photo flow after a yes.
struct SocialMediaLevelEndOfferRequestedEvent : Event<SocialMediaLevelEndOfferRequestedEvent> {
    std::function<void(bool)> AnswerCallback;
    std::function<void()> CompletedCallback;
};

// The social app's window and the magnet painter's canvas opened and closed.
struct SocialMediaWindowOpenedEvent : Event<SocialMediaWindowOpenedEvent> {};
struct SocialMediaWindowClosedEvent : Event<SocialMediaWindowClosedEvent> {};
struct PainterCanvasOpenedEvent : Event<PainterCanvasOpenedEvent> {};
struct PainterCanvasClosedEvent : Event<PainterCanvasClosedEvent> {};

} // namespace game
