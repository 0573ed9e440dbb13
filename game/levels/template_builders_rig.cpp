/*
 * Fills in the components of template objects from plain numbers: a record for placeable objects,
 * and a grid plus an opening controller for boxes. Kinds arrive as ints or flags in the cell
 * structs and are turned into enums here. A box's parts are split over two objects, the grid on
 * the root and the controller on the object handed in.
 */
#include "game/levels/template_builders_rig.h"

#include "game/boxes/box_controller.h"
#include "game/placement/base_box_grid.h"
#include "game/placement/object_data.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"

namespace game::template_rig {

void AddObjectRecord(eng::GameObject& root, const ObjectCells& cells) {
    // An existing record is reused, so a second call overwrites its values instead of adding
    // another component.
    auto* record = root.GetComponent<ObjectGridDataContainer>();
    if (!record) record = root.AddComponent<ObjectGridDataContainer>();
    record->ObjectData.Width = cells.width;
    record->ObjectData.Height = cells.height;
    record->ObjectData.Length = cells.length;
    record->SetBoxType(cells.hanger ? ObjectBoxType::Hanger : ObjectBoxType::Default);
    record->weightAmountValue = cells.weightKg;
    record->isCustomBoxObject = cells.customBoxObject;
    // Templates get no Awake, so the scale a pooled copy returns to is set here.
    record->originalScale = root.transform()->localScale();
}

void AddBoxRig(eng::GameObject& root, eng::GameObject& controllerObject, const BoxCells& cells) {
    auto* grid = root.AddComponent<BaseBoxGrid>();
    grid->boxType = static_cast<BoxType>(cells.boxType);
    // _sizeY takes the rows, which run along local z, and _sizeZ takes the floors; the label
    // position below relies on the same layout.
    grid->_sizeY = cells.rows;
    grid->_sizeX = cells.columns;
    grid->_sizeZ = cells.floors;
    grid->gridSize = cells.gridSize;
    grid->sideOffset = cells.sideOffset;
    grid->yOffset = cells.yOffset;
    grid->zOffset = cells.zOffset;
    grid->shake = cells.shake;
    grid->isDirtyBox = cells.isDirtyBox;
    grid->isFilledWithCustomBoxes = cells.isFilledWithCustomBoxes;
    grid->isExludedTimedBoxFeature = cells.isExludedTimedBoxFeature;
    grid->meshRenderer = root.GetComponentInChildren<eng::MeshRenderer>(true);
    // The item-group label on the front edge, shown only for a labelled box.
    eng::GameObject* label = root.engine().CreateGameObject("Label", root.transform());
    // Half the rows' depth plus a small gap in front of the grid's centre: 4 rows of 0.31 with
    // zOffset 0 give z = -0.62 - 0.05 = -0.67.
    label->transform()->SetLocalPosition({cells.sideOffset, cells.yOffset + 0.06f,
                                          cells.zOffset - float(cells.rows) * cells.gridSize * 0.5f - 0.05f});
    auto* sprite = label->AddComponent<eng::SpriteRenderer>();
    sprite->SetSize({0.32f, 0.14f});
    label->SetActive(false);
    grid->Label = sprite;

    auto* controller = controllerObject.AddComponent<BoxConroller>();
    // The controller is on the other object, so it is handed the root's transform explicitly.
    controller->parentTransform = root.transform();
    controller->zoomType = static_cast<BoxZoomType>(cells.zoomType);
    if (controller->zoomType == BoxZoomType::BoxMovement) {
        // Up to the front, tipped towards the camera so the cells show.
        controller->position = {0, 1.6f, -3.2f};
        controller->angle = {-32, 0, 0};
    } else {
        // The camera leans in over the door shelves.
        controller->position = {0, 2.4f, -4.4f};
        controller->angle = {18, 0, 0};
    }
    controller->travelDuration = 0.5f;
}

} // namespace game::template_rig
