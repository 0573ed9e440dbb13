// The booted game in a real window with the debug panel allowed and its remote flag on: F1
// opens the panel over the first level, a click on "Win Level" wins it, and the consent
// window shows over the game. Both pictures are kept in the build folder.
#if TIDYUP_HAS_WINDOW

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/window_fixture.h"
#include "framework/booted_game.h"
#include "game/debug/debug_tools.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/app_system.h"
#include "game/framework/game_state_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/consent_window.h"
#include "platform/core/debug_panel.h"
#include "platform/sdl/imgui_host.h"
#include "platform/services/remote_values.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace {

using namespace game;
using tidyup_test::ColorDistance;

// Boots the game inside the window fixture and drives it with real SDL events, then checks both
// game state and pixels. SetUp turns the panel and its stored flag on, starts the services, and
// only then builds and starts the boot scene. A listener object counts level loads, and the tests
// step frames until LevelReady holds before they touch anything. Clicks on the panel are aimed at
// the rectangles the overlay recorded when it last drew its options.
class WindowDebugPanelTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or failed assertion in the base SetUp only returns from that function, so it has
        // to be checked here before engine_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        process_ = std::make_unique<tidyup_test::FreshGameProcess>("debug_panel_window");
        // The panel's state is static and outlives a test, so it is emptied before this boot and
        // again in TearDown.
        eng::DebugPanel::Clear();
        eng::DebugPanel::SetEnabled(true); // as --debug-panel does
        dynamic_cast<eng::services::LocalRemoteValueStore&>(eng::services::RemoteValueStore::GetInstance())
            .SetValue(AppSystem::kDebugPanelKey, true);
        ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
        boot_ = std::make_unique<GameBoot>(*engine_);
        ProvideDebugTools();
        listener_ = engine_->CreateGameObject("Listener");
        // The listener must outlive scene changes, or the count of loaded levels would stop with
        // the scene it was made in.
        engine_->DontDestroyOnLoad(listener_);
        EventManager::RegisterHandler<LevelLoadedEvent>(listener_,
                                                        [this](const LevelLoadedEvent&) { ++loads_; });
        boot_->Start();
    }
    void TearDown() override {
        eng::DebugPanel::Clear();
        eng::DebugPanel::SetEnabled(false);
        boot_.reset(); // it holds the scene templates built on the engine
        WindowTest::TearDown();
        // Released last, after the base TearDown has destroyed the window and the engine.
        process_.reset();
    }
    bool LevelReady() const {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        const ILevelController* c = levels ? levels->CurrentLevelController() : nullptr;
        // All three are needed: a level has been announced, a controller exists, and it is not in
        // the middle of loading.
        return loads_ > 0 && c && !c->IsLoading();
    }
    // Where the overlay drew an option last frame.
    const eng::imgui_host::DrawnOption* Drawn(const char* category, const char* name) const {
        // Matches by id among the options drawn last frame, so an option that is registered but
        // not on screen gives null.
        const int id = eng::DebugPanel::Find(category, name);
        for (const auto& d : eng::imgui_host::LastDrawnOptions())
            if (d.id == id) return &d;
        return nullptr;
    }
    // A left click at a point of the window: the pointer moves there, then a press and a release.
    void ClickWindowPoint(float x, float y) {
        SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), int(x), int(y));
        // The move is handled in frames of its own, so the pointer is already over the target when
        // the button goes down. The press and the release get separate frames too.
        window_->Run(2);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(x);
            e.button.y = int(y);
            SDL_PushEvent(&e);
            window_->Run(2);
        }
    }
    void Save(const char* file) {
        const std::filesystem::path shot = std::filesystem::path(TIDYUP_BINARY_DIR) / file;
        std::string error;
        // A failed save is reported but does not stop the test, as the checks after it do not need
        // the file.
        EXPECT_TRUE(window_->SaveScreenshot(shot.string(), &error)) << error;
    }

    std::unique_ptr<tidyup_test::FreshGameProcess> process_;
    std::unique_ptr<GameBoot> boot_;
    eng::GameObject* listener_ = nullptr;
    int loads_ = 0;
};

TEST_F(WindowDebugPanelTest, F1OpensThePanelOverTheFirstLevelAndAClickOnWinLevelWinsIt) {
    // At the fixture's fixed step of 1/60 s, 900 frames allow 15 seconds of game time for the boot
    // and the first load.
    ASSERT_TRUE(StepUntil([&] { return LevelReady(); }, 900));
    window_->Run(30);
    EXPECT_FALSE(eng::DebugPanel::open());
    PushKey(SDL_KEYDOWN, SDLK_F1);
    window_->Run(3);
    ASSERT_TRUE(eng::DebugPanel::open());
    const auto* win = Drawn("Gameplay", "Win Level");
    ASSERT_NE(win, nullptr) << "the Gameplay options are drawn";
    EXPECT_NE(Drawn("Set Level", "Pass To Level Index"), nullptr);
    EXPECT_NE(Drawn("Gameplay", "Auto Fill"), nullptr);
    Save("e2e_debug_panel_level1.png");

    auto* states = Tovan::FindRegistered<GameStateSystem>();
    ASSERT_NE(states, nullptr);
    EXPECT_FALSE(states->IsGameWon());
    // The centre is worked out before the click steps more frames and the options are drawn again.
    // An option from x 20 to 120 is clicked at x 70.
    ClickWindowPoint((win->x0 + win->x1) * 0.5f, (win->y0 + win->y1) * 0.5f);
    EXPECT_TRUE(states->IsGameWon()) << "the click reached the option";
    // The win is registered at once, while the level has not yet fully ended.
    EXPECT_FALSE(Tovan::FindRegistered<LevelSystem>()->IsLevelEndedFully);
}

TEST_F(WindowDebugPanelTest, TheConsentWindowShowsItsRewardAndItsControlsOverTheGame) {
    ASSERT_TRUE(StepUntil([&] { return LevelReady(); }, 900));
    auto* consent = Tovan::FindRegistered<WindowSystem>()->ForceGet<ConsentWindow>();
    ASSERT_NE(consent, nullptr);
    // The wait below is counted in frames from here. With a delay of 2 s and a fade of 0.5 s it
    // would be 150 frames plus 20 spare, 170 in all.
    consent->Appear();
    // The maybe-later control fades in after its delay.
    window_->Run(int((consent->maybeLaterAppearingDelay + ConsentWindow::kMaybeLaterFadeSeconds) * 60) + 20);
    ASSERT_TRUE(consent->IsVisible());
    EXPECT_FLOAT_EQ(consent->maybeLater->alpha(), 1.0f);
    Save("e2e_consent_window.png");
    const tidyup_test::Picture pic = Frame();
    // ScreenRect is used directly as picture coordinates; both count in screen pixels from the
    // bottom left.
    const eng::Rect ok = consent->okButton->GetComponent<eng::ui::RectTransform>()->ScreenRect();
    // Beside the label, which covers the button's centre.
    EXPECT_LT(ColorDistance(pic.At(eng::Vec2{ok.x + ok.width * 0.1f, ok.center().y}), {0x4C, 0xAF, 0x50}), 40)
        << "the OK button's green";
    EXPECT_EQ(consent->moneyDisplay->text(), "100");
}

} // namespace

#endif // TIDYUP_HAS_WINDOW
