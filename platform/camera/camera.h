#pragma once
// Cameras: projection, view, screen/viewport/world conversions and the
// camera stack (a base camera draws the scene, then its overlay cameras draw
// on top in list order, e.g. the interface camera).
//
// Screen points are pixels from the bottom-left of the screen; viewport points
// are 0..1 across the camera's own viewport rect; z of a screen or viewport
// point is the distance along the camera's forward axis (+z, left-handed).

#include <vector>

#include "platform/core/object.h"

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class CameraRenderType { Base, Overlay };

class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera& o);
    ENG_CLONEABLE(Camera)
    void OnCloned(const CloneMap& map) override;

    // ---- projection ----
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    float fieldOfView() const { return fieldOfView_; } // vertical, degrees
    void SetFieldOfView(float deg);
    float orthographicSize() const { return orthographicSize_; } // half the view height, world units
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }
    void SetNearClipPlane(float n) { near_ = n; }
    void SetFarClipPlane(float f) { far_ = f; }

    // ---- output ----
    const Rect& rect() const { return rect_; } // normalised viewport
    void SetRect(const Rect& r) { rect_ = r; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const; // pixel width / height of the viewport
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    bool Culls(int layer) const; // true when objects of that layer are drawn
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    const Color& backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }

    // ---- stack ----
    CameraRenderType renderType() const { return renderType_; }
    void SetRenderType(CameraRenderType t) { renderType_ = t; }
    // Overlay cameras drawn after this base camera, in order; gone ones read as null.
    const std::vector<Handle<Camera>>& cameraStack() const { return stack_; }
    void AddToStack(Camera* overlay); // ignores null, itself and duplicates
    void RemoveFromStack(Camera* overlay);
    void ClearStack() { stack_.clear(); }
    // Base cameras by depth, each followed by its live, enabled overlays.
    static std::vector<Camera*> RenderOrder();

    // ---- matrices ----
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const; // view matrix: camera looks along +z
    Mat4 cameraToWorldMatrix() const;

    // ---- conversions ----
    Ray ScreenPointToRay(Vec2 screenPx) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screenPxAndDistance) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportAndDistance) const;
    Vec3 ScreenToViewportPoint(const Vec3& screenPx) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // The world point that `to` shows at the same screen position where `from`
    // shows `worldPoint`, at `distance` in front of `to`.
    static Vec3 ConvertPoint(const Camera& from, const Camera& to, const Vec3& worldPoint, float distance);
    // As above, at the point's own depth in front of `from`.
    static Vec3 ConvertPoint(const Camera& from, const Camera& to, const Vec3& worldPoint);

    // ---- lookup ----
    // First active, enabled camera tagged "MainCamera" (in depth order); null if none.
    static Camera* main();
    // Active, enabled cameras sorted by depth (ties keep enabling order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rect rect_{0, 0, 1, 1};
    int cullingMask_ = -1;
    float depth_ = 0;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 0.0f};
    CameraRenderType renderType_ = CameraRenderType::Base;
    std::vector<Handle<Camera>> stack_;
};

} // namespace eng
