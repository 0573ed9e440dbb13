#pragma once
// A window on a private X server with an engine, for window tests.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/window_xvfb.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/event_system.h"

namespace tidyup_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline int ColorDistance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

inline Rgb ToRgb(const eng::Color& c) {
    return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
}

// 0xRRGGBB, as the templates write colours.
inline Rgb Hex(unsigned v) {
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
}

// A colour darkened (or lightened) by `k`, as a dimming overlay leaves it.
inline Rgb Scaled(Rgb c, float k) {
    return {int(c.r * k + 0.5f), int(c.g * k + 0.5f), int(c.b * k + 0.5f)};
}

// A captured frame, read in screen pixels (origin bottom-left).
struct Picture {
    std::vector<uint8_t> rgba; // rows top-down
    int width = 0, height = 0;
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb At(eng::Vec2 p) const { return At(int(p.x), int(p.y)); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIDYUP_START_XVFB(xvfb_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine_ = std::make_unique<eng::Engine>();
        eng::Input::Reset();
        window_ = std::make_unique<eng::SdlBackend>(*engine_);
        eng::WindowOptions o = options();
        std::string error;
        ASSERT_TRUE(window_->Open(o, &error)) << error;
        window_->SetCaptureEveryFrame(true);
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        xvfb_.Stop();
    }
    virtual eng::WindowOptions options() const {
        eng::WindowOptions o;
        o.fixedDeltaTime = 1.0f / 60.0f;
        o.frameRateCap = 0;
        o.vsync = false;
        o.audio = false;
        return o;
    }
    Picture Frame() const {
        Picture p;
        window_->LastFrame(p.rgba, p.width, p.height);
        return p;
    }
    // Window points (top-left origin) for a screen pixel (bottom-left origin).
    SDL_Point ToWindow(eng::Vec2 screen) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
        float sx = float(ww) / float(window_->drawableWidth()),
              sy = float(wh) / float(window_->drawableHeight());
        return {int(screen.x * sx), int((float(window_->drawableHeight()) - screen.y) * sy)};
    }
    void PushMouse(Uint32 type, eng::Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        SDL_Point p = ToWindow(screen);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    // An orthographic interface camera on black and the UI event system, for pictures
    // of windows on their own.
    void AddInterfaceCamera() {
        eng::GameObject* cam = engine_->CreateGameObject("UI Camera");
        cam->SetTag("UICamera");
        auto* c = cam->AddComponent<eng::Camera>();
        c->SetOrthographic(true);
        c->SetClearFlags(eng::CameraClearFlags::SolidColor);
        c->SetBackgroundColor({0, 0, 0, 1});
        engine_->CreateGameObject("EventSystem")->AddComponent<eng::ui::EventSystem>();
    }
    // Mouse press and release at a screen pixel, a few frames apart.
    void Click(eng::Vec2 at) {
        PushMouse(SDL_MOUSEMOTION, at);
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        window_->Run(2);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        window_->Run(2);
    }
    // Steps frames until `p` holds, at most `limit` frames.
    template <class P> bool StepUntil(P p, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (p()) return true;
            window_->Step();
        }
        return p();
    }
    void PushFinger(Uint32 type, SDL_FingerID finger, eng::Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = screen.x / float(window_->drawableWidth());
        e.tfinger.y = 1.0f - screen.y / float(window_->drawableHeight());
        SDL_PushEvent(&e);
    }
    void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    Xvfb xvfb_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::SdlBackend> window_;
};

} // namespace tidyup_test
