// Icons and colour emoji from the system's fonts, baked into the text atlas, and what an
// image with a sprite name collects for the renderer: its plate and glyph, only the filled
// part of a filled icon, and the magenta mark for a name without a row.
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
using eng::ui::SpriteArtTable;

class WindowSpriteArtTest : public ::testing::Test {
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
    void SetUp() override {
        ASSERT_TRUE(SpriteArtTable::LoadFile(fs::path(TIDYUP_ASSETS_DIR) / "Sprites" / "SpriteArt.json"));
        for (const auto& [name, path] : SpriteArtTable::Fonts())
            if (!fs::exists(path)) GTEST_SKIP() << "font package missing: " << path;
        std::vector<std::string> problems;
        font_->AddArt(SpriteArtTable::Fonts(), SpriteArtTable::Glyphs(), &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        eng::Screen::SetSize(540, 960);
        canvas_ = eng::ui::CreateCanvas("ui");
    }
    void TearDown() override { SpriteArtTable::Clear(); }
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
    static eng::FontAtlas* font_;
    eng::Engine engine_;
    eng::GameObject* canvas_ = nullptr;
};
eng::FontAtlas* WindowSpriteArtTest::font_ = nullptr;

TEST_F(WindowSpriteArtTest, IconsAreCoverageAndEmojiAreColour) {
    const eng::ui::SpriteArt* icon = SpriteArtTable::Find("Icon/Settings");
    const eng::ui::SpriteArt* emoji = SpriteArtTable::Find("Emoji/HeartEyes");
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
