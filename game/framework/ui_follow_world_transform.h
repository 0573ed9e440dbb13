#pragma once
// A screen marker over a scene object. Every physics step it puts `Main` where the main
// camera shows `Follow`; past either screen edge it sticks to that edge with its icon
// tilted toward the object (30 degrees at the right, -30 at the left). Positions are in
// canvas units: screen pixels from the screen's centre divided by the canvas scale.

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng::ui {
class Canvas;
class RectTransform;
} // namespace eng::ui

namespace game {

struct FollowMarkerPlace {
    eng::Vec3 anchored; // Main's anchored 3-D position
    float iconTilt = 0; // Icon's local z rotation, degrees
};
// `screenPoint` is the camera's screen point of the object (z = depth); `iconWidth` in pixels.
FollowMarkerPlace PlaceFollowMarker(const eng::Vec3& screenPoint, float screenWidth, float screenHeight,
                                    float iconWidth, float scaleFactor);

class UIFollowWorldTransform : public eng::Component {
public:
    ENG_CLONEABLE(UIFollowWorldTransform)
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kEdgeTilt = 30.0f;

    eng::Handle<eng::Transform> Follow;
    eng::Handle<eng::ui::RectTransform> Main;
    eng::Handle<eng::ui::RectTransform> Icon;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    eng::Handle<eng::ui::Canvas> canvas_;
};

} // namespace game
