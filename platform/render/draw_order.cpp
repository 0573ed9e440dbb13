/*
 * Gives each interface element the index of its camera, sorts by it, and counts how many are done
 * after each camera.
 */
#include "platform/render/draw_order.h"

#include <algorithm>

namespace eng {

DrawOrder PlanDrawOrder(const std::vector<Camera*>& cameras,
                        const std::vector<const Camera*>& elementCameras) {
    const size_t last = cameras.size();
    // Elements with no listed camera keep this past-the-end group and sort last.
    std::vector<size_t> group(elementCameras.size(), last);
    for (size_t i = 0; i < elementCameras.size(); ++i) {
        if (!elementCameras[i]) continue;
        auto it = std::find(cameras.begin(), cameras.end(), elementCameras[i]);
        if (it != cameras.end()) group[i] = size_t(it - cameras.begin());
    }
    DrawOrder order;
    order.ui.resize(elementCameras.size());
    for (size_t i = 0; i < order.ui.size(); ++i)
        order.ui[i] = i;
    std::stable_sort(order.ui.begin(), order.ui.end(),
                     [&](size_t a, size_t b) { return group[a] < group[b]; });
    // Running totals: groups {1, 2, 0} with two cameras give ui {2, 0, 1} and uiEnds {1, 2}.
    order.uiEnds.assign(cameras.size(), 0);
    for (size_t k = 0; k < cameras.size(); ++k)
        order.uiEnds[k] = size_t(std::count_if(group.begin(), group.end(), [k](size_t g) { return g <= k; }));
    return order;
}

} // namespace eng
