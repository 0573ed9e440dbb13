#pragma once
// What drives the engine's frames: the window back end, or a headless loop.

namespace eng {

class Backend {
public:
    virtual ~Backend() = default;
    // One frame. False once the app is ending.
    virtual bool Step() = 0;
    // `frames` frames, or until the app ends when frames < 0. Returns the frames run.
    virtual int Run(int frames) {
        int n = 0;
        while ((frames < 0 || n < frames) && Step())
            ++n;
        return n;
    }
};

} // namespace eng
