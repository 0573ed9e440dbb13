/*
 * Reads the equipped items from the inventory and category systems and writes them to renderers,
 * mesh filters and active flags. The components with handlers share one pattern: OnEnable applies
 * the look and then registers, later events apply it again in whole or in part, and OnDisable
 * clears the tokens. When a system or an equipped item is missing, the apply methods leave the
 * present look in place. Two things are shared between objects: the material cache in SkinLook and
 * the record of warnings already given.
 */
#include "game/economy/skin_appliers.h"

#include <algorithm>
#include <map>

#include "game/config/remote_configuration_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/shop_rules.h"
#include "game/economy/skin_level_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "platform/core/log.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Gives a reference, so callers use it without a null test, unlike the three pointer lookups
// below.
const ISkinLevel& Level() {
    return Seams::Get<ISkinLevel>();
}
// The skins' systems start with the game; an object made without them keeps its look.
RemoteConfigurationSystem* Remote() {
    // Looked up again on each call and not cached, so a system registered later is found by the
    // next apply.
    return Tovan::FindRegistered<RemoteConfigurationSystem>();
}
InventorySystem* Inventory() {
    return Tovan::FindRegistered<InventorySystem>();
}
CategorySystem* Categories() {
    return Tovan::FindRegistered<CategorySystem>();
}

// Setups left out of the shop keep their objects' own looks; so does a setup without skins.
bool SkinnedSetup(SetupType setup) {
    // The null tests come first because the last term dereferences Categories(). Callers rely on a
    // true result to use Inventory() without testing it again.
    return Inventory() && Categories() && !Level().IsShopExcludedConcept() &&
           Categories()->HasCategory(setup);
}

bool ShopOnForLevel(const LevelLoadedEvent& e) {
    // The level carried by the event decides the setup; the seam's current setup is the fallback
    // when the event has no level data.
    const SetupType setup = e.LevelData ? e.LevelData->GetSetupType() : Level().CurrentSetupType();
    return IsSkinShopActiveFor(setup);
}

// One warning per level and object kind for a slot that names no item, not one per object.
struct SkinWarnings {
    // The kinds already warned about belong to this level number; a change of number empties the
    // list.
    int level = -1;
    std::vector<std::string> kinds;
};
void WarnMissing(const char* what) {
    SkinWarnings& w = GameWide<SkinWarnings>();
    const int level = Level().HighestLevelNumber();
    // Taken by reference above, so this reset and the entry added below last until the next call.
    // With forty baskets and an empty slot at level 12 one line is logged, and one more at level
    // 13.
    if (w.level != level) w = {level, {}};
    if (std::find(w.kinds.begin(), w.kinds.end(), what) != w.kinds.end()) return;
    w.kinds.push_back(what);
    eng::Log::Warning(std::string("The equipped ") + what +
                      " names no shop item; the objects keep their own look");
}

} // namespace

// ---------------------------------------------------------------- looks

eng::MaterialPtr SkinLook::Material(const std::string& colour) {
    // Keyed by the exact text, so two spellings of one colour make two materials. The material is
    // shared by the renderers that asked for that text, so changing it in place changes them all.
    static std::map<std::string, eng::MaterialPtr> cache;
    auto it = cache.find(colour);
    if (it != cache.end()) return it->second;
    auto c = ParseSkinColor(colour);
    // Failures are not cached: a text that does not parse is parsed again at each request.
    if (!c) return nullptr;
    auto m = eng::MakeMaterial("Skin " + colour, eng::Color(c->r, c->g, c->b, c->a));
    if (c->a < 1.0f) m->SetTransparent(true);
    cache.emplace(colour, m);
    return m;
}

void SkinLook::SetMaterials(eng::MeshRenderer* renderer, const std::vector<std::string>& colours) {
    if (!renderer) return;
    std::vector<eng::MaterialPtr> ms;
    for (const auto& c : colours)
        if (auto m = Material(c)) ms.push_back(std::move(m));
    // An empty result leaves the renderer's materials alone, so callers may pass an empty list to
    // mean "no change".
    if (!ms.empty()) renderer->SetSharedMaterials(std::move(ms));
}

// Names are matched exactly. The basket controller takes null as "keep the mesh you have".
eng::MeshPtr SkinLook::BasketMesh(const std::string& kind, const eng::Vec3& size) {
    if (kind == "WireCrate") return eng::MeshBuilder::Box(size);
    if (kind == "WovenBasket") return eng::MeshBuilder::RoundedBox(size, 0.06f);
    if (kind == "Tray") return eng::MeshBuilder::RoundedBox(size, 0.11f, 6);
    return nullptr;
}

bool IsSkinShopActiveFor(SetupType setup) {
    const RemoteConfigurationSystem* remote = Remote();
    // Without a remote record the shop counts as on, so skins still show when no configuration was
    // loaded.
    if (!remote || !remote->SkinShop) return true;
    return SkinShopOnFor(setup, remote->SkinShop->IsSkinShopEnabled,
                         remote->SkinShop->IsEnabledInClosetSetup);
}

// ---------------------------------------------------------------- boxes

int BoxMeshController::MeshIndex(BoxSkinType type) {
    // Open and SemiOpen trade places between the two numberings: Open is 1 as a skin type but
    // layout 2, and SemiOpen is 2 but layout 1. A plain cast would show the wrong front wall.
    switch (type) {
    case BoxSkinType::Open:
        return 2;
    case BoxSkinType::Glassy:
        return 3;
    case BoxSkinType::SemiOpen:
        return 1;
    default:
        return 0;
    }
}

std::vector<std::string> BoxMeshController::SkinMaterials(SetupType setup, BoxSkinType type,
                                                          const std::vector<std::string>& boxMat,
                                                          const std::vector<std::string>* platformMat) {
    // Here the box item carries its own colours. In the other setups the box borrows the first
    // platform colour and mixes it with its own.
    if (setup == SetupType::Fridge || setup == SetupType::MakeUp) return boxMat;
    std::vector<std::string> out;
    const std::string p = platformMat && !platformMat->empty() ? platformMat->front() : std::string();
    const std::string b = boxMat.empty() ? std::string() : boxMat.front();
    // The order of the output is walls, then front wall, as SetLook reads it. In a closet with
    // platform colour P and box colour B, Default gives {P, B}, Glassy gives {B, P}, and Open or
    // SemiOpen gives {P} for both.
    switch (type) {
    case BoxSkinType::Open:
    case BoxSkinType::SemiOpen:
        out = {p};
        break;
    case BoxSkinType::Glassy:
        out = {b, p};
        break;
    default:
        out = setup == SetupType::Closet ? std::vector<std::string>{p, b} : std::vector<std::string>{p};
        break;
    }
    // A missing colour must not hold a place. A closet's Default box without a platform colour
    // becomes {B}, which then dresses the front wall too; with both missing the list is empty and
    // SetLook changes the layout only.
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

void BoxMeshController::OnCloned(const eng::CloneMap& map) {
    // Handles copied from the source object are swapped for the copy's own parts; otherwise
    // skinning the copy would paint the source.
    for (auto& r : boxMeshRenderer)
        r = map.Remap(r);
    frontRenderer = map.Remap(frontRenderer);
}

void BoxMeshController::SetLook(int meshIndex, const std::vector<std::string>& materials) {
    // An index outside 0 to 3 is ignored altogether, so shownMesh_ stays in that range.
    if (meshIndex < 0 || meshIndex >= kMeshCount) return;
    shownMesh_ = meshIndex;
    // The first material dresses the walls; a second one the front wall.
    if (!materials.empty()) {
        for (auto& r : boxMeshRenderer)
            SkinLook::SetMaterials(r.get(), {materials.front()});
        // Runs after the walls, so the front material wins if the front renderer is also listed
        // among them. Entries past the second are not used.
        SkinLook::SetMaterials(frontRenderer.get(),
                               {materials.size() > 1 ? materials[1] : materials.front()});
    }
    if (eng::MeshRenderer* front = frontRenderer.get()) {
        eng::GameObject* go = front->gameObject();
        // Layout 2 is the one without a front wall. The other layouts must switch it back on,
        // since an earlier skin may have hidden it.
        go->SetActive(meshIndex != 2);
        eng::Vec3 s = go->transform()->localScale();
        // The height is set and not multiplied, so repeated calls do not add up. With the defaults
        // the low wall is 1.0 and the full one about 1.67, making the low wall 0.6 of the full
        // height. The x and z scales are kept.
        s.y = meshIndex == 1 ? frontLowScale : frontFullScale;
        go->transform()->SetLocalScale(s);
    }
}

void BoxMeshController::ApplySkin() {
    const SetupType setup = Level().CurrentSetupType();
    if (!SkinnedSetup(setup)) return;
    InventorySystem* inv = Inventory();
    const ShopItemDataSO* item = inv->CurrentItem(ItemType::box);
    if (!item) {
        WarnMissing("box");
        return;
    }
    // The platform materials may be null here; SkinMaterials treats that as having no platform
    // colour.
    SetLook(MeshIndex(item->BoxSkinType),
            SkinMaterials(setup, item->BoxSkinType, item->BoxMat, inv->GetCurrentPlatformMaterials()));
}

void BoxMeshController::OnEnable() {
    // Returning before registration means a box enabled in an excluded setup reacts to no events
    // until it is enabled again.
    if (Level().IsShopExcludedConcept()) return;
    ApplySkin();
    auto apply = [this](const auto&) { ApplySkin(); };
    handlers_ += EventManager::RegisterHandler(this, &BoxMeshController::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler<BoxSkinChangeEvent>(this, apply);
    // Closet and bathroom platform events matter to boxes because SkinMaterials borrows the
    // platform colour there. Fridge and makeup boxes use only their own, so their platform events
    // are not registered.
    handlers_ += EventManager::RegisterHandler<ClosetSkinChangedEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<MakeUpBoxSkinChangeEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<ClosetBoxSkinchangedEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<BathRoomBoxSkinChangedEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<BathRoomDeskSkinChangedEvent>(this, apply);
}

void BoxMeshController::OnDisable() {
    // OnEnable adds a full set of handlers each time, so without this a box switched off and on
    // would apply its skin twice per event.
    handlers_.Clear();
}

void BoxMeshController::OnLevelLoaded(const LevelLoadedEvent& e) {
    // Tested again although OnEnable did so: a box that stays enabled can see a later level whose
    // setup is excluded.
    if (Level().IsShopExcludedConcept()) return;
    const SetupType setup = e.LevelData ? e.LevelData->GetSetupType() : Level().CurrentSetupType();
    // The box's own look goes on first and the skin over it. With the shop off the own look
    // remains; in the reverse order it would cover the skin.
    if (setup == SetupType::Fridge) {
        const bool open = Remote() && Remote()->IsBoxOpen;
        SetLook(open ? 1 : 0, open ? openMat : normalMat);
    }
    if (ShopOnForLevel(e)) ApplySkin();
}

// ---------------------------------------------------------------- sticker

void BoxStickerController::OnCloned(const eng::CloneMap& map) {
    sticker = map.Remap(sticker);
}

void BoxStickerController::SetTransform(int boxSkinType) {
    // Must precede the clamp, whose upper bound would be -1 for an empty list.
    if (stickerTransformData.empty()) return;
    // Out-of-range types use the nearest entry: with four transforms, -1 takes the first and 9 the
    // last.
    const auto& t =
        stickerTransformData[size_t(std::clamp(boxSkinType, 0, int(stickerTransformData.size()) - 1))];
    eng::Transform* tr = transform();
    tr->SetLocalPosition(t.position);
    tr->SetLocalEulerAngles(t.rotation);
    tr->SetLocalScale(t.scale);
}

void BoxStickerController::SetSticker() {
    // Asks for the fridge category by name and not for the current setup, because the sticker
    // belongs to fridge boxes.
    if (!Inventory() || !Categories() || !Categories()->HasCategory(SetupType::Fridge)) return;
    const std::string colour = Inventory()->GetCurrentSticker();
    if (colour.empty())
        WarnMissing("sticker");
    else
        SkinLook::SetMaterials(sticker.get(), {colour});
    // Runs even when no colour was found, so the sticker still sits correctly for the box shape.
    SetTransform(Categories()->GetInventoryData<int>(SetupType::Fridge, ItemType::boxSkinType));
}

void BoxStickerController::OnEnable() {
    SetSticker();
    handlers_ +=
        EventManager::RegisterHandler<StickerChangeEvent>(this, [this](const auto&) { SetSticker(); });
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent&) {
        const RemoteConfigurationSystem* remote = Remote();
        // A missing remote record counts as on, as in IsSkinShopActiveFor, but the closet flag
        // plays no part here.
        const bool on = !remote || !remote->SkinShop || remote->SkinShop->IsSkinShopEnabled;
        if (eng::MeshRenderer* r = sticker.get()) r->gameObject()->SetActive(on);
        SetSticker();
    });
    // A new box shape moves the sticker without changing its colour, so only the transform is
    // renewed.
    handlers_ += EventManager::RegisterHandler<BoxSkinChangeEvent>(this, [this](const auto&) {
        if (CategorySystem* cats = Categories())
            SetTransform(cats->GetInventoryData<int>(SetupType::Fridge, ItemType::boxSkinType));
    });
}

void BoxStickerController::OnDisable() {
    handlers_.Clear();
}

// ---------------------------------------------------------------- baskets

void BasketMeshController::OnCloned(const eng::CloneMap& map) {
    basketMeshFilter = map.Remap(basketMeshFilter);
    basketMeshRenderer = map.Remap(basketMeshRenderer);
}

void BasketMeshController::ApplySkin() {
    const SetupType setup = Level().CurrentSetupType();
    if (!SkinnedSetup(setup)) return;
    InventorySystem* inv = Inventory();
    const ShopItemDataSO* item = inv->CurrentItem(ItemType::basket);
    if (!item) {
        WarnMissing("basket");
        return;
    }
    // An unknown shape name yields null and keeps the present mesh, while the material below is
    // still applied.
    if (eng::MeshFilter* f = basketMeshFilter.get())
        if (auto mesh = SkinLook::BasketMesh(item->Mesh, basketSize)) f->SetSharedMesh(mesh);
    // A basket that keeps its own material still takes the new shape above.
    if (!keepsOwnMaterial) SkinLook::SetMaterials(basketMeshRenderer.get(), item->BasketMat);
}

void BasketMeshController::OnEnable() {
    ApplySkin();
    // Platform events are not registered because a basket's colours come from its own item alone.
    auto apply = [this](const auto&) { ApplySkin(); };
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent& e) {
        if (ShopOnForLevel(e)) ApplySkin();
    });
    handlers_ += EventManager::RegisterHandler<BasketSkinChangeEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<MakeUpBasketSkinChangeEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<ClosetBasketSkinChangedEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<BathRoomBasketSkinChangedEvent>(this, apply);
}

void BasketMeshController::OnDisable() {
    handlers_.Clear();
}

// ---------------------------------------------------------------- platform

void MaterialSetter::UpdateMaterials(const std::vector<std::string>& materials) {
    for (const auto& m : matches) {
        std::vector<std::string> picked;
        // The sign test must come before the cast, which would turn a negative index into a huge
        // one. From {A, B, C}, the indices {2, 0, 5} pick {C, A}.
        for (int i : m.materialIndices)
            if (i >= 0 && size_t(i) < materials.size()) picked.push_back(materials[size_t(i)]);
        // When no index was usable, picked is empty and this renderer keeps its materials.
        SkinLook::SetMaterials(m.GetRenderer(), picked);
    }
}

void PlatformMaterialController::OnCloned(const eng::CloneMap& map) {
    // Only scene references need remapping; the mesh pointers and colour texts in the seasonal
    // lists name shared data and can stay.
    for (auto& m : materialSetter.matches)
        m.renderer = map.Remap(m.renderer);
    for (auto& f : meshFilters)
        f = map.Remap(f);
    for (auto& r : renderers)
        r = map.Remap(r);
}

void PlatformMaterialController::ApplySkin() {
    // A platform built for another setup ignores the call, so each controller can listen to the
    // events of several setups.
    if (setupType != Level().CurrentSetupType()) return;
    // Platforms without seasonal meshes skip this block, so their normal lists are not applied
    // either.
    if (!halloweenMeshes.empty()) {
        const bool season = Level().IsInHalloween();
        const auto& meshes = season ? halloweenMeshes : normalMeshes;
        const auto& mats = season ? halloweenMaterials : normalMaterials;
        // The renderer list sets the length. Each shorter list is tested on its own, so an index
        // may change the material without a mesh, or the mesh without a material.
        for (size_t i = 0; i < renderers.size(); ++i) {
            if (i < meshFilters.size() && i < meshes.size())
                if (eng::MeshFilter* f = meshFilters[i].get()) f->SetSharedMesh(meshes[i]);
            if (i < mats.size()) SkinLook::SetMaterials(renderers[i].get(), {mats[i]});
        }
        // The seasonal look must not be painted over by the equipped skin. Out of season the
        // normal look was just restored, and the skin goes on top of it.
        if (season) return;
    }
    // Unlike SkinnedSetup, this does not ask whether the setup is excluded from the shop, so a
    // platform can take its skin where boxes and baskets do not.
    if (!Inventory() || !Categories() || !Categories()->HasCategory(setupType)) return;
    const std::vector<std::string>* mats = Inventory()->GetCurrentPlatformMaterials();
    // Null means that no item was found and is worth a warning; an empty list passes through and
    // changes nothing.
    if (!mats) {
        WarnMissing("platform");
        return;
    }
    materialSetter.UpdateMaterials(*mats);
}

void PlatformMaterialController::OnEnable() {
    ApplySkin();
    auto apply = [this](const auto&) { ApplySkin(); };
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent& e) {
        if (ShopOnForLevel(e)) ApplySkin();
    });
    handlers_ += EventManager::RegisterHandler<FridgeSkinChangeEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<ClosetSkinChangedEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<MakeUpDeskSkinChangeEvent>(this, apply);
    handlers_ += EventManager::RegisterHandler<BathRoomDeskSkinChangedEvent>(this, apply);
}

void PlatformMaterialController::OnDisable() {
    handlers_.Clear();
}

// ---------------------------------------------------------------- magnets

void FridgeMagnetController::OnCloned(const eng::CloneMap& map) {
    for (auto& m : allMagnets)
        m = map.Remap(m);
    diyMagnet = map.Remap(diyMagnet);
}

void FridgeMagnetController::SetMagnets() {
    if (!Categories()) return;
    const auto list =
        Categories()->GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet);
    const bool season = Level().IsInHalloween();
    const bool completed = Level().IsHalloweenCompleted();
    for (auto& h : allMagnets) {
        MagnetDataContainer* m = h.get();
        if (!m) continue;
        // The season hides the equipped magnets, and the reward test below can still switch one
        // on. With "a" equipped, "a" shows normally and nothing shows in season; once the event is
        // completed the reward shows in both cases.
        bool on = !season && std::find(list.begin(), list.end(), m->ID) != list.end();
        if (completed && m->ID == HalloweenParams::REWARD_ID) on = true;
        m->gameObject()->SetActive(on);
    }
}

std::vector<std::string> FridgeMagnetController::ShownMagnets() const {
    std::vector<std::string> out;
    // Reads the active flags back instead of the inventory list, so the season, the reward and the
    // default magnets are reflected.
    for (const auto& h : allMagnets)
        if (const MagnetDataContainer* m = h.get(); m && m->gameObject()->activeSelf()) out.push_back(m->ID);
    return out;
}

void FridgeMagnetController::OnLevelLoaded(const LevelLoadedEvent& e) {
    const RemoteConfigurationSystem* remote = Remote();
    if (eng::GameObject* diy = diyMagnet.get()) {
        const bool painter = remote && remote->PainterValues && remote->PainterValues->IsActive;
        // The painter test comes first because it proves that PainterValues can be read. If
        // FirstLevelIndex were 5, level 4 would hide the magnet and level 5 show it.
        diy->SetActive(painter && e.HighestLevelNumber >= remote->PainterValues->FirstLevelIndex);
    }
    // Resets to the defaults before the shop has its say. With the shop off, or without a category
    // system, this is the state that remains.
    for (auto& h : allMagnets)
        if (MagnetDataContainer* m = h.get())
            m->gameObject()->SetActive(std::find(defaultMagnets.begin(), defaultMagnets.end(), m->ID) !=
                                       defaultMagnets.end());
    if (!remote || !remote->SkinShop || remote->SkinShop->IsSkinShopEnabled) SetMagnets();
}

void FridgeMagnetController::OnEnable() {
    SetMagnets();
    handlers_ +=
        EventManager::RegisterHandler<MagnetChangeEvent>(this, [this](const auto&) { SetMagnets(); });
    handlers_ += EventManager::RegisterHandler(this, &FridgeMagnetController::OnLevelLoaded);
}

void FridgeMagnetController::OnDisable() {
    handlers_.Clear();
}

void MagnetManager::OnCloned(const eng::CloneMap& map) {
    defaultMagnet = map.Remap(defaultMagnet);
    diyMagnet = map.Remap(diyMagnet);
}

// Asks only for the remote switch; the first-level limit that FridgeMagnetController applies is
// not part of it.
bool MagnetManager::isDIYMagnetActive() const {
    const RemoteConfigurationSystem* remote = Remote();
    return remote && remote->PainterValues && remote->PainterValues->IsActive;
}

void MagnetManager::Apply() {
    const bool diy = isDIYMagnetActive();
    // The two flags are always opposite, so when both objects exist exactly one is switched on.
    if (eng::GameObject* d = defaultMagnet.get()) d->SetActive(!diy);
    if (eng::GameObject* d = diyMagnet.get()) d->SetActive(diy);
}

void MagnetManager::OnEnable() {
    Apply();
    // Applied again at each level load, so remote values that changed after enabling take effect
    // there.
    handlers_ += EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const auto&) { Apply(); });
}

void MagnetManager::OnDisable() {
    handlers_.Clear();
}

} // namespace game
