// A shipped level built by its controller and spawners in a real window: the
// fridge, its boxes and the basket strip are on screen where the scene puts them, and a
// dressed room shows its backdrop, light, wall and props.
#if TIDYUP_HAS_WINDOW

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/window_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/room_dressing.h"
#include "game/flow/template_builders.h"
#include "game/framework/constants.h"
#include "game/framework/framework_state.h"
#include "game/levels/level_loader.h"
#include "game/levels/room_environment.h"
#include "platform/camera/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace {

using tidyup_test::ColorDistance;
using tidyup_test::Picture;
using tidyup_test::Rgb;

// The colour of every pixel nothing is drawn on. The tests measure against it to tell whether a
// part of the level covers a spot.
const eng::Color kClear{0.16f, 0.18f, 0.24f, 1};

// Counts pixels clearly different from the background. The upper edges are left out, so a rect
// from 0 to 192 covers rows 0 to 191. The rect uses the same coordinates as ScreenOf, with y
// growing upwards.
int PixelsUnlike(const Picture& pic, const eng::Rect& r, Rgb background) {
    int n = 0;
    for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
        for (int x = int(r.xMin()); x < int(r.xMax()); ++x)
            if (ColorDistance(pic.At(x, y), background) > 60) ++n;
    return n;
}

// Builds a small scene around the shipped level content: a camera, a sun and one host object that
// carries the spawners, the basket strip and the controller. A test loads a level through the
// controller, lets the window run, then compares pictures at places worked out from the objects'
// bounds.
class LevelScreenshotTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before engine_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        game::ResetFrameworkState();
        content_ = std::make_shared<game::LevelContent>(game::LevelContent::Load(TIDYUP_ASSETS_DIR));
        // This pointer aims at the templates inside the content but shares ownership of the whole
        // content, so the records stay valid for as long as the scene templates hold them.
        auto records = std::shared_ptr<const game::LevelTemplates>(content_, &content_->templates);
        templates_ = std::make_shared<game::SceneTemplates>(*engine_, records);
        templates_->LoadLookOverrides(std::string(TIDYUP_ASSETS_DIR) + "/Templates/Looks");

        eng::GameObject* cam = engine_->CreateGameObject("Main Camera");
        cam->SetTag("MAINCamera");
        camera_ = cam->AddComponent<eng::Camera>();
        camera_->SetClearFlags(eng::CameraClearFlags::SolidColor);
        camera_->SetBackgroundColor(kClear);
        eng::GameObject* sun = engine_->CreateGameObject("Sun");
        // The light falls downwards (y -0.8), away from the camera (z 0.6) and a little to the
        // right, so faces turned to the camera are lit.
        sun->transform()->SetRotation(eng::Quat::LookRotation(eng::Vec3(0.3f, -0.8f, 0.6f).Normalized()));
        sun_ = sun->AddComponent<eng::Light>();
        sun_->SetType(eng::LightType::Directional);

        host_ = engine_->CreateGameObject("Level");
        spawners_ = game::AddLevelSpawners(*host_, templates_);
        strip_ = game::AddBasketStrip(*host_, templates_);
        controller_ = host_->AddComponent<game::DefaultLevelController>();
    }
    void TearDown() override {
        // The current pointer is cleared before the templates go, so it is not left pointing at a
        // destroyed object. The templates were built on the engine, so they are released before
        // the base class tears down.
        game::SceneTemplates::SetCurrent(nullptr);
        templates_.reset();
        WindowTest::TearDown();
        game::ResetFrameworkState();
    }

    eng::Vec2 ScreenOf(eng::Vec3 world) const {
        eng::Vec3 p = camera_->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The middle of the face a part shows the camera (its near side).
    eng::Vec3 FrontOf(eng::Transform* part) const {
        eng::Bounds b = part->GetComponent<eng::MeshRenderer>()->bounds();
        return {b.center.x, b.center.y, b.min().z};
    }

    // Where an object's renderers fall on the screen.
    eng::Rect ScreenRect(eng::GameObject* go) const {
        // The corners start inverted, so the first projected point sets both. An object without
        // renderers leaves them inverted and gets an empty rect.
        eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (eng::MeshRenderer* part : go->GetComponentsInChildren<eng::MeshRenderer>()) {
            const eng::Bounds b = part->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of `corner` choose the sign on each axis: 5 is binary 101 and
                // gives +x, -y, +z. All eight corners are projected because perspective can make
                // any of them the outermost.
                const eng::Vec3 e{corner & 1 ? b.extents.x : -b.extents.x,
                                  corner & 2 ? b.extents.y : -b.extents.y,
                                  corner & 4 ? b.extents.z : -b.extents.z};
                const eng::Vec2 p = ScreenOf(b.center + e);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        }
        return hi.x < lo.x ? eng::Rect{} : eng::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Pixels of the object's screen rect that change when it is hidden (it is shown again).
    int PixelsItDraws(eng::GameObject* go) {
        // The rect is taken while the object is still shown; both pictures are then compared over
        // the same pixels.
        const eng::Rect r = ScreenRect(go);
        const Picture with = Frame();
        go->SetActive(false);
        window_->Run(2);
        const Picture without = Frame();
        go->SetActive(true);
        // Runs on after showing the object again, so the next picture a caller takes has it.
        window_->Run(2);
        int n = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x)
                n += ColorDistance(with.At(x, y), without.At(x, y)) > 24;
        return n;
    }
    // An ASSERT here only returns from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test itself.
    void LoadAndShoot(int levelId, const char* picture) {
        std::shared_ptr<game::BaseLevel> level = content_->Find(levelId);
        ASSERT_NE(level, nullptr);
        controller_->LoadLevel(level, nullptr);
        window_->Run(12);
        ASSERT_FALSE(controller_->IsLoading());
        std::string error;
        EXPECT_TRUE(
            window_->SaveScreenshot((std::filesystem::path(TIDYUP_BINARY_DIR) / picture).string(), &error))
            << error;
    }
    // Looks the platform up at each call instead of keeping a pointer to it. The result is null
    // when no platform is spawned or it has no such component.
    game::LevelArtController* Art() const {
        eng::GameObject* platform = spawners_.platform->spawnedPlatform.get();
        return platform ? platform->GetComponent<game::LevelArtController>() : nullptr;
    }

    std::shared_ptr<game::LevelContent> content_;
    std::shared_ptr<game::SceneTemplates> templates_;
    // The raw pointers below are set in SetUp from objects made through the engine; the fixture
    // does not delete them.
    eng::Camera* camera_ = nullptr;
    eng::Light* sun_ = nullptr;
    eng::GameObject* host_ = nullptr;
    game::LevelSpawners spawners_;
    game::BasketStrip strip_;
    game::DefaultLevelController* controller_ = nullptr;
};

// Takes one picture of the whole level, then removes it layer by layer: basket copies, baskets,
// boxes, platform. After each step the same spots must change, which ties those pixels to the
// layer just removed. The spots are worked out while the objects still exist, so the order of the
// steps matters.
TEST_F(LevelScreenshotTest, TheFirstLevelShowsItsFridgeBoxesAndBasketStrip) {
    std::shared_ptr<game::BaseLevel> level = content_->Find(1);
    ASSERT_NE(level, nullptr);
    controller_->LoadLevel(level, nullptr);
    window_->Run(12);
    ASSERT_FALSE(controller_->IsLoading());
    Picture full = Frame();

    std::filesystem::path out = std::filesystem::path(TIDYUP_BINARY_DIR) / "level_screenshot.png";
    std::string error;
    EXPECT_TRUE(window_->SaveScreenshot(out.string(), &error)) << error;

    // Points of the picture: the fridge's back wall above the shelves and the front edge of every box.
    eng::GameObject* platform = spawners_.platform->spawnedPlatform.get();
    ASSERT_NE(platform, nullptr);
    eng::Bounds back = platform->transform()->Find("Back")->GetComponent<eng::MeshRenderer>()->bounds();
    // A spot left of the middle, 0.5 below the top edge, on the wall's near face. With the centre
    // at x 0 and a half width of 2 it lies at x -1.2.
    const eng::Vec2 fridgeSpot =
        ScreenOf({back.center.x - back.extents.x * 0.6f, back.max().y - 0.5f, back.min().z});
    std::vector<eng::Vec2> boxSpots;
    for (auto& box : spawners_.boxes->SpawnedBoxes()) {
        ASSERT_TRUE(box);
        boxSpots.push_back(ScreenOf(FrontOf(box->transform()->Find("Front"))));
    }
    // Compared with the level's own data, so a box that was never spawned fails here instead of
    // just leaving one spot fewer to check.
    ASSERT_EQ(boxSpots.size(), std::dynamic_pointer_cast<game::LevelData>(level)->BoxDatas.size());
    for (eng::Vec2 p : boxSpots)
        ASSERT_TRUE(p.x > 0 && p.x < full.width && p.y > 0 && p.y < full.height) << p.x << "," << p.y;

    Rgb clear = tidyup_test::ToRgb(kClear);
    Rgb fridge = full.At(fridgeSpot);
    EXPECT_GT(ColorDistance(fridge, clear), 200) << fridge.r << "," << fridge.g << "," << fridge.b;

    // The basket strip draws below the fridge, where nothing else of the level is.
    ASSERT_EQ(spawners_.baskets->SpawnedBaskets().size(),
              std::dynamic_pointer_cast<game::LevelData>(level)->BasketObjects.size());
    // Under the lowest part of the room (its plinth, its backdrop).
    float footY = float(full.height);
    // Screen y grows upwards, so the smallest projected y is the lowest edge of the room. The
    // search starts from the top of the picture and can only come down.
    for (eng::MeshRenderer* part : platform->GetComponentsInChildren<eng::MeshRenderer>()) {
        eng::Bounds b = part->bounds();
        footY = std::min(footY, ScreenOf({b.center.x, b.min().y, b.min().z}).y);
    }
    ASSERT_GT(footY, 150) << "room under the fridge for the strip";
    // The 8 pixels keep the room's bottom edge out of the count: a foot at 200 leaves rows 0 to
    // 191.
    const eng::Rect belowFridge{0, 0, float(full.width), footY - 8};
    EXPECT_GT(PixelsUnlike(full, belowFridge, clear), 3000);

    // Each basket shows its copies lying in it: hiding them changes the picture where they lie.
    std::vector<eng::Vec2> copySpots;
    for (auto& basket : spawners_.baskets->SpawnedBaskets()) {
        ASSERT_TRUE(basket);
        EXPECT_EQ(int(basket->BasketObjects.size()), basket->BasketObjectData.InLevelCount);
        for (auto& copy : basket->BasketObjects) {
            ASSERT_TRUE(copy);
            EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
            eng::Bounds b = copy->gameObject()->GetComponentInChildren<eng::MeshRenderer>()->bounds();
            copySpots.push_back(ScreenOf({b.center.x, b.max().y, b.center.z}));
        }
    }
    ASSERT_FALSE(copySpots.empty());
    // Only the copies are hidden and the baskets stay, so a change at these spots comes from the
    // copies.
    for (auto& basket : spawners_.baskets->SpawnedBaskets())
        for (auto& copy : basket->BasketObjects)
            copy->gameObject()->SetActive(false);
    window_->Run(2);
    Picture noCopies = Frame();
    int changed = 0;
    for (eng::Vec2 p : copySpots)
        if (ColorDistance(full.At(p), noCopies.At(p)) > 24) ++changed;
    // Half is enough, because one copy can cover another and the top of a bounding box need not
    // lie on the mesh. With 9 copies, 4 must change.
    EXPECT_GE(changed, int(copySpots.size()) / 2) << "of " << copySpots.size() << " copies";
    spawners_.baskets->Despawn();
    window_->Run(2);
    // With the strip gone the band must be almost plain background, which shows that the pixels
    // counted earlier belonged to the strip.
    EXPECT_LT(PixelsUnlike(Frame(), belowFridge, clear), 50);

    // Without the boxes those spots show the fridge behind them.
    spawners_.boxes->Despawn();
    window_->Run(2);
    Picture fridgeOnly = Frame();
    for (eng::Vec2 p : boxSpots) {
        // Two checks for each spot: the box made a visible difference, and what stands behind it
        // is not the bare background.
        Rgb with = full.At(p), without = fridgeOnly.At(p);
        EXPECT_GT(ColorDistance(with, without), 24)
            << "at " << p.x << "," << p.y << ": " << with.r << "," << with.g << "," << with.b;
        EXPECT_GT(ColorDistance(without, clear), 150) << "the fridge stands behind every box";
    }

    // Without the platform the fridge is gone too.
    spawners_.floors->Despawn();
    spawners_.platform->Despawn();
    window_->Run(2);
    // A much tighter limit than before: the spot has to return to nearly the exact clear colour.
    EXPECT_LT(ColorDistance(Frame().At(fridgeSpot), clear), 6);
}

// For each level, finds the named cover on a box, hides it and expects the picture to change at a
// spot on it. This shows that the cover is in view, not merely present in the scene.
TEST_F(LevelScreenshotTest, LockedBoxesWearTheirLock) {
    struct Case {
        int level;
        game::LockState lock;
        const char* part; // the lock's middle piece, or the ice
        const char* picture;
    };
    const Case cases[] = {{12, game::LockState::RwLock, "Padlock", "level_lock_video.png"},
                          {11, game::LockState::FindKey, "KeyLock", "level_lock_key.png"},
                          {9, game::LockState::None, "IceState_0", "level_ice.png"}};
    // Null for the first load, as there is no level to take away yet. Later loads pass the same
    // controller, since the fixture has only one.
    game::ILevelController* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::shared_ptr<game::BaseLevel> level = content_->Find(c.level);
        ASSERT_NE(level, nullptr);
        // Every load after the first takes the last level away.
        controller_->LoadLevel(level, previous);
        previous = controller_;
        window_->Run(12);
        ASSERT_FALSE(controller_->IsLoading());
        std::string error;
        EXPECT_TRUE(
            window_->SaveScreenshot((std::filesystem::path(TIDYUP_BINARY_DIR) / c.picture).string(), &error))
            << error;
        Picture locked = Frame();

        eng::Transform* lockPart = nullptr;
        // The search includes inactive parts and then asks for an active one, so a cover that
        // exists but is switched off leaves lockPart null and fails below.
        for (auto& box : spawners_.boxes->SpawnedBoxes())
            for (eng::Transform* part : box->GetComponentsInChildren<eng::Transform>(true))
                if (part->gameObject()->name() == c.part && part->gameObject()->activeInHierarchy())
                    lockPart = part;
        ASSERT_NE(lockPart, nullptr);
        eng::Bounds body = lockPart->GetComponentInChildren<eng::MeshRenderer>()->bounds();
        // A spot on the near face, above the middle: with a centre at y 1 and a half height of 0.5
        // it lies at y 1.3. It is worked out before the part is hidden.
        const eng::Vec2 spot = ScreenOf({body.center.x, body.center.y + body.extents.y * 0.6f, body.min().z});
        lockPart->gameObject()->SetActive(false);
        window_->Run(2);
        EXPECT_GT(ColorDistance(locked.At(spot), Frame().At(spot)), 40)
            << "the cover shows at " << spot.x << "," << spot.y;
        lockPart->gameObject()->SetActive(true);
    }
}

TEST_F(LevelScreenshotTest, ThePetRoomShowsItsBackdropWarmLightAndDog) {
    const game::RoomEnvironmentRecords& rooms = templates_->roomEnvironments();
    // The room controllers are given the sun before the level loads, so that the load can set its
    // colour, which is checked below.
    game::AddRoomControllers(*host_, sun_, rooms);
    ASSERT_NO_FATAL_FAILURE(LoadAndShoot(151, "room_petroom.png"));
    game::LevelArtController* art = Art();
    ASSERT_NE(art, nullptr);

    auto row = std::find_if(rooms.lights.begin(), rooms.lights.end(), [](const game::RoomLightRow& r) {
        return r.setupType == game::SetupType::Petroom;
    });
    ASSERT_NE(row, rooms.lights.end());
    EXPECT_EQ(sun_->color(), game::Constants::ParseHtmlString(row->color));
    // The warm light: the whole picture is redder against blue than under a white one.
    auto warmth = [](const Picture& pic) {
        // Averages red minus blue over every fourth pixel in both directions. The divisor matches
        // the number of samples when both sides are multiples of 4: 540 x 960 gives 135 x 240 =
        // 32400.
        double sum = 0;
        for (int y = 0; y < pic.height; y += 4)
            for (int x = 0; x < pic.width; x += 4)
                sum += pic.At(x, y).r - pic.At(x, y).b;
        return sum / double((pic.width / 4) * (pic.height / 4));
    };
    const double warm = warmth(Frame());
    // The same scene under a white sun is the reference, so the difference comes from the light
    // and not from the room's own colours.
    sun_->SetColor(eng::Color::White());
    window_->Run(2);
    EXPECT_GT(warm, warmth(Frame()) + 8) << "mean red minus blue";
    // The room's light is put back before the backdrop and the dog are measured.
    sun_->SetColor(game::Constants::ParseHtmlString(row->color));
    window_->Run(2);

    ASSERT_NE(art->backdrop(), nullptr);
    EXPECT_TRUE(art->backdrop()->activeInHierarchy());
    EXPECT_GT(PixelsItDraws(art->backdrop()), 2000) << "the backdrop shows behind the room";
    game::PetroomDog* dog = spawners_.platform->spawnedPlatform->GetComponentInChildren<game::PetroomDog>();
    ASSERT_NE(dog, nullptr);
    EXPECT_GT(PixelsItDraws(dog->gameObject()), 200) << "the dog lies in the room";
}

// Repaints the wall and checks which way its pixels move. Exact colours are not compared, because
// lighting shades the paint on screen.
TEST_F(LevelScreenshotTest, AMakeUpLevelWearsItsWall) {
    const game::RoomEnvironmentRecords& rooms = templates_->roomEnvironments();
    ASSERT_NO_FATAL_FAILURE(LoadAndShoot(19, "room_makeup_wall.png"));
    game::LevelArtController* art = Art();
    ASSERT_NE(art, nullptr);
    auto worn = std::find_if(rooms.makeUpWalls.begin(), rooms.makeUpWalls.end(),
                             [&](const game::RoomWallRow& r) { return r.name == art->wallName(); });
    ASSERT_NE(worn, rooms.makeUpWalls.end()) << art->wallName();
    ASSERT_TRUE(art->meshRenderer);
    // The repaint changes only the material, so this rect fits both pictures.
    const eng::Rect wall = ScreenRect(art->meshRenderer->gameObject());
    const Picture shown = Frame();

    // Another paint on the same mesh: the wall's pixels follow the paint, channel by channel.
    const game::RoomWallRow& other = rooms.makeUpWalls[worn == rooms.makeUpWalls.begin() ? 1 : 0];
    art->meshRenderer->SetSharedMaterial(
        eng::MakeMaterial(other.name, game::Constants::ParseHtmlString(other.color)));
    window_->Run(2);
    const Picture repainted = Frame();
    const Rgb a = tidyup_test::ToRgb(game::Constants::ParseHtmlString(worn->color)),
              b = tidyup_test::ToRgb(game::Constants::ParseHtmlString(other.color));
    // Gives -1, 0 or 1: for -7 it is 0 - 1 = -1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    int changed = 0, followed = 0;
    for (int y = int(wall.yMin()); y < int(wall.yMax()); ++y)
        for (int x = int(wall.xMin()); x < int(wall.xMax()); ++x) {
            const Rgb p = shown.At(x, y), q = repainted.At(x, y);
            // Pixels that stay the same belong to things in front of the wall or beside it within
            // the rect, so they are left out of the share.
            if (ColorDistance(p, q) <= 24) continue;
            ++changed;
            // Red and green must each move the way the paint does; blue is not compared. If the
            // paint goes from (200, 150) to (180, 170), a pixel going from (150, 100) to (135,
            // 115) counts, as red falls and green rises in both.
            followed += sign(p.r - q.r) == sign(a.r - b.r) && sign(p.g - q.g) == sign(a.g - b.g);
        }
    EXPECT_GT(changed, 3000) << "the wall is on screen";
    // More than nine tenths must follow: of 5000 changed pixels, at least 4501.
    EXPECT_GT(followed, changed * 9 / 10) << worn->name << " against " << other.name;
}

} // namespace

#endif
