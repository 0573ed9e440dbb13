#pragma once
// A stand-in scene for the window until the game has scenes of its own:
// coloured boxes on a floor (one stacked, one of glass), a caption panel
// and a button. Taps on the button count presses; taps elsewhere cast a ray
// into the boxes and outline the one hit.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdl/render_frame.h"

namespace eng {

class Camera;
class MeshRenderer;

struct DemoOptions {
    int extraMeshes = 0;      // small cubes added for load (benchmarks)
    int extraUiElements = 0;  // small UI quads added for load
};

class DemoScene {
public:
    static constexpr const char* kCaption = "Tidy up!";
    static constexpr const char* kButtonLabel = "Tap me";

    // Creates the camera, the sun and the boxes in the engine's active scene.
    void Build(Engine& engine, const DemoOptions& options = {});
    // Fills a frame: the engine's scene, then the demo's interface (a FrameSource).
    void Fill(Engine& engine, RenderFrame& frame);

    Camera* camera() const { return camera_.get(); }
    const std::vector<Handle<MeshRenderer>>& boxes() const { return boxes_; }  // floor excluded
    // Screen rects of the interface, from the current screen size and safe area.
    Rect panelRect() const;
    Rect captionRect() const;
    Rect buttonRect() const;
    Color panelColor() const { return {0.97f, 0.95f, 0.9f, 1}; }
    Color buttonColor() const { return {0.95f, 0.55f, 0.15f, 1}; }

    int buttonPresses() const { return buttonPresses_; }
    const std::string& lastWorldHit() const { return lastWorldHit_; }  // "" when a tap hit nothing
    int worldTaps() const { return worldTaps_; }

    // Applies this frame's pointer ups: UI first, then the world (an input hook does this each frame).
    void HandleTaps();

private:
    Handle<Camera> camera_;
    std::vector<Handle<MeshRenderer>> boxes_;
    int extraUi_ = 0;
    int buttonPresses_ = 0;
    int worldTaps_ = 0;
    std::string lastWorldHit_;
    int hookId_ = 0;
    Engine* engine_ = nullptr;

public:
    ~DemoScene();
};

// A unit cube (side 1, centred) with face normals and uvs, wound clockwise seen from outside.
MeshPtr MakeCubeMesh();

}  // namespace eng
