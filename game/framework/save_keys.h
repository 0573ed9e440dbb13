#pragma once
// Keys of the save store. The saved fields of the systems use these texts exactly;
// features that keep keys of their own define them beside their code.

#include <array>
#include <string_view>

namespace game::SaveKeys {

namespace Level {
inline constexpr std::string_view CurrentLevelNumber = "Tovan.Level.CurrentLevelNumber";
inline constexpr std::string_view HighestLevelNumber = "Tovan.Level.HighestLevelNumber";
inline constexpr std::string_view BonusCurrentLevelNumber = "Tovan.Level.BonusCurrentLevelNumber";
inline constexpr std::string_view BonusHighestLevelNumber = "Tovan.Level.BonusHighestLevelNumber";
inline constexpr std::string_view MoneyBonusCurrentLevelNumber = "Tovan.Level.MoneyBonusCurrentLevelNumber";
inline constexpr std::string_view MoneyBonusHighestLevelNumber = "Tovan.Level.MoneyBonusHighestLevelNumber";
inline constexpr std::string_view MakeUpLevelsPlayed = "Tovan.Level.MakeUpLevelsPlayed";
inline constexpr std::string_view BathroomLevelsPlayed = "Tovan.Level.BathroomLevelsPlayed";
inline constexpr std::string_view LatestBonusShownHighestLevelNumber =
    "Tovan.Level.LatestBonusShownHighestLevelNumber";
inline constexpr std::string_view LevelNumbersReset = "Tovan.Level.LevelNumbersReset";
} // namespace Level

namespace Game {
inline constexpr std::string_view GamesStarted = "Tovan.Game.GamesStarted";
inline constexpr std::string_view GamesWon = "Tovan.Game.GamesWon";
inline constexpr std::string_view GamesFailed = "Tovan.Game.GamesFailed";
inline constexpr std::string_view IsNewUser = "Tovan.Game.IsNewUser";
inline constexpr std::string_view History = "Tovan.Game.History";
} // namespace Game

namespace Sound {
inline constexpr std::string_view IsSoundEnabled = "Tovan.Sound.IsSoundEnabled";
inline constexpr std::string_view IsRemoteSoundSet = "Tovan.Sound.IsRemoteSoundSet";
} // namespace Sound

namespace Music {
inline constexpr std::string_view IsMusicEnabled = "Tovan.Music.IsMusicEnabled";
}

namespace Vibration {
inline constexpr std::string_view IsVibrationEnabled = "Tovan.Vibration.IsVibrationEnabled";
}

namespace Score {
inline constexpr std::string_view Scores = "Tovan.Score.Scores";
}

namespace Premium {
inline constexpr std::string_view HasNoAd = "Tovan.Premium.HasNoAd";
}

namespace PassCondition {
inline constexpr std::string_view IsDefaultPassConditionSet =
    "TovanWorks.Systems.PassConditionSystem.isDefaultPassConditionSet";
}

namespace Inventory {
inline constexpr std::string_view PlayerOwnedItems = "TovanWorks.Systems.Inventory.PlayerOwnedItems";
inline constexpr std::string_view RewardedAdStackItems = "TovanWorks.Systems.Inventory.RewardedAdStackItems";
// Kept by the category system under the inventory's prefix (and its spelling).
inline constexpr std::string_view IsBoxDefaultSet = "TovanWorks.Systems.Inventory.IsBoxDeafultSet";
} // namespace Inventory

namespace ChestRoom {
inline constexpr std::string_view LastKeyLevelIndex = "TovanWorks.Systems.ChestRoom.LastKeyLevelIndex";
}

namespace TimedContent {
inline constexpr std::string_view LastTimedBoxIndex = "TovanWorks.Systems.TimingSystem.LastTimedBoxIndex";
inline constexpr std::string_view LastTimedBasketIndex =
    "TovanWorks.Systems.TimingSystem.LastTimedBasketIndex";
} // namespace TimedContent

// Every key bound to a system field.
inline constexpr std::array<std::string_view, 28> kBoundKeys = {
    Level::CurrentLevelNumber,
    Level::HighestLevelNumber,
    Level::BonusCurrentLevelNumber,
    Level::BonusHighestLevelNumber,
    Level::MoneyBonusCurrentLevelNumber,
    Level::MoneyBonusHighestLevelNumber,
    Level::MakeUpLevelsPlayed,
    Level::BathroomLevelsPlayed,
    Level::LatestBonusShownHighestLevelNumber,
    Level::LevelNumbersReset,
    Game::GamesStarted,
    Game::GamesWon,
    Game::GamesFailed,
    Game::IsNewUser,
    Game::History,
    Sound::IsSoundEnabled,
    Sound::IsRemoteSoundSet,
    Music::IsMusicEnabled,
    Vibration::IsVibrationEnabled,
    Score::Scores,
    Premium::HasNoAd,
    PassCondition::IsDefaultPassConditionSet,
    Inventory::PlayerOwnedItems,
    Inventory::RewardedAdStackItems,
    Inventory::IsBoxDefaultSet,
    ChestRoom::LastKeyLevelIndex,
    TimedContent::LastTimedBoxIndex,
    TimedContent::LastTimedBasketIndex,
};

// Set to true by the store on a first run; read and cleared by the undo button.
inline constexpr std::string_view IsInitialUndo = "isInitialUndo";

} // namespace game::SaveKeys
