/*
 * Tests how the HUD reacts to level loads, purchases and features that cover the screen. The
 * layout decision is first checked as a plain table from level facts to element flags. The canvas
 * tests then send the matching events and read the result from the real canvas and cameras. A HUD
 * element can be hidden in several ways, by its active flag, by zero scale or by the alpha of a
 * canvas group, and the checks follow the way each feature uses. Some state outlives a single
 * load, so the order of events within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/framework_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_key_hint.h"
#include "game/economy/economy_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/ui_follow_world_transform.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/meta/gashapon_seam.h"
#include "game/meta/ranking_seam.h"
#include "game/social/social_events.h"
#include "game/ui/hud_canvas_rules.h"
#include "game/ui/hud_non_main_scene_canvas.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/ui/selectable.h"

using namespace game;

namespace game {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// HudLayout. A failed row then prints its flags by name instead of raw bytes.
void PrintTo(const HudLayout& l, std::ostream* os) {
    *os << "{banner " << l.bannerBackground << ", lowered " << l.painterLowered << ", painter "
        << l.painterButton << ", shop " << l.shopButton << ", settings " << l.settingsPanel << ", visible "
        << l.canvasVisible << "}";
}
} // namespace game

namespace {

TEST(HudLayoutTable, EachLevelLoadDecidesTheHudElements) {
    // Filled by position, so a reordered field in the struct would change the meaning of the rows.
    // Here the highest level, 5, is past the painter's first level, 3, which is why the painter
    // button shows.
    const HudLevelFacts standard{false, false, true, 3, false, SetupType::Fridge, GameLevelType::STANDARD, 5};
    const HudLayout all{true, false, true, true, true, 1};
    struct Case {
        const char* what;
        HudLevelFacts facts;
        HudLayout layout;
    };
    // Works on a copy of the standard facts, so a change made for one row cannot leak into the
    // next.
    auto with = [&](auto change) {
        HudLevelFacts f = standard;
        change(f);
        return f;
    };
    // Switching the banner off removes the backdrop but leaves the painter button in place; owning
    // no-ads also lowers the button, whatever the banner setting. The painter's first level is
    // inclusive: 3 shows the button and 2 does not. The money bonus setup also drops the shop
    // button, while a challenge level keeps both button flags and hides the canvas as a whole.
    const Case cases[] = {
        {"standard fridge level", standard, all},
        {"banner off", with([](auto& f) { f.bannerOff = true; }), {false, false, true, true, true, 1}},
        {"no-ads owned, banner on",
         with([](auto& f) { f.noAds = true; }),
         {false, true, true, true, true, 1}},
        {"no-ads owned, banner off",
         with([](auto& f) { f.noAds = f.bannerOff = true; }),
         {false, true, true, true, true, 1}},
        {"painter switched off",
         with([](auto& f) { f.painterActive = false; }),
         {true, false, false, true, true, 1}},
        {"painter below its first level",
         with([](auto& f) { f.highestLevelNumber = 2; }),
         {true, false, false, true, true, 1}},
        {"painter at its first level", with([](auto& f) { f.highestLevelNumber = 3; }), all},
        {"bonus level", with([](auto& f) { f.bonusLevel = true; }), {true, false, false, true, true, 1}},
        {"bathroom setup",
         with([](auto& f) { f.setup = SetupType::Bathroom; }),
         {true, false, false, true, true, 1}},
        {"money bonus setup",
         with([](auto& f) { f.setup = SetupType::MoneyBonus; }),
         {true, false, false, false, true, 1}},
        {"weight challenge",
         with([](auto& f) { f.levelType = GameLevelType::CHALLENGE; }),
         {true, false, true, true, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecideHudLayout(c.facts), c.layout);
    }
}

class HudCanvasTest : public FrameworkTest {
protected:
    // The camera system comes up before the canvas is requested, and the rules are attached last
    // because they work on the finished canvas.
    HudCanvasTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        canvas = Tovan::GetSystem<WindowSystem>()->ForceGet<StaticMainCanvas>();
        StaticMainCanvasRules::Attach(canvas);
    }
    // Sends a level load with only the setup and level type filled in, as those are what the
    // canvas tests vary.
    void Load(SetupType setup, GameLevelType type = GameLevelType::STANDARD) {
        auto level = std::make_shared<LevelData>();
        level->setupType = setup;
        level->gameLevelType = type;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 5));
    }
    float HudAlpha() const { return canvas->m_MyCanvas->alpha(); }
    // Reads the element's own active flag, so a hidden parent does not affect the answer.
    static bool Active(const eng::Handle<eng::ui::RectTransform>& rt) {
        return rt->gameObject()->activeSelf();
    }

    StaticMainCanvas* canvas = nullptr;
};

TEST_F(HudCanvasTest, LevelLoadsLayTheHudOutAndAChallengeLevelHidesIt) {
    ASSERT_NE(canvas, nullptr);
    // The constructor has already attached the rules. A second call must return that same
    // component, as two of them would both react to each event.
    ASSERT_EQ(StaticMainCanvasRules::Attach(canvas), canvas->GetComponent<StaticMainCanvasRules>()); // once
    ASSERT_TRUE(canvas->m_MyCanvas && canvas->shopButtonParent && canvas->settingsPanel);
    // The camera is created and tagged before the first load, so that the loads below can fit its
    // view to the banner.
    eng::GameObject* cam = engine().CreateGameObject("Main Camera");
    cam->SetTag(CameraSystem::kMainCameraTag);
    eng::Camera* camera = cam->AddComponent<eng::Camera>();

    Load(SetupType::MoneyBonus);
    EXPECT_FALSE(Active(canvas->shopButtonParent));
    EXPECT_TRUE(Active(canvas->settingsPanel));
    // The shop button is active again although the whole HUD is invisible, so each load sets the
    // elements afresh and does not build on the one before.
    Load(SetupType::Fridge, GameLevelType::CHALLENGE);
    EXPECT_TRUE(Active(canvas->shopButtonParent));
    EXPECT_FALSE(Active(canvas->settingsPanel));
    EXPECT_EQ(HudAlpha(), 0);
    // A standard level must undo what the challenge level hid, both the settings panel and the
    // alpha.
    Load(SetupType::Fridge);
    EXPECT_TRUE(Active(canvas->settingsPanel));
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_EQ(canvas->bannerBackground->localScale(), eng::Vec3::One());
    // The game view starts above the banner's backdrop (170 of 1920 reference pixels).
    EXPECT_NEAR(camera->rect().y, 170.0f / 1920.0f, 0.01f);
    // The view gives up space only at the bottom: with y at about 0.089 the height is about 0.911,
    // and the top edge stays at 1.
    EXPECT_NEAR(camera->rect().y + camera->rect().height, 1.0f, 1e-5f);

    // No-ads: the backdrop goes and the painter button moves down, on every later load too.
    const float painterX = canvas->magnetPainterButton->anchoredPosition().x;
    EventManager::Send(NoAdsBuyEvent::Create());
    // The flag is set by reference and outlives this canvas, so it is cleared at the end. The
    // checks in between are EXPECTs, which do not leave the test early and skip that reset.
    IAPSystem::IsNoAds() = true;
    Load(SetupType::Fridge);
    EXPECT_EQ(canvas->bannerBackground->localScale(), eng::Vec3::Zero());
    // Only the height changes, to 50; the x position noted before the purchase must survive.
    EXPECT_EQ(canvas->magnetPainterButton->anchoredPosition(), (eng::Vec2{painterX, 50}));
    EXPECT_EQ(camera->rect(), (eng::Rect{0, 0, 1, 1})) << "the whole screen once the banner is gone";
    IAPSystem::IsNoAds() = false;
}

TEST_F(HudCanvasTest, FullScreenFeaturesHideTheHudUntilTheyClose) {
    ASSERT_NE(canvas, nullptr);
    // The shop hides the level panel by scale and also blocks input through the canvas group.
    // Closing it must restore both, or the HUD would be visible but dead.
    EventManager::Send(ShopWindowOpenedEvent::Create());
    EXPECT_EQ(canvas->levelPanel->localScale(), eng::Vec3::Zero());
    EXPECT_FALSE(canvas->CanvasGroup()->interactable());
    EventManager::Send(ShopWindowClosedEvent::Create());
    EXPECT_EQ(canvas->levelPanel->localScale(), eng::Vec3::One());
    EXPECT_TRUE(canvas->CanvasGroup()->interactable());

    EventManager::Send(PainterCanvasOpenedEvent::Create());
    EXPECT_EQ(canvas->settingsPanel->localScale(), eng::Vec3::Zero());
    EventManager::Send(PainterCanvasClosedEvent::Create());
    EXPECT_EQ(canvas->settingsPanel->localScale(), eng::Vec3::One());

    // Here the group's alpha and raycast blocking change, so an invisible HUD does not swallow
    // touches meant for the window above it.
    EventManager::Send(SocialMediaWindowOpenedEvent::Create());
    EXPECT_EQ(canvas->CanvasGroup()->alpha(), 0);
    EXPECT_FALSE(canvas->CanvasGroup()->blocksRaycasts());
    EventManager::Send(SocialMediaWindowClosedEvent::Create());
    EXPECT_EQ(canvas->CanvasGroup()->alpha(), 1);
    EXPECT_TRUE(canvas->CanvasGroup()->blocksRaycasts());

    // The rank-up pop-up fades the HUD out over its time and back in.
    game::Seams::Get<game::IRankingManager>().OnRakingSystemUIActive.Emit(0.5f, eng::Ease::Linear);
    // Five frames make 0.25 s, half of the 0.5 s fade, so a linear ease is near 0.5. One frame
    // moves the alpha by 0.1, and the tolerance of 0.06 allows about half of that.
    engine().RunFrames(5, 0.05f);
    EXPECT_NEAR(HudAlpha(), 0.5f, 0.06f);
    // Six more frames bring the total to 0.55 s, past the end of the fade, so the alpha must be
    // exactly 0.
    engine().RunFrames(6, 0.05f);
    EXPECT_EQ(HudAlpha(), 0);
    game::Seams::Get<game::IRankingManager>().OnRakingSystemUIPassive.Emit(0.2f, eng::Ease::Linear);
    engine().RunFrames(5, 0.05f);
    EXPECT_EQ(HudAlpha(), 1);

    // A disabled canvas hears nothing.
    canvas->GetComponent<StaticMainCanvasRules>()->SetEnabled(false);
    EventManager::Send(ShopWindowOpenedEvent::Create());
    EXPECT_EQ(canvas->levelPanel->localScale(), eng::Vec3::One());
    game::Seams::Get<game::IRankingManager>().OnRakingSystemUIActive.Emit(0.1f, eng::Ease::Linear);
    // These 0.2 s are twice the fade's length, so a fade that had started would have finished and
    // shown up in the alpha.
    engine().RunFrames(4, 0.05f);
    EXPECT_EQ(HudAlpha(), 1);
}

// Kept apart from HudCanvasTest so that no main HUD canvas is built for these checks.
class SceneCanvasTest : public FrameworkTest {};

TEST_F(SceneCanvasTest, CanvasOfAnotherSceneRendersThroughTheInterfaceCameraAndStepsAsideForTheSocialApp) {
    // The interface camera is tagged before the camera system is first asked for here, so the
    // system can find it by its tag.
    eng::GameObject* uiCamera = engine().CreateGameObject("UICamera");
    uiCamera->SetTag(CameraSystem::kUICameraTag);
    auto* camera = uiCamera->AddComponent<eng::Camera>();
    Tovan::GetSystem<CameraSystem>();

    eng::GameObject* go = engine().CreateGameObject("SceneCanvas");
    auto* canvas = go->AddComponent<eng::ui::Canvas>();
    // Starts in overlay mode, so that the switch to the camera made by the component added below
    // can be seen.
    canvas->SetRenderMode(eng::ui::RenderMode::ScreenSpaceOverlay);
    auto* own = go->AddComponent<eng::ui::CanvasGroup>(); // the scene's own group keeps its values
    go->AddComponent<NonMainSceneCanvas>();
    EXPECT_EQ(canvas->ownRenderMode(), eng::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera(), camera);
    EXPECT_EQ(canvas->planeDistance(), 100);

    EventManager::Send(SocialMediaWindowOpenedEvent::Create());
    // AlphaOf gives the effective value for the object. It drops to 0 while the scene's own group
    // stays at 1, so the hiding does not overwrite values that the scene has set.
    EXPECT_EQ(eng::ui::CanvasGroup::AlphaOf(go), 0);
    EXPECT_FALSE(eng::ui::CanvasGroup::BlocksRaycastsOf(go));
    EXPECT_EQ(own->alpha(), 1);
    EventManager::Send(SocialMediaWindowClosedEvent::Create());
    EXPECT_EQ(eng::ui::CanvasGroup::AlphaOf(go), 1);
    EXPECT_TRUE(eng::ui::CanvasGroup::BlocksRaycastsOf(go));
}

TEST_F(HudCanvasTest, TheKeyHintLivesOnTheHudAcrossLoadsAndItsMarkerFollowsTheKeyBasket) {
    auto* hint = canvas->GetComponentInChildren<FindKeyHintUI>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->HintButtonCurrency->gameObject()->name(), "FindKeyCoinButton");
    EXPECT_EQ(hint->HintButtonRewarded->gameObject()->name(), "FindKeyVideoButton");
    ASSERT_NE(hint->CostText.get(), nullptr);
    auto* follow = hint->UIFollowWorldTransform->GetComponent<UIFollowWorldTransform>();
    ASSERT_NE(follow, nullptr);
    eng::Transform* basket = engine().CreateGameObject("key basket")->transform();
    // Each pass sends both load events. Getting the same pointer back shows that the hint is
    // neither rebuilt nor duplicated, so references to it stay valid from level to level.
    for (int load = 0; load < 2; ++load) {
        Load(SetupType::Fridge);
        EventManager::Send(OnLevelLoaded::Create());
        EXPECT_EQ(canvas->GetComponentInChildren<FindKeyHintUI>(true), hint) << load;
    }
    // Sent after both loads, so the marker must still be connected to the hint that has lived
    // through them.
    EventManager::Send(OnBasketHasFindTheKey::Create(basket));
    EXPECT_EQ(follow->Follow.get(), basket);
}
} // namespace
