/*
 * Decides from events when a level may be ended and when its fill wins it. Box announcements build
 * the list of boxes and the counted total; a fill change then adds up the filled cells of the
 * listed boxes again, reports them to the bar and compares the share with the thresholds. A win by
 * fill runs from OnFilledGrid through LevelWinEvent to OnLevelWin, which moves the game state.
 * levelWon_ holds the outcome until the level unloads, and unloading also drops the boxes, so the
 * next level must announce its own.
 */
#include "game/placement/level_grid_manager.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"

namespace game {

namespace {

// The level-end event carries the fill progress where its declaration has the field.
template <class E = LevelEndButtonEvent> E MakeLevelEnd(float progress) {
    E e{};
    // The test depends on the template parameter E, so the assignment is compiled only when the
    // event has the field; with a fixed type a missing field would be a compile error.
    if constexpr (requires(E & x) { x.levelPassPercentage = progress; }) e.levelPassPercentage = progress;
    (void)progress;
    return e;
}

// Looks the system up on first use and again whenever the cached handle is empty, so Awake is a
// head start and not a precondition.
template <class T> T* Fetch(eng::Handle<T>& cached) {
    if (!cached) cached.Reset(Tovan::GetSystem<T>());
    return cached.get();
}

} // namespace

float LevelGridManager::FillShare(int filled, int counted) {
    if (counted <= 0) return 0;
    return float(filled) / float(counted);
}

void LevelGridManager::Awake() {
    Fetch(gameStateSystem);
    Fetch(levelSystem);
}

void LevelGridManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnGridCount);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnFilledGrid);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnLevelWin);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnRewardedVideoSuccess);
    handlers_ += EventManager::RegisterHandler(this, &LevelGridManager::OnLevelEndButtonClicked);
}

void LevelGridManager::OnDisable() {
    handlers_.Clear();
}

PassConditionSystem* LevelGridManager::passConditionSystem() {
    return Fetch(_passConditionSystem);
}

bool LevelGridManager::IsGameWon() {
    GameStateSystem* states = Fetch(gameStateSystem);
    return states && states->IsGameWon();
}

bool LevelGridManager::IsFirstLevel() {
    LevelSystem* levels = Fetch(levelSystem);
    // Judged by the player's highest level number, not by the level that is loaded.
    return levels && levels->highestLevelNumber == 1;
}

bool LevelGridManager::IsChallengeLevel() {
    LevelSystem* levels = Fetch(levelSystem);
    // A current level of another type makes the cast null and counts as no challenge level.
    const auto* level = levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
    return level && level->gameLevelType == GameLevelType::CHALLENGE;
}

bool LevelGridManager::IsFillConditionSatisfied() {
    if (allLevelGrids <= 0) return false;
    // Thresholds are whole percentages: with a threshold of 70, 15 of 20 cells give 0.75 against
    // 0.70 and satisfy it.
    return FillShare(filledLevelGrids, allLevelGrids) >= float(passConditionSystem()->Threshold(0)) * 0.01f;
}

void LevelGridManager::SendLevelEnd() {
    // Our own level-end events precede the win; the handler tells them from the button's.
    sendingLevelEnd_ = true;
    EventManager::Send(MakeLevelEnd(Tovan::GetSystem<StarSystem>()->CurrentProgressInLevel()));
    sendingLevelEnd_ = false;
}

void LevelGridManager::SendGameEnd() {
    EventManager::Send(GameEndEvent::Create(int(baseboxGrids.size()), boxTapCount));
}

void LevelGridManager::Winnable() {
    EventManager::Send(LevelWinnableEvent::Create());
    // The winnable event goes out on each call, the first-appearance event once until the level
    // unloads.
    if (isNextLevelAppeared) return;
    isNextLevelAppeared = true;
    EventManager::Send(NextLevelFirstAppeared::Create());
}

void LevelGridManager::OnGridCount(const GridCountEvent& e) {
    boxTapCount = 0;
    baseboxGrids.emplace_back(e.BaseBoxGrid);
    // A rewarded box is still listed, so OnFilledGrid adds its filled cells, but its size stays
    // out of the total.
    if (!e.IsRewarded) allLevelGrids += e.GridCount;
}

void LevelGridManager::OnFilledGrid(const FilledGridCountEvent&) {
    // Summed afresh instead of adjusted by a difference, so take-backs and repeated events cannot
    // make the number drift.
    filledLevelGrids = 0;
    for (const auto& grid : baseboxGrids)
        if (const BaseBoxGrid* g = grid.get()) filledLevelGrids += g->FilledGridCount();
    EventManager::Send(FilledGridBarEvent::Create(filledLevelGrids, allLevelGrids));
    if (levelWon_) return; // the level has ended: no second win, no winnable flicker

    const float share = FillShare(filledLevelGrids, allLevelGrids);
    // With 20 counted cells, 10 filled (0.5) are not enough, 11 (0.55) make the level winnable,
    // and all 20 make it not winnable again.
    if (IsFirstLevel()) {
        // The first level is ended by its button or by its last object, never by the fill.
        if (allLevelGrids <= 0 || filledLevelGrids == allLevelGrids || share < kFirstLevelWinnableShare) {
            EventManager::Send(LevelIsNotWinnableEvent::Create());
            return;
        }
        Winnable();
        return;
    }
    if (IsChallengeLevel()) return;
    if (allLevelGrids <= 0) {
        // Nothing counted: the level is won by its objects, not by a share of no cells.
        EventManager::Send(LevelIsNotWinnableEvent::Create());
        return;
    }
    PassConditionSystem* pass = passConditionSystem();
    if (filledLevelGrids == allLevelGrids || share >= float(pass->Threshold(2)) * 0.01f) {
        SendLevelEnd();
        // levelWon_ must still be false here: OnLevelWin returns at once when it is set and would
        // skip WinGame.
        EventManager::Send(LevelWinEvent::Create());
        levelWon_ = true; // also when the state was already Won and nobody took the win
        Winnable();
        return;
    }
    if (share >= float(pass->Threshold(0)) * 0.01f)
        Winnable();
    else
        EventManager::Send(LevelIsNotWinnableEvent::Create());
}

void LevelGridManager::OnLevelWin(const LevelWinEvent&) {
    if (levelWon_ || IsGameWon()) return;
    SendLevelEnd();
    levelWon_ = true;
    if (LevelSystem* levels = Fetch(levelSystem)) levels->IsLevelEndedFully = true;
    if (GameStateSystem* states = Fetch(gameStateSystem)) states->WinGame();
    SendGameEnd();
}

void LevelGridManager::OnLevelEndButtonClicked(const LevelEndButtonEvent&) {
    const bool fromOutside = !sendingLevelEnd_;
    if (!IsGameWon() && !levelWon_) SendGameEnd();
    // The button (or the move-count success) ends the level itself; the fill may not win it again.
    if (fromOutside) levelWon_ = true;
}

void LevelGridManager::OnRewardedVideoSuccess(const RewardedVideoSuccessEvent&) {
    if (!IsGameWon() && !levelWon_) SendGameEnd();
}

void LevelGridManager::OnBoxReady(const BoxReadyEvent&) {
    ++boxTapCount;
}

void LevelGridManager::OnLevelUnloaded(const LevelUnloadedEvent&) {
    isNextLevelAppeared = false;
    // The total is built by adding, so without this reset the next level's boxes would be counted
    // on top of the old ones.
    allLevelGrids = 0;
    filledLevelGrids = 0;
    boxTapCount = 0;
    baseboxGrids.clear();
    levelWon_ = false;
}

} // namespace game
