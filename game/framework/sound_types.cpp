/*
 * Translates sound and music kinds to their names and back through two tables indexed by the
 * enumerator's value, so each table must keep the order of its enum.
 */
#include "game/framework/sound_types.h"

#include <array>

namespace game {

namespace {
// A new enumerator needs its name at the same index and a higher kSoundTypeCount; a missing
// initialiser would leave an empty name.
constexpr std::array<std::string_view, kSoundTypeCount> kSoundNames = {
    "None",           "ButtonClick",   "ToggleButtonEnabled", "ToggleButtonDisabled",
    "CurrencyUpdate", "FridgeOpen",    "FridgeClose",         "BoxOpen",
    "BoxClosed",      "ObjectDespawn", "PhotoShot",           "IceBoxClick",
};
constexpr std::array<std::string_view, 2> kMusicNames = {"None", "Music1"};
} // namespace

std::string_view SoundTypeName(SoundType type) {
    const int i = int(type);
    return i >= 0 && i < kSoundTypeCount ? kSoundNames[size_t(i)] : std::string_view();
}

// The match is exact and case-sensitive. "None" gives SoundType::None, while an unknown name gives
// nullopt.
std::optional<SoundType> SoundTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kSoundNames.size(); ++i)
        if (kSoundNames[i] == name) return SoundType(int(i));
    return std::nullopt;
}

std::string_view MusicTypeName(MusicType type) {
    const int i = int(type);
    return i >= 0 && i < int(kMusicNames.size()) ? kMusicNames[size_t(i)] : std::string_view();
}

std::optional<MusicType> MusicTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kMusicNames.size(); ++i)
        if (kMusicNames[i] == name) return MusicType(int(i));
    return std::nullopt;
}

} // namespace game
