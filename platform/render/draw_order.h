#pragma once
// The order a frame draws its cameras and its interface in. Cameras come as
// Camera::RenderOrder lists them; each is followed by the canvases drawn through it
// (screen-space camera canvases naming it), so a camera stacked after it draws over
// those canvases; elements of canvases naming no drawn camera (overlay ones) come after
// every camera. Within a group the interface keeps its own drawing order.

#include <cstddef>
#include <vector>

namespace eng {

class Camera;

struct DrawOrder {
    std::vector<size_t> ui;     // interface elements, by index, in the order they draw
    std::vector<size_t> uiEnds; // per camera: the first uiEnds[k] of `ui` have drawn once camera k has
};

// `elementCameras[i]`: the camera of the i-th interface element (null: none).
DrawOrder PlanDrawOrder(const std::vector<Camera*>& cameras,
                        const std::vector<const Camera*>& elementCameras);

} // namespace eng
