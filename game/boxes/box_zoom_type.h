#pragma once
// How an opening box is brought into view; the box templates carry it and the basket
// strip follows it.

#include <string_view>
#include <utility>

#include "platform/json/json.h"

namespace game {

enum class BoxZoomType {
    BoxMovement = 0,    // the box is tweened to the front
    CameraMovement = 1, // the camera is tweened to the box
};

} // namespace game

template <> struct eng::JsonEnumNames<game::BoxZoomType> {
    static constexpr std::pair<game::BoxZoomType, std::string_view> names[] = {
        {game::BoxZoomType::BoxMovement, "BoxMovement"},
        {game::BoxZoomType::CameraMovement, "CameraMovement"},
    };
};
