#pragma once
// A stand-in scene for the window until the game has scenes of its own:
// coloured boxes on a floor (one stacked, one of glass), a caption panel
// and a button on a canvas. The event system takes taps: the button counts
// presses; elsewhere a physics ray picks a box and outlines it (the floor
// clears the pick).

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdl/render_frame.h"

namespace eng {

class Camera;
class MeshRenderer;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace ui
namespace detail {
class DemoTapTarget;
}

struct DemoOptions {
    int extraMeshes = 0;     // small cubes added for load (benchmarks)
    int extraUiElements = 0; // small UI quads added for load
};

class DemoScene {
public:
    DemoScene() = default;
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    static constexpr const char* kCaption = "Tidy up!";
    static constexpr const char* kButtonLabel = "Tap me";
    static constexpr const char* kLabel = "Fridge";
    static constexpr Vec3 kLabelPosition{0, 2.4f, 2.9f};

    // Creates the camera, the sun and the boxes in the engine's active scene.
    void Build(Engine& engine, const DemoOptions& options = {});
    // Fills a frame: the engine's scene, then the demo's interface (a FrameSource).
    void Fill(Engine& engine, RenderFrame& frame);

    Camera* camera() const { return camera_.get(); }
    const std::vector<Handle<MeshRenderer>>& boxes() const { return boxes_; } // floor excluded
    // Screen rects of the interface.
    Rect panelRect() const;
    Rect captionRect() const;
    Rect buttonRect() const;
    Color panelColor() const { return {0.97f, 0.95f, 0.9f, 1}; }
    Color buttonColor() const { return {0.95f, 0.55f, 0.15f, 1}; }

    int buttonPresses() const { return buttonPresses_; }
    const std::string& lastWorldHit() const { return lastWorldHit_; } // "" when a tap hit nothing
    int worldTaps() const { return worldTaps_; }

    // A world object was tapped (a box, or null for the floor).
    void Pick(MeshRenderer* box);

private:
    void BuildInterface(Engine& engine);
    void PressButton();

    Handle<Camera> camera_;
    std::vector<Handle<MeshRenderer>> boxes_;
    Handle<ui::RectTransform> panel_, caption_, button_;
    Handle<ui::Image> bar_;
    Handle<ui::Text> label_;
    std::vector<Handle<detail::DemoTapTarget>> targets_;
    Handle<ui::Button> buttonComponent_;
    int buttonListener_ = 0;
    int extraUi_ = 0;
    int buttonPresses_ = 0;
    int worldTaps_ = 0;
    std::string lastWorldHit_;
};

// A unit cube (side 1, centred) with face normals and uvs, wound clockwise seen from outside.
MeshPtr MakeCubeMesh();

} // namespace eng
