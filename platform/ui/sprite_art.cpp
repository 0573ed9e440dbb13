/*
 * Keeps one process-wide table from sprite names to the glyph, tint and plate they draw with.
 * LoadFile hands the text to LoadJson, which builds new maps on the side and swaps them in under
 * the lock, so text that is not a JSON object leaves the old table in place. Resolve looks a name
 * up through Find and records an unknown one the first time it is asked for. Pointers from Find
 * and Resolve point into the live map, so the next successful LoadJson or Clear ends their life.
 */
#include "platform/ui/sprite_art.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace eng::ui {

namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, SpriteArt> rows;
    std::map<std::string, std::string> fonts;
    std::set<std::string> missingSet;
    std::vector<std::string> missing;
    int revision = 0;
};

State& S() {
    static State s;
    return s;
}

constexpr size_t kMaxFileBytes = 1 << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes out only on success, so a caller's default survives a bad value. The loop reads digit
// pairs at 1, 3, 5 and 7, and i / 2 maps them to bytes 0 to 3: "#FF8000" gives 255, 128, 0, and
// alpha stays 255 because there is no fourth pair.
bool ParseColour(const nlohmann::json& j, Color* out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    uint8_t b[4] = {0, 0, 0, 255};
    for (size_t i = 1; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        b[i / 2] = uint8_t(hi * 16 + lo);
    }
    *out = Color::FromBytes(b[0], b[1], b[2], b[3]);
    return true;
}

// "e8b8" or "1F600": a codepoint in hex.
bool ParseGlyph(const nlohmann::json& j, uint32_t* out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    // Six hex digits fill at most 24 bits, so v cannot overflow below.
    if (s.empty() || s.size() > 6) return false;
    uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + uint32_t(d);
    }
    // Zero is refused because SpriteArt uses glyph 0 for "no glyph", which Glyphs leaves out.
    if (v == 0 || v > 0x10FFFF) return false;
    *out = v;
    return true;
}

// Only a value found in the row is clamped; a missing or non-numeric one gives the fallback
// untouched.
float Share(const nlohmann::json& row, const char* key, float fallback) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number()) return fallback;
    return std::clamp(it->get<float>(), 0.05f, 1.0f);
}

} // namespace

bool SpriteArtTable::LoadFile(const std::filesystem::path& path) {
    std::string why;
    auto text = ReadRegularFile(path, kMaxFileBytes, &why);
    if (!text) {
        Log::ErrorF("Sprite art: cannot read {0}: {1}", path.string(), why);
        return false;
    }
    return LoadJson(*text, path.string());
}

bool SpriteArtTable::LoadJson(std::string_view text, const std::string& source) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::ErrorF("Sprite art: {0} is not a JSON object", source);
        return false;
    }
    std::map<std::string, SpriteArt> rows;
    std::map<std::string, std::string> fonts;
    // Fonts must be read before the sprites, since each row's font is checked against this map.
    if (auto f = doc.find("fonts"); f != doc.end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it)
            if (it->is_string()) fonts[it.key()] = it->get<std::string>();
    if (auto list = doc.find("sprites"); list != doc.end() && list->is_array()) {
        for (const nlohmann::json& row : *list) {
            const std::string name = row.is_object() && row.contains("name") && row["name"].is_string()
                                         ? row["name"].get<std::string>()
                                         : std::string();
            SpriteArt art;
            const bool fontOk = row.is_object() && row.contains("font") && row["font"].is_string() &&
                                fonts.count(row["font"].get<std::string>());
            if (auto p = row.is_object() ? row.find("plate") : row.end(); p != row.end() && p->is_boolean())
                art.plate = p->get<bool>();
            // A plate alone needs no glyph.
            const bool glyphOk =
                row.is_object() && row.contains("glyph") ? ParseGlyph(row["glyph"], &art.glyph) : art.plate;
            // A glyph that is present but malformed drops the row even if it has a plate; only an
            // absent glyph lets the plate stand in.
            if (name.empty() || !fontOk || !glyphOk) {
                Log::WarningF(
                    "Sprite art: {0}: a row without a name, a known font or a hex glyph is skipped: {1}",
                    source, row.dump());
                continue;
            }
            art.font = row["font"].get<std::string>();
            // A bad tint costs only the tint: the row is kept and draws with the default white.
            if (row.contains("tint") && !ParseColour(row["tint"], &art.tint))
                Log::WarningF("Sprite art: {0}: \"{1}\" has a tint that is not #RRGGBB(AA)", source, name);
            art.scale = Share(row, "scale", art.scale);
            // The corner radius has a tighter cap than the scale: 0.8 passes Share and becomes 0.5
            // here, half the shorter side.
            art.radius = std::min(0.5f, Share(row, "radius", art.radius));
            // When a name occurs twice, the later row wins.
            rows[name] = std::move(art);
        }
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.rows = std::move(rows);
    s.fonts = std::move(fonts);
    // Forgetting the missing names lets them be logged again if the new table still lacks them.
    s.missingSet.clear();
    s.missing.clear();
    ++s.revision;
    return true;
}

void SpriteArtTable::Clear() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.rows.clear();
    s.fonts.clear();
    s.missingSet.clear();
    s.missing.clear();
    ++s.revision;
}

const SpriteArt* SpriteArtTable::Find(const std::string& name) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.rows.find(name);
    return it == s.rows.end() ? nullptr : &it->second;
}

const std::map<std::string, std::string>& SpriteArtTable::Fonts() {
    return S().fonts;
}

std::vector<std::pair<std::string, uint32_t>> SpriteArtTable::Glyphs() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const auto& [name, art] : s.rows)
        if (art.glyph) out.emplace_back(art.font, art.glyph);
    return out;
}

int SpriteArtTable::revision() {
    return S().revision;
}

SpriteResolved SpriteArtTable::Resolve(const std::string& sprite) {
    if (sprite.empty()) return {};
    // Find locks the same non-recursive mutex, so it has to return before the lock below is taken.
    if (const SpriteArt* art = Find(sprite)) return {SpriteLook::Art, art};
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The set answers whether the name is new, while the vector keeps the order of first sight.
    if (s.missingSet.insert(sprite).second) {
        s.missing.push_back(sprite);
        Log::WarningF("Sprite art: no row for sprite \"{0}\"; it draws the missing mark", sprite);
    }
    return {SpriteLook::Missing, nullptr};
}

const std::vector<std::string>& SpriteArtTable::MissingSeen() {
    return S().missing;
}

} // namespace eng::ui
