// Bowl and slot-box templates: the slots they are built with, and a template whose kind
// has no slots playing as a plain box after one error naming it.
#include <gtest/gtest.h>

#include <memory>

#include "boxes/box_fixture.h"
#include "game/flow/template_builders.h"
#include "game/levels/level_templates.h"
#include "game/placement/custom_shape_grid.h"
#include "platform/core/log.h"

using namespace box_test;

namespace {

class SlotTemplateTest : public BoxTest {
protected:
    SlotTemplateTest() {
        auto records = std::make_shared<game::LevelTemplates>();
        // Two pairs of records: a bowl and a case with slots, and the same two kinds without any.
        // The bowl lists layer 1 ahead of layer 0 so that the order of the record can be told from
        // a sorted one.
        records->LoadText("slots.json", R"({"boxes": [
            {"name": "Bowl", "boxType": "CustomShape", "rows": 1, "columns": 1, "floors": 1,
             "bowlLayers": [{"layer": 1, "slots": 6, "radius": 0.6}, {"layer": 0, "slots": 4, "radius": 0.3}]},
            {"name": "EmptyBowl", "boxType": "CustomShape", "rows": 1, "columns": 1, "floors": 1},
            {"name": "Case", "boxType": "Mid", "rows": 2, "columns": 3, "floors": 1, "isFilledWithCustomBoxes": true,
             "slots": [{"row": 0, "column": 0}, {"row": 1, "column": 0, "columns": 2}]},
            {"name": "EmptyCase", "boxType": "Mid", "rows": 2, "columns": 3, "floors": 1,
             "isFilledWithCustomBoxes": true}]})");
        templates = std::make_shared<game::SceneTemplates>(engine(), records);
    }
    game::BaseBoxGrid* Make(const char* name) {
        return engine().Instantiate(templates->Box(name))->GetComponent<game::BaseBoxGrid>();
    }
    std::shared_ptr<game::SceneTemplates> templates;
};

TEST_F(SlotTemplateTest, ABowlGetsItsLayersOnATurningBaseAndACaseItsSlotHolders) {
    auto* bowl = dynamic_cast<game::CustomShapeGrid*>(Make("Bowl"));
    ASSERT_NE(bowl, nullptr);
    ASSERT_EQ(bowl->customShapes.size(), 2u);
    // The layers stay in the order of the record.
    EXPECT_EQ(bowl->customShapes[0].layer, 1);
    const auto slots = bowl->allCustomShapeColliders();
    ASSERT_EQ(slots.size(), 10u);
    // Indexes run on across the layers, 6 slots and then 4. If they restarted in each layer, none
    // could be higher than 5.
    EXPECT_EQ(slots[7]->index, 7);
    EXPECT_EQ(slots[7]->transform()->parent(), bowl->baseTransform.get()) << "the slots turn with the base";
    ASSERT_NE(bowl->inputCollider.get(), nullptr);
    EXPECT_TRUE(
        bowl->inputCollider->gameObject()->CompareTag(game::Constants::CUSTOM_SHAPE_INPUT_COLLIDER_TAG));
    ASSERT_NE(bowl->tutorialAreaObj.get(), nullptr);
    EXPECT_FALSE(bowl->tutorialAreaObj->activeSelf());

    game::BaseBoxGrid* box = Make("Case");
    EXPECT_TRUE(box->isFilledWithCustomBoxes);
    ASSERT_EQ(box->customSlots.size(), 2u);
    // The second slot covers one row and two columns, so its volume is 2.
    EXPECT_EQ(box->customSlots[1].volume, 2);
    EXPECT_NE(box->customSlots[1].holder->gameObject()->GetComponentInChildren<game::CustomItemBox>(),
              nullptr);
}

TEST_F(SlotTemplateTest, AKindWithoutSlotsLogsOneErrorNamingTheBoxAndPlaysPlain) {
    for (const char* name : {"EmptyBowl", "EmptyCase"}) {
        SCOPED_TRACE(name);
        // Opened before the box is made, because the error is logged during building. A new
        // capture for each name keeps the two counts apart.
        eng::LogCapture log;
        game::BaseBoxGrid* box = Make(name);
        int errors = 0;
        // Counts only errors that carry the box's name, so that a maintainer reading the log can
        // tell which template to mend.
        for (const auto& e : log.entries())
            if (e.level == eng::LogLevel::Error && e.message.find(name) != std::string::npos) ++errors;
        EXPECT_EQ(errors, 1);
        // The empty bowl asks for a custom shape and still comes back as an ordinary grid. The
        // empty case loses its custom flag in the same way, so play does not look for slots that
        // are not there.
        EXPECT_EQ(dynamic_cast<game::CustomShapeGrid*>(box), nullptr);
        EXPECT_FALSE(box->isFilledWithCustomBoxes);
    }
}

} // namespace
