#include <gtest/gtest.h>

#include "framework/framework_fixture.h"
#include "game/framework/camera_system.h"
#include "game/framework/window_system.h"
#include "game/ui/toast_message_window.h"
#include "platform/assets/assets.h"

using namespace game;

namespace {

class ToastTest : public FrameworkTest {
protected:
    ToastTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        windows = Tovan::GetSystem<WindowSystem>();
    }
    // Steps of 50 ms.
    void Seconds(float s) { engine().RunFrames(int(s / kStep + 0.5f), kStep); }
    float Alpha() const { return toast->textCanvasGroup->alpha(); }
    float PanelY() const { return toast->textPanelRectTransform->anchoredPosition().y; }
    std::string Text() const { return toast->toastText->text(); }

    static constexpr float kStep = 0.05f;
    WindowSystem* windows = nullptr;
    ToastMessageWindow* toast = nullptr;
};

TEST_F(ToastTest, OneWindowFromTheTemplateCarriesEveryMessage) {
    ToastMessageWindow::Toast("Find the key!");
    toast = windows->Get<ToastMessageWindow>();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->textCanvasGroup && toast->textPanelRectTransform && toast->toastText);
    EXPECT_EQ(Text(), "Find the key!");
    Seconds(0.5f);
    EXPECT_TRUE(toast->IsVisible());
    ToastMessageWindow::Toast("Ad is not ready!");
    EXPECT_EQ(windows->Get<ToastMessageWindow>(), toast);
    EXPECT_EQ(Text(), "Ad is not ready!");
    // The window stays shown with an invisible text once the message is over.
    Seconds(3);
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_FLOAT_EQ(Alpha(), 0);
}

TEST_F(ToastTest, SecondMessageMidFadeReplacesTheFirstAndRestartsBothTimings) {
    ToastMessageWindow::Toast("first");
    toast = windows->Get<ToastMessageWindow>();
    ASSERT_NE(toast, nullptr);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FLOAT_EQ(PanelY(), -250);
    Seconds(0.1f);
    EXPECT_NEAR(Alpha(), 1, 1e-4);
    Seconds(1.25f); // into the first message's fade-out
    EXPECT_LT(Alpha(), 1);
    EXPECT_GT(PanelY(), -250);

    toast->ShowPanel("second");
    EXPECT_EQ(Text(), "second");
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FLOAT_EQ(PanelY(), -250);
    Seconds(0.1f);
    EXPECT_NEAR(Alpha(), 1, 1e-4);
    // Where the first fade would have ended, the second text holds.
    Seconds(0.5f);
    EXPECT_NEAR(Alpha(), 1, 1e-4);
    Seconds(0.7f); // 1.3 s in: the hold ends
    EXPECT_NEAR(Alpha(), 1, 1e-4);
    Seconds(0.1f);
    EXPECT_NEAR(Alpha(), 0, 1e-4);
    // The panel keeps sliding after the text has gone and ends at its place.
    EXPECT_LT(PanelY(), 0);
    Seconds(0.6f);
    EXPECT_NEAR(PanelY(), 0, 1e-3);
}

} // namespace
