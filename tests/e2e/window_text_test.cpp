// Text layout with the real font: missing fonts, wrapping, alignment and broken UTF-8.
#if TIDYUP_HAS_WINDOW

#include <gtest/gtest.h>

#include "platform/sdl/text_font.h"

namespace {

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

} // namespace

#endif
