#pragma once
// The weight challenge's decisions, apart from its screens: which entries of the remote
// list make cards, what a card shows, when the menu button shows, which unlock levels are
// still to announce, whether an entry may be paid, whether the scale's reading meets the
// target, one frame of the timer, and how a win pays.
//
// The reading is the weight as the scale prints it, "0.00", read back: a target is met
// when both print the same. Printing and reading use the invariant number text.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/config/meta_records.h"
#include "game/levels/level_data.h"

namespace game {

// The entries that make cards, in order: an entry with a negative price or reward is left
// out with a warning.
std::vector<WeightChallengeContentData> UsableChallengeEntries(const AllWeightChallengeContent* all);

// `index` into a table of `count` pictures; an index out of range takes the first, with a
// warning naming `what`.
int ChallengeSpriteIndex(int index, int count, const char* what);

// Card states as stored.
inline constexpr int kChallengeNeverPlayed = 0;
inline constexpr int kChallengeFailed = 1;
inline constexpr int kChallengeCompleted = 2;

struct ChallengeCardFacts {
    int state = kChallengeNeverPlayed;
    int scenario = 0;
    double balance = 0;
    int highestLevelNumber = 1;
    int unlockLevel = 0;
    int requireMoney = 0;
    bool earnMoneyNextPlays = false;
};

struct ChallengeCardView {
    bool locked = false;
    bool coinButton = false;
    bool videoButton = false;
    // Empty: the authored text stays.
    std::string infoText;
    int infoColor = -1; // index into the card's colours, -1: unchanged
    bool rewardLabel = true;
    int spriteState = 0; // the border and label pictures' row
    std::string videoCaption;
    bool fader = false;
};
ChallengeCardView ChallengeCardFor(const ChallengeCardFacts& f);

// The menu button: the mode on, from its level on, on standard levels only.
inline bool ChallengeMenuButtonVisible(bool enabled, int highestLevelNumber, int visibleLevel,
                                       GameLevelType type) {
    return enabled && highestLevelNumber >= visibleLevel && type == GameLevelType::STANDARD;
}

// The unlock levels still to announce: those of `entries` in order, less as many from the
// front as were already announced or lie below `highestLevelNumber`.
std::deque<int> ChallengeUnlockQueue(const std::vector<WeightChallengeContentData>& entries,
                                     int highestLevelNumber, const std::function<bool(int level)>& announced);

// An entry with coins is charged only when the level exists and the balance covers it.
enum class ChallengeEntry { Charge, NoLevel, TooPoor };
inline ChallengeEntry ChallengeEntryFor(bool levelExists, double balance, int price) {
    if (!levelExists) return ChallengeEntry::NoLevel;
    if (balance < double(price)) return ChallengeEntry::TooPoor;
    return ChallengeEntry::Charge;
}

// The weight as the scale prints it.
std::string ChallengeReadingText(double kilograms);
// The printed reading read back.
double ChallengeReading(double kilograms);
inline bool ChallengeOnTarget(double kilograms, double target) {
    return ChallengeReading(kilograms) == ChallengeReading(target);
}
// A target the scale can print exactly: above 0, finite, at most two decimals.
bool ChallengeTargetValid(float target);

// One frame of the timer.
struct ChallengeTimerStep {
    float timer = 0;
    float fill = 0;
    int shownSeconds = 0;
    bool lose = false;
};
ChallengeTimerStep StepChallengeTimer(float timer, float limit, float dt, double weight, double target);

// A won challenge pays through the roulette unless it was already completed and replays
// earn nothing; then the continue button leads back.
enum class ChallengeWinRoute { Roulette, ContinueButton };
inline ChallengeWinRoute ChallengeWinRouteFor(int stateBefore, bool earnMoneyNextPlays) {
    return earnMoneyNextPlays || stateBefore != kChallengeCompleted ? ChallengeWinRoute::Roulette
                                                                    : ChallengeWinRoute::ContinueButton;
}
// A loss marks failed unless already completed.
inline int ChallengeStateAfterLoss(int state) {
    return state == kChallengeCompleted ? kChallengeCompleted : kChallengeFailed;
}

} // namespace game
