#pragma once
// Rules of the in-level rewarded boosters, pure over plain inputs: what the full-currency
// video pays by the stars reached, when the skip button shows, and which box the
// all-levels rule makes rewarded (and which basket goes with it).

#include <optional>
#include <utility>
#include <vector>

namespace game {

inline constexpr int kFullCurrencyMax = 300;
inline constexpr int kFullCurrencyPerStar = 100;
inline constexpr int kSkipLevelCoins = 100;
inline constexpr float kBoosterAppearSeconds = 30;

// Fewer coins the more stars the level has; never a charge.
inline int FullCurrencyPay(int stars) {
    const int pay = kFullCurrencyMax - kFullCurrencyPerStar * stars;
    return pay > 0 ? pay : 0;
}

// After its 30 s, on a level not yet winnable, with no timed content running, and never on
// a weight-challenge level.
inline bool SkipButtonShown(bool countCompleted, bool winnable, bool timedContentActive,
                            bool challengeLevel) {
    return countCompleted && !winnable && !timedContentActive && !challengeLevel;
}

// The first basket (in list order) whose objects fill some box exactly, and the first such
// box; none when a box is rewarded already. `basketCells` are count x cells per basket.
struct RewardedBoxChoice {
    int box = -1;
    int basket = -1;
};
inline std::optional<RewardedBoxChoice> ChooseRewardedBox(const std::vector<int>& boxCells,
                                                          const std::vector<int>& basketCells,
                                                          bool anyRewardedBox) {
    if (anyRewardedBox) return std::nullopt;
    for (size_t k = 0; k < basketCells.size(); ++k)
        for (size_t b = 0; b < boxCells.size(); ++b)
            if (boxCells[b] > 0 && boxCells[b] == basketCells[k]) return RewardedBoxChoice{int(b), int(k)};
    return std::nullopt;
}

} // namespace game
