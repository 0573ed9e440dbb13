#pragma once
// The window back end: an SDL2 window with an OpenGL ES 3.0 context, the
// frame loop around Engine::Tick, mouse/touch/key input into eng::Input,
// the sound device, screenshots and the debug-panel overlay.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/render_frame.h"
#include "platform/sdl/text_font.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

struct WindowOptions {
    int width = 540; // window points; portrait phone proportions
    int height = 960;
    std::string title = "tidyup";
    bool vsync = true;
    int frameRateCap = 60;    // frames per second; 0 = uncapped
    float fixedDeltaTime = 0; // > 0: every frame advances by this much (tests, screenshots)
    bool hidden = false;      // no visible window (offscreen benchmarks)
    bool audio = true;
};

// Fills the frame from the game's state; the default reads the engine's scene.
using FrameSource = std::function<void(Engine&, RenderFrame&)>;
// Adds interleaved float stereo for `frames` sample frames at `rate` Hz into `out` (zeroed);
// called from the frame loop.
using AudioMixer = std::function<void(float* out, int frames, int rate)>;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(Engine& engine);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool Open(const WindowOptions& options, std::string* error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // One frame: events, engine tick, render, present. False once the app is ending.
    bool Step() override;
    // Runs `frames` frames, or until the window closes when frames < 0. Returns frames run.
    int Run(int frames) override;
    bool running() const { return running_; }

    // ---- picture ----
    // Without a source the frame is the engine's scene and UI.
    void SetFrameSource(FrameSource source) { source_ = std::move(source); }
    // The last frame as RGBA rows from the top; empty before the first frame.
    bool LastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Saves the last frame; PNG, or JPEG for ".jpg"/".jpeg" paths.
    bool SaveScreenshot(const std::string& path, std::string* error) const;
    // Read the frame back after every render (tests); otherwise only when a screenshot is due.
    void SetCaptureEveryFrame(bool on) { captureEveryFrame_ = on; }
    void RequestCapture() { captureNext_ = true; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    GlRenderer& renderer() { return renderer_; }
    const FontAtlas& font() const { return font_; }
    const RenderFrame& lastRenderFrame() const { return frame_; }

    // ---- timing ----
    void SetVsync(bool on);
    void SetFrameRateCap(int fps) { options_.frameRateCap = fps < 0 ? 0 : fps; }
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    int64_t framesPresented() const { return framesPresented_; }

    // ---- sound ----
    // Replaces the audio model's mixer (tests); empty restores it.
    void SetAudioMixer(AudioMixer mixer);
    bool audioOpen() const { return audioDevice_ != 0; }
    int audioRate() const { return audioRate_; }

    // Feeds one SDL event as if it came from the system (tests push synthetic ones too).
    void HandleEvent(const SDL_Event& e);

private:
    void UpdateScreen();
    Vec2 WindowToScreen(float x, float y) const;
    int PointerForFinger(int64_t finger, bool create);
    void BeginQuit();
    void DrawDebugPanel();
    bool InitImGui();
    void ShutdownImGui();
    void OpenAudio();
    void PumpAudio();

    Engine& engine_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool running_ = false;
    bool quitSent_ = false;
    int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
    GlRenderer renderer_;
    FontAtlas font_;
    int artRevision_ = -1; // the sprite art table's revision the atlas holds
    void BakeSpriteArt();
    FrameSource source_;
    RenderFrame frame_;
    bool captureEveryFrame_ = false;
    bool captureNext_ = false;
    std::vector<uint8_t> captured_; // top-down RGBA
    int capturedW_ = 0, capturedH_ = 0;
    uint64_t lastCounter_ = 0;
    double lastFrameSeconds_ = 0;
    int64_t framesPresented_ = 0;

    std::unordered_map<int64_t, int> fingers_; // SDL finger -> pointer id (1, 2, ...)
    int fingersDown_ = 0, fingerPeak_ = 0;
    double fingerGestureStart_ = 0;
    bool mouseDown_ = false;

    bool imguiReady_ = false;
    bool imguiWantsPointer_ = false;

    uint32_t audioDevice_ = 0;
    int audioRate_ = 0;
    AudioMixer mixer_;
    std::vector<float> mixBuffer_;
};

} // namespace eng
