/*
 * Keeps a UI marker over a scene object. Awake finds the root canvas, and each FixedUpdate
 * projects the followed object to screen pixels, lets PlaceFollowMarker clamp and convert the
 * point, then writes the position and the icon's tilt.
 */
#include "game/framework/ui_follow_world_transform.h"

#include "game/framework/camera_system.h"
#include "game/framework/tovan.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

FollowMarkerPlace PlaceFollowMarker(const eng::Vec3& p, float screenWidth, float screenHeight,
                                    float iconWidth, float scaleFactor) {
    const float f = scaleFactor > 0 ? scaleFactor : 1.0f; // a canvas not laid out yet scales by 1
    FollowMarkerPlace out;
    float x = p.x;
    // Half the icon's width is kept free so the icon stays whole at the edge. With a screen 1000
    // wide and an icon of 100, x = 980 becomes 950 with a tilt of 30.
    if (p.x > screenWidth - iconWidth * 0.5f) {
        x = screenWidth - iconWidth * 0.5f;
        out.iconTilt = UIFollowWorldTransform::kEdgeTilt;
    } else if (p.x < iconWidth * 0.5f) {
        x = iconWidth * 0.5f;
        out.iconTilt = -UIFollowWorldTransform::kEdgeTilt;
    }
    // Moves the origin to the screen's centre and turns pixels into canvas units: x = 950 on a
    // width of 1000 at scale 2 gives 225. The height is not clamped.
    out.anchored = {(x - screenWidth * 0.5f) / f, (p.y - screenHeight * 0.5f) / f, p.z / f};
    return out;
}

void UIFollowWorldTransform::OnCloned(const eng::CloneMap& map) {
    Follow = map.Remap(Follow);
    Main = map.Remap(Main);
    Icon = map.Remap(Icon);
    // Cleared because the copy may sit under another canvas; Awake looks it up for the copy.
    canvas_ = {};
}

void UIFollowWorldTransform::Awake() {
    if (eng::ui::Canvas* c = GetComponentInParent<eng::ui::Canvas>(true)) canvas_ = c->rootCanvas();
}

void UIFollowWorldTransform::FixedUpdate() {
    eng::Transform* follow = Follow.get();
    eng::ui::RectTransform* main = Main.get();
    if (!follow || !main) return;
    // FindRegistered makes no camera system as a side effect, unlike GetSystem; without one the
    // engine's main camera serves.
    CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* camera = cameras ? cameras->MainCamera() : eng::Camera::main();
    if (!camera) return;
    const eng::Vec3 p = camera->WorldToScreenPoint(follow->position());
    eng::ui::RectTransform* icon = Icon.get();
    const eng::ui::Canvas* canvas = canvas_.get();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The icon's width in screen pixels, as the screen point is.
    const float iconWidth = icon ? icon->rect().width * scale : 0;
    const FollowMarkerPlace place =
        PlaceFollowMarker(p, float(eng::Screen::width()), float(eng::Screen::height()), iconWidth, scale);
    main->SetAnchoredPosition3D(place.anchored);
    if (icon) {
        // Read, changed and written back so the icon's x and y rotation survive.
        eng::Vec3 e = icon->localEulerAngles();
        e.z = place.iconTilt;
        icon->SetLocalEulerAngles(e);
    }
}

} // namespace game
