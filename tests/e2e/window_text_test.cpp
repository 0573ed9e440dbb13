// Text layout with the real font: missing fonts, wrapping, alignment and broken UTF-8; icons
// and colour emoji from the system's fonts.
#if TIDYUP_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/sdl/render_frame.h"
#include "platform/sdl/scene_collect.h"
#include "platform/sdl/text_font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_art.h"

namespace {

namespace fs = std::filesystem;

class WindowTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new eng::FontAtlas();
        std::string error;
        if (!font_->LoadDefault(&error)) GTEST_SKIP() << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static eng::UiText Text(std::string s, eng::Rect r, eng::TextAlign a = eng::TextAlign::UpperLeft) {
        eng::UiText t;
        t.text = std::move(s);
        t.rect = r;
        t.size = 30;
        t.align = a;
        return t;
    }
    static eng::Rect Extent(const std::vector<eng::GlyphQuad>& qs) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& q : qs) {
            x0 = std::min(x0, q.rect.xMin()), y0 = std::min(y0, q.rect.yMin());
            x1 = std::max(x1, q.rect.xMax()), y1 = std::max(y1, q.rect.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static eng::FontAtlas* font_;
};
eng::FontAtlas* WindowTextTest::font_ = nullptr;

TEST(WindowFontTest, MissingFontNamesThePackageToInstall) {
    eng::FontAtlas f;
    std::string error;
    EXPECT_FALSE(f.Load("/nonexistent/DejaVuSans.ttf", &error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_FALSE(f.Load("/etc/hostname", &error)) << "not a font";
    EXPECT_FALSE(f.loaded());
}

TEST_F(WindowTextTest, WrapsAtSpacesWithinTheRectAndBreaksLongWords) {
    const eng::Rect box{10, 100, 200, 400};
    struct Case {
        const char* text;
        int minLines;
    };
    const Case cases[] = {{"Fill the fridge with every grocery you can", 3},
                          {"Supercalifragilisticexpialidocious", 2},
                          {"one\ntwo\nthree", 3}};
    for (const Case& c : cases) {
        auto qs = font_->Layout(Text(c.text, box));
        ASSERT_FALSE(qs.empty()) << c.text;
        eng::Rect e = Extent(qs);
        EXPECT_GE(e.xMin(), box.xMin() - 2) << c.text;
        EXPECT_LE(e.xMax(), box.xMax() + 2) << c.text;
        EXPECT_LE(e.yMax(), box.yMax() + 1) << c.text;
        EXPECT_GE(e.height, font_->lineHeight(30) * float(c.minLines - 1)) << c.text;
    }
    // Without wrapping the same words stay on one line and run past the rect.
    auto t = Text("Fill the fridge with every grocery you can", box);
    t.wrap = false;
    EXPECT_GT(Extent(font_->Layout(t)).width, box.width);
}

TEST_F(WindowTextTest, AlignmentPlacesTheTextInTheRect) {
    const eng::Rect box{100, 100, 300, 200};
    auto centre = Extent(font_->Layout(Text("Tap me", box, eng::TextAlign::MiddleCenter)));
    EXPECT_NEAR(centre.center().x, box.center().x, 3);
    EXPECT_NEAR(centre.center().y, box.center().y, 8);
    auto right = Extent(font_->Layout(Text("Tap me", box, eng::TextAlign::LowerRight)));
    EXPECT_NEAR(right.xMax(), box.xMax(), 4);
    EXPECT_LT(right.center().y, box.center().y);
    EXPECT_NEAR(font_->MeasureLine("Tap me", 30), centre.width, 4);
}

TEST_F(WindowTextTest, BrokenUtf8AndUnknownLettersStillDraw) {
    EXPECT_EQ(eng::FontAtlas::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"),
              (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    EXPECT_EQ(eng::FontAtlas::DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));
    EXPECT_EQ(eng::FontAtlas::DecodeUtf8("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
    // Letters outside the atlas show as a stand-in glyph rather than vanish.
    EXPECT_EQ(font_->Layout(Text("\xE4\xB8\xAD\xE6\x96\x87", {0, 0, 400, 100})).size(), 2u);
    EXPECT_TRUE(font_->Layout(Text("", {0, 0, 400, 100})).empty());
    auto zero = Text("abc", {0, 0, 400, 100});
    zero.size = 0;
    EXPECT_TRUE(font_->Layout(zero).empty());
}

// Icons and colour emoji baked into the text atlas, and what an image with a sprite name
// collects for the renderer: its plate and glyph, only the filled part of a filled icon, and
// the magenta mark for a name without a row.
class WindowSpriteArtTest : public WindowTextTest {
protected:
    void SetUp() override {
        if (!font_->loaded()) GTEST_SKIP() << "no text font";
        ASSERT_TRUE(
            eng::ui::SpriteArtTable::LoadFile(fs::path(TIDYUP_ASSETS_DIR) / "Sprites" / "SpriteArt.json"));
        for (const auto& [name, path] : eng::ui::SpriteArtTable::Fonts())
            if (!fs::exists(path)) GTEST_SKIP() << "font package missing: " << path;
        std::vector<std::string> problems;
        font_->AddArt(eng::ui::SpriteArtTable::Fonts(), eng::ui::SpriteArtTable::Glyphs(), &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        eng::Screen::SetSize(540, 960);
        canvas_ = eng::ui::CreateCanvas("ui");
    }
    void TearDown() override { eng::ui::SpriteArtTable::Clear(); }
    eng::ui::Image* MakeImage(const std::string& sprite, eng::Color c) {
        eng::GameObject* go = eng::ui::CreateUIObject("image", canvas_->transform());
        eng::ui::GetRect(go)->SetSizeDelta({100, 100});
        auto* img = go->AddComponent<eng::ui::Image>();
        img->SetSprite(sprite);
        img->SetColor(c);
        return img;
    }
    std::vector<eng::UiDraw> Collect() {
        eng::RenderFrame frame;
        frame.font = font_;
        eng::CollectUi(engine_, frame);
        return frame.ui;
    }
    eng::Engine engine_;
    eng::GameObject* canvas_ = nullptr;
};

TEST_F(WindowSpriteArtTest, IconsAreCoverageAndEmojiAreColour) {
    const eng::ui::SpriteArt* icon = eng::ui::SpriteArtTable::Find("Icon/Settings");
    const eng::ui::SpriteArt* emoji = eng::ui::SpriteArtTable::Find("Emoji/HeartEyes");
    ASSERT_TRUE(icon && emoji);
    auto i = font_->Art(icon->font, icon->glyph), e = font_->Art(emoji->font, emoji->glyph);
    ASSERT_TRUE(i && e);
    EXPECT_FALSE(i->color);
    EXPECT_TRUE(e->color);
    // The emoji's pixels carry colour: some are far from grey.
    const auto& px = font_->atlas();
    const int n = font_->atlasSize();
    int coloured = 0;
    for (int y = int(e->uv.yMin() * n); y < int(e->uv.yMax() * n); ++y)
        for (int x = int(e->uv.xMin() * n); x < int(e->uv.xMax() * n); ++x) {
            const uint8_t* p = &px[(size_t(y) * size_t(n) + size_t(x)) * 4];
            if (std::abs(int(p[0]) - int(p[2])) > 60) ++coloured;
        }
    EXPECT_GT(coloured, 100);
    // A text that names a baked emoji draws it in colour.
    eng::UiText t;
    t.text = "\xF0\x9F\x98\x8D";
    t.rect = {0, 0, 200, 100};
    auto quads = font_->Layout(t);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].color);
}

TEST_F(WindowSpriteArtTest, AnImageDrawsItsPlateAndGlyphOrTheMissingMark) {
    MakeImage("Icon/Settings", eng::Color(0.4f, 0.5f, 0.6f, 1));
    MakeImage("Emoji/Sad", eng::Color::White());
    MakeImage("No/SuchSprite", eng::Color::White());
    eng::LogCapture log;
    const std::vector<eng::UiDraw> ui = Collect();
    ASSERT_EQ(ui.size(), 5u);
    // The plate in the image's colour, stretched from the atlas's rounded plate.
    EXPECT_TRUE(ui[0].quad.sliced);
    EXPECT_EQ(ui[0].quad.glyphs, 1);
    EXPECT_FLOAT_EQ(ui[0].quad.color.b, 0.6f);
    // The white icon on it, inside the image.
    EXPECT_EQ(ui[1].quad.glyphs, 1);
    EXPECT_FLOAT_EQ(ui[1].quad.color.r, 1.0f);
    for (const eng::UiVertex2D& v : ui[1].triangles)
        EXPECT_TRUE(ui[0].quad.rect.Contains(v.position));
    EXPECT_EQ(ui[2].quad.glyphs, 2) << "the emoji is a colour glyph";
    EXPECT_FALSE(ui[3].isText);
    EXPECT_FLOAT_EQ(ui[3].quad.color.g, 0.0f) << "magenta";
    EXPECT_TRUE(ui[4].isText);
    EXPECT_EQ(ui[4].text.text, "?");
    Collect();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << "the missing name is logged once";
}

TEST_F(WindowSpriteArtTest, AFilledIconShowsOnlyItsFilledShare) {
    auto* img = MakeImage("WonFill_Fridge", eng::Color::White());
    img->SetType(eng::ui::Image::Type::Filled);
    img->SetFillMethod(eng::ui::Image::FillMethod::Vertical);
    auto height = [&](float amount) {
        img->SetFillAmount(amount);
        const std::vector<eng::UiDraw> ui = Collect();
        float lo = 1e9f, hi = -1e9f;
        for (const eng::UiVertex2D& v : ui.at(0).triangles)
            lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
        return hi - lo;
    };
    const float whole = height(1.0f);
    EXPECT_GT(whole, 50.0f);
    EXPECT_NEAR(height(0.25f), whole * 0.25f, 1.0f);
}

} // namespace

#endif
