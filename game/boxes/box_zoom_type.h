#pragma once
// How an opening box is brought into view; the box templates carry it and the basket
// strip follows it.

namespace game {

enum class BoxZoomType {
    BoxMovement = 0,    // the box is tweened to the front
    CameraMovement = 1, // the camera is tweened to the box
};

} // namespace game
