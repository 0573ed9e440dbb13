/*
 * Assembles the preview as one object tree under the host and returns its root controller. The
 * small builders make furniture, boxes and baskets from template shapes and attach the skin
 * components to them; BuildShopPreview then places them, stores them in their part controllers and
 * links those to the root. The order counts: shapes come before the skins that look them up by
 * name, the layer is set once the tree is complete, and Initialize runs last.
 */
#include "game/flow/shop_preview_scene.h"

#include <string>

#include "game/economy/shop_preview.h"
#include "game/economy/skin_appliers.h"
#include "game/flow/skin_builders.h"
#include "game/framework/extensions.h"
#include "game/levels/template_mesh.h"
#include "platform/camera/camera.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Far from every room, so nothing of the level shows behind it.
const eng::Vec3 kStage{60, 0, 0};
// Starting colours, with alpha in the last two digits. On a box they are more than placeholders:
// AddBoxSkin reads the colours of the Back and Front walls and stores them as the box's normal
// look.
const char* kBody = "#F4F1EAFF";
const char* kTrim = "#D9D4C7FF";

eng::GameObject* Shape(eng::Transform* parent, const std::string& name, MeshKind kind, const eng::Vec3& size,
                       const eng::Vec3& at, const char* colour) {
    eng::GameObject* g = template_mesh::AddShape(parent->gameObject()->engine(), parent, name, kind, size,
                                                 SkinLook::Material(colour));
    // Adds `at` to the position AddShape gave the object rather than replacing it, so any offset
    // set there is kept.
    g->transform()->SetLocalPosition(g->transform()->localPosition() + at);
    return g;
}

// A cabinet of `size` whose body, doors and handles take a setup's skin colours 0, 1 and 2.
eng::GameObject* Furniture(eng::Transform* parent, const std::string& name, const eng::Vec3& size, int doors,
                           SetupType setup) {
    eng::GameObject* root = parent->gameObject()->engine().CreateGameObject(name, parent);
    eng::Transform* rt = root->transform();
    auto* skin = root->AddComponent<PlatformMaterialController>();
    skin->setupType = setup;
    // Ties a shape's renderer to a position in the skin's colour list. The body, door and handle
    // order must agree with the one AddPlatformSkin uses on real platforms.
    auto match = [&](eng::GameObject* g, int index) {
        skin->materialSetter.matches.push_back(
            {eng::Handle<eng::MeshRenderer>(g->GetComponent<eng::MeshRenderer>()), {index}});
    };
    match(Shape(rt, "Body", MeshKind::RoundedBox, size, {}, kBody), 0);
    // Splits the front evenly. A desk 1.4 wide with two doors gives w = 0.7 and door middles at x
    // = -0.35 and 0.35; each panel is 0.67 wide, which leaves a 0.03 gap between them.
    const float w = size.x / float(doors);
    for (int i = 0; i < doors; ++i) {
        const float x = -size.x * 0.5f + w * (float(i) + 0.5f);
        match(Shape(rt, "Door_" + std::to_string(i), MeshKind::Box, {w - 0.03f, size.y - 0.06f, 0.04f},
                    {x, 0.03f, -size.z * 0.5f - 0.02f}, kTrim),
              1);
        // Even doors have the handle on their right and odd ones on their left, so a pair meets in
        // the middle. On the 1.4 desk the handles land at x = -0.105 and 0.105; the fridge's
        // single door has its handle at 0.35.
        const float hx = x + (i % 2 == 0 ? w * 0.35f : -w * 0.35f);
        match(Shape(rt, "Handle_" + std::to_string(i), MeshKind::Cylinder, {0.05f, size.y * 0.3f, 0.05f},
                    {hx, size.y * 0.4f, -size.z * 0.5f - 0.07f}, "#8A8F99FF"),
              2);
    }
    return root;
}

// A box's walls with its skin, the walls' names as the box templates have them.
eng::GameObject* Box(eng::Transform* parent, const std::string& name) {
    eng::GameObject* root = parent->gameObject()->engine().CreateGameObject(name, parent);
    eng::Transform* rt = root->transform();
    // x and z are the inner width and depth, h the wall height and t the wall thickness. The walls
    // stand outside the inner space, so the box measures 0.88 by 0.68 outside, and the back wall's
    // middle is at z = 0.3 + 0.02 = 0.32.
    const float x = 0.8f, z = 0.6f, h = 0.26f, t = 0.04f;
    Shape(rt, "Bottom", MeshKind::Box, {x + 2 * t, t, z + 2 * t}, {}, kBody);
    Shape(rt, "Back", MeshKind::Box, {x + 2 * t, h, t}, {0, 0, z * 0.5f + t * 0.5f}, kBody);
    // The front is 0.6 of the wall height, 0.156 against 0.26, which leaves the inside visible.
    Shape(rt, "Front", MeshKind::Box, {x + 2 * t, h * 0.6f, t}, {0, 0, -z * 0.5f - t * 0.5f}, kTrim);
    Shape(rt, "Left", MeshKind::Box, {t, h, z}, {-x * 0.5f - t * 0.5f, 0, 0}, kBody);
    Shape(rt, "Right", MeshKind::Box, {t, h, z}, {x * 0.5f + t * 0.5f, 0, 0}, kBody);
    // Must follow the walls: it finds them by name, reads their colours and measures the front.
    AddBoxSkin(root->engine(), *root, name);
    return root;
}

eng::GameObject* Basket(eng::Transform* parent, const std::string& name) {
    eng::GameObject* root = parent->gameObject()->engine().CreateGameObject(name, parent);
    const eng::Vec3 size{0.8f, 0.22f, 0.56f};
    // AddBasketSkin looks for a child called "Body" and leaves the skin unconnected if there is
    // none, so the name is part of the contract. The same size goes to the shape and the skin.
    Shape(root->transform(), "Body", MeshKind::Box, size, {}, "#6FA8DCFF");
    AddBasketSkin(*root, size);
    return root;
}

// Creates a named object under `parent` with one component of type T and returns that component,
// so callers can both fill it and use its transform as a parent.
template <class T> T* Part(eng::Transform* parent, const char* name) {
    return parent->gameObject()->engine().CreateGameObject(name, parent)->AddComponent<T>();
}

// The object's name ends in the part's numeric value, so reordering PreviewPart renames the
// targets. `pitch` turns the target around its x axis.
eng::Handle<eng::Transform> Target(eng::Transform* parent, PreviewPart part, const eng::Vec3& at,
                                   float pitch) {
    eng::GameObject* g =
        parent->gameObject()->engine().CreateGameObject("Target_" + std::to_string(int(part)), parent);
    g->transform()->SetLocalPosition(at);
    g->transform()->SetLocalRotation(eng::Quat::Euler(pitch, 0, 0));
    return eng::Handle<eng::Transform>(g->transform());
}

} // namespace

ShopPreviewController* BuildShopPreview(eng::GameObject& host) {
    eng::Engine& engine = host.engine();
    eng::GameObject* root = engine.CreateGameObject("ShopPreview", host.transform());
    // Sets the world position, so the stage lands at the same spot wherever the host stands.
    root->transform()->SetPosition(kStage);
    eng::Transform* rt = root->transform();
    auto* preview = root->AddComponent<ShopPreviewController>();

    auto* fridge = Part<PreviewFridgeController>(rt, "FridgePreview");
    eng::GameObject* body =
        Furniture(fridge->transform(), "Fridge", {1.0f, 1.8f, 0.8f}, 1, SetupType::Fridge);
    fridge->fridge.Reset(body);
    // Parented to the fridge body rather than to the stage, so the magnets move and hide with the
    // fridge.
    auto* magnets = Part<PreviewMagnetController>(body->transform(), "MagnetPreview");
    // Four per row at 0.2 steps puts the magnets at x = -0.35 to 0.25. They are 0.14 wide, so the
    // last one ends at 0.32, just short of the handle, which begins at 0.325.
    AddFridgeMagnets(engine, *magnets->transform(), {-0.35f, 1.2f, -0.5f}, 4);

    auto* makeUp = Part<PreviewMakeUpDeskController>(rt, "MakeUpPreview");
    makeUp->makeUpDesk.Reset(
        Furniture(makeUp->transform(), "Desk", {1.4f, 0.8f, 0.7f}, 2, SetupType::MakeUp));
    makeUp->makeUpDrawer.Reset(
        Furniture(makeUp->transform(), "Drawer", {0.9f, 0.32f, 0.6f}, 1, SetupType::MakeUp));
    auto* bathroom = Part<PreviewBathRoomDeskController>(rt, "BathroomPreview");
    bathroom->bathRoomDeskObject.Reset(
        Furniture(bathroom->transform(), "Desk", {1.2f, 0.9f, 0.6f}, 2, SetupType::Bathroom));
    auto* closet = Part<PreviewClosetController>(rt, "ClosetPreview");
    // This controller's field is named after the bathroom desk, but it holds the closet.
    closet->bathRoomDeskObject.Reset(
        Furniture(closet->transform(), "Closet", {1.2f, 1.9f, 0.6f}, 2, SetupType::Closet));

    auto* boxes = Part<PreviewBoxController>(rt, "BoxPreview");
    auto* baskets = Part<PreviewBasketController>(rt, "BasketPreview");
    // The order decides which slot of `objects` a setup fills. The names are also read:
    // "Fridge_PreviewBox" starts with "Fridge_", which is what gives it a sticker in AddBoxSkin.
    const char* setups[] = {"Fridge", "MakeUp", "Bathroom", "Closet"};
    for (size_t i = 0; i < 4; ++i) {
        // Fridge boxes carry a sticker; the name says which box it is.
        boxes->objects[i].Reset(Box(boxes->transform(), std::string(setups[i]) + "_PreviewBox"));
        baskets->objects[i].Reset(Basket(baskets->transform(), std::string(setups[i]) + "_PreviewBasket"));
    }

    auto* camera = Part<PreviewCameraController>(rt, "CameraPreview");
    eng::GameObject* camObject = engine.CreateGameObject("PreviewCamera", camera->transform());
    auto* cam = camObject->AddComponent<eng::Camera>();
    cam->SetRenderType(eng::CameraRenderType::Overlay);
    // Clearing depth alone keeps the picture already drawn while stopping its depth from hiding
    // the preview.
    cam->SetClearFlags(eng::CameraClearFlags::Depth);
    cam->SetFieldOfView(38);
    // Over the part of the shop above its pages.
    cam->SetRect({0, 0.58f, 1, 0.42f});
    // Draws the preview layer alone, so objects not moved to that layer at the end don't appear in
    // this camera.
    cam->SetCullingMask(1 << ShopPreviewController::kPreviewLayer);
    camera->previewCamera.Reset(cam);
    // A sibling of the camera object, not its child, so moving the camera doesn't drag the disc
    // along. Its alpha of 80 hex is about half transparent.
    eng::GameObject* stage = Shape(camera->transform(), "Backdrop", MeshKind::Cylinder, {2.2f, 0.04f, 1.6f},
                                   {0, -0.04f, 0}, "#FFFFFF80");
    camera->backgroundQuad.Reset(stage->GetComponent<eng::MeshRenderer>());

    preview->fridgeController.Reset(fridge);
    preview->magnetController.Reset(magnets);
    preview->makeUpDeskController.Reset(makeUp);
    preview->bathRoomDeskController.Reset(bathroom);
    preview->closetController.Reset(closet);
    preview->boxController.Reset(boxes);
    preview->basketController.Reset(baskets);
    preview->cameraController.Reset(camera);
    // The poses are local to the stage and stand at negative z, the side the doors and box fronts
    // face. The key and the part passed to Target must be the same.
    preview->previewTargetTransforms = {
        {PreviewPart::Fridge, Target(rt, PreviewPart::Fridge, {0, 1.0f, -4.8f}, 3)},
        {PreviewPart::Magnet, Target(rt, PreviewPart::Magnet, {0, 1.3f, -2.2f}, 3)},
        {PreviewPart::Box, Target(rt, PreviewPart::Box, {0, 0.62f, -1.7f}, 17)},
        {PreviewPart::Basket, Target(rt, PreviewPart::Basket, {0, 0.6f, -1.7f}, 17)},
        {PreviewPart::MakeUpDesk, Target(rt, PreviewPart::MakeUpDesk, {0, 0.62f, -1.8f}, 14)},
        {PreviewPart::BathRoomDesk, Target(rt, PreviewPart::BathRoomDesk, {0, 0.85f, -2.6f}, 8)},
        {PreviewPart::Closet, Target(rt, PreviewPart::Closet, {0, 1.0f, -4.9f}, 3)},
    };
    // Runs after the last object is created; anything added to the tree later needs its layer set
    // separately.
    TransformExtentions::MoveToLayer(rt, ShopPreviewController::kPreviewLayer);
    // Everything starts hidden until the first level load initialises the parts.
    preview->Initialize();
    return preview;
}

} // namespace game
