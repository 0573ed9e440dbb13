#pragma once
// What a sprite name draws: a glyph of an icon or emoji font, its tint, and an
// optional rounded plate behind it. The rows come from one data file
// (assets/Sprites/SpriteArt.json) read at boot; the window back end bakes the
// glyphs they name into its atlas and draws images through Resolve. A name
// with no row draws the missing mark and is logged once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace eng::ui {

struct SpriteArt {
    std::string font;   // a key of the table's fonts
    uint32_t glyph = 0; // codepoint in that font
    Color tint = Color::White();
    bool plate = false;  // a rounded plate in the image's colour behind the glyph
    float scale = 0.8f;  // glyph height as a share of the image's shorter side
    float radius = 0.3f; // plate corner radius as a share of the shorter side
};

enum class SpriteLook { Plain, Art, Missing };

struct SpriteResolved {
    SpriteLook look = SpriteLook::Plain;
    const SpriteArt* art = nullptr; // set for Art
};

class SpriteArtTable {
public:
    // Replaces the table; a broken file or row is logged and skipped, the rest still loads.
    static bool LoadFile(const std::filesystem::path& path);
    static bool LoadJson(std::string_view text, const std::string& source);
    static void Clear();

    static const SpriteArt* Find(const std::string& name);
    static const std::map<std::string, std::string>& Fonts(); // font name -> file
    // Every (font, codepoint) the rows name, for baking.
    static std::vector<std::pair<std::string, uint32_t>> Glyphs();
    // Changes whenever the rows change.
    static int revision();

    // Plain for no sprite, Art for a row, Missing otherwise (the first time logged with the name).
    static SpriteResolved Resolve(const std::string& sprite);
    static const std::vector<std::string>& MissingSeen(); // names resolved as missing, in order
};

} // namespace eng::ui
