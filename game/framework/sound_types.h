#pragma once
// Kinds of sounds and music the game plays; the values are stored in data files.

#include <optional>
#include <string_view>

namespace game {

enum class SoundType {
    None = 0,
    ButtonClick = 1,
    ToggleButtonEnabled = 2,
    ToggleButtonDisabled = 3,
    CurrencyUpdate = 4,
    FridgeOpen = 5,
    FridgeClose = 6,
    BoxOpen = 7,
    BoxClosed = 8,
    ObjectDespawn = 9,
    PhotoShot = 10,
    IceBoxClick = 11,
};
inline constexpr int kSoundTypeCount = 12;

enum class MusicType {
    None = 0,
    Music1 = 1,
};

// The enumerator's own name ("ButtonClick"); "" for values outside the enumeration.
std::string_view SoundTypeName(SoundType type);
std::optional<SoundType> SoundTypeFromName(std::string_view name);
std::string_view MusicTypeName(MusicType type);
std::optional<MusicType> MusicTypeFromName(std::string_view name);

} // namespace game
