/*
 * Turns capsule groups into a list that can be drawn from, picks a group by a weighted roll and
 * takes drawn rewards out again. BuildAvailableGroups filters and sorts, AvailableRates reads the
 * rates in that same order, and DrawGroupIndex returns a position in it, which RemoveDrawnReward
 * expects as its index. Nothing is stored between calls.
 */
#include "game/meta/gashapon_rules.h"

#include <algorithm>

namespace game {

std::string CapsuleRewardKey(std::string_view rewardName, SetupType setup, int rewardId) {
    std::string key(rewardName);
    key += '_';
    key += SetupTypeName(setup);
    key += '_';
    key += std::to_string(rewardId);
    return key;
}

std::vector<AvailableGroup> BuildAvailableGroups(const std::vector<CapsuleGroup>& groups,
                                                 const std::function<bool(size_t, int)>& isWon,
                                                 const std::function<bool(size_t, int)>& setupPlayed) {
    std::vector<AvailableGroup> out;
    for (size_t g = 0; g < groups.size(); ++g) {
        const CapsuleGroup& group = groups[g];
        AvailableGroup kept{g, {}};
        for (int r : group.rewards) {
            if (group.isUniqueReward && isWon(g, r)) continue;
            if (group.isConceptDependedReward && !setupPlayed(g, r)) continue;
            kept.rewards.push_back(r);
        }
        // A group whose rewards were all filtered out is dropped, so its rate takes no part in the
        // draw.
        if (!kept.rewards.empty()) out.push_back(std::move(kept));
    }
    std::stable_sort(out.begin(), out.end(), [&](const AvailableGroup& a, const AvailableGroup& b) {
        return groups[a.group].rewardRate > groups[b.group].rewardRate;
    });
    return out;
}

std::vector<int> AvailableRates(const std::vector<CapsuleGroup>& groups,
                                const std::vector<AvailableGroup>& available) {
    std::vector<int> rates;
    rates.reserve(available.size());
    for (const AvailableGroup& a : available)
        rates.push_back(groups[a.group].rewardRate);
    return rates;
}

int DrawGroupIndex(const std::vector<int>& rates, int roll) {
    if (rates.empty()) return -1;
    long left = roll;
    for (size_t i = 0; i < rates.size(); ++i) {
        // With rates {60, 30} a roll of 75 leaves 15, then -15, and draws index 1; a roll of 95
        // still leaves 5 and falls through to index 0.
        left -= rates[i];
        if (left <= 0) return int(i);
    }
    return 0;
}

void RemoveDrawnReward(std::vector<AvailableGroup>& available, size_t index, int reward) {
    if (index >= available.size()) return;
    auto& rewards = available[index].rewards;
    rewards.erase(std::remove(rewards.begin(), rewards.end(), reward), rewards.end());
    // Erasing a group shifts the later ones down, so rates and indexes taken before this call no
    // longer match.
    if (rewards.empty()) available.erase(available.begin() + long(index));
}

std::vector<int> DebugUnlockRewards(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if ((i + 1) % 12 != 0) out.push_back(i);
    return out;
}

} // namespace game
