#pragma once
// Counts the player's moves in a level and reports each level's end to analytics:
// "level_success" on a win or a skip, "level_failed" on a loss of the move-count mode,
// each with "move_count". The count starts again at every level load. The
// level number reported is the one of the level being played, taken when it loaded, so
// neither the level system's raise on a win nor the order the handlers run in moves it.

#include <string>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"

namespace game {

struct OnLevelLoaded;
struct MoveMade;
struct GameWonEvent;
struct SkipButtonClicked;
struct LevelFailedEvent;

class GameManager : public BaseSystem<GameManager> {
public:
    ENG_CLONEABLE(GameManager)
    int moveCount() const { return moveCount_; }
    int playedLevelNumber() const { return levelNumber_; }

    // One report of the level being played.
    void ReportLevel(const std::string& eventName);

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnLevelLoadedEvent(const OnLevelLoaded&);
    void OnMoveMade(const MoveMade&) { ++moveCount_; }
    void OnGameWon(const GameWonEvent&) { ReportLevel("level_success"); }
    void OnSkip(const SkipButtonClicked&) { ReportLevel("level_success"); }
    void OnFailed(const LevelFailedEvent&) { ReportLevel("level_failed"); }

    int moveCount_ = 0;
    int levelNumber_ = 1;
    EventTokens handlers_;
};

} // namespace game
