#pragma once
// Canvases (the roots UI is drawn and hit-tested in), their scaler, canvas
// groups and the named sorting layers.
//
// A root canvas in screen-space overlay covers the screen: its rect is the
// screen size divided by the scale factor, centred on the screen, so its world
// space is screen pixels. Screen-space camera places the canvas `planeDistance`
// in front of its camera, filling the camera's view (overlay when it has no
// camera). World space leaves the canvas where the game put it and uses the
// event camera (else the main camera) to reach the screen. A canvas inside
// another canvas is nested: it takes its root's render mode and scale, and
// sorts on its own only with overrideSorting.

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/object.h"
#include "platform/ui/ui_behaviour.h"

namespace eng::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Named sorting layers; later layers draw on top. "Default" (id 0) always exists.
class SortingLayer {
public:
    // Adds a layer on top of the others; an existing name gives its id.
    static int Add(const std::string& name);
    static int NameToID(const std::string& name); // -1 when unknown
    static std::string IDToName(int id);          // "" when unknown
    static bool IsValid(int id);
    // Position in the drawing order (0 = bottom); unknown ids read as Default's.
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> layerNames();
};

class Canvas : public UIBehaviour {
public:
    Canvas() = default;
    Canvas(const Canvas& o);
    ENG_CLONEABLE(Canvas)
    Kind uiKind() const override { return Kind::Canvas; }
    void OnCloned(const CloneMap& map) override;

    RenderMode renderMode() const; // a nested canvas reports its root's
    RenderMode ownRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m) { renderMode_ = m; }
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* c) { worldCamera_.Reset(c); }
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
    void SetSortingLayerName(const std::string& name);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool o) { overrideSorting_ = o; }

    // Canvas units to screen pixels; the scaler sets it on root canvases.
    float scaleFactor() const;
    void SetScaleFactor(float s);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas this one sorts with: itself when root or overriding, else the parent's.
    const Canvas* sortingCanvas() const;
    RectTransform* rectTransform() const;

    // The camera that maps this canvas to the screen; null for overlay.
    Camera* eventCamera() const;
    // World point to screen pixels (z: distance in front of the camera; overlay: 1).
    Vec3 WorldToScreen(const Vec3& world) const;
    // Ray from the screen point into the canvas's world.
    Ray ScreenPointToRay(Vec2 screen) const;

    // Places and sizes a root screen-space canvas to the screen or camera view now.
    void UpdateRootRect();
    // Fits every enabled root canvas of the running engine and applies pending layout.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;

    // Enabling order, for ties in sorting.
    uint64_t sequence() const { return sequence_; }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    int sortingLayerID_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    uint64_t sequence_ = 0;
};

// Sets the scale factor of the root canvas on the same object from the screen.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ENG_CLONEABLE(CanvasScaler)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;           // ConstantPixelSize
    Vec2 referenceResolution{800, 600}; // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;    // 0 = width, 1 = height, log-blended between
    float physicalDpi = 96.0f;       // ConstantPhysicalSize: canvas units per inch
    float fallbackScreenDpi = 96.0f; // when the screen reports no density

    // The factor for a screen of this size and density. Degenerate settings
    // (zero or negative sizes) give 1.
    float ComputeScaleFactor(Vec2 screenSize, float dpi) const;
    float ComputeScaleFactor() const; // for eng::Screen
};

// Fades and gates a subtree: alpha multiplies down the hierarchy, and a
// subtree is interactable or blocks raycasts only when every group above says so.
class CanvasGroup : public UIBehaviour {
public:
    ENG_CLONEABLE(CanvasGroup)
    Kind uiKind() const override { return Kind::CanvasGroup; }

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = Clamp01(a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // Stops the groups above from affecting this subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // Combined over the enabled groups on `go` and its parents.
    static float AlphaOf(const GameObject* go);
    static bool InteractableOf(const GameObject* go);
    static bool BlocksRaycastsOf(const GameObject* go);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// A new root canvas object (overlay) with a rect transform.
GameObject* CreateCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay);

} // namespace eng::ui
