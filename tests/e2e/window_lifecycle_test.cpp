// The window's app lifecycle, keys, the debug panel overlay and sound.
#if TIDYUP_HAS_WINDOW

#include <cmath>
#include <string>
#include <vector>

#include "e2e/window_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/debug_panel.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"

namespace {

using tidyup_test::ColorDistance;

// Checks how the window backend passes outside events on to the engine: closing, keys, resizing,
// touches and sound. Most tests push SDL events or change the window, step a few frames, then read
// the engine's static state or the captured frame. Pause and quit calls are recorded by a probe
// component through this global pointer, which the fixture aims at its own list. The sound tests
// replace the fixture's window with one that has audio on.
std::vector<std::string>* g_calls = nullptr;

// Writes through g_calls without a null check, so a probe may exist only between the fixture's
// SetUp and the end of the engine's life in TearDown.
class LifecycleProbe : public eng::Component {
public:
    void OnApplicationPause(bool paused) override { g_calls->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_calls->push_back("quit"); }
};

class WindowLifecycleTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_calls = &calls_;
        eng::DebugPanel::Clear();
        eng::DebugPanel::SetEnabled(false);
    }
    void TearDown() override {
        // The engine goes first, while g_calls still points at the list, so a probe called during
        // destruction has somewhere to write.
        WindowTest::TearDown();
        eng::DebugPanel::Clear();
        eng::DebugPanel::SetEnabled(false);
        g_calls = nullptr;
    }
    std::vector<std::string> calls_;
};

TEST_F(WindowLifecycleTest, ClosingTheWindowPausesThenQuits) {
    const Uint32 kinds[] = {SDL_QUIT, SDL_WINDOWEVENT};
    for (Uint32 kind : kinds) {
        SCOPED_TRACE(kind == SDL_QUIT ? "quit event" : "window close");
        // The first pass ends the app, so each pass starts with a new window and engine. The list
        // belongs to the fixture and survives this, hence the clear below.
        TearDown();
        SetUp();
        calls_.clear();
        engine_->CreateGameObject("probe")->AddComponent<LifecycleProbe>();
        window_->Run(2);
        SDL_Event e{};
        e.type = kind;
        // These fields matter only for the window event; a quit event is known by its type alone.
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
        EXPECT_FALSE(window_->Step());
        EXPECT_FALSE(window_->running());
        // Comparing the whole list checks the order and also that each call came exactly once.
        EXPECT_EQ(calls_, (std::vector<std::string>{"pause", "quit"}));
        EXPECT_TRUE(engine_->quitting());
        EXPECT_EQ(window_->Run(5), 0) << "no frames after the app ended";
    }
}

TEST_F(WindowLifecycleTest, EscapeIsTheBackKeyAndScreenFollowsTheWindow) {
    window_->Run(1);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    // Key down and key up each get a step of their own, because each is checked in the frame that
    // received it.
    window_->Step();
    EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Escape));
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    window_->Step();
    EXPECT_TRUE(eng::Input::GetKeyUp(eng::Key::Escape));

    EXPECT_EQ(eng::Screen::width(), window_->drawableWidth());
    EXPECT_EQ(eng::Screen::height(), window_->drawableHeight());
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 480, 800);
    // The X server applies the resize in its own time, so this polls up to 20 times with 10 ms
    // pauses, about 200 ms in all.
    for (int i = 0; i < 20 && eng::Screen::width() != 480; ++i) {
        window_->Step();
        SDL_Delay(10);
    }
    EXPECT_EQ(eng::Screen::width(), 480);
    EXPECT_EQ(eng::Screen::height(), 800);
    // One more frame is drawn after the size has settled, so the captured picture is sure to have
    // it.
    window_->Step();
    tidyup_test::Picture pic = Frame();
    EXPECT_EQ(pic.width, 480) << "the frame follows the new size";
}

TEST_F(WindowLifecycleTest, DebugPanelOpensOnlyWhenEnabledAndDrawsOverTheFrame) {
    // With a plain black frame, a lit pixel can come only from the overlay.
    window_->SetFrameSource([](eng::Engine&, eng::RenderFrame& f) { f.clearColor = {0, 0, 0, 1}; });
    bool flag = false;
    eng::DebugPanel::AddToggle(
        "Cheats", "God mode", [&] { return flag; }, [&](bool v) { flag = v; });
    eng::DebugPanel::AddButton("Cheats", "Add coins", [] {});

    auto litPixels = [&] {
        tidyup_test::Picture pic = Frame();
        int n = 0;
        // Sampling every third pixel both ways is enough: a 540x960 frame gives 180 * 320 = 57600
        // samples, of which an open panel must light more than 500.
        for (int y = 0; y < pic.height; y += 3)
            for (int x = 0; x < pic.width; x += 3)
                n += ColorDistance(pic.At(x, y), {0, 0, 0}) > 60;
        return n;
    };
    struct Step {
        const char* what;
        bool enable;
        std::function<void()> act;
        bool open;
    };
    // The steps build on each other, since the panel stays as the step before left it. The
    // three-finger tap closes what backquote opened, and the two-finger tap must then leave it
    // closed.
    const Step steps[] = {
        {"F1 while disabled", false, [&] { PushKey(SDL_KEYDOWN, SDLK_F1); }, false},
        {"F1 once enabled", true, [&] { PushKey(SDL_KEYDOWN, SDLK_F1); }, true},
        {"F1 again", true, [&] { PushKey(SDL_KEYDOWN, SDLK_F1); }, false},
        {"backquote", true, [&] { PushKey(SDL_KEYDOWN, SDLK_BACKQUOTE); }, true},
        {"three-finger tap", true,
         [&] {
             // All three fingers go down before the first one lifts, so they are on the screen
             // together.
             for (int f = 1; f <= 3; ++f)
                 PushFinger(SDL_FINGERDOWN, f, {100.0f * f, 300});
             for (int f = 1; f <= 3; ++f)
                 PushFinger(SDL_FINGERUP, f, {100.0f * f, 300});
         },
         false},
        {"two-finger tap", true,
         [&] {
             for (int f = 1; f <= 2; ++f)
                 PushFinger(SDL_FINGERDOWN, f, {100.0f * f, 300});
             for (int f = 1; f <= 2; ++f)
                 PushFinger(SDL_FINGERUP, f, {100.0f * f, 300});
         },
         false},
    };
    for (const Step& s : steps) {
        eng::DebugPanel::SetEnabled(s.enable);
        s.act();
        window_->Run(2);
        EXPECT_EQ(eng::DebugPanel::open(), s.open) << s.what;
        if (s.open)
            EXPECT_GT(litPixels(), 500) << s.what << ": the panel is drawn";
        else
            EXPECT_EQ(litPixels(), 0) << s.what << ": nothing over the frame";
    }
}

TEST_F(WindowLifecycleTest, SoundDeviceCallsTheMixerAndAMissingDeviceIsNotAnError) {
    // Fresh windows with sound: the dummy device plays, an unknown driver means no sound but a window.
    struct Case {
        const char* driver;
        bool sound;
    };
    const Case cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // The old window is closed before the driver is changed, because SDL reads this variable
        // when it starts audio.
        window_.reset();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // Capturing starts before Open, which is where a missing device would be logged.
        eng::LogCapture log;
        window_ = std::make_unique<eng::SdlBackend>(*engine_);
        eng::WindowOptions o = options();
        o.audio = true;
        std::string error;
        ASSERT_TRUE(window_->Open(o, &error)) << error;
        EXPECT_EQ(window_->audioOpen(), c.sound);
        // With a device its pace moves the voices; without one the engine's frames do.
        EXPECT_EQ(eng::AudioOutput::Get().deviceDriven(), c.sound);
        EXPECT_EQ(log.Contains(eng::LogLevel::Info, "running without sound"), !c.sound);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
        int frames = 0, rate = 0;
        // Adds up the frames requested and keeps the last rate, so a count of zero shows the mixer
        // was not called.
        window_->SetAudioMixer([&](float*, int n, int r) {
            frames += n;
            rate = r;
        });
        window_->Run(5);
        if (c.sound) {
            EXPECT_GT(frames, 0);
            EXPECT_EQ(rate, window_->audioRate());
        } else {
            EXPECT_EQ(frames, 0);
        }
    }
    // Closing the window must also hand the pace back from the device. The driver is then restored
    // for the tests that follow.
    window_.reset();
    EXPECT_FALSE(eng::AudioOutput::Get().deviceDriven());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(WindowLifecycleTest, SourcesPlayThroughTheSoundDevice) {
    window_.reset();
    window_ = std::make_unique<eng::SdlBackend>(*engine_);
    eng::WindowOptions o = options();
    o.audio = true;
    o.fixedDeltaTime = 0; // the device's real pace
    std::string error;
    ASSERT_TRUE(window_->Open(o, &error)) << error;
    ASSERT_TRUE(window_->audioOpen());
    // A 0.1-second tone: the device pulls it through the audio model's mixer and it ends.
    std::vector<float> tone(4800);
    // 0.06 radians per sample at 48000 samples a second is a tone of about 458 Hz, at a fifth of
    // full volume.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.2f * std::sin(float(i) * 0.06f);
    auto clip = std::make_shared<eng::AudioClip>("tone", 1, 48000, tone);
    auto* source = engine_->CreateGameObject("speaker")->AddComponent<eng::AudioSource>();
    source->SetClip(clip);
    source->Play();
    window_->Step();
    EXPECT_TRUE(source->isPlaying());
    // The pauses alone allow about one second, ten times the tone's length, before the test gives
    // up on it ending.
    for (int i = 0; i < 200 && source->isPlaying(); ++i) {
        window_->Step();
        SDL_Delay(5);
    }
    EXPECT_FALSE(source->isPlaying());
}

} // namespace

#endif // TIDYUP_HAS_WINDOW
