// The ice over a shipped box template: taps crack it state by state, it breaks after
// the last state, the box opens on the tap after, and the walls wear ice meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/box_ice_layer.h"
#include "game/flow/template_builders.h"
#include "game/levels/level_templates.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

using namespace box_test;
using Events = std::vector<std::string>;

namespace {

class BoxIceTest : public BoxTest {
protected:
    // Builds the box from the shipped template records. `ice` comes from a dynamic_cast and is
    // null when the controller holds another kind of ice controller, so the first test asserts on
    // it before using it.
    BoxIceTest() {
        auto records = std::make_shared<game::LevelTemplates>();
        records->LoadFolder(std::string(TIDYUP_ASSETS_DIR) + "/Templates");
        templates = std::make_shared<game::SceneTemplates>(engine(), records);
        box = engine().Instantiate(templates->Box("Fridge_Shelf_Big"));
        controller = box->GetComponentInChildren<game::BoxConroller>();
        ice = dynamic_cast<game::IceBoxController*>(controller->iceBoxController.get());
    }
    // Which state pictures are up (shown and not faded out), and which crack shows.
    std::vector<bool> Pictures() const {
        // A picture counts as up only when its object is active and its material's alpha is above
        // 0.5. A picture that has faded out but was left active therefore reads as down, the same
        // as one that was switched off.
        std::vector<bool> out;
        for (auto& r : ice->IceStateImages)
            out.push_back(r->gameObject()->activeSelf() && r->sharedMaterial()->color().a > 0.5f);
        return out;
    }
    // Returns the index of the first active crack picture. The result is -1 both when the whole
    // crack object is off and when it is on with no picture active, so a broken ice layer reads as
    // -1 either way.
    int Crack() const {
        if (!ice->spriteRendererIceCrack->activeSelf()) return -1;
        for (size_t i = 0; i < ice->IceCrackStateImages.size(); ++i)
            if (ice->IceCrackStateImages[i]->activeSelf()) return int(i);
        return -1;
    }
    // Sends the open request straight to the box, then runs 0.3 s in 0.05 s steps so that the
    // pictures have changed before a test reads them.
    void Tap() {
        game::EventManager::Send(game::BoxOpenEvent::Create(controller, controller->baseBoxGripd()));
        engine().RunSeconds(0.3, 0.05f);
    }

    std::shared_ptr<game::SceneTemplates> templates;
    eng::GameObject* box = nullptr;
    game::BoxConroller* controller = nullptr;
    game::IceBoxController* ice = nullptr;
};

TEST_F(BoxIceTest, EachStateTakesItsTapsThenTheIceBreaksAndTheNextTapOpensTheBox) {
    ASSERT_NE(ice, nullptr);
    ASSERT_EQ(ice->StateCount(), 3);
    struct Step {
        std::vector<bool> pictures;
        int crack;
        bool opens;
    };
    // Each row is the look after one state's taps are used up. With two taps per state, taps 1-2
    // lead to the first row, 3-4 to the second, 5-6 to the third, and tap 7 opens the box.
    const std::vector<Step> steps = {{{true, false, false}, 1, false},   // a new crack only
                                     {{false, false, true}, 2, false},   // the next picture
                                     {{false, false, false}, -1, false}, // broken
                                     {{false, false, false}, -1, true}};
    for (int perState : {1, 2}) {
        SCOPED_TRACE(perState);
        // Set before Initialize, so the new count is in place before the ice is set up again for
        // this pass.
        SetRemote("ice_box_click_per_state", perState);
        controller->Initialize(game::LockState::None, true, false, "", false, game::GameLevelType::STANDARD);
        EXPECT_EQ(Pictures(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(Crack(), 0);
        int clicks = 0;
        Record<game::IceBoxClicked>("Ice");
        RecordEvents();
        for (const Step& step : steps) {
            const int taps = step.opens ? 1 : perState;
            for (int t = 0; t < taps; ++t) {
                // Cleared before each tap, so the count of one burst is per tap. It also means the
                // "OpenMove" check after the loop sees only the last tap of the step.
                events.clear();
                Tap();
                if (!step.opens) {
                    EXPECT_EQ(std::count(events.begin(), events.end(), "Ice"), 1) << "every tap bursts";
                    ++clicks;
                }
            }
            EXPECT_EQ(Pictures(), step.pictures);
            EXPECT_EQ(Crack(), step.crack);
            EXPECT_EQ(ice->isIceBroken(), step.crack < 0);
            EXPECT_EQ(std::count(events.begin(), events.end(), "OpenMove"), step.opens ? 1 : 0);
        }
        EXPECT_EQ(clicks, 3 * perState);
        // The last step left the box open. It is put back and given a second to settle before the
        // next pass starts over with another tap count.
        controller->ResetBoxPosition();
        engine().RunSeconds(1, 0.05f);
    }
}

TEST_F(BoxIceTest, TheWallsWearIceOnlyWhileTheDoorIsOpenAndTheIceHolds) {
    auto* front = box->transform()->Find("Front")->GetComponent<eng::MeshRenderer>();
    // The wall's material from before any ice, kept so the test can tell that this same material
    // comes back and not merely a similar one.
    const eng::MaterialPtr own = front->sharedMaterial();
    game::EventManager::Send(game::OnFridgeDoorOpened::Create());
    EXPECT_EQ(front->sharedMaterial(), own) << "a box that is not an ice box keeps its walls";

    controller->Initialize(game::LockState::None, true, false, "", false, game::GameLevelType::STANDARD);
    game::EventManager::Send(game::OnFridgeDoorOpened::Create());
    EXPECT_EQ(front->sharedMaterial(), ice->ice);
    EXPECT_TRUE(ice->iceParticle->gameObject()->activeSelf());
    // One tap per state is enough only while a state takes a single tap. This test sets no remote
    // count and so relies on the default, which gives three taps for three states.
    for (int i = 0; i < ice->StateCount(); ++i)
        Tap();
    ASSERT_TRUE(ice->isIceBroken());
    // No door event is sent after the taps, so breaking the ice must by itself give the wall its
    // material back and switch the particles off.
    EXPECT_EQ(front->sharedMaterial(), own);
    EXPECT_FALSE(ice->iceParticle->gameObject()->activeSelf());
}

} // namespace
