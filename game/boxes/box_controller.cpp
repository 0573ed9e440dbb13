/*
 * Runs one box of a level through its life: set-up from the level data, the locks that hold it
 * shut, its opening and closing moves, and its release by a found key. An open request arrives as
 * BoxOpenEvent and passes the key, ice and video gates in turn before SetBoxPosition announces the
 * move. The movement itself is handed over by event with a callback for its end, which reports
 * BoxReadyEvent or BoxUnreadyEvent and switches the pick collider. Start has to record the rest
 * pose before the box first moves, because closing and the at-rest test both rely on it.
 */
#include "game/boxes/box_controller.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/framework/event_manager.h"
#include "game/framework/framework_state.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_scene_seam.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_system.h"
#include "game/levels/room_table.h"
#include "game/meta/weight_challenge_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/input_rules.h"
#include "game/placement/touch_grid_seam.h"
#include "game/ui/toast_seam.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

constexpr const char* kFirstIceBoxLevelPref = "isFirstIceBoxLevel";
constexpr const char* kFirstToolboxLevelPref = "Is_First_Toolbox_Level";
constexpr const char* kSeparatorSeenPref = "Separator_Seen_Counter";
constexpr const char* kCleaningSeenPref = "Cleaning_Tutorial_Seen_Counter";

// A key that was never written reads as 0, so 0 stands for "not seen yet" in the tutorial checks
// below.
int Pref(const char* key) {
    return eng::Preferences::Instance().GetInt(key, 0);
}

// The engine's vector equality.
bool SameVector(const eng::Vec3& a, const eng::Vec3& b) {
    // The limit is on the squared length: 1e-10 means the points lie less than 0.00001 units
    // apart.
    return (a - b).SqrLength() < 1e-10f;
}

bool IsZero(const eng::Vec3& v) {
    return v == eng::Vec3::Zero();
}

// Compared as rotations, so 330 and -30 degrees are the same pose.
bool SameRotation(const eng::Quat& a, const eng::Vec3& euler) {
    return eng::Quat::Angle(a, eng::Quat::Euler(euler)) < 1e-3f;
}

// The floor of the first layout that holds the box at `boxIndex` in BoxDatas order
// (the layout lists the level's boxes floor by floor in that order); -1 when none.
int FloorOfBox(const LevelData& level, int boxIndex) {
    // Adds up box counts until the running total passes the index. With floors of 2 and 3 boxes,
    // index 1 is below 2 and gives floor 0; index 2 is not below 2 but is below 5, so floor 1;
    // index 5 runs off the end and gives -1.
    if (boxIndex < 0 || level.floorList.empty()) return -1;
    const auto& floors = level.floorList[0].floors;
    int seen = 0;
    for (size_t i = 0; i < floors.size(); ++i) {
        seen += int(floors[i].floorBoxes.size());
        if (boxIndex < seen) return int(i);
    }
    return -1;
}

} // namespace

// A clone starts with handles to the source box's parts; Remap points them at the clone's own. The
// cached grid is dropped instead, so baseBoxGripd finds it again from the remapped
// parentTransform. A handle field added to the class and pointing inside the box needs a line here
// too.
void BoxConroller::OnCloned(const eng::CloneMap& map) {
    parentTransform = map.Remap(parentTransform);
    iceBoxController = map.Remap(iceBoxController);
    separatorController = map.Remap(separatorController);
    m_SeparatorObject = map.Remap(m_SeparatorObject);
    m_FrontCollider = map.Remap(m_FrontCollider);
    boxEdgeHolderObject = map.Remap(boxEdgeHolderObject);
    pickCollider = map.Remap(pickCollider);
    chainRenderController = map.Remap(chainRenderController);
    timedContentInfoController = map.Remap(timedContentInfoController);
    stickerController = map.Remap(stickerController);
    grid_ = nullptr;
}

// ---------------------------------------------------------------- lookups

BaseBoxGrid* BoxConroller::baseBoxGripd() const {
    // Looked up on first use and then cached. A miss is not remembered, so a call made before the
    // root or its grid exists returns null and a later one tries again.
    if (!grid_)
        if (eng::Transform* root = parentTransform.get())
            grid_ = root->gameObject()->GetComponent<BaseBoxGrid>();
    return grid_.get();
}

// Null when there is no level system, no current level, or a current level of another type than
// LevelData; callers have to handle that.
const LevelData* BoxConroller::CurrentLevel() const {
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    return levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
}

bool BoxConroller::IsBoxTypeNonRV() const {
    const BaseBoxGrid* grid = GetComponentInParent<BaseBoxGrid>(true);
    if (!grid) return false;
    return grid->boxType == BoxType::Huge || grid->boxType == BoxType::HangerRight ||
           grid->boxType == BoxType::HangerLeft;
}

// Fills just the handles that are still empty, so parts assigned beforehand win and the call can
// be repeated. Awake and Initialize both use it. It does nothing until parentTransform is set.
void BoxConroller::FindKindComponents() {
    eng::Transform* root = parentTransform.get();
    if (!root) return;
    eng::GameObject* go = root->gameObject();
    if (!chainRenderController) chainRenderController = go->GetComponentInChildren<BoxLockVisuals>(true);
    if (!timedContentInfoController)
        timedContentInfoController = go->GetComponentInChildren<BoxTimedDisplay>(true);
    if (!stickerController) stickerController = go->GetComponentInChildren<BoxSticker>(true);
}

// ---------------------------------------------------------------- lifecycle

void BoxConroller::Awake() {
    if (!pickCollider) pickCollider = GetComponent<eng::Collider>();
    // The root has to be settled before FindKindComponents, which searches below it. Without a
    // grid above, the box acts as its own root.
    if (!parentTransform) {
        const BaseBoxGrid* grid = GetComponentInParent<BaseBoxGrid>(true);
        parentTransform = grid ? grid->transform() : transform();
    }
    FindKindComponents();
}

void BoxConroller::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnBoxOpen);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnBoxControlReset);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnGridSetReady);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnTimedContentDone);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnTimedContentLost);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnKeyFound);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnCloseFridgeDoor);
    handlers_ += EventManager::RegisterHandler(this, &BoxConroller::OnFridgeDoorOpen);
    handlers_ +=
        EventManager::RegisterHandler<PlatformSpawnedEvent>(this, [this](const PlatformSpawnedEvent& e) {
            if (eng::GameObject* platform = e.SpawnedPlatform.get()) OnPlatformSpawned(platform->transform());
        });
    // Covers a platform that spawned before this box was listening: after the delay it asks the
    // scene for the platform directly. If none exists yet, the PlatformSpawnedEvent handler above
    // still does the job.
    if (boxEdgeHolderObject) {
        eng::RoutineScheduler::Main().Delay(
            kEdgeHolderDelay,
            [this] {
                if (eng::GameObject* platform = Seams::Get<ILevelScene>().SpawnedPlatform())
                    OnPlatformSpawned(platform->transform());
            },
            this);
    }
}

// Stopping the routines also drops work still waiting on this box: the edge holder check, a
// pending pre-fill, the ice hint and a key unlock in its delay. Enabling the box again brings back
// the handlers and the edge holder check, but not the other three.
void BoxConroller::OnDisable() {
    handlers_.Clear();
    eng::RoutineScheduler::Main().StopAll(this);
}

// The closed pose, in the root's local space. ResetBoxPosition sends the box back to it, IsAtRest
// compares against it and the fridge door handler tweens to it, so the root must still be in place
// when this runs.
void BoxConroller::Start() {
    if (eng::Transform* root = parentTransform.get()) {
        startPos = root->localPosition();
        startAngle = root->localEulerAngles();
    }
}

void BoxConroller::OnPlatformSpawned(eng::Transform* platform) {
    eng::GameObject* edge = boxEdgeHolderObject.get();
    if (edge && platform) edge->transform()->SetParent(platform, true);
}

// ---------------------------------------------------------------- set-up

void BoxConroller::Initialize(LockState lockState, bool iceBox, bool separator,
                              const std::string& separatorPointsString, bool filledBox,
                              GameLevelType targetLevelType, int boxIndex) {
    FindKindComponents();
    boxDataIndex = boxIndex;
    BoxLockVisuals* visuals = chainRenderController.get();
    // The lock the box acts on, as opposed to the one its visuals show. A FindKey record on a box
    // without visuals becomes None here, so isLockedBox ends up false and the box passes the key
    // gate.
    LockState effective = lockState;
    if (lockState != LockState::None && !visuals) {
        eng::Log::ErrorF("Box {0} is locked but has no lock visuals; it opens as a plain box", name());
        effective = LockState::None;
    }
    // A video lock on a huge or hanger box leaves this false, so OnBoxOpen goes straight to the
    // move without asking for a video.
    isRewardedVideoBox = effective == LockState::RwLock && !IsBoxTypeNonRV();
    isIceBox = iceBox;
    separatorPoints = separatorPointsString;
    boxLevelType = targetLevelType;
    haveSeparator = separator;
    isFilledBox = filledBox;
    isTimedBox = false;
    canWatchRewardedVideo = true;
    IsBoxPicked = false;
    isLockedBox = effective == LockState::FindKey;
    // The record's lock, unchanged: a huge or hanger box with a video lock shows it and opens freely.
    if (visuals) visuals->Initialize(lockState);
    if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Close();
    if (BoxSticker* sticker = stickerController.get()) sticker->Open();
    if (isIceBox)
        if (BoxIceLayer* ice = iceBoxController.get()) ice->Initialize();
    if (haveSeparator)
        if (eng::GameObject* separatorObject = m_SeparatorObject.get()) {
            separatorObject->SetActive(true);
            if (BoxSeparator* s = separatorController.get()) s->Initialize(separatorPoints);
        }
    // The fill is a routine owned by the box: an inactive box starts none, and OnDisable cancels
    // one that is still waiting.
    if (isFilledBox && isActiveAndEnabled()) eng::RoutineScheduler::Main().Start(this, PreFill(boxIndex));
    // Comes last because on a challenge level it may send BoxOpenEvent, and the gates in OnBoxOpen
    // read the flags set above.
    WeightChallengeCheck();
}

// Call it after Initialize, which clears isTimedBox and closes the timed display. The display and
// the sticker take turns: opening one goes with closing the other.
void BoxConroller::SetAsTimedBox() {
    isTimedBox = true;
    if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Open();
    if (BoxSticker* sticker = stickerController.get()) sticker->Close();
}

// Puts the video gate on a box that is already set up, for instance one whose timed content was
// lost. canWatchRewardedVideo is raised again so that an earlier request cannot leave the new gate
// blocked. Without lock visuals the gate stays off, since OnBoxOpen makes its request through
// them.
void BoxConroller::SetAsRewardedBox() {
    BoxLockVisuals* visuals = chainRenderController.get();
    if (!visuals) {
        eng::Log::ErrorF("Box {0} has no lock visuals; it stays a plain box", name());
    } else {
        isRewardedVideoBox = true;
        canWatchRewardedVideo = true;
        visuals->Initialize(LockState::RwLock);
    }
    if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Close();
    if (BoxSticker* sticker = stickerController.get()) sticker->Open();
}

// Fills the box with copies of its floor's basket object. Level and grid are fetched after the
// wait, so they are the ones current at that time, and isFilledBox is checked again because
// Initialize may have run in between. Missing data ends the routine with the box left empty.
eng::Routine BoxConroller::PreFill(int boxIndex) {
    co_await eng::WaitSeconds(kPreFillDelay);
    if (!isFilledBox) co_return;
    const LevelData* level = CurrentLevel();
    BaseBoxGrid* grid = baseBoxGripd();
    if (!level || !grid) co_return;
    // Only the box's own floor: its basket entry is the one with the floor's index.
    const int floor = FloorOfBox(*level, boxIndex);
    if (floor < 0) {
        eng::Log::ErrorF("Pre-filled box {0} (index {1}) is not in the level's layout; it stays empty",
                         name(), boxIndex);
        co_return;
    }
    if (size_t(floor) >= level->BasketObjects.size()) {
        eng::Log::ErrorF("Pre-filled box {0} on floor {1} has no basket entry; it stays empty", name(),
                         floor);
        co_return;
    }
    const BasketData& basket = level->BasketObjects[size_t(floor)];
    ObjectGridDataContainer* object = Seams::Get<ILevelScene>().FindObjectTemplate(basket.BasketObject);
    if (!object) {
        eng::Log::ErrorF("Pre-filled box {0}: no object \"{1}\"; it stays empty", name(),
                         basket.BasketObject);
        co_return;
    }
    const CellGrid& cells = grid->grids();
    if (!cells.HasCells()) {
        eng::Log::WarningF("Pre-filled box {0} has no cells yet; it stays empty", name());
        co_return;
    }
    // Sizes are raised to at least 1, which keeps the divisions below from dividing by zero.
    const int w = std::max(1, object->ObjectData.Width);
    const int l = std::max(1, object->ObjectData.Length);
    const int h = std::max(1, object->ObjectData.Height);
    // Walks the cells in blocks of the object's size, rows first, until n copies are announced or
    // the blocks run out; copies that find no block are dropped. With w = 2, l = 3 and a grid of 4
    // rows and 7 columns there are 2 by 2 blocks, and column 6 stays unused. Block j = 1, k = 0
    // covers rows 0 and 1, columns 3 to 5, and is announced at {0, 3}.
    int n = basket.CorrespondingObjectLevelCount;
    for (int j = 0; n > 0 && j < cells.columns() / l; ++j)
        for (int k = 0; n > 0 && k < cells.rows() / w; ++k) {
            std::vector<int> rows, columns;
            for (int r = 0; r < w; ++r)
                rows.push_back(k * w + r);
            for (int c = 0; c < l; ++c)
                columns.push_back(j * l + c);
            // A block already taken (a separator, an earlier object) is passed over, not counted.
            if (!InputRules::IsFootprintFree(cells, rows, columns, 0, h)) continue;
            // The copies count against the basket of the floor, whatever id the template says.
            GameWide<BoxSignals>().onBoxAutoFilled.Emit(GridIndex{k * w, j * l}, grid, object, floor);
            --n;
        }
}

// On a weight challenge level the box is not picked by touch: a challenge box opens itself at
// once, and a box of another type hides its whole grid object. With the feature switched off, or
// on another kind of level, nothing changes.
void BoxConroller::WeightChallengeCheck() {
    if (!ConfigVars::Instance().isWeightChallengeEnabled()) return;
    const LevelData* level = CurrentLevel();
    if (!level || level->gameLevelType != GameLevelType::CHALLENGE) return;
    if (eng::Collider* c = pickCollider.get()) c->SetEnabled(false);
    BaseBoxGrid* grid = baseBoxGripd();
    if (boxLevelType != GameLevelType::CHALLENGE) {
        if (grid) grid->gameObject()->SetActive(false);
        return;
    }
    Seams::Get<ITouchGrid>().SetCurrentGrid(grid);
    // Zeroed before the open event so the move takes no time. SetBoxPosition passes these values
    // on, and its movement table, which would overwrite them, is consulted for standard levels
    // alone.
    travelDuration = 0;
    midPosDuration = 0;
    if (auto* renderer = GetComponent<eng::MeshRenderer>()) renderer->SetEnabled(false);
    if (eng::BoxCollider* front = m_FrontCollider.get()) front->SetEnabled(false);
    EventManager::Send(BoxOpenEvent::Create(this, grid));
    Seams::Get<IWeightChallenge>().OnChallengeBoxSetPosition(this);
}

// ---------------------------------------------------------------- the open flow

void BoxConroller::OnBoxOpen(const BoxOpenEvent& e) {
    // The event reaches each enabled box, so a box first checks that it is the one meant. The
    // gates then run in a fixed order, key, ice, video, and a closed gate ends the request there:
    // a box that is both locked and iced asks for the key and leaves the ice untouched.
    if (e.BoxController != this) return;
    if (isLockedBox) {
        EventManager::Send(KeyNotFoundEvent::Create());
        Seams::Get<IToast>().ShowPanel(kFindTheKeyText);
        return;
    }
    BoxIceLayer* ice = iceBoxController.get();
    // One request moves the ice on by one state and never opens the box, even if that step breaks
    // it; the box gets past this gate with the next request.
    if (ice && isIceBox && !ice->isIceBroken()) {
        EventManager::Send(OnIceBoxClickedEvent::Create());
        ice->NextState();
        // Runs on the first ice tap recorded in the preferences. Setting the value to 1 also keeps
        // IceTutorialHint from showing the tutorial again.
        if (eng::Preferences::Instance().GetInt(kFirstIceBoxLevelPref, 0) != 1) {
            eng::Preferences::Instance().SetInt(kFirstIceBoxLevelPref, 1);
            EventManager::Send(TutorialHideEvent::Create());
        }
        return;
    }
    if (!isRewardedVideoBox) {
        SetBoxPosition(e.BaseBoxGrid);
        return;
    }
    if (!canWatchRewardedVideo) return; // a request is in flight
    BoxLockVisuals* visuals = chainRenderController.get();
    if (!visuals) {
        eng::Log::ErrorF("Box {0} lost its lock visuals; it opens as a plain box", name());
        isRewardedVideoBox = false;
        SetBoxPosition(e.BaseBoxGrid);
        return;
    }
    // Lowered before the request so that another tap cannot start a second one meanwhile. The
    // failure callback raises it again; after success it stays low, which no longer matters once
    // isRewardedVideoBox is false.
    canWatchRewardedVideo = false;
    // The answer may come after the box or the grid is gone, so the callbacks hold handles and
    // look them up on arrival. If just the grid is lost, the box's own grid takes its place.
    eng::Handle<BoxConroller> self(this);
    eng::Handle<BaseBoxGrid> grid(e.BaseBoxGrid);
    visuals->RewardedVideoBoxClicked(
        [self, grid] {
            BoxConroller* box = self.get();
            if (!box) return;
            box->isRewardedVideoBox = false;
            box->SetBoxPosition(grid ? grid.get() : box->baseBoxGripd());
        },
        [self] {
            BoxConroller* box = self.get();
            if (!box) return;
            box->isRewardedVideoBox = true;
            box->canWatchRewardedVideo = true;
            eng::Log::Info("Ad is not watched or not ready event fired!");
            EventManager::Send(RewardedBoxAdNotReadyOrNotFullyWatchedEvent::Create());
        });
}

// Starts from the position passed in and returns the sum, leaving the fields alone, so repeated
// opens do not drift. For example, target {0, 1, 0} with a room offset of {0, 0.5, 0} and shift
// {1, 0, 0} gives {1, 1.5, 0} if the room adds the shift, otherwise {0, 1.5, 0}.
eng::Vec3 BoxConroller::AdjustForLevelType(eng::Vec3 target, LevelType type, const eng::Vec3& shift) {
    const RoomRow& room = RoomOf(type);
    if (room.boxOpenOffset != eng::Vec3::Zero()) target = target + room.boxOpenOffset;
    if (room.boxOpenAddsShift) target = target + shift;
    return target;
}

void BoxConroller::SetBoxPosition(BaseBoxGrid* grid) {
    // Goes out before the movement event: BasketManager marks a box as in transition on this one
    // and clears the mark on BoxReadyEvent, which the movement's callback sends.
    EventManager::Send(BoxControlInputEvent::Create(this, grid));

    const LevelData* level = CurrentLevel();
    const LevelType type = level ? level->levelType : LevelType::Fridge1;
    const bool standard = !level || level->gameLevelType == GameLevelType::STANDARD;
    // Three cases. A box without a movement table uses its own position adjusted for the room; on
    // a standard level the table entry for the level type replaces it; on other levels a box with
    // a table keeps its plain position, with no room adjustment. A missing level counts as a
    // standard Fridge1 level.
    eng::Vec3 target = position;
    if (boxMovementInfos.empty()) {
        target = AdjustForLevelType(position, type, shift);
    } else if (standard) {
        auto it = std::find_if(boxMovementInfos.begin(), boxMovementInfos.end(),
                               [type](const BoxMovementInfoLevelType& m) { return m.levelType == type; });
        if (it == boxMovementInfos.end()) {
            eng::Log::ErrorF("Box {0} has no movement entry for level type {1}; it opens as a plain box",
                             name(), LevelTypeName(type));
            target = AdjustForLevelType(position, type, shift);
        } else {
            // The entry's values stay in force for the close too.
            target = it->position;
            midPosition = it->midPosition;
            zoomType = it->zoomType;
            shift = it->shift;
            angle = it->angle;
            travelDuration = it->travelDuration;
            midPosDuration = it->midPosDuration;
        }
    }
    if (isTimedBox)
        if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Close();
    // Paired with OnBoxCloseRotationCompleted, which shows the tutorial again while the preference
    // is still 0. This class reads that preference but does not write it.
    if (type == LevelType::ToolBox1 && Pref(kFirstToolboxLevelPref) == 0)
        EventManager::Send(TutorialHideEvent::Create());

    eng::Handle<BoxConroller> self(this);
    EventManager::Send(BoxOpenMovementEvent::Create(this, target, midPosition, angle, travelDuration,
                                                    midPosDuration, [self] {
                                                        if (BoxConroller* box = self.get())
                                                            box->OnBoxOpenRotationCompleted();
                                                    }));
}

// The pick collider goes off while the box stands open and comes back in
// OnBoxCloseRotationCompleted. Both depend on the movement's handler calling the callback; without
// it the box would not report ready.
void BoxConroller::OnBoxOpenRotationCompleted() {
    EventManager::Send(BoxReadyEvent::Create());
    if (eng::Collider* c = pickCollider.get()) c->SetEnabled(false);
}

// ---------------------------------------------------------------- the close

void BoxConroller::OnBoxControlReset(const BoxControlResetEvent&) {
    ResetBoxPosition();
}

// The box rests at its start position or at the start shifted by putBackPosition. With a start of
// {0, 0, 0} and a shift of {0, 0, 1}, both points count and {0, 0, 0.5} does not, unless the
// turned pose below matches. A box without a root counts as resting, so nothing tries to close it.
bool BoxConroller::IsAtRest() const {
    const eng::Transform* root = parentTransform.get();
    if (!root) return true;
    const eng::Vec3 p = root->localPosition();
    if (SameVector(p, startPos) || SameVector(p, startPos + putBackPosition)) return true;
    // Only a box that closes to a turned pose counts as put back by its angles.
    return !IsZero(putBackRotation) && SameRotation(root->localRotation(), startAngle + putBackRotation);
}

// BoxControlResetEvent names no single box here, so each enabled box runs this and decides for
// itself whether it has anything to close.
void BoxConroller::ResetBoxPosition() {
    if (isTimedBox)
        if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Open();
    BaseBoxGrid* grid = baseBoxGripd();
    // A box opened by camera movement may still sit at its start pose, where IsAtRest alone would
    // skip the close. Being the current grid is what marks it as open.
    const bool current =
        grid && Seams::Get<ITouchGrid>().CurrentGrid() == grid && zoomType == BoxZoomType::CameraMovement;
    if (!current && IsAtRest()) return;

    eng::Handle<BoxConroller> self(this);
    // The close goes to the pose recorded in Start but reuses midPosition and the durations, which
    // the last open may have replaced with its table entry.
    EventManager::Send(BoxCloseMovementEvent::Create(this, startPos, midPosition, startAngle, travelDuration,
                                                     midPosDuration, [self] {
                                                         if (BoxConroller* box = self.get())
                                                             box->OnBoxCloseRotationCompleted();
                                                     }));
    // The hide is sent while the stored counter is 0 or 1; from 2 on, closing leaves the tutorial
    // alone.
    if (Pref(kSeparatorSeenPref) <= 1 && haveSeparator) EventManager::Send(TutorialHideEvent::Create());
    if (Pref(kCleaningSeenPref) <= 1 && grid && grid->isDirtyBox)
        EventManager::Send(TutorialHideEvent::Create());
}

void BoxConroller::OnBoxCloseRotationCompleted() {
    EventManager::Send(BoxUnreadyEvent::Create());
    if (eng::Collider* c = pickCollider.get()) c->SetEnabled(true);
    const LevelData* level = CurrentLevel();
    if (level && level->levelType == LevelType::ToolBox1 && Pref(kFirstToolboxLevelPref) == 0)
        EventManager::Send(TutorialShowEvent::Create());
    if (isDoorTriggerBox) EventManager::Send(CustomDoorTriggerEvent::Create());
}

// ---------------------------------------------------------------- other handlers

void BoxConroller::OnGridSetReady(const GridSetReadyEvent& e) {
    BaseBoxGrid* grid = baseBoxGripd();
    if (!grid || e.BaseBoxGrid != grid) return;
    // Egg boxes announce their own cells at level load; a second count would halve the progress.
    if (grid->boxType == BoxType::Egg || grid->boxType == BoxType::SingleEgg) return;
    EventManager::Send(GridCountEvent::Create(grid->GridCount(), grid, isRewardedVideoBox));
}

void BoxConroller::OnTimedContentDone(const TimedContentDoneSuccessfullyEvent& e) {
    if (e.TimedContentType != TimedContentType::Box || !isTimedBox) return;
    // Clearing the flag makes a later timed event pass this box by, and also stops
    // ResetBoxPosition from reopening the timed display.
    isTimedBox = false;
    if (BoxTimedDisplay* timed = timedContentInfoController.get()) timed->Close();
    if (BoxSticker* sticker = stickerController.get()) sticker->Open();
}

void BoxConroller::OnTimedContentLost(const TimedContentLostEvent& e) {
    if (e.TimedContentType != TimedContentType::Box || !isTimedBox) return;
    isTimedBox = false;
    SetAsRewardedBox();
}

// The wait runs on unscaled time, so a slowed or paused game clock does not hold it up. The key is
// kept as a handle because it may be gone by then; KeyUnlock accepts null.
void BoxConroller::OnKeyFound(const LockedBasketKeyFound& e) {
    eng::Handle<eng::GameObject> key(e.key);
    eng::RoutineScheduler::Main().Delay(
        kKeyDelay, [this, key] { KeyUnlock(key.get()); }, this, eng::TimeMode::Unscaled);
}

void BoxConroller::KeyUnlock(eng::GameObject* key) {
    // One key opens one locked box: the first to get here claims it.
    if (!isLockedBox || Constants::isKeyHasBox()) return;
    Constants::isKeyHasBox() = true;
    // The open box is told to close and input is shut before the key flies. From here on, each
    // path has to reach `arrived`, which opens input again.
    EventManager::Send(BoxControlResetEvent::Create(Seams::Get<ITouchGrid>().CurrentGrid()));
    if (InputSystem* input = Tovan::FindRegistered<InputSystem>()) input->CloseInput();
    isLockedBox = false;

    eng::Handle<BoxConroller> self(this);
    eng::Handle<eng::GameObject> keyHandle(key);
    // Input is reopened outside the box check, so the player gets control back even if the box
    // vanished during the flight. With no key object to animate, this runs at once.
    auto arrived = [self, keyHandle] {
        if (eng::GameObject* k = keyHandle.get()) k->SetActive(false);
        if (BoxConroller* box = self.get())
            if (BoxLockVisuals* visuals = box->chainRenderController.get()) visuals->OnKeyFound();
        if (InputSystem* input = Tovan::FindRegistered<InputSystem>()) input->OpenInput();
    };
    if (!key) {
        arrived();
        return;
    }
    eng::Transform* t = key->transform();
    // Two steps of one second each, with every Join running alongside the Append before it. The
    // key rises 4 units, then flies to a point 3 units left of and 1 above the box while it turns
    // and shrinks to half size.
    eng::tween::NewSequence()
        .Append(eng::tween::Move(t, t->position() + eng::Vec3{0, 4, 0}, 1.0f))
        .Join(eng::tween::Rotate(t, {0, 0, 66}, 0.25f))
        .Append(eng::tween::Move(t, transform()->position() + eng::Vec3{-3, 1, 0}, 1.0f))
        .Join(eng::tween::Rotate(t, {90, 180, 0}, 0.6666667f))
        .Join(eng::tween::Scale(t, 0.5f, 1.0f))
        .OnComplete(arrived);
}

// Brings the root back to its recorded pose directly. It does not use the close movement event, so
// no BoxUnreadyEvent follows and the pick collider is left as it was.
void BoxConroller::OnCloseFridgeDoor(const CloseFridgeDoorEvent&) {
    eng::Transform* root = parentTransform.get();
    if (!root) return;
    eng::tween::LocalMove(root, startPos, kFridgeDoorCloseTime);
    eng::tween::LocalRotate(root, startAngle, kFridgeDoorCloseTime);
}

void BoxConroller::OnFridgeDoorOpen(const OnFridgeDoorOpened&) {
    if (isIceBox && isActiveAndEnabled()) eng::RoutineScheduler::Main().Start(this, IceTutorialHint());
}

// The lookup includes inactive children, since the hint object may be switched off until now. The
// tutorial event waits a moment after the hint appears and is skipped once the first ice tap has
// been recorded.
eng::Routine BoxConroller::IceTutorialHint() {
    if (eng::Transform* root = parentTransform.get())
        if (IceBoxTutorialHint* hint = root->gameObject()->GetComponentInChildren<IceBoxTutorialHint>(true))
            hint->gameObject()->SetActive(true);
    isShownIceBoxTutorial() = true;
    co_await eng::WaitSeconds(0.01f);
    if (Pref(kFirstIceBoxLevelPref) == 0) EventManager::Send(TutorialShowEvent::Create());
}

// ---------------------------------------------------------------- blocked box

void BoxConroller::BoxShakeEffect() {
    eng::Transform* root = parentTransform.get();
    if (!root) return;
    // Zero means "not recorded yet". The position is kept from the first shake, so a shake that
    // begins during another one still returns to the original spot and not to a displaced one.
    if (IsZero(_firstBoxPosition)) _firstBoxPosition = root->localPosition();
    if (VibrationSystem* haptics = Tovan::GetSystem<VibrationSystem>()) haptics->TriggerMedium();
    eng::Handle<eng::Transform> rootHandle(root);
    const eng::Vec3 back = _firstBoxPosition;
    eng::tween::PunchPosition(root, {0, 0, 0.075f}, 0.2f, 25, 1).OnComplete([rootHandle, back] {
        if (eng::Transform* r = rootHandle.get()) r->SetLocalPosition(back);
    });
}

} // namespace game
