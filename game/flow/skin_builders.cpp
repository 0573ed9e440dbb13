/*
 * Attaches skin components to boxes, baskets and platforms that are already built, finding their
 * walls by child name and skipping those that are absent. The current wall colours are read back
 * as text and kept as the normal look, so these functions must run before anything repaints the
 * object. Fridge boxes also get a sticker and fridge platforms a seasonal look and magnets; the
 * shop preview uses the same box, basket and magnet functions.
 */
#include "game/flow/skin_builders.h"

#include <algorithm>
#include <cstdio>

#include "game/boxes/box_hooks.h"
#include "game/economy/category_system.h"
#include "game/economy/skin_appliers.h"
#include "game/framework/tovan.h"
#include "game/levels/template_mesh.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Returns null both when the child is missing and when it has no mesh renderer, so callers need a
// single check.
eng::MeshRenderer* RendererOf(eng::GameObject& root, const std::string& child) {
    eng::Transform* t = root.transform()->Find(child);
    return t ? t->gameObject()->GetComponent<eng::MeshRenderer>() : nullptr;
}

// Gives the material's colour as "#RRGGBBAA", or an empty string without a renderer or material.
std::string ColourOf(const eng::MeshRenderer* r) {
    if (!r || !r->sharedMaterial()) return {};
    const eng::Color c = r->sharedMaterial()->color();
    // Exactly enough for '#', eight hex digits and the closing zero.
    char text[10];
    // Clamps before scaling so a channel can't need more than two digits, then rounds to nearest:
    // 0.5 becomes 127.5 + 0.5 = 128, written 80, and 1.2 becomes FF.
    auto byte = [](float v) { return unsigned(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

// Magnets by shape: a colour and a shape kind.
struct MagnetLook {
    MeshKind mesh;
    const char* colour;
};
// An unrecognised shape name gets the last look, so a new catalogue magnet still appears.
MagnetLook LookOfMagnet(const std::string& shape) {
    if (shape == "star") return {MeshKind::Cylinder, "#F2C230FF"};
    if (shape == "heart") return {MeshKind::Sphere, "#E0475AFF"};
    if (shape == "bat") return {MeshKind::Capsule, "#2E2A33FF"};
    return {MeshKind::Sphere, "#6DBE5AFF"};
}

// The box controller opens and closes its sticker through the boxes' own interface.
class SkinBoxSticker : public BoxSticker {
public:
    ENG_CLONEABLE(SkinBoxSticker)
    eng::Handle<BoxStickerController> controller;
    // A copied box would otherwise keep the handle to the source box's sticker; the clone map
    // swaps it for the sticker in the copy.
    void OnCloned(const eng::CloneMap& map) override { controller = map.Remap(controller); }
    void Open() override {
        // The handle is resolved at each call, so the call does nothing when there is no
        // controller.
        if (BoxStickerController* c = controller.get()) c->Open();
    }
    void Close() override {
        if (BoxStickerController* c = controller.get()) c->Close();
    }
};

} // namespace

void AddBoxSkin(eng::Engine& engine, eng::GameObject& box, const std::string& templateName) {
    auto* skin = box.AddComponent<BoxMeshController>();
    for (const char* part : {"Bottom", "Back", "Left", "Right"})
        if (eng::MeshRenderer* r = RendererOf(box, part)) skin->boxMeshRenderer.emplace_back(r);
    eng::MeshRenderer* front = RendererOf(box, "Front");
    skin->frontRenderer.Reset(front);
    // The back wall stands for the whole body, and the front gives the edge colour. Either text is
    // empty when its wall is missing.
    const std::string body = ColourOf(RendererOf(box, "Back")), edge = ColourOf(front);
    skin->normalMat = {body, edge};
    skin->openMat = {body, edge};
    // rfind with position 0 tests the prefix: "Fridge_PreviewBox" goes on, "Closet_PreviewBox"
    // stops here. A box without a front also stops, since the sticker is placed from the front's
    // position and bounds.
    if (!front || templateName.rfind("Fridge_", 0) != 0) return;

    eng::Transform* frontT = front->gameObject()->transform();
    eng::Transform* backT = box.transform()->Find("Back");
    const eng::Vec3 f = frontT->localPosition();
    // Without a back wall the open pose falls back to the front's position.
    const eng::Vec3 b = backT ? backT->localPosition() : f;
    const eng::Bounds bounds = front->localBounds();
    const float w = bounds.size().x, h = bounds.size().y;
    eng::GameObject* holder = engine.CreateGameObject("Sticker", box.transform());
    auto* sticker = holder->AddComponent<BoxStickerController>();
    // The adapter sits on the box itself, while the controller sits on the holder object with the
    // decal as its child.
    box.AddComponent<SkinBoxSticker>()->controller.Reset(sticker);
    const eng::Vec3 size{0.16f, 0.1f, 0.01f};
    eng::GameObject* decal = template_mesh::AddShape(
        engine, holder->transform(), "Decal", MeshKind::RoundedBox, size, SkinLook::Material("#E0473AFF"));
    sticker->sticker.Reset(decal->GetComponent<eng::MeshRenderer>());
    // Shifts the sticker right of the middle and slightly forward, towards negative z, off the
    // wall's surface. For a front 0.88 wide the shift is 0.88 * 0.28, about 0.246.
    const eng::Vec3 out{w * 0.28f, 0, -0.025f};
    // One place per box skin type: closed, open (no front wall: on the back), low front, glass.
    sticker->stickerTransformData = {
        {f + out + eng::Vec3(0, h * 0.45f, 0), {}, {1, 1, 1}},
        {b + out + eng::Vec3(0, h * 0.5f, 0.01f), {}, {1, 1, 1}},
        {f + out + eng::Vec3(0, h * 0.1f, 0), {}, {1, 1, 1}},
        {f + out + eng::Vec3(0, h * 0.45f, 0), {}, {1, 1, 1}},
    };
}

void AddBasketSkin(eng::GameObject& basket, const eng::Vec3& size) {
    auto* skin = basket.AddComponent<BasketMeshController>();
    eng::Transform* body = basket.transform()->Find("Body");
    // Without a "Body" child the component stays on the basket with its renderer, mesh filter and
    // size unset.
    if (!body) return;
    skin->basketMeshFilter.Reset(body->gameObject()->GetComponent<eng::MeshFilter>());
    skin->basketMeshRenderer.Reset(body->gameObject()->GetComponent<eng::MeshRenderer>());
    skin->basketSize = size;
}

void AddPlatformSkin(eng::Engine& engine, eng::GameObject& platform, const PlatformTemplate& record) {
    auto* skin = platform.AddComponent<PlatformMaterialController>();
    skin->setupType = record.setupType;
    // Body, door and handle colours: the outside, the back and the shelves.
    for (const char* part : {"Left", "Right", "Top", "Bottom"})
        if (eng::MeshRenderer* r = RendererOf(platform, part))
            skin->materialSetter.matches.push_back({eng::Handle<eng::MeshRenderer>(r), {0}});
    // The numbers in braces are indices into the skin's colours; the back takes the door colour
    // here because these shapes include no door.
    if (eng::MeshRenderer* r = RendererOf(platform, "Back"))
        skin->materialSetter.matches.push_back({eng::Handle<eng::MeshRenderer>(r), {1}});
    // Shelves are found as "Platform_0", "Platform_1" and so on, one per entry in shelfHeights, so
    // the names must count from zero in that order.
    for (size_t i = 0; i < record.shelfHeights.size(); ++i)
        if (eng::MeshRenderer* r = RendererOf(platform, "Platform_" + std::to_string(i)))
            skin->materialSetter.matches.push_back({eng::Handle<eng::MeshRenderer>(r), {2}});
    if (record.setupType != SetupType::Fridge) return;

    // The seasonal event paints the fridge's outside.
    for (const char* part : {"Left", "Right", "Top"}) {
        // A missing part is skipped before anything is added. The six lists below grow together,
        // so one index means the same part in all of them.
        eng::MeshRenderer* r = RendererOf(platform, part);
        if (!r) continue;
        skin->renderers.emplace_back(r);
        auto* filter = r->gameObject()->GetComponent<eng::MeshFilter>();
        // Added even when null, along with null meshes, to keep the lists aligned.
        skin->meshFilters.emplace_back(filter);
        skin->normalMeshes.push_back(filter ? filter->sharedMesh() : nullptr);
        // The same mesh serves both looks, so the event changes colours and not shapes.
        skin->halloweenMeshes.push_back(filter ? filter->sharedMesh() : nullptr);
        skin->normalMaterials.push_back(ColourOf(r));
        skin->halloweenMaterials.push_back(std::string(part) == "Top" ? "#2E2A33FF" : "#F28C28FF");
    }

    // One magnet object per catalogue magnet, along the top of the fridge.
    AddFridgeMagnets(engine, *platform.transform(),
                     {-record.size.x * 0.42f, record.size.y + 0.02f, -record.size.z * 0.5f + 0.06f}, 9);
}

// Lays the catalogue's magnets out in a grid from `first`, in catalogue order, rows growing
// upwards. The shop preview and the real fridge differ just in the starting point and row length.
FridgeMagnetController* AddFridgeMagnets(eng::Engine& engine, eng::Transform& parent, const eng::Vec3& first,
                                         int perRow) {
    eng::GameObject* magnets = engine.CreateGameObject("Magnets", &parent);
    auto* controller = magnets->AddComponent<FridgeMagnetController>();
    const CategorySystem* cats = Tovan::FindRegistered<CategorySystem>();
    // Without a registered category system the caller still gets a valid controller, with no
    // magnets in it.
    if (!cats) return controller;
    const Category* fridge = cats->Find(SetupType::Fridge);
    if (fridge && fridge->defaultItems)
        for (const auto& m : fridge->defaultItems->defaultMagnets)
            controller->defaultMagnets.push_back(m.itemId);
    // Keeps the remainder and division below from dividing by zero.
    perRow = std::max(perRow, 1);
    int n = 0;
    for (const auto& item : cats->AllItems().GetDataList()) {
        // Other item types are passed over without advancing n, so they leave no gaps in the grid.
        if (item.ItemType != ShopItemType::Magnet) continue;
        const MagnetLook look = LookOfMagnet(item.Mesh);
        eng::GameObject* m = template_mesh::AddShape(engine, magnets->transform(), item.ItemID, look.mesh,
                                                     {0.14f, 0.14f, 0.06f}, SkinLook::Material(look.colour));
        // With four per row, the sixth magnet has n = 5: column 5 % 4 = 1 and row 5 / 4 = 1, so it
        // sits 0.2 right of and 0.2 above `first`.
        m->transform()->SetLocalPosition(first +
                                         eng::Vec3(0.2f * float(n % perRow), 0.2f * float(n / perRow), 0));
        auto* data = m->AddComponent<MagnetDataContainer>();
        // The container carries the catalogue id, the same kind of id that defaultMagnets holds,
        // so the two lists can be matched.
        data->ID = item.ItemID;
        controller->allMagnets.emplace_back(data);
        ++n;
    }
    return controller;
}

} // namespace game
