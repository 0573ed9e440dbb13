// Where the HUD and the in-level buttons land on a phone, a tall phone and a tablet: the
// paid hints' buttons clear of every other corner element, the key panel on screen while
// it shows and wholly off it while hidden.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/camera_system.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/window_system.h"
#include "game/ui/currency_panels.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace game;

namespace {

class HudLayoutTest : public FrameworkTest {
protected:
    HudLayoutTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
    }
    // The element's screen rect, shown for the measure.
    static eng::Rect Shown(eng::Component* window, const std::string& path) {
        // A missing window or path fails the test with the path in the message and gives an empty
        // rect, so the remaining elements are still measured.
        eng::Transform* t = window ? window->transform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        if (!t) return {};
        // Only the element itself is switched on, not its parents, and it stays on afterwards. The
        // forced canvas update then lays it out at once, so no frame has to run before the rect is
        // read.
        t->gameObject()->SetActive(true);
        eng::ui::Canvas::ForceUpdateCanvases();
        return t->gameObject()->GetComponent<eng::ui::RectTransform>()->ScreenRect();
    }
    // The comparisons are strict, so rects that only share an edge do not overlap: one from 0 to
    // 100 and one from 100 to 200 are apart.
    static bool Overlap(const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
};

TEST_F(HudLayoutTest, HintButtonsAndTheKeyPanelFitEveryScreen) {
    // The aspect ratios are 9:16, 9:20 and 3:4, so both a narrow and a wide layout are covered.
    const std::pair<int, int> sizes[] = {{540, 960}, {1080, 2400}, {1536, 2048}};
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    StaticMainCanvas* hud = windows->ForceGet<StaticMainCanvas>();
    GamePlayWindow* play = windows->ForceGet<GamePlayWindow>();
    ASSERT_TRUE(hud && play);
    const char* hints[] = {
        "SafeArea/FindKeyHint/FindKeyCoinButton", "SafeArea/FindKeyHint/FindKeyVideoButton",
        "SafeArea/LabelHint/LabelHintCoinButton", "SafeArea/LabelHint/LabelHintVideoButton"};
    // Each path is paired with its window because the restart button belongs to the play window
    // and the rest to the HUD.
    const std::pair<eng::Component*, const char*> others[] = {
        {hud, "HUD/SettingsPanel"},
        {hud, "HUD/CoinPanel"},
        {hud, "HUD/LevelPanel"},
        {hud, "HUD/NoAdsButton"},
        {hud, "HUD/ShopButtonParent"},
        {hud, "SafeArea/LabelHint/SideQuest0"},
        {hud, "SafeArea/LabelHint/SideQuest3"},
        {play, "Controls/RestartButton"},
    };
    for (const auto& [w, h] : sizes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        // The size has to change before anything is measured, since Shown lays the canvases out
        // for the current screen.
        eng::Screen::SetSize(w, h);
        const eng::Rect screen(0, 0, float(w), float(h));
        for (const char* hint : hints) {
            const eng::Rect r = Shown(hud, hint);
            // Touching the screen edge still counts as on screen.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= w && r.yMax() <= h) << hint << " on screen";
            for (const auto& [window, other] : others)
                EXPECT_FALSE(Overlap(r, Shown(window, other))) << hint << " over " << other;
        }
        // Both hints at once stay apart.
        EXPECT_FALSE(Overlap(Shown(hud, hints[0]), Shown(hud, hints[2])));

        eng::Transform* key = hud->transform()->Find("HUD/KeyPanel");
        ASSERT_NE(key, nullptr);
        auto* keyRect = key->gameObject()->GetComponent<eng::ui::RectTransform>();
        // The panel's own position is noted so it can be put back; only x is moved below, and y
        // stays as laid out.
        const eng::Vec2 rest = keyRect->anchoredPosition();
        keyRect->SetAnchoredPosition({0, rest.y});
        const eng::Rect shown = Shown(hud, "HUD/KeyPanel");
        // Half a pixel of slack on the right absorbs rounding from the canvas scale.
        EXPECT_TRUE(shown.x >= 0 && shown.xMax() <= w + 0.5f) << "shown key panel on screen";
        // Uses the handler's own constant, so a new hidden offset is checked here against each
        // screen width without editing the test.
        keyRect->SetAnchoredPosition({KeyPanelHandler::kHiddenX, rest.y});
        EXPECT_FALSE(Overlap(Shown(hud, "HUD/KeyPanel"), screen)) << "hidden key panel off screen";
        // Put back so that the next screen size starts from the same position.
        keyRect->SetAnchoredPosition(rest);
    }
}

} // namespace
