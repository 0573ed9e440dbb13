#pragma once
// Runs the engine without a window: fixed frame steps, scripted pointer and
// key input, and screen settings. For tests, tools and benchmarks.
//
//   eng::Headless h;                 // owns an engine, 540 x 960, 1/60 s frames
//   h.Tap({270, 480});               // Began on one frame, Ended on the next
//   h.RunSeconds(0.5);               // 30 frames

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"

namespace eng {

class Headless {
public:
    static constexpr float kDefaultStep = 1.0f / 60.0f;

    // Owns a new engine.
    explicit Headless(const ScreenSettings& screen = {}, float step = kDefaultStep);
    // Drives an engine owned elsewhere.
    explicit Headless(Engine& engine, const ScreenSettings& screen = {}, float step = kDefaultStep);
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    Engine& engine() { return *engine_; }
    float step() const { return step_; }
    void SetStep(float seconds); // ignores non-positive steps

    // ---- time ----
    void RunFrames(int frames = 1);
    // Whole frames nearest to `seconds`; returns how many ran.
    int RunSeconds(double seconds);
    // Frames until `done` holds (checked after each frame) or `maxFrames` ran; true when it held.
    template <class F> bool RunUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            RunFrames(1);
            if (done()) return true;
        }
        return false;
    }

    // ---- screen ----
    void SetScreen(const ScreenSettings& s) { Screen::Apply(s); }
    void SetScreenSize(int width, int height) { Screen::SetSize(width, height); }
    void SetSafeArea(const Rect& pixels) { Screen::SetSafeArea(pixels); }

    // ---- input: queued, applied at the start of the next frame ----
    void Down(Vec2 p, int pointer = 0) { Send(PointerEventType::Down, p, pointer); }
    void Move(Vec2 p, int pointer = 0) { Send(PointerEventType::Move, p, pointer); }
    void Up(Vec2 p, int pointer = 0) { Send(PointerEventType::Up, p, pointer); }
    void Cancel(Vec2 p, int pointer = 0) { Send(PointerEventType::Cancel, p, pointer); }

    // ---- input gestures: these also run the frames they need ----
    // Down on one frame, up on the next (two frames).
    void Tap(Vec2 p, int pointer = 0);
    // Down at the first point, one move per point after it, up at the last:
    // one frame each, `framesPerPoint` frames for every move; fewer than one point does nothing.
    void Drag(const std::vector<Vec2>& path, int pointer = 0, int framesPerPoint = 1);
    // Press on one frame, release on the next (two frames).
    void PressKey(Key key);

private:
    void Send(PointerEventType type, Vec2 p, int pointer);
    void Init(const ScreenSettings& screen, float step);

    std::unique_ptr<Engine> owned_;
    Engine* engine_;
    float step_ = kDefaultStep;
};

} // namespace eng
