/*
 * Runs a box's divider from set-up to release. Initialize reads the row list and starts a short
 * routine that blocks the first row's cells, moves the divider there and spawns the decoys;
 * touches are ignored until that routine has finished. From then on Update feeds the first touch
 * to PickUp, Drag and Release, which share the held flag, the limits and the positions taken at
 * pick-up. The functions of separator_rules decide limits, drag steps and the release row, and the
 * code here applies their answers to transforms, materials and cells. Placement input stays
 * blocked from PickUp until Release or OnDisable.
 */
#include "game/boxes/separator_controller.h"

#include <algorithm>
#include <cmath>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_system.h"
#include "game/placement/input_manager_flags.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

constexpr const char* kSeenPref = "Separator_Seen_Counter";

// Level number 0 is sent when no LevelSystem is registered.
void SendAnalytics(const char* name, const eng::services::AnalyticsParams& params = {}) {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(name, levels ? levels->highestLevelNumber : 0,
                                                         params);
}

void MediumHaptic() {
    if (VibrationSystem* haptics = Tovan::FindRegistered<VibrationSystem>()) haptics->TriggerMedium();
}

} // namespace

// ---------------------------------------------------------------- decoys

void SeparatorDecoyController::OnCloned(const eng::CloneMap& map) {
    // Without the remap a cloned decoy would go on recolouring the renderer of the decoy it was
    // copied from.
    m_DecoyMeshRenderer = map.Remap(m_DecoyMeshRenderer);
}

// Hiding a decoy resets it, so the next pick-up starts from an idle, untouched row. The divider is
// not told here; Release empties its touched list itself.
void SeparatorDecoyController::OnDisable() {
    touched_ = false;
    SetMaterial(0);
}

// The index is stored even when the renderer or that material is absent, so MaterialIndex gives
// the state asked for and not necessarily the one drawn.
void SeparatorDecoyController::SetMaterial(int index) {
    material_ = index;
    eng::Renderer* r = m_DecoyMeshRenderer.get();
    if (r && index >= 0 && index < int(m_TriggerMaterials.size()) && m_TriggerMaterials[size_t(index)])
        r->SetSharedMaterial(m_TriggerMaterials[size_t(index)]);
}

// UpdateTouchedDecoys calls this on each drag step while the divider is over the decoy; the
// touched_ check reduces that to one haptic and one list entry per visit.
void SeparatorDecoyController::OnSeparatorEnter(SeparatorController& separator) {
    if (touched_) return;
    touched_ = true;
    SetMaterial(1);
    MediumHaptic();
    separator.AddTouchedDecoy(this);
}

void SeparatorDecoyController::OnSeparatorExit(SeparatorController& separator) {
    if (!touched_) return;
    touched_ = false;
    SetMaterial(0);
    separator.RemoveTouchedDecoy(this);
}

// ---------------------------------------------------------------- the divider

void SeparatorController::OnCloned(const eng::CloneMap& map) {
    m_BoxGridScript = map.Remap(m_BoxGridScript);
    m_SeparatorModel = map.Remap(m_SeparatorModel);
    decoyTemplate = map.Remap(decoyTemplate);
    // Copied handles would name the source divider's decoys. The clone starts empty and gets its
    // own from SpawnDecoys.
    _separatorDecoyControllers.clear();
    _separatorTriggeredDecoysList.clear();
}

// The template must carry a SeparatorDecoyController because SpawnDecoys uses that component on
// each copy without testing it.
bool SeparatorController::IsUsable() const {
    return m_BoxGridScript && decoyTemplate && decoyTemplate->GetComponent<SeparatorDecoyController>();
}

// Each size is cut to a whole number before multiplying: 1 x 2 x 3 gives 6 cells, and a size of
// 1.9 counts as 1.
int SeparatorController::GetSeparatorVolume() const {
    if (!IsUsable()) return 0; // a plain box blocks nothing
    return int(m_XYZSize.x) * int(m_XYZSize.y) * int(m_XYZSize.z);
}

// An unusable divider switches its object off and returns before the routine starts, so placed_
// stays false and no touch can pick it up.
void SeparatorController::Initialize(const std::string& separatorPoints) {
    if (!IsUsable()) {
        eng::Log::ErrorF(
            "Box '{0}' has a separator without its grid or decoy template; it plays as a plain box",
            m_BoxGridScript ? m_BoxGridScript->gameObject()->name() : gameObject()->name());
        gameObject()->SetActive(false);
        return;
    }
    bool replaced = false;
    const float remote = ConfigVars::Instance().separatorSwerveSpeed();
    _swerveSpeed = SeparatorSwerveSpeed(remote, &replaced);
    if (replaced)
        eng::Log::WarningF("\"separator_swerve_speed\" {0} is no positive number; the divider uses {1}",
                           remote, _swerveSpeed);
    if (eng::Transform* model = m_SeparatorModel.get()) _firstSeparatorModelPosition = model->localPosition();
    std::vector<std::string> skipped;
    // For "2*4" and a width of 6 the list becomes 2, 4, 0, 5. Its order matters: the front entry
    // is the starting row and the last two are the border rows.
    _avaibleGridXPositions = SeparatorRowList(separatorPoints, m_BoxWidth, &skipped);
    for (const std::string& part : skipped)
        eng::Log::WarningF("Separator rows \"{0}\" of box '{1}': \"{2}\" is no row and is skipped",
                           separatorPoints, m_BoxGridScript->gameObject()->name(), part);
    // Rows outside the box would block no cell and could never be reached.
    std::erase_if(_avaibleGridXPositions, [this](int r) { return r < 0 || r >= m_BoxWidth; });
    // PlaceOnFirstRow reads front(), so the list must not be empty. With a width of 0 the filter
    // above drops both border rows, 0 and -1, and this puts row 0 back.
    if (_avaibleGridXPositions.empty()) _avaibleGridXPositions.push_back(0);
    StartRoutine(this, PlaceOnFirstRow());
}

eng::Routine SeparatorController::PlaceOnFirstRow() {
    co_await eng::WaitSeconds(kStartDelay);
    // Looked up again after the wait, since the grid may have gone in the meantime.
    BaseBoxGrid* grid = m_BoxGridScript.get();
    if (!grid) co_return;
    grid->CheckGrid();
    _currentGridX = _avaibleGridXPositions.front();
    MarkRow(_currentGridX, true);
    transform()->SetLocalPosition(RowPosition(_currentGridX));
    SpawnDecoys();
    // Set last, because Update and PickUp take it to mean that the row is marked and the decoys
    // exist.
    placed_ = true;
}

// Decoys become children of the grid, so the mean of grid-local cell positions from RowPosition
// serves directly as their local position.
void SeparatorController::SpawnDecoys() {
    BaseBoxGrid* grid = m_BoxGridScript.get();
    const size_t n = _avaibleGridXPositions.size();
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* go = gameObject()->engine().Instantiate(decoyTemplate.get(), grid->transform());
        go->transform()->SetLocalPosition(RowPosition(_avaibleGridXPositions[i]));
        auto* decoy = go->GetComponent<SeparatorDecoyController>();
        decoy->gridPosX = _avaibleGridXPositions[i];
        // True for the last two entries, the border rows SeparatorRowList appends: indices 2 and 3
        // of a list of four. Written as a sum because n - 2 would wrap around for a list of one.
        decoy->isBorderDecoy = i + 2 >= n;
        go->SetActive(false); // shown only while the divider is held
        _separatorDecoyControllers.emplace_back(decoy);
    }
}

// Averages the cells the divider covers on the row, so cells at 0 and 1 along an axis put it at
// 0.5. The size is capped by the grid's own columns and floors. Without a grid or any cell found
// the result is the zero vector, which also avoids dividing by zero.
eng::Vec3 SeparatorController::RowPosition(int row) const {
    const BaseBoxGrid* grid = m_BoxGridScript.get();
    if (!grid) return {};
    const CellGrid& cells = grid->grids();
    eng::Vec3 sum;
    int count = 0;
    for (int c = 0; c < std::min(int(m_XYZSize.z), cells.columns()); ++c)
        for (int f = 0; f < std::min(int(m_XYZSize.y), cells.floors()); ++f)
            if (const GridClass* g = cells.Find(row, c, f)) {
                sum += g->localGridPosition;
                ++count;
            }
    if (count == 0) return {};
    sum = sum * (1.0f / float(count));
    // Averaging over several floors would otherwise lift the divider off the box's base.
    sum.y = 0;
    return sum;
}

void SeparatorController::MarkRow(int row, bool filled) {
    BaseBoxGrid* grid = m_BoxGridScript.get();
    if (!grid) return;
    CellGrid& cells = grid->grids();
    for (int c = 0; c < int(m_XYZSize.z); ++c)
        for (int f = 0; f < int(m_XYZSize.y); ++f)
            if (GridClass* g = cells.Find(row, c, f)) {
                // Only the divider's own marks move; an object's cells stay as they are.
                if (g->ObjectGrid) continue;
                g->isFilled = filled;
            }
}

// Projects the finger's travel since pick-up onto the line between the row ends on screen. With
// that line at (200, 0), a travel of (50, 10) and a swerve speed of 2, the share is 50 * 200 /
// 40000 / 2 = 0.125; if the row ends lie at z 0 and 4, the divider's target is pickZ_ + 0.5.
float SeparatorController::ScreenToRowAxis(eng::Vec2 screen) const {
    // The rows' axis as the camera shows it: the finger's travel along it, slowed by the
    // swerve speed, moves the divider that far along the rows.
    eng::Camera* camera = CameraSystem::GameCamera();
    const BaseBoxGrid* grid = m_BoxGridScript.get();
    // Returning pickZ_ means no movement. A box of one row has no line to drag along.
    if (!camera || !grid || m_BoxWidth < 2) return pickZ_;
    eng::Transform* box = grid->transform();
    const eng::Vec3 a = firstRow_, b = lastRow_;
    const eng::Vec3 sa = camera->WorldToScreenPoint(box->TransformPoint(a));
    const eng::Vec3 sb = camera->WorldToScreenPoint(box->TransformPoint(b));
    const eng::Vec2 axis{sb.x - sa.x, sb.y - sa.y};
    const float len2 = axis.x * axis.x + axis.y * axis.y;
    // The row ends fall on nearly the same screen point, as when the camera looks along the rows;
    // dividing by this length would throw the target far off.
    if (len2 < 1e-6f) return pickZ_;
    const eng::Vec2 d{screen.x - pickScreen_.x, screen.y - pickScreen_.y};
    const float along = (d.x * axis.x + d.y * axis.y) / len2 / _swerveSpeed;
    return pickZ_ + along * (b.z - a.z);
}

void SeparatorController::PickUp(eng::Vec2 screen) {
    if (!placed_ || _isSeparatorSelected) return;
    // A closed box's divider moves with its box only.
    const BaseBoxGrid* grid = m_BoxGridScript.get();
    if (!grid || !grid->isBoxOpen || grid->isBoxInTransition) return;
    eng::Preferences& prefs = eng::Preferences::Instance();
    prefs.SetInt(kSeenPref, prefs.GetInt(kSeenPref, 0) + 1);
    EventManager::Send(TutorialHideEvent::Create());
    SendAnalytics("Separator_Tapped");
    // Clears the direction of the previous drag so that it cannot count as a repeated push on this
    // drag's first step.
    _lastDirection = 0;
    // Border decoys stay inactive, so UpdateTouchedDecoys passes over them and a release cannot
    // choose them. A border row can still be taken when the level's list names it too, as row 0 in
    // "0*3".
    for (auto& d : _separatorDecoyControllers)
        if (d && !d->isBorderDecoy) d->gameObject()->SetActive(true);
    // Narrowing the limits.
    std::vector<int> rows;
    // A decoy that is gone still gets an entry, which keeps the indices in step with
    // limits.blocked. The current row is used because NarrowSeparatorLimits skips it, leaving the
    // limits alone.
    for (auto& d : _separatorDecoyControllers)
        rows.push_back(d ? d->gridPosX : _currentGridX);
    limits = NarrowSeparatorLimits(m_BoxGridScript->grids(), _currentGridX, rows, int(m_XYZSize.z),
                                   int(m_XYZSize.y));
    for (size_t i = 0; i < _separatorDecoyControllers.size(); ++i)
        if (limits.blocked[i] && _separatorDecoyControllers[i]) _separatorDecoyControllers[i]->SetMaterial(2);
    _xMinCoord = RowPosition(limits.lowRow).z;
    _xMaxCoord = RowPosition(limits.highRow).z;
    // Row numbers may run against local z, while the clamp in StepSeparatorDrag needs the smaller
    // z first.
    if (_xMinCoord > _xMaxCoord) std::swap(_xMinCoord, _xMaxCoord);
    // The row ends stay put while the divider is held.
    firstRow_ = RowPosition(0);
    lastRow_ = RowPosition(m_BoxWidth - 1);
    // ScreenToRowAxis measures from these two values, so the divider moves by the finger's travel
    // and does not jump to the point touched.
    pickScreen_ = screen;
    pickZ_ = transform()->localPosition().z;
    _lastTargetZ = pickZ_;
    _isSeparatorSelected = true;
    InputManagerFlags::isInputManagerBlocked() = true;
}

void SeparatorController::Drag(eng::Vec2 screen) {
    if (_isSeparatorSelected) DragAlongRows(ScreenToRowAxis(screen));
}

void SeparatorController::DragAlongRows(float target) {
    if (!_isSeparatorSelected) return;
    // With row ends at z 0 and 4 the centre is 2, so a target of 3 is passed on as +1 with
    // direction 1. Adding the centre to step.z below turns the answer back into a local z.
    const float centre = (firstRow_.z + lastRow_.z) * 0.5f;
    // Directions are taken about the box's centre row.
    SeparatorDrag step = StepSeparatorDrag(_lastTargetZ - centre, _lastDirection, _canSeparatorShake,
                                           target - centre, _xMinCoord - centre, _xMaxCoord - centre);
    _canSeparatorShake = step.canShake;
    if (step.shake) Shake();
    // Keeps the unclamped target: the next step must see that the finger was already past a limit
    // to decide on a shake.
    _lastTargetZ = target;
    _lastDirection = step.direction;
    eng::Vec3 p = transform()->localPosition();
    p.z = step.z + centre;
    transform()->SetLocalPosition(p);
    UpdateTouchedDecoys();
}

// A decoy counts as touched within half a cell. With an increment of 1 the reach is 0.5, and as
// the test is strict, a divider exactly midway between two neighbouring decoys touches neither.
void SeparatorController::UpdateTouchedDecoys() {
    const BaseBoxGrid* grid = m_BoxGridScript.get();
    const float reach = (grid ? grid->gridIncrement() : 1.0f) * 0.5f;
    const float z = transform()->localPosition().z;
    for (auto& h : _separatorDecoyControllers) {
        SeparatorDecoyController* d = h.get();
        if (!d || !d->gameObject()->activeSelf()) continue;
        const bool over = std::fabs(d->transform()->localPosition().z - z) < reach;
        if (over)
            d->OnSeparatorEnter(*this);
        else
            d->OnSeparatorExit(*this);
    }
}

// Punches the model and not the divider's own transform, which DragAlongRows keeps setting. The
// completion step puts the model back at its first position, clearing any offset left by a punch
// that was cut short, and holds a handle because the model may be gone by then.
void SeparatorController::Shake() {
    eng::Transform* model = m_SeparatorModel.get();
    if (!model) return;
    ++shakeCount;
    eng::tween::Kill(eng::TweenId(model));
    eng::tween::PunchPosition(model, transform()->forward() * 0.1f, 0.25f, 25, 1.0f)
        .OnComplete([h = eng::Handle<eng::Transform>(model), at = _firstSeparatorModelPosition] {
            if (eng::Transform* t = h.get()) t->SetLocalPosition(at);
        });
}

void SeparatorController::AddTouchedDecoy(SeparatorDecoyController* decoy) {
    for (auto& h : _separatorTriggeredDecoysList)
        if (h.get() == decoy) return;
    _separatorTriggeredDecoysList.emplace_back(decoy);
}

void SeparatorController::RemoveTouchedDecoy(SeparatorDecoyController* decoy) {
    std::erase_if(_separatorTriggeredDecoysList, [decoy](auto& h) { return h.get() == decoy; });
}

// Settles the drag: distances are taken while the divider still stands where the finger left it,
// then the cells move at once while the divider slides over kSnapSeconds.
void SeparatorController::Release() {
    if (!_isSeparatorSelected) return;
    std::vector<TouchedDecoy> touched;
    const eng::Vec3 at = transform()->position();
    for (auto& h : _separatorTriggeredDecoysList)
        if (SeparatorDecoyController* d = h.get())
            touched.push_back({d->gridPosX, eng::Vec3::Distance(d->transform()->position(), at)});
    for (auto& d : _separatorDecoyControllers)
        if (d) d->gameObject()->SetActive(false);
    const int target = SeparatorReleaseRow(_currentGridX, touched, limits);
    // The old row is freed before the target is filled. In the opposite order a release onto the
    // same row would leave its cells open.
    MarkRow(_currentGridX, false);
    MarkRow(target, true);
    eng::tween::LocalMove(transform(), RowPosition(target), kSnapSeconds);
    // Putting the divider back on its own row is not reported.
    if (target != _currentGridX) {
        eng::services::AnalyticsParams params;
        params.Add("Separator_Current_Point", _currentGridX);
        params.Add("Separator_Target_Point", target);
        SendAnalytics("Separator_Replaced", params);
    }
    _currentGridX = target;
    _separatorTriggeredDecoysList.clear();
    _isSeparatorSelected = false;
    InputManagerFlags::isInputManagerBlocked() = false;
    _lastTargetZ = RowPosition(target).z;
    _canSeparatorShake = true;
}

void SeparatorController::Update() {
    if (!placed_ || eng::Input::touchCount() == 0) return;
    const eng::Touch t = eng::Input::GetTouch(0);
    switch (t.phase) {
    case eng::TouchPhase::Began: {
        eng::Camera* camera = CameraSystem::GameCamera();
        eng::RaycastHit hit;
        // The divider lies outside the default casts (touches reach the cells behind it).
        const int dividers = 1 << eng::Physics::kIgnoreRaycastLayer;
        // The ray must meet this divider's own object, since other boxes may have dividers on the
        // same layer.
        if (camera &&
            eng::Physics::Raycast(camera->ScreenPointToRay(t.position), &hit, kPickRayLength, dividers) &&
            hit.collider && hit.collider->gameObject() == gameObject())
            PickUp(t.position);
        break;
    }
    case eng::TouchPhase::Moved:
        // Each placed divider gets here for any moving finger; Drag, like Release below, returns
        // at once unless this one is held.
        Drag(t.position);
        break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Canceled:
        Release();
        break;
    default:
        break;
    }
}

void SeparatorController::OnDisable() {
    // A divider that goes away mid-drag gives the touch back.
    if (_isSeparatorSelected) InputManagerFlags::isInputManagerBlocked() = false;
    _isSeparatorSelected = false;
}

} // namespace game
