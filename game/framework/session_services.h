#pragma once
// Three small services of a session. TimeScaleSystem slows the game clock and brings it
// back to 1 after a wait in real time (a new slow-down cancels the pending return).
// GameTimeManager announces play-time milestones in the first seconds after start-up and
// then stays idle. ScoreSystem keeps the current, previous and best score, the last two
// saved under "Tovan.Score.Scores", and tells each change by event.

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/routine/routine.h"

namespace game {

class TimeScaleSystem : public BaseSystem<TimeScaleSystem> {
public:
    ENG_CLONEABLE(TimeScaleSystem)
    void SetSlower(float slowScale, float delay);
    void SetTimeScale(float timeScale);

private:
    eng::Routine Restore(float delay);
    eng::RoutineHandle restore_;
};

struct GameTimeAchivedEvent : Event<GameTimeAchivedEvent> {
    int GameTime = 0;
};

// At 5, 10, 15 and 20 s of real time it sends 10, 15, 20 and 25.
class GameTimeManager : public eng::Component {
public:
    ENG_CLONEABLE(GameTimeManager)
    static constexpr int kLastMilestone = 20;
    int mileStoneTime = 5;

protected:
    void FixedUpdate() override;
};

struct Scores {
    double currentScore = 0, previousScore = 0, finalScore = 0, bestScore = 0;
    double CurrentScore() const { return currentScore; }
    double PreviousScore() const { return previousScore; }
    double FinalScore() const { return finalScore; }
    double BestScore() const { return bestScore; }
};

struct SavedScores {
    double FinalScore = 0;
    double BestScore = 0;
    // Whether the last Add raised the best score.
    bool lastAddWasBest = false;

    void Add(double currentScore);
    void Reset();
    template <class V> void Fields(V& v) {
        v("FinalScore", FinalScore);
        v("BestScore", BestScore);
    }
};

struct ScoreAddedEvent : Event<ScoreAddedEvent> {
    game::Scores Scores;
};
struct ScoreNewBestEvent : Event<ScoreNewBestEvent> {
    game::Scores Scores;
};
struct ScoreResetEvent : Event<ScoreResetEvent> {};

class ScoreSystem : public BaseSystem<ScoreSystem> {
public:
    ENG_CLONEABLE(ScoreSystem)
    double CurrentScore() const { return currentScore; }
    void SetCurrentScore(double value) { currentScore = value > 0 ? value : 0; }
    double PreviousScore() const { return previousScore; }
    bool HasNewBestScore() const { return savedScores.lastAddWasBest; }
    const SavedScores& Saved() const { return savedScores; }
    void Add(int amount);
    void Reset();

    void SavedFields(SavedFieldVisitor& v) override;

private:
    double currentScore = 0;
    double previousScore = 0;
    SavedScores savedScores;
};

} // namespace game
