/*
 * Brings the game up in two stages: a boot scene that lives on code-built objects, and a game
 * scene assembled on top of it. Start registers a builder callback for each scene path found in
 * the settings asset and then loads the boot scene; the engine calls the builder back when that
 * scene loads. The boot builder puts the systems on one sleeping object and wakes them together,
 * and the game builder later looks those systems up through the locator. Level content and scene
 * templates are made on the first game build and kept by GameBoot, so later builds share them. The
 * callbacks hold a pointer to GameBoot, so it must be alive whenever a scene is built.
 */
#include "game/flow/boot_scene.h"

#include <string>
#include <vector>

#include "game/boxes/basket_kinds.h"
#include "game/boxes/boxed_basket.h"
#include "game/boxes/ui_basket.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/debug/debug_tools_seam.h"
#include "game/economy/category_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/premium_system.h"
#include "game/economy/shop_preview.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/capsule_scene.h"
#include "game/flow/game_seams.h"
#include "game/flow/haptic_manager.h"
#include "game/flow/hud_scene.h"
#include "game/flow/in_game_sound_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_end_manager.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/rewarded_in_all_levels.h"
#include "game/flow/room_dressing.h"
#include "game/flow/shop_preview_scene.h"
#include "game/flow/template_baskets.h"
#include "game/flow/template_builders.h"
#include "game/framework/app_system.h"
#include "game/framework/asset_loading_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/feedback_system.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_canvas.h"
#include "game/framework/input_system.h"
#include "game/framework/music_system.h"
#include "game/framework/pool_controllers.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/popup_system.h"
#include "game/framework/save_system.h"
#include "game/framework/scene_system.h"
#include "game/framework/session_services.h"
#include "game/framework/sound_system.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/meta/chest_room_system.h"
#include "game/meta/get_money_popup.h"
#include "game/meta/key_bubble.h"
#include "game/meta/ranking.h"
#include "game/meta/timed_content.h"
#include "game/meta/two_x_cash.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/placement_scene.h"
#include "game/publishing/ab_manager.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/game_manager.h"
#include "game/publishing/push_notification_manager.h"
#include "game/publishing/rate_us_handler.h"
#include "game/ui/button_manager.h"
#include "game/ui/connection_system.h"
#include "game/ui/game_open_loading.h"
#include "game/ui/hud_canvas_rules.h"
#include "game/ui/move_count.h"
#include "game/ui/no_ads_popup.h"
#include "game/ui/toast_message_window.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/render/light.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// The preferences reach the disk when the app goes to the background and when it quits,
// as a phone may end a backgrounded app without another word.
class PreferencesKeeper : public eng::Component {
public:
    ENG_CLONEABLE(PreferencesKeeper)

protected:
    void OnApplicationPause(bool paused) override {
        // The call also arrives on resume, with paused false; nothing is written then.
        if (paused) eng::Preferences::Instance().Save();
    }
    void OnApplicationQuit() override { eng::Preferences::Instance().Save(); }
};

// The scene lists of the settings asset (the scene system reads the same asset).
struct SceneLists {
    std::vector<std::string> permanentScenes;
    std::string initialScene;
    std::vector<std::string> gameScenes;
    // The quoted names are the keys looked for in the settings text, so renaming one here means
    // renaming it in the asset too.
    template <class V> void Fields(V& v) {
        v("permanentScenes", permanentScenes);
        v("initialScene", initialScene);
        v("gameScenes", gameScenes);
    }
};

// With the asset absent the lists come back empty, and the caller handles that case. The strings
// are read into the lists before Release, so the result doesn't depend on the asset staying
// loaded.
SceneLists ReadSceneLists() {
    SceneLists lists;
    auto asset = eng::Assets::Load<eng::TextAsset>(SceneSystem::kSettingsAddress);
    if (const eng::TextAsset* text = asset.asset()) eng::JsonRead(text->text, lists);
    asset.Release();
    return lists;
}

template <class T> T* AddSystem(eng::GameObject& go) {
    return go.AddComponent<T>();
}

} // namespace

// Only the reference is stored; no scene exists until RegisterScenes or Start is called.
GameBoot::GameBoot(eng::Engine& engine) : engine_(engine) {}

// The shared current pointer is cleared first, so nobody can reach the templates through it while
// they go. The templates are dropped before the content, whose records they were built from.
GameBoot::~GameBoot() {
    SceneTemplates::SetCurrent(nullptr);
    templates_.reset();
    content_.reset();
}

// Stops at the first option that fails, leaving the ones before it applied; with three options and
// a bad second, the first is in force, the third is never tried, and the default remote values
// aren't loaded.
bool GameBoot::StartServices(const std::vector<std::pair<std::string, std::string>>& options,
                             std::string* error) {
    for (const auto& [option, value] : options)
        if (!eng::services::ApplyServiceOption(option, value, error)) return false;
    // Only the local store takes the shipped defaults. With another implementation behind the
    // interface the cast gives null, the step is skipped and the call still succeeds.
    auto* remote =
        dynamic_cast<eng::services::LocalRemoteValueStore*>(&eng::services::RemoteValueStore::GetInstance());
    if (remote) LoadDefaultRemoteValues(*remote, eng::Assets::Root());
    return true;
}

// An app may call this ahead of Start, for example to add scenes of its own in between; the flag
// then keeps Start from registering a second time.
void GameBoot::RegisterScenes() {
    registered_ = true;
    // Registered before the settings are read, so the boot scene exists even when they name
    // nothing.
    engine_.RegisterScene(kBootScene, [this](eng::Engine&, eng::Scene&) { BuildBoot(); });
    SceneLists lists = ReadSceneLists();
    // The first game scene holds the level's spawners; the others are plain until they get content.
    const std::string gameScene = lists.gameScenes.empty() ? std::string() : lists.gameScenes.front();
    // The same path may stand in more than one list. With permanent scenes A, game scenes G and H
    // and initial scene A, the joined list is A, G, H, A, and the loop below registers A, G and H
    // once each.
    std::vector<std::string> scenes = lists.permanentScenes;
    scenes.insert(scenes.end(), lists.gameScenes.begin(), lists.gameScenes.end());
    if (!lists.initialScene.empty()) scenes.push_back(lists.initialScene);
    if (scenes.empty()) eng::Log::Warning("The scene settings name no scenes; only the boot scene exists");
    for (const std::string& path : scenes) {
        // Skips repeats, and keeps the boot scene's builder in place should the settings name that
        // path as well.
        if (engine_.HasScene(path)) continue;
        // With no game scenes listed, gameScene is empty too, so an empty path let through here
        // would match it and be given the game builder.
        if (path.empty()) continue;
        if (path == gameScene)
            engine_.RegisterScene(path, [this](eng::Engine&, eng::Scene&) { BuildGame(); });
        else
            engine_.RegisterScene(path, [](eng::Engine&, eng::Scene&) {});
    }
}

void GameBoot::Start() {
    // The scenes must be known to the engine before LoadScene below asks for one of them.
    if (!registered_) RegisterScenes();
    // The level files are read on threads of their own while the systems start. Only now:
    // the window is open, and nothing forks (SDL's start may) while those threads run.
    LevelContent::Preload(eng::Assets::Root());
    engine_.LoadScene(kBootScene);
}

void GameBoot::BuildCameras(eng::Engine& engine) {
    eng::GameObject* main = engine.CreateGameObject(kMainCameraName);
    main->SetTag(CameraSystem::kMainCameraTag);
    auto* camera = main->AddComponent<eng::Camera>();
    camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.16f, 0.18f, 0.24f, 1});
    // Starts from all layers and removes two. The interface layer is 5, so its bit is 1 << 5 = 32;
    // the shop preview's layer goes the same way. A new layer is therefore seen by this camera
    // unless it is taken out here.
    camera->SetCullingMask(~((1 << kUILayer) | (1 << ShopPreviewController::kPreviewLayer)));
    camera->SetDepth(0);

    eng::GameObject* ui = engine.CreateGameObject(kUICameraName);
    ui->SetTag(CameraSystem::kUICameraTag);
    ui->SetLayer(kUILayer);
    auto* uiCamera = ui->AddComponent<eng::Camera>();
    uiCamera->SetOrthographic(true);
    // Clears depth but not colour, so the world drawn by the main camera (depth 0) stays visible
    // behind the interface, while world geometry can't hide any of it. This relies on the
    // interface camera having the higher depth, 1.
    uiCamera->SetClearFlags(eng::CameraClearFlags::Depth);
    uiCamera->SetCullingMask(1 << kUILayer);
    uiCamera->SetDepth(1);
}

void GameBoot::BuildEventSystem(eng::Engine& engine) {
    auto* events = engine.CreateGameObject("EventSystem")->AddComponent<eng::ui::EventSystem>();
    // World hits go through the main camera as it is at the moment of the touch: a scene
    // change replaces it, so it is looked up each time.
    events->SetWorldRaycaster([](eng::Vec2 screen) {
        // The camera system may not be registered yet, or no longer; the ray cast is then handed a
        // null camera.
        auto* cameras = Tovan::FindRegistered<CameraSystem>();
        return eng::ui::PhysicsRaycast(cameras ? cameras->MainCamera() : nullptr, screen);
    });
}

void GameBoot::BuildInputCanvas(eng::Engine& engine) {
    (void)engine;
    eng::GameObject* go = eng::ui::CreateCanvas(kInputCanvasName, eng::ui::RenderMode::ScreenSpaceCamera);
    // Below every window, so their buttons take a touch first.
    go->GetComponent<eng::ui::Canvas>()->SetSortingOrder(-100);
    eng::GameObject* catcher = eng::ui::CreateUIObject("Receiver", go->transform());
    eng::ui::RectTransform* rt = eng::ui::GetRect(catcher);
    // Anchors at opposite corners with both offsets zero make the receiver fill the canvas at any
    // screen size, so a touch anywhere can reach it.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    auto* image = catcher->AddComponent<eng::ui::Image>();
    // Alpha 0 keeps the image unseen. It is there only because the ray cast needs a graphic to
    // hit, so the raycast flag on the next line must stay on.
    image->SetColor({0, 0, 0, 0});
    image->SetRaycastTarget(true);
    go->AddComponent<InputCanvas>();
}

void GameBoot::BuildBoot() {
    ProvideGameSeams();
    BuildCameras(engine_);
    BuildEventSystem(engine_);
    BuildInputCanvas(engine_);
    // The boot bar listens before the systems start, as their start-up raises its limits.
    GameOpenLoading::Create(engine_);

    // Every system is on the object before the locator wakes, so it finds them all.
    eng::GameObject* go = engine_.CreateGameObject(kFrameworkObject);
    // Adding a component to an active object would wake it at once, when the systems after it
    // don't exist yet. The object sleeps until SetActive(true) below.
    go->SetActive(false);
    go->AddComponent<Tovan>();
    AddSystem<FrameworkSystem>(*go);
    AddSystem<LevelSystem>(*go);
    AddSystem<SaveSystem>(*go);
    AddSystem<GameStateSystem>(*go);
    AddSystem<WindowSystem>(*go);
    AddSystem<PopUpSystem>(*go);
    AddSystem<SceneSystem>(*go);
    AddSystem<AppSystem>(*go);
    AddSystem<InputSystem>(*go);
    AddSystem<SoundSystem>(*go);
    AddSystem<MusicSystem>(*go);
    AddSystem<VibrationSystem>(*go);
    AddSystem<FeedbackSystem>(*go);
    AddSystem<CameraSystem>(*go);
    AddSystem<GamePlayPoolSystem>(*go);
    AddSystem<RemoteConfigurationSystem>(*go);
    AddSystem<PassConditionSystem>(*go);
    AddSystem<StarSystem>(*go);
    AddSystem<LevelGridManager>(*go);
    AddSystem<CurrencySystem>(*go);
    AddSystem<CategorySystem>(*go);
    AddSystem<InventorySystem>(*go);
    AddSystem<IAPSystem>(*go);
    AddSystem<PremiumSystem>(*go);
    AddSystem<ChestRoomSystem>(*go);
    AddSystem<TimedContentSystem>(*go);
    AddSystem<AssetLoadingSystem>(*go);
    AddSystem<ConnectionSystem>(*go);
    AddSystem<TimeScaleSystem>(*go);
    AddSystem<ScoreSystem>(*go);
    AddSystem<GameManager>(*go);
    go->AddComponent<GameTimeManager>();
    go->AddComponent<PreferencesKeeper>();
    go->AddComponent<CurrencyPanelGetMoneyPopUpManager>();
    go->AddComponent<TwoXCashController>();
    // The level system hands each level to the controller its asset names.
    eng::GameObject* controllers = engine_.CreateGameObject("LevelControllers", go->transform());
    // These sit on a child of the sleeping object, so they too wait for the wake-up and start with
    // the systems in place.
    controllers->AddComponent<DefaultLevelController>();
    controllers->AddComponent<BonusLevelController>();
    // The systems wake here. Everything below that asks the locator for a system depends on this
    // having run, so window work can't move above it.
    go->SetActive(true);
    BuildPublishing(engine_);
    Seams::Get<IDebugTools>().AddToBoot(*go);

    // The HUD canvas with the safe-area panel every pop-up sits under.
    if (auto* windows = Tovan::FindRegistered<WindowSystem>()) windows->ForceGet<StaticMainCanvas>();
    // Runs after the ForceGet above, which makes the canvas that Get returns here. Without a
    // window system both steps are skipped.
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        StaticMainCanvasRules::Attach(windows->Get<StaticMainCanvas>());
    // The key bubble's layer, made early so it stays under the screens shown after it.
    if (auto* windows = Tovan::FindRegistered<WindowSystem>()) windows->ForceGet<KeyBubbleCanvas>();
    // The double-cash layer stays off until its controller shows the button.
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        if (auto* twoX = windows->ForceGet<TwoXCashCanvas>()) twoX->gameObject()->SetActive(false);
    // The rank's bar and pop-up, shown while the rank is on.
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        if (auto* rank = windows->ForceGet<RankingCanvas>();
            rank && ConfigVars::Instance().isRankingSystemEnabled())
            rank->Appear();
    // Hints from below the interface reach the player through the toast.
    Seams::Provide<IToast>(std::make_unique<ToastWindowSeam>());
}

namespace {
// The close-up camera of the boxed baskets (it sees only their layer) and the rewarded
// baskets' unlock particles.
void AddBasketKindParts(eng::GameObject& host) {
    eng::Engine& engine = host.engine();
    eng::GameObject* go = engine.CreateGameObject("BoxedBasketManager", host.transform());
    // Kept asleep while the camera and backdrop are made, so the manager wakes with both of its
    // fields set.
    go->SetActive(false);
    auto* boxed = go->AddComponent<BoxedBasketManager>();
    eng::GameObject* cameraObject = engine.CreateGameObject("BoxedCamera", go->transform());
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    // The mask holds a single bit, so this camera draws the close-up layer and nothing else. Depth
    // 10 puts it after the main camera (0) and the interface camera (1), and clearing only depth
    // leaves their picture behind the box.
    camera->SetCullingMask(1 << BoxedBasketController::kCloseUpLayer);
    camera->SetClearFlags(eng::CameraClearFlags::Depth);
    camera->SetDepth(10);
    boxed->boxedCamera = camera;
    boxed->canvas = template_baskets::BuildBoxedBackdrop(engine, cameraObject->transform(),
                                                         BoxedBasketController::kCloseUpLayer);
    go->SetActive(true);
    auto* fx = engine.CreateGameObject("RewardedBasketFXPoolController", host.transform())
                   ->AddComponent<RewardedBasketFXPoolController>();
    fx->effectPrefab = template_baskets::BuildUnlockParticles(engine, {1.0f, 0.8f, 0.3f, 1})
                           ->GetComponent<RewardedBasketParticleController>();
}
} // namespace

void GameBoot::BuildGame() {
    // The first game build makes the templates; a reload of the scene finds them and skips the
    // disk work and the look overrides.
    if (!templates_) {
        LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        const LevelContent* loaded = levels ? levels->Content() : nullptr;
        // Takes a copy of the level system's content, so the templates don't depend on that
        // system's lifetime. With no system, or no content in it yet, the files are read from the
        // assets here instead.
        content_ = std::make_shared<LevelContent>(loaded ? *loaded : LevelContent::Load(eng::Assets::Root()));
        // An aliasing pointer: it points at the templates member but shares ownership of the whole
        // content object, so the records stay valid for as long as anyone holds them.
        auto records = std::shared_ptr<const LevelTemplates>(content_, &content_->templates);
        templates_ = std::make_shared<SceneTemplates>(engine_, records);
        templates_->LoadLookOverrides(eng::Assets::Root() / "Templates" / "Looks");
    }
    eng::GameObject* sun = engine_.CreateGameObject("Sun");
    // The direction has length sqrt(0.09 + 0.64 + 0.36), about 1.04, and becomes roughly (0.29,
    // -0.77, 0.57): light falling steeply along negative y, about 50 degrees off the horizontal
    // plane.
    sun->transform()->SetRotation(eng::Quat::LookRotation(eng::Vec3(0.3f, -0.8f, 0.6f).Normalized()));
    auto* sunLight = sun->AddComponent<eng::Light>();
    sunLight->SetType(eng::LightType::Directional);

    eng::GameObject* host = engine_.CreateGameObject(kLevelHostName);
    AddLevelSpawners(*host, templates_);
    // Takes the light made above, so the sun has to exist before the room controllers.
    AddRoomControllers(*host, sunLight, templates_->roomEnvironments());
    AddBasketStrip(*host, templates_);
    // The canvas may not be made, in which case there is nothing to attach. Otherwise it joins the
    // level host like the other parts.
    if (UIBasketController* tiles = CreateUIBasketCanvas(engine_))
        tiles->transform()->SetParent(host->transform(), false);
    AddPlacement(*host);
    AddLevelEndParts(*host);
    // Interstitial routing and pacing, and the no-ads offer that follows interstitials.
    eng::GameObject* ads = engine_.CreateGameObject("AdManagers", host->transform());
    ads->AddComponent<ABManager>();
    ads->AddComponent<InterstitalManager>();
    ads->AddComponent<NoAdsPopUpManager>();
    InGameSoundManager::Create(host->transform());
    engine_.CreateGameObject("HapticManager", host->transform())->AddComponent<HapticManager>();
    host->AddComponent<InLevelButtonsInstaller>();
    host->AddComponent<RewardedInAllLevels>();
    engine_.CreateGameObject("MoveCountController", host->transform())->AddComponent<MoveCountController>();
    AddBasketKindParts(*host);
    BuildCapsuleScene(*host);
    BuildHudScene(*host);
    BuildShopPreview(*host);
    // Comes last, so the tools are added to a host that already has its other parts.
    Seams::Get<IDebugTools>().AddToGame(*host);
}

// These objects get no parent, so they stand apart from the systems' object and are active from
// the moment they are made.
void GameBoot::BuildPublishing(eng::Engine& engine) {
    engine.CreateGameObject("PushNotificationManager")->AddComponent<PushNotificationManager>();
    engine.CreateGameObject("RateUsHandler")->AddComponent<RateUsHandler>();
}

} // namespace game
