/*
 * Plays a planned walk through the loaded level by sending box and input events. Loading a level
 * gathers its grids and baskets; the start signal turns them into the inputs of PlanAutoFill, and
 * the resulting walk goes to the routine Run, which awaits FillBox for each box. Grids and baskets
 * are held by handle and fetched again after waits, since the level can go away in between. The
 * won flag and Stop are the two ways a run ends early.
 */
#include "game/debug/auto_fill_tool.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "game/placement/input_events.h"
#include "game/placement/touch_grid_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/remote_values.h"

namespace game {

void AutoFillTool::Awake() {
    if (eng::services::RemoteValueStore::GetInstance().GetBool(kEnabledKey, false)) return;
    // OnEnable tests this flag, so a tool marked for destruction registers no handlers.
    switchedOff_ = true;
    gameObject()->engine().Destroy(gameObject());
}

void AutoFillTool::OnEnable() {
    if (switchedOff_) return;
    handlers_ += EventManager::RegisterHandler(this, &AutoFillTool::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &AutoFillTool::OnGameWon);
    started_ = OnAutoFillStarted().Connect([this] { StartAutoFill(); });
}

void AutoFillTool::OnDisable() {
    handlers_.Clear();
    started_.Disconnect();
    Stop();
}

void AutoFillTool::OnLevelLoaded(const LevelLoadedEvent&) {
    Initialize();
}

void AutoFillTool::OnGameWon(const GameWonEvent&) {
    // The level-end sequence has the boxes now.
    won_ = true;
}

void AutoFillTool::Initialize() {
    // The run goes first, because the steps below reset the indexes and handles it works with.
    Stop();
    currentIndex_ = currentFloorIndex_ = mainFloorIndex_ = 0;
    won_ = false;
    currentBasketController_.Reset(nullptr);
    openGrid_.Reset(nullptr);
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    currentLevelData_ = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // One empty handle per BoxDatas entry, so a box without a grid in the scene stays in its place
    // as null and the other indexes hold.
    gridBoxes_.assign(currentLevelData_ ? currentLevelData_->BoxDatas.size() : 0, {});
    for (BaseBoxGrid* grid : gameObject()->engine().FindObjectsOfType<BaseBoxGrid>()) {
        const BoxConroller* box = grid->BoxController();
        if (!box || box->boxDataIndex < 0 || box->boxDataIndex >= int(gridBoxes_.size())) continue;
        gridBoxes_[size_t(box->boxDataIndex)].Reset(grid);
    }
    basketControllers_.clear();
    if (BasketManager* strip = Strip()) basketControllers_ = strip->BasketControllers;
}

bool AutoFillTool::running() const {
    return runAlive_ && run_.IsRunning();
}

void AutoFillTool::Stop() {
    if (run_.IsRunning()) run_.Stop();
    runAlive_ = false;
}

BasketManager* AutoFillTool::Strip() {
    // The strip is searched for only while the handle is empty, then reused.
    if (!basketManager_) basketManager_.Reset(gameObject()->engine().FindObjectOfType<BasketManager>());
    return basketManager_.get();
}

BaseBoxGrid* AutoFillTool::Grid(int boxIndex) const {
    if (boxIndex < 0 || boxIndex >= int(gridBoxes_.size())) return nullptr;
    return gridBoxes_[size_t(boxIndex)].get();
}

BasketController* AutoFillTool::GetBasket(const std::string& objectType) const {
    for (const auto& h : basketControllers_) {
        BasketController* b = h.get();
        const ObjectTypeTemplate* record = b ? b->GetBasketObject() : nullptr;
        if (record && record->name == objectType) return b;
    }
    return nullptr;
}

void AutoFillTool::OpenBox(BaseBoxGrid* grid) {
    if (!grid) return;
    // The touch layer gets the grid before the open event goes out, and also when the box is
    // already open.
    Seams::Get<ITouchGrid>().SetCurrentGrid(grid);
    openGrid_.Reset(grid);
    if (grid->isBoxOpen) return; // already in front: a second open would restart its move
    EventManager::Send(BoxOpenEvent::Create(grid->BoxController(), grid));
}

void AutoFillTool::CloseBox(BaseBoxGrid* grid) {
    if (!grid) return;
    EventManager::Send(BoxControlResetEvent::Create(grid));
    // Forgets the open box only if it is the one being closed; closing another grid leaves the
    // record intact.
    if (openGrid_.get() == grid) openGrid_.Reset(nullptr);
}

void AutoFillTool::StartAutoFill() {
    // A run still going stops first: two runs would open boxes over each other.
    Stop();
    // Gathers on demand when no level data is held yet, such as when no load event has reached
    // this tool.
    if (!currentLevelData_) Initialize();
    if (!currentLevelData_) {
        eng::Log::Warning("Auto fill: no level is loaded");
        return;
    }
    std::vector<bool> fillable(gridBoxes_.size(), false);
    for (size_t k = 0; k < gridBoxes_.size(); ++k) {
        const BaseBoxGrid* grid = gridBoxes_[k].get();
        const BoxConroller* box = grid ? grid->BoxController() : nullptr;
        // A missing grid, a grid without a box controller and a rewarded-video box all count as
        // not fillable. The position in this list is the BoxDatas index the plan checks against.
        fillable[k] = box && !box->isRewardedVideoBox;
    }
    std::vector<std::string> baskets;
    for (const auto& h : basketControllers_) {
        const BasketController* b = h.get();
        const ObjectTypeTemplate* record = b ? b->GetBasketObject() : nullptr;
        // A basket without a record still adds an empty name: the plan answers with positions in
        // this list, and FillBox uses them directly as positions in basketControllers_.
        baskets.push_back(record ? record->name : std::string());
    }
    const BasketController* picked = currentBasketController_.get();
    const ObjectTypeTemplate* pickedRecord = picked ? picked->GetBasketObject() : nullptr;
    std::vector<AutoFillBox> walk =
        PlanAutoFill(currentLevelData_->floorList, mainFloorIndex_, currentFloorIndex_, fillable, baskets,
                     pickedRecord ? pickedRecord->name : std::string());
    if (walk.empty()) {
        eng::Log::Warning("Auto fill: the layout has no box left to fill");
        return;
    }
    won_ = false;
    // The box a stopped run left open makes way for the one this run starts with.
    BaseBoxGrid* first = Grid(walk.front().boxIndex);
    // If the open box is also the first of the new walk it stays open, and OpenBox then sends no
    // second open event.
    if (BaseBoxGrid* open = openGrid_.get(); open && open != first) CloseBox(open);
    // Set before the routine starts, because Run clears it on finishing.
    runAlive_ = true;
    run_ = eng::RoutineScheduler::Main(gameObject()->engine()).Start(this, Run(std::move(walk)));
}

// Needs a walk with at least one box, which StartAutoFill checks. The walk is taken by value so
// that it lives in the routine's own frame; FillBox holds references into it across its waits. The
// first object of a run comes after 1 s plus 0.5 s, so 1.5 s in.
eng::Routine AutoFillTool::Run(std::vector<AutoFillBox> walk) {
    currentIndex_ = walk.front().boxIndex;
    OpenBox(Grid(currentIndex_));
    co_await eng::WaitSeconds(AutoFillTimings::kFirstBoxOpen);
    for (size_t i = 0; i < walk.size() && !won_; ++i) {
        const AutoFillBox& box = walk[i];
        // Progress is recorded before filling, so a later StartAutoFill resumes at the first box
        // of this floor rather than at the start of the layout.
        mainFloorIndex_ = box.entry;
        currentFloorIndex_ = box.floor;
        co_await FillBox(box);
        // A win leaves the box as it is: no reset event is sent and no further box opens.
        if (won_) break;
        CloseBox(Grid(box.boxIndex));
        if (i + 1 < walk.size()) {
            currentIndex_ = walk[i + 1].boxIndex;
            OpenBox(Grid(currentIndex_));
        }
    }
    runAlive_ = false;
}

eng::Routine AutoFillTool::FillBox(const AutoFillBox& box) {
    co_await eng::WaitSeconds(box.waitBefore);
    for (const AutoFillObject& object : box.objects) {
        if (won_) co_return;
        // Fetched anew for each object, since the grid can vanish during the wait at the end of
        // the loop.
        BaseBoxGrid* grid = Grid(box.boxIndex);
        if (!grid) co_return; // gone with its level
        if (object.basket < 0 || object.basket >= int(basketControllers_.size())) {
            eng::Log::WarningF("Auto fill: no basket of the strip holds '{0}'; it is skipped", object.object);
            continue;
        }
        // The second condition covers an empty handle, where the plan expected a picked basket
        // that is no longer held. The basket is remembered here and also seeds the plan of the
        // next run.
        if (object.pick || !currentBasketController_) {
            BasketController* basket = basketControllers_[size_t(object.basket)].get();
            currentBasketController_.Reset(basket);
            if (BasketManager* strip = Strip(); strip && basket) strip->BasketPick(basket);
        }
        BoxGridInputEvent input;
        input.BaseBoxGrid = grid;
        input.HitPoint = grid->transform()->TransformPoint(object.position);
        // The cast drops the fraction: a local y of 2.7 gives 2.
        input.InputId = int(object.position.y);
        input.drag = false;
        input.isAuto = true;
        input.targetPos = object.position;
        EventManager::Send(input);
        co_await eng::WaitSeconds(AutoFillTimings::kBetweenObjects);
    }
}

} // namespace game
