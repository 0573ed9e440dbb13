// The demo scene in a real window: the picture, taps, keys and the app lifecycle.
#if TIDYUP_HAS_WINDOW

#include <stb/stb_image.h>

#include <filesystem>
#include <map>

#include "e2e/window_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdl/demo_scene.h"

namespace {

using tidyup_test::ColorDistance;
using tidyup_test::Picture;
using tidyup_test::Rgb;
using tidyup_test::ToRgb;

class WindowDemoTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        demo_.Build(*engine_);
        window_->SetFrameSource([this](eng::Engine& e, eng::RenderFrame& f) { demo_.Fill(e, f); });
    }
    eng::MeshRenderer* Box(const std::string& name) {
        for (auto& h : demo_.boxes())
            if (h && h->name() == name) return h.get();
        return nullptr;
    }
    // Where the camera shows a point of a box's top face (u, v in -0.5..0.5 across it).
    eng::Vec2 TopFacePoint(const std::string& name, float u = 0, float v = 0) {
        eng::MeshRenderer* s = Box(name);
        EXPECT_NE(s, nullptr) << name;
        if (!s) return {};
        eng::Bounds b = s->bounds();
        eng::Vec3 p(b.center.x + u * b.size().x, b.max().y, b.center.z + v * b.size().z);
        return ScreenOf(p);
    }
    eng::Vec2 ScreenOf(eng::Vec3 world) {
        eng::Vec3 sp = demo_.camera()->WorldToScreenPoint(world);
        return {sp.x, sp.y};
    }
    eng::DemoScene demo_;
};

// Which channels lead in a colour, so a lit or shaded face still reads as its hue.
bool SameHue(Rgb seen, const eng::Color& want) {
    Rgb w = ToRgb(want);
    int seenMax = std::max({seen.r, seen.g, seen.b}), wantMax = std::max({w.r, w.g, w.b});
    if (seenMax < 30) return false;
    auto rel = [](int v, int max) { return float(v) / float(max); };
    return std::fabs(rel(seen.r, seenMax) - rel(w.r, wantMax)) < 0.3f &&
           std::fabs(rel(seen.g, seenMax) - rel(w.g, wantMax)) < 0.3f &&
           std::fabs(rel(seen.b, seenMax) - rel(w.b, wantMax)) < 0.3f;
}

// Pixels in a rect that differ clearly from a background colour.
int PixelsUnlike(const Picture& pic, const eng::Rect& r, Rgb background) {
    int n = 0;
    for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
        for (int x = int(r.xMin()); x < int(r.xMax()); ++x)
            if (ColorDistance(pic.At(x, y), background) > 90) ++n;
    return n;
}

TEST_F(WindowDemoTest, PictureShowsEachBoxInItsColourWithTextAndSavesAsPng) {
    window_->Run(3);
    Picture pic = Frame();
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);

    struct Sample {
        const char* box;
        float u, v; // a spot of the top face no other box hides
    };
    const Sample samples[] = {{"Red Box", 0, 0},
                              {"Green Box", 0, 0},
                              {"Blue Box", 0, 0},
                              {"Purple Box", 0, 0},
                              {"Yellow Box", -0.4f, 0}};
    for (const Sample& s : samples) {
        eng::Vec2 p = TopFacePoint(s.box, s.u, s.v);
        ASSERT_TRUE(p.x > 0 && p.x < pic.width && p.y > 0 && p.y < pic.height) << s.box << " is off screen";
        Rgb seen = pic.At(p);
        EXPECT_TRUE(SameHue(seen, Box(s.box)->sharedMaterial()->color()))
            << s.box << " at " << p.x << "," << p.y << " shows " << seen.r << "," << seen.g << "," << seen.b;
    }
    // The glass box lets the floor show through, tinted.
    Rgb glass = pic.At(TopFacePoint("Glass Box"));
    EXPECT_GT(glass.b, glass.r) << glass.r << "," << glass.g << "," << glass.b;

    // Texts: glyph pixels stand out from the panel and the button behind them.
    // (The caption's left part only: the progress bar sits on the right of the panel.)
    eng::Rect caption = demo_.captionRect(), button = demo_.buttonRect();
    caption.width *= 0.45f;
    button = {button.x + button.width * 0.2f, button.y + button.height * 0.2f, button.width * 0.6f,
              button.height * 0.6f};
    EXPECT_GT(PixelsUnlike(pic, caption, ToRgb(demo_.panelColor())), 150);
    EXPECT_GT(PixelsUnlike(pic, button, ToRgb(demo_.buttonColor())), 150);
    // The panel itself is there around the text.
    eng::Rect panel = demo_.panelRect();
    EXPECT_LT(ColorDistance(pic.At(int(panel.xMax()) - 4, int(panel.yMax()) - 4), ToRgb(demo_.panelColor())),
              6);

    // Not uniform: several colours each cover a fair share of the screen.
    std::map<int, int> coverage;
    for (size_t i = 0; i < pic.rgba.size(); i += 4)
        ++coverage[(pic.rgba[i] >> 4) << 8 | (pic.rgba[i + 1] >> 4) << 4 | (pic.rgba[i + 2] >> 4)];
    int broad = 0;
    for (auto& [colour, count] : coverage)
        broad += count > pic.width * pic.height / 200;
    EXPECT_GE(broad, 8) << "the picture is nearly uniform";

    auto dir = std::filesystem::temp_directory_path() / ("tidyup_window_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "demo.png").string();
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Saved top-down: the file's first row is the top of the screen.
    const uint8_t* top = png;
    Rgb fileTop{top[0], top[1], top[2]};
    EXPECT_LT(ColorDistance(fileTop, pic.At(0, pic.height - 1)), 3);
    stbi_image_free(png);
    std::filesystem::remove_all(dir);
}

TEST_F(WindowDemoTest, ShadowOfTheUpperBoxDarkensTheLowerOne) {
    window_->Run(2);
    Picture pic = Frame();
    // Light falls along +x and +z, so the purple box shades the yellow top to its right.
    Rgb open = pic.At(TopFacePoint("Yellow Box", -0.4f, -0.1f));
    Rgb shaded = pic.At(TopFacePoint("Yellow Box", 0.42f, 0.1f));
    EXPECT_GT(open.r + open.g, shaded.r + shaded.g + 60)
        << "open " << open.r << "," << open.g << " shaded " << shaded.r << "," << shaded.g;
}

TEST_F(WindowDemoTest, TapReachesTheButtonAndOtherwiseTheWorld) {
    window_->Run(1);
    // A mouse click on the button counts once and is not a world tap.
    eng::Vec2 button = demo_.buttonRect().center();
    PushMouse(SDL_MOUSEMOTION, button);
    PushMouse(SDL_MOUSEBUTTONDOWN, button);
    PushMouse(SDL_MOUSEBUTTONUP, button);
    window_->Run(3);
    EXPECT_EQ(demo_.buttonPresses(), 1);
    EXPECT_EQ(demo_.worldTaps(), 0);

    struct Case {
        const char* what;
        eng::Vec2 where;
        std::string hit;
    };
    const Case cases[] = {
        {"finger on the red box", TopFacePoint("Red Box"), "Red Box"},
        {"finger on the blue box", TopFacePoint("Blue Box"), "Blue Box"},
        {"finger on the bare floor", ScreenOf({0, 0, -2.6f}), ""},
    };
    SDL_FingerID finger = 100;
    int taps = 0;
    for (const Case& c : cases) {
        ++finger;
        PushFinger(SDL_FINGERDOWN, finger, c.where);
        PushFinger(SDL_FINGERUP, finger, c.where);
        window_->Run(3);
        EXPECT_EQ(demo_.worldTaps(), ++taps) << c.what;
        EXPECT_EQ(demo_.lastWorldHit(), c.hit) << c.what;
        for (auto& h : demo_.boxes())
            EXPECT_EQ(h->outline().enabled, h->name() == c.hit) << c.what << ": " << h->name();
    }
    EXPECT_EQ(demo_.buttonPresses(), 1);

    // A finger on the button presses it too.
    PushFinger(SDL_FINGERDOWN, 7, button);
    PushFinger(SDL_FINGERUP, 7, button);
    window_->Run(3);
    EXPECT_EQ(demo_.buttonPresses(), 2);
    EXPECT_EQ(demo_.worldTaps(), taps);
}

TEST_F(WindowDemoTest, WorldLabelIsDrawnWhereTheCameraShowsIt) {
    window_->Run(2);
    Picture pic = Frame();
    // Dark blue glyphs on the pale sky and floor around the label's anchor.
    eng::Vec2 at = ScreenOf(eng::DemoScene::kLabelPosition);
    int glyph = 0;
    for (int y = int(at.y) - 20; y < int(at.y) + 20; ++y)
        for (int x = int(at.x) - 80; x < int(at.x) + 80; ++x) {
            Rgb p = pic.At(x, y);
            glyph += p.b > p.r + 60 && p.r < 90;
        }
    EXPECT_GT(glyph, 100);
}

TEST_F(WindowDemoTest, InterfaceStaysInsideTheSafeArea) {
    // A phone with a notch at the top and a gesture bar at the bottom.
    const eng::Rect safe{0, 70, 540, 800};
    eng::Screen::SetSafeArea(safe);
    window_->Run(3);
    tidyup_test::Picture pic = Frame();
    for (eng::Rect r : {demo_.panelRect(), demo_.buttonRect()}) {
        EXPECT_GE(r.yMin(), safe.yMin() - 0.5f);
        EXPECT_LE(r.yMax(), safe.yMax() + 0.5f);
    }
    EXPECT_LT(ColorDistance(pic.At(demo_.buttonRect().xMin() + 6, demo_.buttonRect().yMin() + 6),
                            ToRgb(demo_.buttonColor())),
              6);
    EXPECT_LT(demo_.panelRect().yMax(), 0.97f * 960 - 50) << "the panel moved down, clear of the notch";
}

TEST_F(WindowDemoTest, OutlinedBoxGetsARimOfOutlineColour) {
    Box("Red Box")->SetOutline(true);
    window_->Run(2);
    Picture pic = Frame();
    // Walk left from the box's top-face centre: past the box edge the outline colour shows.
    eng::Vec2 c = TopFacePoint("Red Box");
    bool rim = false;
    for (int x = int(c.x); x > int(c.x) - 120 && !rim; --x) {
        Rgb p = pic.At(x, int(c.y));
        rim = p.r > 200 && p.g > 170 && p.b < 80;
    }
    EXPECT_TRUE(rim);
}

} // namespace

#endif // TIDYUP_HAS_WINDOW
