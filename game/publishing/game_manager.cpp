/*
 * Keeps a move count and a level number from game events and sends both to analytics when a level
 * ends.
 */
#include "game/publishing/game_manager.h"

#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/placement_events.h"
#include "game/ui/move_count.h"
#include "platform/services/analytics.h"

namespace game {

// The tokens gather in handlers_, so the single Clear in OnDisable drops all five registrations.
void GameManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &GameManager::OnLevelLoadedEvent);
    handlers_ += EventManager::RegisterHandler(this, &GameManager::OnMoveMade);
    handlers_ += EventManager::RegisterHandler(this, &GameManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &GameManager::OnSkip);
    handlers_ += EventManager::RegisterHandler(this, &GameManager::OnFailed);
}

void GameManager::OnLevelLoadedEvent(const OnLevelLoaded&) {
    moveCount_ = 0;
    // Without a level system the earlier number stays, 1 at first.
    if (auto* levels = Tovan::GetSystem<LevelSystem>()) levelNumber_ = levels->highestLevelNumber;
}

void GameManager::ReportLevel(const std::string& eventName) {
    eng::services::AnalyticsParams params;
    // The count is read at the time of the report: three moves and then a win send 3. Reporting
    // does not reset it.
    params.Add("move_count", moveCount_);
    eng::services::AnalyticsService::GetInstance().Event(eventName, levelNumber_, params);
}

} // namespace game
