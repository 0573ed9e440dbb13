/*
 * Decides what the weight challenge does from plain values, without touching its screens: callers
 * pass facts in and get back a filtered list, a card's look, a queue of levels or one timer step.
 * The scale's comparisons rest on ChallengeReading, which prints a weight and parses it back, so
 * ChallengeTargetValid and the timer's loss check judge by the printed figure. Nothing is kept
 * between calls, so the caller must carry the timer from step to step.
 */
#include "game/meta/weight_challenge_rules.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace game {

std::vector<WeightChallengeContentData> UsableChallengeEntries(const AllWeightChallengeContent* all) {
    std::vector<WeightChallengeContentData> out;
    if (!all) return out;
    for (const WeightChallengeContentData& e : all->allWeightChallengeContentList) {
        if (e.requireMoney < 0 || e.rewardPrice < 0) {
            eng::Log::Warning("weight challenge " + std::to_string(e.levelID) +
                              " skipped: its price and reward must not be negative");
            continue;
        }
        out.push_back(e);
    }
    return out;
}

int ChallengeSpriteIndex(int index, int count, const char* what) {
    if (index >= 0 && index < count) return index;
    eng::Log::Warning(std::string(what) + " picture " + std::to_string(index) +
                      " is out of range; the first one is shown");
    return 0;
}

ChallengeCardView ChallengeCardFor(const ChallengeCardFacts& f) {
    ChallengeCardView v;
    v.locked = f.highestLevelNumber < f.unlockLevel;
    const bool affordable = f.balance >= double(f.requireMoney);
    // A first play, or any play in scenario 1, offers coins, with the video only when the balance
    // is short: 50 against a price of 100 shows the video button. Other replays offer the video
    // alone.
    if (f.scenario != 1 && f.state != kChallengeNeverPlayed) {
        v.videoButton = !v.locked;
    } else {
        v.coinButton = !v.locked && affordable;
        v.videoButton = !v.locked && !affordable;
    }
    if (f.state == kChallengeCompleted) {
        v.infoText = "COMPLETED!";
        v.infoColor = 1;
        v.rewardLabel = f.earnMoneyNextPlays;
    } else if (f.state == kChallengeFailed) {
        v.infoText = "FAILED!";
        v.infoColor = 0;
    }
    v.spriteState = f.state;
    v.videoCaption = f.state != kChallengeNeverPlayed ? "PLAY\nAGAIN" : "PLAY";
    v.fader = f.state != kChallengeNeverPlayed || v.locked;
    return v;
}

std::deque<int> ChallengeUnlockQueue(const std::vector<WeightChallengeContentData>& entries,
                                     int highestLevelNumber, const std::function<bool(int)>& announced) {
    std::deque<int> queue;
    // Entries are counted here and taken off the front below, not removed by value. With levels 5,
    // 10, 15, highest level 11 and none announced, two are handled and 15 remains.
    size_t handled = 0;
    for (const WeightChallengeContentData& e : entries) {
        queue.push_back(e.unlockedLevel);
        if (announced(e.unlockedLevel) || e.unlockedLevel < highestLevelNumber) ++handled;
    }
    while (handled-- > 0 && !queue.empty())
        queue.pop_front();
    return queue;
}

std::string ChallengeReadingText(double kilograms) {
    return eng::FormatFixed(kilograms, 2);
}

double ChallengeReading(double kilograms) {
    double v = 0;
    return eng::TryParseDouble(ChallengeReadingText(kilograms), v) ? v : 0.0;
}

bool ChallengeTargetValid(float target) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(target > 0) || !std::isfinite(target)) return false;
    // Level files keep the target as a float: it must come back unchanged from its print.
    return float(ChallengeReading(target)) == target;
}

ChallengeTimerStep StepChallengeTimer(float timer, float limit, float dt, double weight, double target) {
    ChallengeTimerStep s;
    s.timer = timer - dt;
    if (s.timer > 0) {
        s.fill = limit > 0 ? s.timer / limit : 0.0f;
        // Truncated, so 0.9 seconds left shows 0 while the timer still runs.
        s.shownSeconds = int(s.timer);
        return s;
    }
    // Reached once the time is used up; a matching reading at that moment is no loss.
    s.lose = !ChallengeOnTarget(weight, target);
    return s;
}

} // namespace game
