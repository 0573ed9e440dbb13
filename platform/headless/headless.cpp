/*
 * Drives an engine by hand: queues pointer and key events, then ticks the frames that deliver
 * them. Down, Move and Up only queue; Tap, Drag and PressKey also run frames.
 */
#include "platform/headless/headless.h"

#include <cmath>

namespace eng {

Headless::Headless(const ScreenSettings& screen, float step)
    : owned_(std::make_unique<Engine>()), engine_(owned_.get()) {
    Init(screen, step);
}

Headless::Headless(Engine& engine, const ScreenSettings& screen, float step) : engine_(&engine) {
    Init(screen, step);
}

void Headless::Init(const ScreenSettings& screen, float step) {
    SetStep(step);
    Screen::Apply(screen);
}

void Headless::SetStep(float seconds) {
    // Infinity and NaN are refused too, and the old step stays, so step_ remains positive for the
    // division in RunSeconds.
    if (seconds > 0 && std::isfinite(seconds)) step_ = seconds;
}

void Headless::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_->Tick(step_);
}

int Headless::RunSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    // Rounding matters: 0.5 / (1.0f / 60.0f) comes to just under 30, which truncation would turn
    // into 29 frames.
    int frames = int(std::llround(seconds / step_));
    RunFrames(frames);
    return frames;
}

void Headless::Send(PointerEventType type, Vec2 p, int pointer) {
    Input::Queue({type, pointer, p});
}

void Headless::Tap(Vec2 p, int pointer) {
    Down(p, pointer);
    Up(p, pointer);
    // The input step holds the release back one frame after the press, hence two.
    RunFrames(2);
}

void Headless::Drag(const std::vector<Vec2>& path, int pointer, int framesPerPoint) {
    if (path.empty()) return;
    if (framesPerPoint < 1) framesPerPoint = 1;
    Down(path.front(), pointer);
    RunFrames(1);
    for (size_t i = 1; i < path.size(); ++i) {
        Move(path[i], pointer);
        RunFrames(framesPerPoint);
    }
    Up(path.back(), pointer);
    RunFrames(1);
}

void Headless::PressKey(Key key) {
    Input::QueueKey(key, true);
    Input::QueueKey(key, false);
    RunFrames(2);
}

} // namespace eng
