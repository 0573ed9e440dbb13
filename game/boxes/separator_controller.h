#pragma once
// The divider of a separated box. Set up from the level's row list ("2*4"), it waits
// 0.1 s, stands on the first listed row (whose cells it blocks) and spawns one decoy
// per row it may take; the two border rows get hidden decoys that only bound it.
//
// A press that hits the divider picks it up: the decoys show, the drag limits shrink to
// the rows it can reach without crossing a row that holds objects, and placement input
// is blocked. The finger drags it along the rows as they show on screen (slowed by
// "separator_swerve_speed"); pushing past a limit punches the model once. On release
// it snaps in 0.2 s to the nearest touched decoy it may reach and the blocked cells
// move with it.

#include <string>
#include <vector>

#include "game/boxes/box_hooks.h"
#include "game/boxes/separator_rules.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace eng {
class Renderer;
} // namespace eng

namespace game {

class BaseBoxGrid;
class SeparatorController;

// One row the divider may snap to. Material 0 idle, 1 touched, 2 blocked.
class SeparatorDecoyController : public eng::Component {
public:
    ENG_CLONEABLE(SeparatorDecoyController)
    void OnCloned(const eng::CloneMap& map) override;

    bool isBorderDecoy = false;
    int gridPosX = 0;
    eng::Handle<eng::Renderer> m_DecoyMeshRenderer;
    std::vector<eng::MaterialPtr> m_TriggerMaterials;

    void SetMaterial(int index);
    int MaterialIndex() const { return material_; }
    bool IsTouched() const { return touched_; }
    // The divider started or stopped overlapping this decoy.
    void OnSeparatorEnter(SeparatorController& separator);
    void OnSeparatorExit(SeparatorController& separator);

protected:
    void OnDisable() override;

private:
    int material_ = 0;
    bool touched_ = false;
};

class SeparatorController : public BoxSeparator {
public:
    ENG_CLONEABLE(SeparatorController)
    SeparatorController() = default;
    SeparatorController(const SeparatorController&) = default;
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kStartDelay = 0.1f;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kPickRayLength = 100.0f;

    // ---- editor values ----
    eng::Handle<BaseBoxGrid> m_BoxGridScript;
    eng::Handle<eng::Transform> m_SeparatorModel;
    eng::Handle<eng::GameObject> decoyTemplate;
    eng::Vec3 m_XYZSize{1, 1, 1}; // x rows, y floors, z columns
    int m_BoxWidth = 1;

    // ---- state ----
    std::vector<int> _avaibleGridXPositions;
    int _currentGridX = 0;
    std::vector<eng::Handle<SeparatorDecoyController>> _separatorDecoyControllers;
    std::vector<eng::Handle<SeparatorDecoyController>> _separatorTriggeredDecoysList;
    float _xMinCoord = 0, _xMaxCoord = 0;
    float _swerveSpeed = kDefaultSwerveSpeed;
    eng::Vec3 _firstSeparatorModelPosition;
    bool _isSeparatorSelected = false;
    bool _canSeparatorShake = true;
    int _lastDirection = 0;
    float _lastTargetZ = 0;
    SeparatorLimits limits;
    int shakeCount = 0;

    void Initialize(const std::string& separatorPoints) override;
    int GetSeparatorVolume() const override;
    // Without a grid or a decoy template the box plays as a plain box (logged once).
    bool IsUsable() const;
    bool IsPlaced() const { return placed_; }

    // The divider's local position on row r: the mean of its cells there, at y 0.
    eng::Vec3 RowPosition(int row) const;
    // ---- what a finger does (Update routes the first touch here) ----
    void PickUp(eng::Vec2 screen);
    void Drag(eng::Vec2 screen);
    // The drag with the finger already turned into a box-local z.
    void DragAlongRows(float z);
    void Release();
    bool IsHeld() const { return _isSeparatorSelected; }

    void AddTouchedDecoy(SeparatorDecoyController* decoy);
    void RemoveTouchedDecoy(SeparatorDecoyController* decoy);

protected:
    void Update() override;
    void OnDisable() override;

private:
    eng::Routine PlaceOnFirstRow();
    void SpawnDecoys();
    void MarkRow(int row, bool filled);
    void Shake();
    void UpdateTouchedDecoys();
    // The box-local z a screen point stands for, along the rows as they show on screen.
    float ScreenToRowAxis(eng::Vec2 screen) const;

    bool placed_ = false;
    eng::Vec2 pickScreen_;
    float pickZ_ = 0;
    eng::Vec3 firstRow_, lastRow_; // RowPosition of rows 0 and m_BoxWidth - 1, taken at pick-up
};

} // namespace game
