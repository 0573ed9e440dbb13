/*
 * Checks the components that dress boxes, stickers, magnets, platforms and baskets in the equipped
 * or previewed skin. A test builds small scene objects, hands their renderers to a component,
 * sends a preview or level-loaded event and reads back the meshes, materials and positions.
 * Objects are mostly kept inactive until their fields are filled, so that activation finds the
 * references in place. The fake level supplies the setup and season, and a change to it has to be
 * followed by an event or a direct call before the result is read.
 */
#include <gtest/gtest.h>

#include "economy/skin_fixture.h"
#include "game/economy/skin_appliers.h"
#include "game/levels/level_data.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

using namespace game;

namespace {

class SkinApplierTest : public SkinTest {
protected:
    // Makes a child with a box mesh and a starting colour, and returns the renderer, which the
    // scene object owns. Callers pass a placeholder colour, so finding that colour later means the
    // part was not repainted.
    eng::MeshRenderer* Part(eng::GameObject* parent, const char* name, const char* colour) {
        eng::GameObject* g = engine().CreateGameObject(name, parent->transform());
        g->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box());
        auto* r = g->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(SkinLook::Material(colour));
        return r;
    }
    // Turns a slot's material back into a colour text, or an empty text when the renderer has no
    // such slot. The test's own colours are recognised by comparing materials, which relies on
    // SkinLook::Material returning the same material for the same colour. Other materials are read
    // from their name after a five-character prefix, so the name must be at least that long.
    std::string Colour(const eng::MeshRenderer* r, int slot = 0) {
        auto ms = r->sharedMaterials();
        if (size_t(slot) >= ms.size()) return "";
        for (const char* c : {"#E0473AFF", "#F28C28FF", "#ABCDEFFF"})
            if (ms[size_t(slot)] == SkinLook::Material(c)) return c;
        return ms[size_t(slot)]->name().substr(5);
    }
    // Puts the setup in the event's data only. The fake level keeps its own setup field, so a test
    // that wants another setup everywhere must change both.
    void LevelLoaded(SetupType setup) {
        auto data = std::make_shared<LevelData>();
        data->setupType = setup;
        EventManager::Send(LevelLoadedEvent::Create(data, LoadingType::InOnly, level->highest));
    }
    // Swaps in a whole new SkinShop object, so the flag and the two amounts are replaced together.
    // Nothing is announced; send LevelLoaded afterwards to have the components look again.
    void SetShop(bool enabled) {
        Tovan::GetSystem<RemoteConfigurationSystem>()->SkinShop =
            std::make_shared<game::SkinShop>(enabled, false, 1000, 500);
    }
};

// The order of the result matters, since it fills the renderer's slots in turn. A closet box gets
// the desk colour and then the box colour, and a glassy one gets them reversed. A bathroom box
// takes the first desk colour alone, and make-up ignores the desk. Without a desk list the
// bathroom has nothing to show and the result is empty.
TEST_F(SkinApplierTest, BoxMaterialsFollowTheSetupAndSkinType) {
    const std::vector<std::string> box{"#B0B0B0FF"}, desk{"#D1D1D1FF", "#D2D2D2FF"};
    using V = std::vector<std::string>;
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::Bathroom, BoxSkinType::Default, box, &desk),
              V{"#D1D1D1FF"});
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::Closet, BoxSkinType::Default, box, &desk),
              (V{"#D1D1D1FF", "#B0B0B0FF"}));
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::Closet, BoxSkinType::Glassy, box, &desk),
              (V{"#B0B0B0FF", "#D1D1D1FF"}));
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::Bathroom, BoxSkinType::SemiOpen, box, &desk),
              V{"#D1D1D1FF"});
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::MakeUp, BoxSkinType::Glassy, box, &desk), box);
    EXPECT_EQ(BoxMeshController::SkinMaterials(SetupType::Bathroom, BoxSkinType::Default, box, nullptr), V{});
    // Mesh numbers follow their own order and must not be taken from the enum value: Open is mesh
    // 2 here, while the sticker test below finds Open at place 1.
    EXPECT_EQ(BoxMeshController::MeshIndex(BoxSkinType::Open), 2);
    EXPECT_EQ(BoxMeshController::MeshIndex(BoxSkinType::SemiOpen), 1);
}

TEST_F(SkinApplierTest, AGlassyFridgeBoxShowsGlassWallsAndMovesTheStickerToItsFourthPlace) {
    Start();
    eng::GameObject* root = engine().CreateGameObject("Box");
    root->SetActive(false);
    auto* skin = root->AddComponent<BoxMeshController>();
    skin->boxMeshRenderer.emplace_back(Part(root, "Back", "#ABCDEFFF"));
    skin->frontRenderer.Reset(Part(root, "Front", "#ABCDEFFF"));
    eng::GameObject* holder = engine().CreateGameObject("Sticker", root->transform());
    auto* sticker = holder->AddComponent<BoxStickerController>();
    sticker->sticker.Reset(Part(holder, "Decal", "#ABCDEFFF"));
    // Each place has its own index as its x coordinate, so the sticker's x tells which place was
    // chosen.
    for (int i = 0; i < 4; ++i)
        sticker->stickerTransformData.push_back({{float(i), 0, 0}, {}, {1, 1, 1}});
    root->SetActive(true);
    EXPECT_EQ(skin->shownMesh(), 0);
    EXPECT_EQ(Colour(skin->frontRenderer.get()), "#F2E6C9FF") << "the default box's colour";

    // One preview event has to reach two components: the walls on the root and the sticker on its
    // child. Glassy selects mesh 3 and place 3.
    EventManager::Send(
        ShopItemPreviewedEvent::Create("BoxGlassSky", std::vector<std::string>{}, BoxSkinType::Glassy));
    EXPECT_EQ(skin->shownMesh(), 3);
    EXPECT_TRUE(skin->frontRenderer->sharedMaterial()->transparent());
    EXPECT_EQ(holder->transform()->localPosition().x, 3.0f);

    // A second preview on the same objects shows that nothing of the glassy look is left behind:
    // the mesh, the sticker and the front wall all change again.
    EventManager::Send(
        ShopItemPreviewedEvent::Create("Boxopen", std::vector<std::string>{}, BoxSkinType::Open));
    EXPECT_EQ(skin->shownMesh(), 2);
    EXPECT_FALSE(skin->frontRenderer->gameObject()->activeSelf()) << "no front wall";
    EXPECT_EQ(holder->transform()->localPosition().x, 1.0f) << "one place per skin type, in order";
}

TEST_F(SkinApplierTest, WithTheShopOffAFridgeLevelShowsTheRemoteBoxLookAndTheDefaultMagnets) {
    Start();
    // Equips a magnet that is not among the controller's defaults, so the two lists cannot be
    // mistaken for each other in the checks below.
    Cats().SetData(SetupType::Fridge, ItemType::magnet, std::vector<std::string>{"MagnetApple"});
    eng::GameObject* root = engine().CreateGameObject("Box");
    auto* skin = root->AddComponent<BoxMeshController>();
    skin->frontRenderer.Reset(Part(root, "Front", "#ABCDEFFF"));
    skin->normalMat = {"#E0473AFF"};
    skin->openMat = {"#F28C28FF"};
    eng::GameObject* magnets = engine().CreateGameObject("Magnets");
    magnets->SetActive(false);
    auto* controller = magnets->AddComponent<FridgeMagnetController>();
    // The controller finds magnets by the ID in their container. MagnetBat is neither equipped nor
    // a default, so it can appear only through the seasonal rule at the end.
    for (const char* id : {"MagnetStar", "MagnetHeart", "MagnetApple", "MagnetBat"}) {
        eng::GameObject* m = engine().CreateGameObject(id, magnets->transform());
        auto* data = m->AddComponent<MagnetDataContainer>();
        data->ID = id;
        controller->allMagnets.emplace_back(data);
    }
    controller->defaultMagnets = {"MagnetStar", "MagnetHeart"};
    magnets->SetActive(true);
    EXPECT_EQ(controller->ShownMagnets(), std::vector<std::string>{"MagnetApple"});

    // With the shop off, IsBoxOpen selects mesh 1 and the openMat colour. Both settings are in
    // place before the event, because the event is what makes the box and magnets read them.
    SetShop(false);
    Tovan::GetSystem<RemoteConfigurationSystem>()->IsBoxOpen = true;
    LevelLoaded(SetupType::Fridge);
    EXPECT_EQ(skin->shownMesh(), 1);
    EXPECT_EQ(Colour(skin->frontRenderer.get()), "#F28C28FF");
    EXPECT_EQ(controller->ShownMagnets(), (std::vector<std::string>{"MagnetStar", "MagnetHeart"}));

    // The equipped magnet comes back although the defaults were shown in between, so showing the
    // defaults must not write to the saved slot.
    SetShop(true);
    LevelLoaded(SetupType::Fridge);
    EXPECT_EQ(skin->shownMesh(), 0) << "the equipped box replaces the remote look";
    EXPECT_EQ(controller->ShownMagnets(), std::vector<std::string>{"MagnetApple"});

    // The seasonal mode hides them all; its magnet shows once the event was completed.
    level->inHalloween = true;
    controller->SetMagnets();
    EXPECT_TRUE(controller->ShownMagnets().empty());
    level->halloweenCompleted = true;
    controller->SetMagnets();
    EXPECT_EQ(controller->ShownMagnets(), std::vector<std::string>{"MagnetBat"});
}

TEST_F(SkinApplierTest, PlatformsSpreadTheSkinAndShowSeasonalLooksWithoutIt) {
    Start();
    eng::GameObject* root = engine().CreateGameObject("Platform");
    root->SetActive(false);
    auto* p = root->AddComponent<PlatformMaterialController>();
    eng::MeshRenderer* side = Part(root, "Left", "#ABCDEFFF");
    eng::MeshRenderer* shelf = Part(root, "Shelf", "#ABCDEFFF");
    // Each match lists indices into the skin's material list for one renderer. The left side takes
    // entry 0 and the shelf takes entry 2; index 9 is beyond the list and must be passed over
    // without spoiling the valid one.
    p->materialSetter.matches = {{eng::Handle<eng::MeshRenderer>(side), {0}},
                                 {eng::Handle<eng::MeshRenderer>(shelf), {2, 9}}};
    // Kept in a variable because the check below compares the mesh object itself, not its shape.
    auto seasonMesh = eng::MeshBuilder::Sphere();
    p->renderers.emplace_back(side);
    p->meshFilters.emplace_back(side->gameObject()->GetComponent<eng::MeshFilter>());
    p->normalMeshes = {eng::MeshBuilder::Box()};
    p->halloweenMeshes = {seasonMesh};
    p->normalMaterials = {"#ABCDEFFF"};
    p->halloweenMaterials = {"#F28C28FF"};
    root->SetActive(true);
    EventManager::Send(
        ShopItemPreviewedEvent::Create("FridgeCoralCream", std::nullopt, BoxSkinType::Default));
    EXPECT_EQ(Colour(side), "#F28C6BFF");
    EXPECT_EQ(Colour(shelf), "#F28C6BFF") << "the handle colour; the index past the list is skipped";

    // In the season the platform's own seasonal mesh and material replace the previewed skin,
    // though the preview was never withdrawn.
    level->inHalloween = true;
    p->ApplySkin();
    EXPECT_EQ(Colour(side), "#F28C28FF");
    EXPECT_EQ(side->gameObject()->GetComponent<eng::MeshFilter>()->sharedMesh(), seasonMesh);

    // Season and setup change together. Had the platform been dressed again, it would have lost
    // the seasonal colour, so seeing that colour still there proves that ApplySkin left it alone.
    level->inHalloween = false;
    level->setup = SetupType::MakeUp;
    p->ApplySkin();
    EXPECT_EQ(Colour(side), "#F28C28FF") << "another setup's platform is left alone";
}

TEST_F(SkinApplierTest, AFrozenBasketTakesTheNewShapeButKeepsItsMaterial) {
    Start();
    // Builds one basket and returns the renderer of its body. The frozen flag is set before
    // activation, so the first skin applied already respects it.
    auto make = [&](bool frozen) {
        eng::GameObject* root = engine().CreateGameObject("Basket");
        root->SetActive(false);
        auto* b = root->AddComponent<BasketMeshController>();
        eng::MeshRenderer* body = Part(root, "Body", "#ABCDEFFF");
        b->basketMeshRenderer.Reset(body);
        b->basketMeshFilter.Reset(body->gameObject()->GetComponent<eng::MeshFilter>());
        b->keepsOwnMaterial = frozen;
        root->SetActive(true);
        return body;
    };
    eng::MeshRenderer* plain = make(false);
    eng::MeshRenderer* frozen = make(true);
    EventManager::Send(ShopItemPreviewedEvent::Create("BasketTrayRose", std::nullopt, BoxSkinType::Default));
    // The mesh is asked for with the same shape and size as the component uses, and the comparison
    // needs SkinLook to hand out one shared mesh for them. A change of size in the component has
    // to be repeated here.
    const auto tray = SkinLook::BasketMesh("Tray", {0.8f, 0.22f, 0.56f});
    EXPECT_EQ(plain->gameObject()->GetComponent<eng::MeshFilter>()->sharedMesh(), tray);
    EXPECT_EQ(frozen->gameObject()->GetComponent<eng::MeshFilter>()->sharedMesh(), tray);
    EXPECT_EQ(Colour(plain), "#F4A6B8FF");
    EXPECT_EQ(Colour(frozen), "#ABCDEFFF");

    // A setup left out of the shop keeps the baskets' own looks.
    level->setup = SetupType::ToolBox;
    level->excluded = true;
    EventManager::Send(ShopItemPreviewedEvent::Create("BasketCrateRed", std::nullopt, BoxSkinType::Default));
    // This is still the rose of the tray from before, so the red crate was not applied.
    EXPECT_EQ(Colour(plain), "#F4A6B8FF");
}

} // namespace
