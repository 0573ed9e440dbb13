/*
 * Runs the engine in an SDL window with an OpenGL ES 3.0 context. Open brings up video, renderer,
 * font, sound and rumble; Step then does one frame: events, engine tick, sound, collecting,
 * drawing, debug panel, optional capture, swap and frame pacing. Close takes it all down again and
 * also serves as the clean-up when Open fails halfway. Window and drawable sizes are kept by
 * UpdateScreen and shared by pointer mapping, rendering and capture. Step does nothing until Open
 * has succeeded.
 */
#include "platform/sdl/sdl_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/core/debug_panel.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/image/texture.h"
#include "platform/input/input.h"
#include "platform/sdl/imgui_host.h"
#include "platform/sdl/scene_collect.h"
#include "platform/sdl/sdl_rumble.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_art.h"

// GCC tells an AddressSanitizer build one way, clang another.
#if defined(__SANITIZE_ADDRESS__)
#define TIDYUP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own #if because a compiler without __has_feature could not parse
// the call in the #elif above.
#define TIDYUP_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(TIDYUP_ADDRESS_SANITIZER)
// D-Bus, which SDL starts for desktop services, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its C name and ignores leaks whose call stack
    // matches the pattern.
    return "leak:libdbus-1.so\n";
}
#endif

namespace eng {

namespace {

// Letters and digits are mapped by offset, so Key must keep A to Z and Alpha0 to Alpha9 in
// unbroken runs: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. Unmapped keys give None, which
// HandleEvent drops.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
    switch (k) {
    case SDLK_ESCAPE:
    // Android's back button, so it acts like Escape.
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    default:
        return Key::None;
    }
}

// Ignores case in s only, so the suffix must be given in lower case: "shot.JPG" matches ".jpg".
// The cast matters because tolower is undefined for negative char values, which non-ASCII bytes
// can be.
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Counted from the first finger going down to the last one lifting.
constexpr double kThreeFingerTapSeconds = 0.6;

// Keeps the loaded GL driver (Mesa's *_dri.so) in memory once a context made it load: loading it
// again for the next window is slow, and what it keeps for the process stays valid.
void KeepGlDriverLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD finds the library only if it is already loaded, and RTLD_NODELETE then
            // keeps it mapped even after its other users close it. The returned handle is not
            // needed for that.
            if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells the walk to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}

} // namespace

SdlBackend::SdlBackend(Engine& engine) : engine_(engine) {}

SdlBackend::~SdlBackend() {
    Close();
}

bool SdlBackend::Open(const WindowOptions& options, std::string* error) {
    // The message is complete before Close runs, so the clean-up calls cannot overwrite the SDL
    // error text in it.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    // A second call while the window is open changes nothing, and its options are ignored.
    if (window_) return true;
    options_ = options;
    if (options_.width <= 0 || options_.height <= 0) return fail("window size must be positive");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // a mouse is pointer 0, never also a finger
    // Fingers also move SDL's mouse so the debug overlay works by touch; the game skips those copies.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start the video system: ") + SDL_GetError());

    // These must be set before the window is created, because SDL picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With high-DPI allowed the drawable can have more pixels than the window has points, which is
    // why the two sizes are kept apart.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) return fail(std::string("cannot get an OpenGL ES 3.0 context: ") + SDL_GetError());
    // The swap interval, the glGetString calls and the renderer's start below all act on the
    // current context.
    SDL_GL_MakeCurrent(window_, glContext_);
    KeepGlDriverLoaded();
    SetVsync(options_.vsync);
    Log::Info(Format("Window {0}x{1}: {2} on {3}", options_.width, options_.height,
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    std::string why;
    if (!renderer_.Init(&why)) return fail(why);
    if (!font_.LoadDefault(&why)) {
        // Texts need the font; the rest of the picture does not.
        Log::Error(why);
    } else {
        renderer_.SetFont(&font_);
        // UI layout (wrapping, best fit) measures with the font that draws.
        const FontAtlas* font = &font_;
        // The measurer holds a pointer to this object's font, so it must not outlive the backend;
        // Close removes it.
        ui::Text::SetMeasurer(
            [font](std::string_view line, float size) { return font->MeasureLine(line, size); });
    }
    // Gives Screen its real size before the first tick, so the game does not lay itself out for a
    // wrong one.
    UpdateScreen();
    if (options_.audio) OpenAudio();
    OpenRumble();
    running_ = true;
    quitSent_ = false;
    // Taken last, so the time spent opening does not count towards the first frame's delta.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlBackend::BakeSpriteArt() {
    // The table is read at boot and rarely changes after; each change bakes only the new glyphs.
    if (artRevision_ == ui::SpriteArtTable::revision()) return;
    // Stored before baking, so a glyph that fails is reported once per table change and not again
    // each frame.
    artRevision_ = ui::SpriteArtTable::revision();
    std::vector<std::string> problems;
    font_.AddArt(ui::SpriteArtTable::Fonts(), ui::SpriteArtTable::Glyphs(), &problems);
    for (const std::string& p : problems)
        Log::Warning("Sprite art: " + p);
}

// Takes things down in reverse dependency: whatever owns GL objects goes before the context, and
// the context before the window. The handles are tested and reset, so a second call, such as the
// destructor's after an explicit Close, does not release them twice.
void SdlBackend::Close() {
    CloseRumble();
    if (font_.loaded()) ui::Text::SetMeasurer(nullptr);
    if (audioDevice_) {
        SDL_CloseAudioDevice(audioDevice_);
        audioDevice_ = 0;
        // With the device gone, nothing pulls sound any more, so the output is told to stop
        // relying on its pace.
        AudioOutput::Get().SetDeviceDriven(false);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    ShutdownImGui();
    if (glContext_) {
        // The renderer's GL objects can only be deleted while their own context is current.
        SDL_GL_MakeCurrent(window_, glContext_);
        renderer_.Shutdown();
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    running_ = false;
    fingers_.clear();
}

void SdlBackend::SetVsync(bool on) {
    options_.vsync = on;
    // A failure matters only when turning vsync on; then the frame-rate cap in Step is what limits
    // the speed.
    if (window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        Log::Info("Vsync is not available; the frame-rate cap paces frames");
}

void SdlBackend::UpdateScreen() {
    if (!window_) return;
    // Window size is in points, as mouse events report it; drawable size is in pixels, as GL
    // draws.
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    // With nothing to draw on, Screen keeps its last good size.
    if (drawW_ <= 0 || drawH_ <= 0) return;
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // Used when the display reports no density.
    float dpi = 160.0f;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
    // A display of 110 dpi with a 1280-point window and a 2560-pixel drawable gives 220.
    if (winW_ > 0) dpi *= float(drawW_) / float(winW_); // pixels per inch of the drawable
    Screen::SetSize(drawW_, drawH_);
    Screen::SetDpi(dpi);
}

Vec2 SdlBackend::WindowToScreen(float x, float y) const {
    // Window points (top-left origin) to drawable pixels (bottom-left origin).
    float sx = winW_ > 0 ? float(drawW_) / float(winW_) : 1.0f;
    float sy = winH_ > 0 ? float(drawH_) / float(winH_) : 1.0f;
    // In a 400 by 300 window with an 800 by 600 drawable, the point (100, 50) becomes (200, 500).
    return {x * sx, float(drawH_) - y * sy};
}

// SDL's finger ids can be any 64-bit number, while the game sees small pointer numbers. A finger
// keeps its number until it lifts. Without create, an unknown finger gives -1.
int SdlBackend::PointerForFinger(int64_t finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1; // 0 is the mouse
    // Looks for the lowest free number: with 1 and 3 in use it settles on 2. The break comes
    // before the loop's increment, so id is still the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [f, p] : fingers_)
            if (p == id) taken = true;
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

void SdlBackend::BeginQuit() {
    // Closing the last window makes SDL send both a close and a quit event; the pause and quit
    // must reach the engine once.
    if (quitSent_) return;
    quitSent_ = true;
    running_ = false;
    // As a phone does: the app goes to the background before it ends.
    engine_.SendApplicationPause(true);
    engine_.Quit();
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    // The overlay sees the event first, so imguiWantsPointer_ is up to date when the mouse cases
    // below read it.
    if (imguiReady_ && DebugPanel::open()) {
        imgui_host::ProcessEvent(e);
        imguiWantsPointer_ = imgui_host::WantsPointer();
    } else {
        imguiWantsPointer_ = false;
    }
    switch (e.type) {
    case SDL_QUIT:
        BeginQuit();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) BeginQuit();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateScreen();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        engine_.SendApplicationPause(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine_.SendApplicationPause(false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events made from touches are skipped because the finger cases already report them;
        // using both would give one touch two pointers.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A press on the panel is kept from the game, and so is its release, as mouseDown_ stays
        // false. A press that began in the game is still released over the panel, so the game is
        // not left with a button held.
        if (e.type == SDL_MOUSEBUTTONDOWN && imguiWantsPointer_) break;
        if (e.type == SDL_MOUSEBUTTONUP && !mouseDown_) break;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        Input::Queue({mouseDown_ ? PointerEventType::Down : PointerEventType::Up, 0,
                      WindowToScreen(float(e.button.x), float(e.button.y))});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::Queue({PointerEventType::Move, 0, WindowToScreen(float(e.motion.x), float(e.motion.y))});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const bool down = e.type == SDL_FINGERDOWN, up = e.type == SDL_FINGERUP;
        // Only a touch going down may claim a new number.
        int id = PointerForFinger(e.tfinger.fingerId, down);
        if (id < 0) break; // a finger that went down before we were watching
        // Finger positions are fractions of the window from the top-left: (0.25, 0.25) on an 800
        // by 600 drawable becomes (200, 450).
        Vec2 p(e.tfinger.x * float(drawW_), (1.0f - e.tfinger.y) * float(drawH_));
        Input::Queue({down ? PointerEventType::Down
                      : up ? PointerEventType::Up
                           : PointerEventType::Move,
                      id, p});
        // Three fingers down together and lifted soon after toggle the debug panel.
        double now = double(SDL_GetTicks()) / 1000.0;
        if (down) {
            // The first finger starts a new gesture; the peak then records the most fingers that
            // were down at once.
            if (fingersDown_ == 0) {
                fingerPeak_ = 0;
                fingerGestureStart_ = now;
            }
            ++fingersDown_;
            fingerPeak_ = std::max(fingerPeak_, fingersDown_);
        } else if (up) {
            // Frees the number for the next finger, after the Up event has been queued with it.
            fingers_.erase(e.tfinger.fingerId);
            fingersDown_ = std::max(0, fingersDown_ - 1);
            // Three touches within 0.1 s, all lifted by 0.5 s, toggle the panel. A fourth finger
            // raises the peak to 4 and rules it out, even if it lifts first.
            if (fingersDown_ == 0 && fingerPeak_ == 3 && now - fingerGestureStart_ <= kThreeFingerTapSeconds)
                DebugPanel::Toggle();
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode k = e.key.keysym.sym;
        // Repeats are excluded so that holding the key does not flip the panel on and off.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && (k == SDLK_F1 || k == SDLK_BACKQUOTE)) {
            DebugPanel::Toggle();
            break;
        }
        // The system's auto-repeat is dropped: a held key gives the game one down and one up.
        if (e.key.repeat) break;
        Key key = MapKey(k);
        if (key != Key::None) Input::QueueKey(key, e.type == SDL_KEYDOWN);
        break;
    }
    default:
        break;
    }
}

bool SdlBackend::Step() {
    if (!window_ || !running_) return false;
    SDL_Event e;
    // The queue is emptied before the tick, so the game sees this frame's input, and a resize is
    // known before anything is drawn.
    while (SDL_PollEvent(&e))
        HandleEvent(e);
    if (!running_) return false;

    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // A fixed step makes the game's time independent of how fast frames really run.
    if (options_.fixedDeltaTime > 0) dt = options_.fixedDeltaTime;
    engine_.Tick(float(std::min(dt, 0.25))); // a stall (breakpoint, drag) is not a huge step
    // The game may ask to quit during its tick; the frame is then neither collected nor drawn.
    if (engine_.quitting()) {
        running_ = false;
        return false;
    }

    // After the tick, so sounds the game has just started are in this mix.
    PumpAudio();
    // Starts from an empty frame, because collecting appends to its lists.
    frame_ = RenderFrame();
    if (font_.loaded()) {
        // Must come before collecting, which looks up the art glyphs in this font.
        BakeSpriteArt();
        frame_.font = &font_;
    }
    // A custom source replaces both the scene and the UI collecting.
    if (source_) {
        source_(engine_, frame_);
    } else {
        CollectScene(engine_, frame_);
        CollectUi(engine_, frame_);
    }
    renderer_.Render(frame_, drawW_, drawH_);
    DrawDebugPanel();
    // Done after the panel is drawn, so captures include it, and before the swap, after which the
    // back buffer's contents are undefined.
    if (captureEveryFrame_ || captureNext_) {
        captureNext_ = false;
        capturedW_ = drawW_;
        capturedH_ = drawH_;
        std::vector<uint8_t> raw(size_t(drawW_) * drawH_ * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, drawW_, drawH_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // GL reads bottom-up; pictures are stored top-down.
        captured_.resize(raw.size());
        const size_t row = size_t(drawW_) * 4;
        // With 600 rows, stored row 0 comes from GL's row 599.
        for (int y = 0; y < drawH_; ++y)
            std::memcpy(&captured_[size_t(y) * row], &raw[size_t(drawH_ - 1 - y) * row], row);
        // Blending leaves arbitrary alpha in the framebuffer, which would make parts of a saved
        // picture see-through.
        for (size_t i = 3; i < captured_.size(); i += 4)
            captured_[i] = 255;
    }
    { SDL_GL_SwapWindow(window_); }
    ++framesPresented_;

    uint64_t end = SDL_GetPerformanceCounter();
    // Covers the tick, drawing and swap, including any wait for vsync, but not the delay below.
    lastFrameSeconds_ = double(end - now) / double(SDL_GetPerformanceFrequency());
    if (options_.frameRateCap > 0) {
        // A cap of 60 allows about 16.7 ms; after a 10 ms frame the delay is 6 ms, as the fraction
        // is cut off.
        double budget = 1.0 / options_.frameRateCap;
        if (lastFrameSeconds_ < budget) SDL_Delay(Uint32((budget - lastFrameSeconds_) * 1000.0));
    }
    return running_;
}

// A negative count runs until the game quits. The result counts the steps that returned true, so
// it can be lower than asked for.
int SdlBackend::Run(int frames) {
    int n = 0;
    while ((frames < 0 || n < frames) && Step())
        ++n;
    return n;
}

// Copies out the latest capture, RGBA with the top row first. When there is none, it returns false
// and leaves the arguments untouched.
bool SdlBackend::LastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (captured_.empty()) return false;
    rgba = captured_;
    width = capturedW_;
    height = capturedH_;
    return true;
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (captured_.empty()) return fail("no frame has been captured yet");
    // The image keeps rows bottom-up, as GL reads them; the encoders write the top row first.
    Texture2D image(capturedW_, capturedH_);
    std::vector<Color32> px(size_t(capturedW_) * capturedH_);
    // The copy treats Color32 as four bytes in RGBA order, the layout of the captured pixels.
    const size_t row = size_t(capturedW_) * 4;
    for (int y = 0; y < capturedH_; ++y)
        std::memcpy(&px[size_t(capturedH_ - 1 - y) * capturedW_], &captured_[size_t(y) * row], row);
    image.SetPixels32(std::move(px));
    // The extension picks the format; whatever is not JPEG is written as PNG.
    const bool jpeg = EndsWith(path, ".jpg") || EndsWith(path, ".jpeg");
    const std::string bytes = jpeg ? image.EncodeToJPG(92) : image.EncodeToPNG();
    if (bytes.empty()) return fail("cannot encode the picture for " + path);
    std::string why;
    // Written whole or not at all: a reader never finds half a picture.
    if (!WriteFileAtomic(path, bytes, &why)) return fail("cannot write " + path + ": " + why);
    return true;
}

// ---------------------------------------------------------------- debug panel

bool SdlBackend::InitImGui() {
    if (imguiReady_) return true;
    imguiReady_ = imgui_host::Init(window_, glContext_);
    if (!imguiReady_) Log::Error("The debug panel could not start its overlay");
    return imguiReady_;
}

void SdlBackend::ShutdownImGui() {
    if (!imguiReady_) return;
    // The overlay frees its own GL objects, so the context must be current.
    if (glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    imgui_host::Shutdown();
    imguiReady_ = false;
}

void SdlBackend::DrawDebugPanel() {
    // Started on first use: a game that never opens the panel pays nothing for it.
    if (!DebugPanel::open()) {
        imguiWantsPointer_ = false;
        return;
    }
    if (!InitImGui()) {
        // Closing the panel keeps a failed start from being tried and logged again each frame.
        DebugPanel::SetOpen(false);
        return;
    }
    imgui_host::DrawPanel();
}

// ---------------------------------------------------------------- sound

void SdlBackend::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No sound device (") + SDL_GetError() + "); running without sound");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr; // queued from the frame loop, so the mixer never races game code
    // The final 0 allows no changes to the format, so SDL converts when the hardware differs and
    // the mixer can rely on stereo floats.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDevice_) {
        Log::Info(std::string("No sound device (") + SDL_GetError() + "); running without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audioRate_ = have.freq;
    AudioOutput::Get().SetDeviceDriven(true); // the device's pace moves the voices on now
    // SDL opens devices paused; nothing plays until this call.
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void SdlBackend::PumpAudio() {
    if (!audioDevice_ || audioRate_ <= 0) return;
    // Keep about 60 ms queued: enough to ride out a slow frame, short enough to stay in sync.
    const int target = audioRate_ * 60 / 1000;
    // Bytes to stereo frames, 8 bytes each. At 48000 Hz the target is 2880 frames; with 15360
    // bytes queued, 1920 frames are waiting and 960 more get mixed.
    const int queued = int(SDL_GetQueuedAudioSize(audioDevice_) / (2 * sizeof(float)));
    if (queued >= target) return;
    const int frames = target - queued;
    // Cleared to silence first, so whatever a mixer leaves unwritten does not play old sound.
    mixBuffer_.assign(size_t(frames) * 2, 0.0f);
    if (mixer_)
        mixer_(mixBuffer_.data(), frames, audioRate_);
    else
        AudioOutput::Get().Mix(mixBuffer_.data(), frames, audioRate_);
    // One NaN or infinite sample becomes silence, and overloud ones are cut to the range the
    // device takes.
    for (float& v : mixBuffer_)
        v = std::isfinite(v) ? Clamp(v, -1.0f, 1.0f) : 0.0f;
    SDL_QueueAudio(audioDevice_, mixBuffer_.data(), Uint32(mixBuffer_.size() * sizeof(float)));
}

void SdlBackend::SetAudioMixer(AudioMixer mixer) {
    // An empty mixer hands the sound back to AudioOutput.
    mixer_ = std::move(mixer);
}

} // namespace eng
