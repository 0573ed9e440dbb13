#pragma once
// The automatic level solver, a tester's tool: it plays the loaded level by itself through
// the events a player's touches would cause. It exists only while the remote flag
// "is_srdebugger_enabled" is on (read straight from the remote-value store when the
// component is made; off, its object is destroyed at once) and starts when the "Auto Fill"
// option raises IAutoFillTool::OnAutoFillStarted.
//
// A run, in order: the grid of the walk's first box (auto_fill_rules.h) becomes the touch
// layer's grid and BoxOpenEvent opens it; 1 s later, before each box, a wait (0.5 s on the
// floor the run started on, 1.5 s on later floors); for each object of the box the basket
// holding it is picked when another one is picked, then a BoxGridInputEvent with isAuto set,
// the object's grid-local position as targetPos and that point in world space as the hit
// point, 0.01 s apart; after the box's last object BoxControlResetEvent closes it and the next
// box of the walk opens. The normal win rules decide the level; a run ends when it is won,
// when the level unloads and when a new run starts.

#include <memory>
#include <string>
#include <vector>

#include "game/debug/auto_fill_rules.h"
#include "game/debug/debug_options.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"

namespace game {

class BaseBoxGrid;
class BasketController;
class BasketManager;
class LevelData;
struct LevelLoadedEvent;
struct GameWonEvent;

class AutoFillTool : public eng::Component, public IAutoFillTool {
public:
    ENG_CLONEABLE(AutoFillTool)
    AutoFillTool() = default;
    AutoFillTool(const AutoFillTool&) : eng::Component(), IAutoFillTool() {}

    static constexpr const char* kEnabledKey = "is_srdebugger_enabled";

    // Stops a run still going, then runs from the first box of the current floor.
    void StartAutoFill() override;
    // Back to the start of the layout; gathers the loaded level's grids and baskets.
    void Initialize();

    bool running() const;
    // Where the walk stands: the grid's BoxDatas index, the floor and the layout entry.
    int currentIndex() const { return currentIndex_; }
    int currentFloorIndex() const { return currentFloorIndex_; }
    int mainFloorIndex() const { return mainFloorIndex_; }

    // The first basket of the strip holding the object type; null when none does.
    BasketController* GetBasket(const std::string& objectType) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent&);
    void OnGameWon(const GameWonEvent&);
    void Stop();
    void OpenBox(BaseBoxGrid* grid);
    void CloseBox(BaseBoxGrid* grid);
    BaseBoxGrid* Grid(int boxIndex) const;
    BasketManager* Strip();
    eng::Routine Run(std::vector<AutoFillBox> walk);
    eng::Routine FillBox(const AutoFillBox& box);

    bool switchedOff_ = false;
    std::vector<eng::Handle<BaseBoxGrid>> gridBoxes_; // by BoxDatas index; empty handles for boxes left out
    std::vector<eng::Handle<BasketController>> basketControllers_;
    std::shared_ptr<LevelData> currentLevelData_;
    eng::Handle<BasketController> currentBasketController_;
    eng::Handle<BasketManager> basketManager_;
    eng::Handle<BaseBoxGrid> openGrid_; // the box a run opened and has not closed
    int currentIndex_ = 0;
    int currentFloorIndex_ = 0;
    int mainFloorIndex_ = 0;
    bool won_ = false;
    eng::RoutineHandle run_;
    bool runAlive_ = false;
    eng::Connection started_;
    EventTokens handlers_;
};

} // namespace game
