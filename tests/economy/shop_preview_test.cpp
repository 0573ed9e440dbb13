/*
 * Runs the shop's 3D preview by sending the events the shop window sends, then looks at which part
 * is visible and where the camera stands. Initialize takes up the level's setup, a category event
 * picks a part or a camera target, and the opened event shows the setup's own part. These changes
 * are animated, so the tests let time pass before they check the end state. The camera stack, the
 * backdrop and the turning camera rig are tested apart from that flow.
 */
#include <gtest/gtest.h>

#include "economy/skin_fixture.h"
#include "game/economy/shop_preview.h"
#include "game/flow/shop_preview_scene.h"
#include "game/framework/camera_system.h"
#include "platform/ui/graphic.h"

using namespace game;

namespace {

class ShopPreviewTest : public SkinTest {
protected:
    // The interface camera is created and tagged before the camera system is first asked for, so
    // the system can find it by its tag. The preview is built after both.
    ShopPreviewTest() {
        Start();
        eng::GameObject* ui = engine().CreateGameObject("UI Camera");
        ui->SetTag(CameraSystem::kUICameraTag);
        uiCamera = ui->AddComponent<eng::Camera>();
        Tovan::GetSystem<CameraSystem>();
        host = engine().CreateGameObject("Level");
        preview = BuildShopPreview(*host);
    }
    // Takes seconds, unlike a frame count, and runs one frame more than they hold: 0.5 gives 31
    // frames. An animation of exactly that length is then past its end.
    void Frames(float seconds) { engine().RunFrames(int(seconds * 60) + 1, 1.0f / 60.0f); }
    // Keeps the order of the real window, in which the category event comes before the opened
    // event. The category is the one a new event carries by default.
    void Open() {
        preview->Initialize();
        EventManager::Send(ShopCategoryChangedEvent::Create());
        EventManager::Send(ShopWindowOpenedEvent::Create());
    }
    void Category(ShopCategory c) {
        auto e = ShopCategoryChangedEvent::Create();
        e.ShopCategory = c;
        EventManager::Send(e);
    }
    // A null object counts as not active, so a part that does not exist passes as hidden.
    static bool Active(const eng::GameObject* g) { return g && g->activeInHierarchy(); }
    // Active alone is not enough, since a part that is still growing or shrinking is active too.
    // It counts as shown once its scale is within a thousandth of 1.
    bool Shows(const eng::GameObject* g) const {
        return Active(g) && std::abs(g->transform()->localScale().x - 1.0f) < 1e-3f;
    }
    // The boxes are stored by setup number, and the index is not checked here; the tests use 0 to
    // 3.
    eng::GameObject* Box(int setup) const { return preview->boxController->objects[size_t(setup)].get(); }
    eng::Vec3 CameraAt() const { return preview->cameraController->previewCamera->transform()->position(); }
    eng::Vec3 TargetOf(PreviewPart p) const { return preview->GetCameraTargetTransform(p)->position(); }

    eng::Camera* uiCamera = nullptr;
    eng::GameObject* host = nullptr;
    ShopPreviewController* preview = nullptr;
};

TEST_F(ShopPreviewTest, OpeningShowsTheSetupsOwnPartWithTheCameraOnItsTarget) {
    struct Case {
        SetupType setup;
        PreviewPart part;
    } cases[] = {
        {SetupType::Fridge, PreviewPart::Fridge},         {SetupType::MakeUp, PreviewPart::MakeUpDesk},
        {SetupType::Bathroom, PreviewPart::BathRoomDesk}, {SetupType::Closet, PreviewPart::Closet},
        {SetupType::ToolBox, PreviewPart::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setup));
        // All rows share one preview, so the Initialize inside Open also has to drop what the
        // previous setup left behind.
        level->setup = c.setup;
        Open();
        Frames(1);
        EXPECT_EQ(preview->currentActivePreviewController, c.part);
        EXPECT_EQ(preview->IsShown(), c.part != PreviewPart::None);
        // Visibility is compared with the row's part, so one line checks both directions: the
        // fridge must show in the fridge row and must be hidden in the other four.
        EXPECT_EQ(Shows(preview->fridgeController->fridge.get()), c.part == PreviewPart::Fridge);
        EXPECT_EQ(Active(preview->magnetController->gameObject()), c.part == PreviewPart::Fridge);
        // The make-up level shows its drawer, never the desk.
        EXPECT_EQ(Shows(preview->makeUpDeskController->makeUpDrawer.get()),
                  c.part == PreviewPart::MakeUpDesk);
        EXPECT_FALSE(Active(preview->makeUpDeskController->makeUpDesk.get()));
        EXPECT_EQ(Shows(preview->bathRoomDeskController->bathRoomDeskObject.get()),
                  c.part == PreviewPart::BathRoomDesk);
        // The closet's object sits under the same member name as the bathroom desk's, but on the
        // closet's own controller.
        EXPECT_EQ(Shows(preview->closetController->bathRoomDeskObject.get()), c.part == PreviewPart::Closet);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(Active(Box(i)));
        // Without a part there is no camera target to measure against, so the tool box row leaves
        // this out.
        if (c.part != PreviewPart::None) EXPECT_LT((CameraAt() - TargetOf(c.part)).Length(), 1e-3f);
        // Closing hides the preview again, so the next row cannot pass on a part still visible
        // from this one.
        EventManager::Send(ShopWindowClosedEvent::Create());
        Frames(0.1f);
        EXPECT_FALSE(preview->IsShown());
    }
}

TEST_F(ShopPreviewTest, CategoriesSwapThePartOrOnlyMoveTheCamera) {
    Open();
    Frames(0.5f);
    // The box replaces the fridge: one part leaves, the other comes, and the camera moves to the
    // box.
    Category(ShopCategory::Boxes);
    Frames(1);
    EXPECT_EQ(preview->currentActivePreviewController, PreviewPart::Box);
    EXPECT_TRUE(Shows(Box(0)));
    EXPECT_FALSE(Active(Box(1)));
    EXPECT_FALSE(Active(preview->fridgeController->fridge.get()));
    EXPECT_LT((CameraAt() - TargetOf(PreviewPart::Box)).Length(), 1e-3f);
    // Magnets from the box: the fridge comes back, the camera goes to the magnets.
    Category(ShopCategory::Magnets);
    Frames(1);
    EXPECT_EQ(preview->currentActivePreviewController, PreviewPart::Fridge);
    EXPECT_TRUE(Shows(preview->fridgeController->fridge.get()));
    EXPECT_FALSE(Active(Box(0)));
    EXPECT_LT((CameraAt() - TargetOf(PreviewPart::Magnet)).Length(), 1e-3f);
    // Fridges afterwards only moves the camera.
    Category(ShopCategory::Fridges);
    Frames(0.1f);
    // After a tenth of a second the fridge is still at full size, so it was not taken away and
    // brought back. The camera is given another second to arrive.
    EXPECT_TRUE(Shows(preview->fridgeController->fridge.get()));
    Frames(1);
    EXPECT_LT((CameraAt() - TargetOf(PreviewPart::Fridge)).Length(), 1e-3f);
}

// The opening clicks its first category before it announces itself; the show wins.
TEST_F(ShopPreviewTest, OpeningStopsAChangeStillRunningAndASetupWithoutPreviewIgnoresCategories) {
    preview->Initialize();
    // The change to the box is still running when the opened event arrives in the same frame. If
    // the opening did not stop it, the box would come up beside the fridge.
    Category(ShopCategory::Boxes);
    EventManager::Send(ShopWindowOpenedEvent::Create());
    Frames(1);
    EXPECT_TRUE(Shows(preview->fridgeController->fridge.get()));
    EXPECT_FALSE(Active(Box(0)));

    // The tool box has no preview, so categories sent before and after the opening must both leave
    // the boxes and the basket hidden.
    level->setup = SetupType::ToolBox;
    preview->Initialize();
    Category(ShopCategory::Boxes);
    EventManager::Send(ShopWindowOpenedEvent::Create());
    Category(ShopCategory::Baskets);
    Frames(1);
    EXPECT_EQ(preview->currentActivePreviewController, PreviewPart::None);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Active(Box(i)));
    EXPECT_FALSE(Active(preview->basketController->gameObject()));
    EXPECT_FALSE(preview->IsShown());
}

TEST_F(ShopPreviewTest, ThePreviewCameraJoinsTheInterfaceStackOnceInFront) {
    eng::Camera* other = engine().CreateGameObject("other")->AddComponent<eng::Camera>();
    other->SetRenderType(eng::CameraRenderType::Overlay);
    eng::Camera* cam = preview->cameraController->previewCamera.get();
    // Building the preview may already have touched the stack, so it is emptied to start from one
    // known camera.
    uiCamera->ClearStack();
    uiCamera->AddToStack(other);
    // Added here by hand and once more by Initialize. The stack must then hold two cameras and not
    // three, with the preview's at index 0 ahead of the one that was there before.
    preview->cameraController->AddToStack();
    preview->Initialize(); // every level load adds it again
    ASSERT_EQ(uiCamera->cameraStack().size(), 2u);
    EXPECT_EQ(uiCamera->cameraStack()[0].get(), cam);
    EXPECT_EQ(uiCamera->cameraStack()[1].get(), other);
}

TEST_F(ShopPreviewTest, TheBackdropTakesTheTabsColour) {
    eng::GameObject* go = engine().CreateGameObject("Backdrop");
    auto* image = go->AddComponent<eng::ui::Image>();
    // The handler sits on the same object as the image it colours. The opened event sets the first
    // colour at once, as no frame runs before the check.
    auto* handler = go->AddComponent<PreviewBackgroundColorHandler>();
    EventManager::Send(ShopWindowOpenedEvent::Create());
    EXPECT_EQ(image->color(), handler->firstTabBackgroundColor);
    struct Case {
        // Neighbouring rows need different colours, and the first must differ from the opening
        // one, or the check halfway through the fade would find the target colour already there.
        ShopTabs tab;
        eng::Color colour;
    } cases[] = {
        {ShopTabs::Box2, handler->secondTabBackgroundColor},
        {ShopTabs::Box1, handler->firstTabBackgroundColor},
        {ShopTabs::Fridge3, handler->thirdTabBackgroundColor},
    };
    for (const Case& c : cases) {
        auto e = ShopTabChangedEvent::Create();
        e.ShopTab = c.tab;
        EventManager::Send(e);
        // Runs 31 frames, about 0.52 seconds, so the fade is still under way. The 37 frames
        // further down bring it to about 1.13 seconds, past the end.
        Frames(0.5f);
        EXPECT_NE(image->color(), c.colour) << "fades over a second";
        Frames(0.6f);
        EXPECT_EQ(image->color(), c.colour);
    }
}

TEST_F(ShopPreviewTest, TheRigTurnsAndCallsBackWhenItsMoveEnds) {
    eng::GameObject* rig = engine().CreateGameObject("Rig");
    // The camera is a child of the rig, so turning the rig swings it around while its local
    // position stays the same. The moves to the flag and back change that local position.
    eng::GameObject* camera = engine().CreateGameObject("Camera", rig->transform());
    camera->transform()->SetLocalPosition({0, 1, -3});
    auto* shop = rig->AddComponent<ShopCamera>();
    shop->cameraRigTransform.Reset(rig->transform());
    shop->shopCameraTransform.Reset(camera->transform());
    shop->lookToFlagLocalPosition = {1, 1, -2};
    shop->StartTurning();
    Frames(1);
    shop->StopTurning();
    const float turned = rig->transform()->eulerAngles().y;
    // One second of turning gives about 50 degrees; the margin of 3 leaves room for the extra
    // frame.
    EXPECT_NEAR(turned, 50, 3);
    Frames(0.5f);
    // Half a second after the stop the angle must be unchanged, which shows that the turning has
    // really ended.
    EXPECT_FLOAT_EQ(rig->transform()->eulerAngles().y, turned);
    int done = 0;
    shop->TurnToFlag([&] { ++done; });
    Frames(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_LT((camera->transform()->localPosition() - shop->lookToFlagLocalPosition).Length(), 1e-3f);
    shop->TurnBack([&] { ++done; });
    Frames(0.5f);
    // The counter goes from 1 to 2, so each move called back once, and the way back did not call
    // the first callback again.
    EXPECT_EQ(done, 2);
    // The way back ends at the local position the camera had before TurnToFlag, which nothing
    // passes in: the rig has to remember it.
    EXPECT_LT((camera->transform()->localPosition() - eng::Vec3(0, 1, -3)).Length(), 1e-3f);
}

} // namespace
