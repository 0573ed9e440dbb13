/*
 * Adds the tutorial, level segment and zoning fields to the state line. The public function calls
 * one helper for each of the first two fields and handles zoning itself, and small name functions
 * turn enum values into the words a script reads. `tutorial` and `segments` are written on each
 * call with fallbacks for missing objects, while `zoning` is added only when its panel can be
 * seen.
 */
#include "game/debug/script_driver_hud.h"

#include "game/boxes/basket_manager.h"
#include "game/ui/level_segments.h"
#include "game/ui/tutorial_manager.h"
#include "platform/core/engine.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

const char* CellName(UnitLevelType t) {
    switch (t) {
    case UnitLevelType::PassedLevel:
        return "passed";
    case UnitLevelType::CurrentLevel:
        return "current";
    // Any value other than passed or current reads as "future", including one added to the enum
    // later.
    default:
        return "future";
    }
}

Json SegmentsState(eng::Engine& engine) {
    Json s;
    Json cells = Json::array();
    LevelSegmentPanel* panel = engine.FindObjectOfType<LevelSegmentPanel>(true);
    // Only the cells depend on the panel being active. The left and right pictures below are read
    // from a hidden panel too.
    if (panel && panel->gameObject()->activeInHierarchy()) {
        if (UnitLevelSegmentsHandler* units = panel->units.get())
            for (UnitLevelSegment* c : units->Cells())
                cells.push_back(CellName(c->Type()));
    }
    s["cells"] = cells;
    LevelSegmentsHandler* pictures = panel ? panel->segments.get() : nullptr;
    const eng::ui::Image* left = pictures ? pictures->leftSegmentImage.get() : nullptr;
    const eng::ui::Image* right = pictures ? pictures->rightSegmentImage.get() : nullptr;
    s["left"] = left ? left->sprite() : std::string();
    s["right"] = right ? right->sprite() : std::string();
    return s;
}

const char* FlowName(TutorialFlow f) {
    switch (f) {
    case TutorialFlow::Plain:
        return "plain";
    case TutorialFlow::Hologram:
        return "hologram";
    case TutorialFlow::Guided:
        return "guided";
    default:
        return "none";
    }
}

Json TutorialState(eng::Engine& engine) {
    Json t;
    TutorialManager* tutorial = engine.FindObjectOfType<TutorialManager>(true);
    t["flow"] = tutorial ? FlowName(tutorial->Flow()) : "none";
    // A negative last state means there is none to report and becomes null; 0 is a valid state and
    // stays a number.
    t["state"] = tutorial && tutorial->LastState() >= 0 ? Json(tutorial->LastState()) : Json(nullptr);
    t["hand"] = tutorial && tutorial->HandShown();
    // Either the shared flag or a single strip in tutorial mode is enough to count the baskets as
    // blocked.
    bool blocked = BasketManager::isInputBlocked();
    for (BasketManager* strip : engine.FindObjectsOfType<BasketManager>())
        blocked = blocked || strip->isTutorial;
    t["basketsBlocked"] = blocked;
    return t;
}

} // namespace

void AddHudTutorialState(Json& j, eng::Engine& engine) {
    j["tutorial"] = TutorialState(engine);
    j["segments"] = SegmentsState(engine);
    ZoningPanel* zoning = engine.FindObjectOfType<ZoningPanel>(true);
    const eng::ui::CanvasGroup* group = zoning ? zoning->canvasGroup.get() : nullptr;
    // A panel without a canvas group counts as visible, while a group with alpha 0 hides it. When
    // hidden, the key is not set here at all, so readers must test for its presence.
    if (zoning && zoning->gameObject()->activeInHierarchy() && (!group || group->alpha() > 0))
        j["zoning"] = Json{{"first", zoning->View().first}, {"lit", zoning->View().lit}};
}

} // namespace game
