#pragma once
// The capsule machine's arithmetic, apart from its scene: what a spin costs, which groups
// and rewards can still be drawn, which group a roll of 0..99 lands on, when the open
// button and its badge show, and how watched videos count towards a free spin.
//
// A draw walks the rates of the available groups (highest rate first) subtracting each
// from the roll; the first group that takes the roll to 0 or below wins, and a roll the
// rates do not cover falls to the first group. The rates always come from the list the
// draw walks, so a group emptied during one opening drops out of both at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_data.h"

namespace game {

// One group as the draw sees it; `rewards` are positions in the group's own reward list.
struct CapsuleGroup {
    std::string rewardName;
    int rewardRate = 0;
    int rewardAmount = 0;
    bool isConceptDependedReward = false;
    bool isUniqueReward = false;
    std::vector<int> rewards;
};

// A group still able to pay: `group` is its position in the full list, `rewards` the
// positions kept from it.
struct AvailableGroup {
    size_t group = 0;
    std::vector<int> rewards;
};

// 1 for the very first spin, the remote cost afterwards.
inline int SpinCost(int spinCounter, int defaultCost) {
    return spinCounter == 0 ? 1 : defaultCost;
}

// The preference key marking one reward won: name, setup type name and id.
std::string CapsuleRewardKey(std::string_view rewardName, SetupType setup, int rewardId);

// Keeps per group the rewards that can be drawn (a unique one only while not won, a setup
// one only once its setup was played) and orders the groups by rate, highest first, equal
// rates in list order.
std::vector<AvailableGroup>
BuildAvailableGroups(const std::vector<CapsuleGroup>& groups,
                     const std::function<bool(size_t group, int reward)>& isWon,
                     const std::function<bool(size_t group, int reward)>& setupPlayed);

// The rates of `available`, in its order.
std::vector<int> AvailableRates(const std::vector<CapsuleGroup>& groups,
                                const std::vector<AvailableGroup>& available);

// The position in the available list a roll of 0..99 draws; -1 only for an empty list.
int DrawGroupIndex(const std::vector<int>& rates, int roll);

// Drops a drawn unique reward from its group, and the group once it is empty.
void RemoveDrawnReward(std::vector<AvailableGroup>& available, size_t index, int reward);

// The open button shows from the level after the start level, on standard levels only.
inline bool GashaponOpenButtonVisible(int highestLevelNumber, int startLevel, GameLevelType type) {
    return highestLevelNumber - 1 >= startLevel && type == GameLevelType::STANDARD;
}

// The open button's badge: the tokens pay the next spin and the badge is armed.
inline bool GashaponBadgeVisible(int tokens, int cost, int warningState) {
    return tokens >= cost && warningState == 1;
}

// A watched video towards a free spin: the new counter and whether a spin starts.
struct RewardedSpinStep {
    int counter = 0;
    bool spin = false;
};
inline RewardedSpinStep CountRewardedSpin(int counter, int needed) {
    const int next = counter + 1;
    if (next == needed) return {0, true};
    return {next, false};
}

// The rewards the debug unlock marks in a group of `count`: all but every twelfth.
std::vector<int> DebugUnlockRewards(int count);

// The wind's soft haptic plays at most once per `interval` seconds of game time.
inline bool WindHapticDue(float now, float lastPlayed, float interval) {
    return now - lastPlayed >= interval;
}

} // namespace game
