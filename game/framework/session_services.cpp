/*
 * Sets the engine's time scale, sends play-time milestones and keeps the score, as three services
 * that share no state. A score change updates the running values, then the saved ones, and only
 * then sends events, so listeners get finished numbers.
 */
#include "game/framework/session_services.h"

#include <algorithm>

#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "platform/core/engine.h"

namespace game {

// ---- time scale ----

void TimeScaleSystem::SetSlower(float slowScale, float delay) {
    // Stopped first, or the earlier return to 1 would cut this slow-down short: with 2 s delays
    // asked for at 0 s and 1 s, the clock returns at 3 s.
    restore_.Stop();
    gameObject()->engine().SetTimeScale(slowScale);
    restore_ = eng::RoutineScheduler::Main().Start(this, Restore(delay));
}

void TimeScaleSystem::SetTimeScale(float timeScale) {
    gameObject()->engine().SetTimeScale(timeScale);
}

eng::Routine TimeScaleSystem::Restore(float delay) {
    co_await eng::WaitRealSeconds(delay);
    gameObject()->engine().SetTimeScale(1);
}

// ---- play time ----

void GameTimeManager::FixedUpdate() {
    if (mileStoneTime > kLastMilestone) return;
    // One milestone a step: if the first step comes at 12 s, 10 and 15 go out in consecutive
    // steps.
    if (eng::Time().realtimeSinceStartup < mileStoneTime) return;
    mileStoneTime += 5;
    EventManager::Send(GameTimeAchivedEvent::Create(mileStoneTime));
}

// ---- scores ----

void SavedScores::Add(double currentScore) {
    FinalScore = currentScore;
    // Must precede the raise below, after which it could not be true; equalling the best does not
    // count.
    lastAddWasBest = currentScore > BestScore;
    BestScore = std::max(BestScore, currentScore);
}

void SavedScores::Reset() {
    FinalScore = 0;
    BestScore = 0;
    lastAddWasBest = false;
}

void ScoreSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Score::Scores, savedScores);
}

void ScoreSystem::Add(int amount) {
    previousScore = currentScore;
    // The total stops at 0: 3 with an amount of -5 gives 0, and previousScore stays 3.
    currentScore = std::max(currentScore + amount, 0.0);
    savedScores.Add(currentScore);
    const Scores scores{currentScore, previousScore, savedScores.FinalScore, savedScores.BestScore};
    EventManager::Send(ScoreAddedEvent::Create(scores));
    if (savedScores.lastAddWasBest) EventManager::Send(ScoreNewBestEvent::Create(scores));
}

void ScoreSystem::Reset() {
    currentScore = previousScore = 0;
    savedScores.Reset();
    EventManager::Send(ScoreResetEvent::Create());
}

} // namespace game
