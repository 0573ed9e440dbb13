// The main menu with a pop-up over the safe area, in a real window: the picture and a tap on its button.
#if TIDYUP_HAS_WINDOW

#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/window_fixture.h"
#include "framework/booted_game.h"
#include "game/flow/game_seams.h"
#include "game/framework/framework_state.h"
#include "game/framework/popup_notice.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/paths.h"
#include "platform/core/screen.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/event_system.h"

namespace {

using tidyup_test::ColorDistance;
using tidyup_test::Hex;
using tidyup_test::Picture;
using tidyup_test::Rgb;
using tidyup_test::Scaled;

class MenuPopUpTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        game::ProvideGameSeams();
        process_ = std::make_unique<tidyup_test::FreshGameProcess>("menu_popup");
        AddInterfaceCamera();
    }
    void TearDown() override {
        WindowTest::TearDown();
        process_.reset();
    }

    std::unique_ptr<tidyup_test::FreshGameProcess> process_;
};

TEST_F(MenuPopUpTest, PopUpSitsInTheSafeAreaOverTheMainMenuAndItsButtonClosesIt) {
    // A phone with a notch at the top and a gesture bar at the bottom.
    const eng::Rect safe{0, 40, 540, 800};
    eng::Screen::SetSafeArea(safe);

    auto* windows = game::Tovan::GetSystem<game::WindowSystem>();
    auto* popUps = game::Tovan::GetSystem<game::PopUpSystem>();
    game::MainMenuWindow* menu = windows->ForceGet<game::MainMenuWindow>();
    ASSERT_NE(menu, nullptr);
    game::IWindowExtentions::Show(menu);
    game::NoticePopUp* notice = popUps->Show<game::NoticePopUp>();
    ASSERT_NE(notice, nullptr);
    notice->SetTexts("Welcome!", "Fill every fridge box with groceries");
    eng::Handle<game::NoticePopUp> alive(notice);
    ASSERT_TRUE(
        StepUntil([&] { return menu->IsVisible() && notice->IsVisible() && !notice->IsAppearing(); }));
    window_->Run(2);

    const std::filesystem::path shot = std::filesystem::path(TIDYUP_BINARY_DIR) / "e2e_menu_popup.png";
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(shot.string(), &error)) << error;
    Picture pic = Frame();
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);

    const Rgb menuColour = Hex(0xF2E6D0), contents = Hex(0xFFF8EE), ok = Hex(0x4CAF50);
    // Above the safe area (the notch) the menu shows as it is; inside it the pop-up dims it.
    EXPECT_LT(ColorDistance(pic.At(130, 945), menuColour), 12);
    EXPECT_LT(ColorDistance(pic.At(200, 820), Scaled(menuColour, 0.4f)), 16);
    // The contents panel is centred in the safe area (y 440), not on the screen (y 480):
    // its lower edge is at 280, where a screen-centred panel would end at 320.
    EXPECT_LT(ColorDistance(pic.At(150, 290), contents), 12);
    EXPECT_GT(ColorDistance(pic.At(150, 270), contents), 100);
    const eng::Vec2 okAt{270, 335};
    EXPECT_LT(ColorDistance(pic.At(200, 335), ok), 12) << "the OK button, left of its label";
    // The title is drawn in dark letters near the panel's top.
    int ink = 0;
    for (int y = 520; y < 560; ++y)
        for (int x = 170; x < 370; ++x)
            ink += ColorDistance(pic.At(x, y), contents) > 200;
    EXPECT_GT(ink, 150) << "title letters";
    // The button's white label sits inside the button.
    int label = 0;
    for (int y = 310; y < 365; ++y)
        for (int x = 230; x < 310; ++x)
            label += ColorDistance(pic.At(x, y), Rgb{255, 255, 255}) < 60;
    EXPECT_GT(label, 60) << "OK letters";

    Click(okAt);
    ASSERT_TRUE(StepUntil([&] { return !alive; }))
        << "the OK button hides the pop-up, which is then destroyed";
    window_->Run(1);
    Picture after = Frame();
    EXPECT_LT(ColorDistance(after.At(200, 820), menuColour), 12) << "no dimming left";
    EXPECT_TRUE(menu->IsVisible());
}

} // namespace

#endif
