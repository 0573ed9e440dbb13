/*
 * Keeps a list of enabled cameras per engine and converts points between world, viewport and
 * screen. Cameras join the list when enabled and leave it when disabled; queries build a fresh
 * copy sorted by depth. Conversions between world and screen pass through the viewport, with z
 * carrying the distance along the camera's forward axis throughout. The pixel rectangle feeds the
 * aspect, which in turn shapes both the projection matrix and the point conversions, so these
 * agree with each other.
 */
#include "platform/camera/camera.h"

#include <algorithm>

#include "platform/core/engine_local.h"
#include "platform/core/screen.h"

namespace eng {

namespace {

// Holds handles rather than pointers, so a destroyed camera reads as gone instead of dangling.
struct CameraList {
    explicit CameraList(Engine&) {}
    std::vector<Handle<Camera>> enabled; // in enabling order
};

// The sort is stable, so cameras of equal depth stay in enabling order. The result is empty
// without a current engine or camera list.
std::vector<Camera*> Sorted() {
    std::vector<Camera*> out;
    if (!Engine::HasCurrent()) return out;
    auto* list = FindEngineLocal<CameraList>(Engine::Current());
    if (!list) return out;
    for (auto& h : list->enabled)
        if (Camera* c = h.get()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

// Keeps the projection finite when a point sits on the camera plane.
float SafeDepth(float z) {
    // Keeps the sign, so a point just behind the camera stays behind: -1e-9 becomes -1e-6, and 0
    // becomes 1e-6.
    constexpr float kTiny = 1e-6f;
    if (std::fabs(z) >= kTiny) return z;
    return z < 0 ? -kTiny : kTiny;
}

} // namespace

Camera::Camera(const Camera& o)
    : Component(o), orthographic_(o.orthographic_), fieldOfView_(o.fieldOfView_),
      orthographicSize_(o.orthographicSize_), near_(o.near_), far_(o.far_), rect_(o.rect_),
      cullingMask_(o.cullingMask_), depth_(o.depth_), clearFlags_(o.clearFlags_), background_(o.background_),
      renderType_(o.renderType_), stack_(o.stack_) {}

// The copied stack still holds the original's handles; the clone map redirects those whose cameras
// were cloned along.
void Camera::OnCloned(const CloneMap& map) {
    for (auto& h : stack_)
        h = map.Remap(h);
}

void Camera::SetFieldOfView(float deg) {
    // At 0 degrees the half height would be 0 and WorldToViewportPoint would divide by it; towards
    // 180 the tangent grows without bound.
    fieldOfView_ = Clamp(deg, 1e-3f, 179.0f);
}

void Camera::OnEnable() {
    EngineLocal<CameraList>(gameObject()->engine()).enabled.push_back(Handle<Camera>(this));
}

// Also sweeps out handles whose camera is already gone.
void Camera::OnDisable() {
    if (auto* list = FindEngineLocal<CameraList>(gameObject()->engine()))
        std::erase_if(list->enabled,
                      [this](const Handle<Camera>& h) { return h.IsGone() || h.get() == this; });
}

bool Camera::Culls(int layer) const {
    // The range test must come before the shift, which is undefined for a negative count or one of
    // 32 and more.
    return layer >= 0 && layer < 32 && (cullingMask_ & (1 << layer)) != 0;
}

// Clamps the edges, not the size: x -0.25 with width 1 runs from 0 to 0.75, which is 750 pixels on
// a 1000-pixel screen.
Rect Camera::pixelRect() const {
    float w = float(Screen::width()), h = float(Screen::height());
    float x0 = Clamp01(rect_.x), y0 = Clamp01(rect_.y);
    float x1 = Clamp01(rect_.xMax()), y1 = Clamp01(rect_.yMax());
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return RoundToInt(pixelRect().width);
}
int Camera::pixelHeight() const {
    return RoundToInt(pixelRect().height);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle gives 1, so no caller divides by zero or gets a zero width from it.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

void Camera::AddToStack(Camera* overlay) {
    if (!overlay || overlay == this) return;
    for (auto& h : stack_)
        if (h.get() == overlay) return;
    stack_.push_back(Handle<Camera>(overlay));
}

void Camera::RemoveFromStack(Camera* overlay) {
    std::erase_if(stack_, [overlay](const Handle<Camera>& h) { return h.IsGone() || h.get() == overlay; });
}

// Base cameras go by depth, but each one's overlays follow it in stack order whatever their own
// depth. An overlay in two stacks is listed twice, and one in no stack is left out.
std::vector<Camera*> Camera::RenderOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Sorted()) {
        if (c->renderType() != CameraRenderType::Base) continue;
        out.push_back(c);
        for (auto& h : c->cameraStack())
            if (Camera* o = h.get())
                if (o->isActiveAndEnabled() && o->renderType() == CameraRenderType::Overlay) out.push_back(o);
    }
    return out;
}

Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic_) {
        // The size is half the height: 5 at aspect 1.6 covers 16 by 10 units.
        float s = orthographicSize_;
        return Mat4::Ortho(-s * a, s * a, -s, s, near_, far_);
    }
    return Mat4::Perspective(fieldOfView_, a, near_, far_);
}

// The transform's scale is left out, so distances in camera space stay in world units.
Mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return Mat4::TRS(t->position(), t->rotation(), Vec3::One());
}

Mat4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().Inverse();
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& p) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
    return {(p.x - r.x) / w, (p.y - r.y) / h, p.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    // Orthographic extent does not depend on distance: at size 5, a point 2.5 above the axis lands
    // at 0.5 + 0.5 * 2.5 / 5 = 0.75.
    float halfH =
        orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * kDeg2Rad * 0.5f) * SafeDepth(c.z);
    float halfW = halfH * aspect();
    return {0.5f + 0.5f * c.x / halfW, 0.5f + 0.5f * c.y / halfH, c.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    // At 90 degrees and z 10 the half height is 10, so v.y = 1 lands 10 units above the axis. In
    // perspective, z 0 puts every point at the eye, so callers need to pass a real distance.
    float halfH = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * kDeg2Rad * 0.5f) * v.z;
    float halfW = halfH * aspect();
    Vec3 c{(v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z};
    return cameraToWorldMatrix().MultiplyPoint3x4(c);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& p) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

Ray Camera::ViewportPointToRay(Vec2 v) const {
    Vec3 onNear = ViewportToWorldPoint({v.x, v.y, near_});
    if (orthographic_) return {onNear, transform()->forward()};
    Vec3 eye = transform()->position();
    Vec3 dir = (onNear - eye).Normalized();
    // With a near distance of almost 0 the start falls on the eye and gives no direction, so the
    // ray looks straight ahead.
    if (dir == Vec3{}) dir = transform()->forward();
    return {onNear, dir};
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
    Vec3 v = ScreenToViewportPoint({p.x, p.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

// Finds the point that appears at the same screen position in `to`, placed at `distance` from that
// camera; the overload below keeps the depth measured by `from`.
Vec3 Camera::ConvertPoint(const Camera& from, const Camera& to, const Vec3& worldPoint, float distance) {
    Vec3 s = from.WorldToScreenPoint(worldPoint);
    return to.ScreenToWorldPoint({s.x, s.y, distance});
}

Vec3 Camera::ConvertPoint(const Camera& from, const Camera& to, const Vec3& worldPoint) {
    Vec3 s = from.WorldToScreenPoint(worldPoint);
    return to.ScreenToWorldPoint(s);
}

// When several enabled cameras carry the tag, the one with the lowest depth wins, then the one
// enabled first.
Camera* Camera::main() {
    for (Camera* c : Sorted())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    return Sorted();
}

int Camera::allCamerasCount() {
    return int(Sorted().size());
}

} // namespace eng
