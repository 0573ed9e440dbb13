// Every sprite name the game can put on an image has art: the names in the window and
// pop-up templates, the feedback and emoji sets, the won window's room pictures and the
// key panel's icon. An unknown name resolves as missing and is logged once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/framework/feedback_kinds.h"
#include "game/ui/button_manager.h"
#include "game/ui/currency_panels.h"
#include "game/ui/game_won_window.h"
#include "platform/core/log.h"
#include "platform/ui/sprite_art.h"

namespace {

namespace fs = std::filesystem;
using eng::ui::SpriteArtTable;
using eng::ui::SpriteLook;

class SpriteArtRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserted here rather than in a constructor because a fatal failure in SetUp keeps the
        // test body from running without a table.
        ASSERT_TRUE(SpriteArtTable::LoadFile(fs::path(TIDYUP_ASSETS_DIR) / "Sprites" / "SpriteArt.json"));
    }
    // The table is static, so its rows would otherwise reach the next test.
    void TearDown() override { SpriteArtTable::Clear(); }
};

std::set<std::string> TemplateSprites() {
    std::set<std::string> names;
    // Group 1 is the name between the quotes. It needs at least one character, so an empty sprite
    // adds nothing.
    const std::regex sprite("\"sprite\"\\s*:\\s*\"([^\"]+)\"");
    for (const char* folder : {"Windows", "PopUps"})
        for (const auto& e : fs::directory_iterator(fs::path(TIDYUP_ASSETS_DIR) / folder)) {
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            // Kept in a variable because the regex iterators point into this string while they
            // run.
            const std::string s = text.str();
            for (auto it = std::sregex_iterator(s.begin(), s.end(), sprite); it != std::sregex_iterator();
                 ++it)
                names.insert((*it)[1]);
        }
    return names;
}

TEST_F(SpriteArtRowsTest, EveryNameTheGameUsesHasARow) {
    std::set<std::string> names = TemplateSprites();
    // Without this, templates that no longer match the pattern would add no names and go
    // unnoticed.
    EXPECT_GE(names.size(), 6u) << "the templates name their sprites";
    for (const auto& d : game::CustomFeedbackSpriteData::Shipped()->spriteDetails)
        names.insert(d.CustomSprite);
    for (const auto& d : game::EmojiSpriteData::Shipped()->emojiDetails)
        names.insert(d.emojiSprite);
    for (const auto& [type, art] : game::GameWonWindow().fillArt) {
        names.insert(art.fill);
        names.insert(art.outline);
    }
    const game::KeyPanelHandler keys;
    names.insert(keys.keyLook.sprite);
    names.insert(keys.empthySprite.sprite);
    names.insert(game::ButtonManager().toggleOnSprite);
    names.insert("Star/On"); // the star bar's marks
    for (const std::string& n : names) {
        const eng::ui::SpriteResolved r = SpriteArtTable::Resolve(n);
        EXPECT_EQ(r.look, SpriteLook::Art) << n;
        // A failed expectation does not stop the loop, so art may still be null here.
        if (r.art) {
            EXPECT_TRUE(SpriteArtTable::Fonts().count(r.art->font)) << n;
        }
    }
    EXPECT_TRUE(SpriteArtTable::MissingSeen().empty());
}

TEST_F(SpriteArtRowsTest, AnUnknownNameIsMissingAndLoggedOnce) {
    eng::LogCapture log;
    // An empty name means no art was asked for: it is plain and leaves no warning, so the count
    // below stays at one.
    EXPECT_EQ(SpriteArtTable::Resolve("").look, SpriteLook::Plain);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SpriteArtTable::Resolve("Icon/NoSuchThing").look, SpriteLook::Missing);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Icon/NoSuchThing"));
    EXPECT_EQ(SpriteArtTable::MissingSeen(), std::vector<std::string>{"Icon/NoSuchThing"});
}

TEST_F(SpriteArtRowsTest, BrokenRowsAreSkippedAndTheRestLoads) {
    eng::LogCapture log;
    // The rows from SetUp are replaced by these six. Good, PlateOnly and BadTint stay; the row
    // with an unknown font, the one whose glyph is not hex and the bare string are dropped.
    ASSERT_TRUE(SpriteArtTable::LoadJson(R"({"fonts": {"icons": "/x.ttf"}, "sprites": [
        {"name": "Good", "font": "icons", "glyph": "e8b8", "tint": "#102030FF", "scale": 7},
        {"name": "NoFont", "font": "other", "glyph": "e8b8"},
        {"name": "BadGlyph", "font": "icons", "glyph": "zz"},
        {"name": "PlateOnly", "font": "icons", "plate": true},
        {"name": "BadTint", "font": "icons", "glyph": "41", "tint": "red"},
        "not a row"]})",
                                         "test"));
    const eng::ui::SpriteArt* good = SpriteArtTable::Find("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->glyph, 0xE8B8u);
    EXPECT_FLOAT_EQ(good->scale, 1.0f) << "held to the image";
    // The green part of #102030FF is hex 20, which is 32 of 255.
    EXPECT_NEAR(good->tint.g, 32 / 255.0f, 1e-3);
    EXPECT_EQ(SpriteArtTable::Find("NoFont"), nullptr);
    EXPECT_EQ(SpriteArtTable::Find("BadGlyph"), nullptr);
    ASSERT_NE(SpriteArtTable::Find("PlateOnly"), nullptr);
    EXPECT_TRUE(SpriteArtTable::Find("PlateOnly")->plate);
    EXPECT_NE(SpriteArtTable::Find("BadTint"), nullptr) << "kept, white";
    // Three dropped rows and the unreadable tint make four; holding scale 7 to 1 adds none.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);
    // Only rows with a glyph are baked.
    EXPECT_EQ(SpriteArtTable::Glyphs().size(), 2u);
    // Valid JSON, but an array where an object is expected.
    EXPECT_FALSE(SpriteArtTable::LoadJson("[1, 2]", "test"));
    EXPECT_NE(SpriteArtTable::Find("Good"), nullptr) << "a broken file keeps the table";
}

} // namespace
