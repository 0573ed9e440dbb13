#pragma once
// The fill rules of a level. Every box announces its counted cells (GridCountEvent);
// after each change of a box's fill the filled cells of all boxes are summed and compared
// with the star thresholds: from the first threshold the level is winnable (the level-end
// button may end it), at the third or with every counted cell filled it is won. The very
// first level never wins by fill (it is winnable from 51 % until it is full), and a
// weight-challenge level has no fill rules. A win moves the game to the Won state once.

#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/core/handle.h"

namespace game {

class BaseBoxGrid;
class GameStateSystem;
class LevelSystem;
class PassConditionSystem;
struct GridCountEvent;
struct FilledGridCountEvent;
struct LevelWinEvent;
struct LevelUnloadedEvent;
struct BoxReadyEvent;
struct RewardedVideoSuccessEvent;
struct LevelEndButtonEvent;

class LevelGridManager : public BaseSystem<LevelGridManager> {
public:
    // Share of the first level's counted cells from which the level-end button is offered.
    static constexpr float kFirstLevelWinnableShare = 0.51f;

    // Filled over counted cells reaches the first threshold; false while nothing is counted.
    bool IsFillConditionSatisfied();
    // A win was decided in this level; later fill changes no longer apply the rules.
    bool IsLevelWon() const { return levelWon_; }

    int AllLevelGrids() const { return allLevelGrids; }
    int FilledLevelGrids() const { return filledLevelGrids; }
    int BoxTapCount() const { return boxTapCount; }
    size_t AnnouncedBoxCount() const { return baseboxGrids.size(); }
    bool IsNextLevelAppeared() const { return isNextLevelAppeared; }

    // Filled over counted cells as a float; 0 while the level counts no cells.
    static float FillShare(int filled, int counted);

    void OnGridCount(const GridCountEvent& e);
    void OnFilledGrid(const FilledGridCountEvent& e);
    void OnLevelWin(const LevelWinEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnBoxReady(const BoxReadyEvent& e);
    void OnRewardedVideoSuccess(const RewardedVideoSuccessEvent& e);
    void OnLevelEndButtonClicked(const LevelEndButtonEvent& e);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PassConditionSystem* passConditionSystem();
    bool IsGameWon();
    bool IsFirstLevel();
    bool IsChallengeLevel();
    void SendLevelEnd();
    void SendGameEnd();
    void Winnable();

    eng::Handle<PassConditionSystem> _passConditionSystem;
    eng::Handle<GameStateSystem> gameStateSystem;
    eng::Handle<LevelSystem> levelSystem;
    int allLevelGrids = 0;
    int filledLevelGrids = 0;
    std::vector<eng::Handle<BaseBoxGrid>> baseboxGrids; // a box announced twice is listed twice
    bool isNextLevelAppeared = false;
    int boxTapCount = 0;
    bool levelWon_ = false;
    bool sendingLevelEnd_ = false;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
