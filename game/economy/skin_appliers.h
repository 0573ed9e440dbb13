#pragma once
// The components that show the equipped skins on the scene's objects: each box's walls,
// each fridge box's sticker, each basket, the platform or desk of a setup, and the fridge
// magnets. Each applies the current skin when enabled, again at every level load while the
// skin shop is on for the level, and on its skin-change events; it keeps nothing but its
// references. In a setup left out of the shop the boxes and baskets keep their own looks.
//
// Looks are procedural: a box's "mesh" is its wall layout (index 0 closed walls, 1 a low
// front wall, 2 no front wall, 3 glass walls), a basket's mesh is a shape kind, and a
// material is a colour text (see shop_catalogue.h). Every change to an object's look goes
// through SkinLook, so what the skins touch is in one place.

#include <string>
#include <vector>

#include "game/economy/skin_events.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {
class MeshRenderer;
class MeshFilter;
} // namespace eng

namespace game {

// What the skins change on an object.
namespace SkinLook {
// One shared material per colour text; glass (alpha below 1) draws transparent. Null for a
// text that is no colour.
eng::MaterialPtr Material(const std::string& colour);
// Sets a renderer's materials to these colours (texts that are no colour are skipped).
void SetMaterials(eng::MeshRenderer* renderer, const std::vector<std::string>& colours);
// The shared mesh of a basket shape kind ("WireCrate", "WovenBasket", "Tray") of this size;
// null for another name.
eng::MeshPtr BasketMesh(const std::string& kind, const eng::Vec3& size);
} // namespace SkinLook

// The skin shop is on for a level of the current setup, from the remote record.
bool IsSkinShopActiveFor(SetupType setup);

class BoxMeshController : public eng::Component {
public:
    ENG_CLONEABLE(BoxMeshController)
    void OnCloned(const eng::CloneMap& map) override;
    static constexpr int kMeshCount = 4;

    // The walls, the front wall (whose height the layout changes) and its two heights.
    std::vector<eng::Handle<eng::MeshRenderer>> boxMeshRenderer;
    eng::Handle<eng::MeshRenderer> frontRenderer;
    float frontLowScale = 1.0f;         // the low front wall: the box as built
    float frontFullScale = 1.0f / 0.6f; // the closed and glass walls
    // The box's own looks without the shop: closed, and open ("is_open_box_enabled").
    std::vector<std::string> normalMat;
    std::vector<std::string> openMat;

    // The layout index of a box skin type.
    static int MeshIndex(BoxSkinType type);
    // The materials of the current box skin in a level of `setup`.
    static std::vector<std::string> SkinMaterials(SetupType setup, BoxSkinType type,
                                                  const std::vector<std::string>& boxMat,
                                                  const std::vector<std::string>* platformMat);
    void ApplySkin();
    void SetLook(int meshIndex, const std::vector<std::string>& materials);
    // The layout shown, for the state line: 0 to 3.
    int shownMesh() const { return shownMesh_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    EventTokens handlers_;
    int shownMesh_ = 0;
};

struct StickerTransform {
    eng::Vec3 position;
    eng::Vec3 rotation; // Euler degrees
    eng::Vec3 scale{1, 1, 1};
};

class BoxStickerController : public eng::Component {
public:
    ENG_CLONEABLE(BoxStickerController)
    void OnCloned(const eng::CloneMap& map) override;
    // One transform per box skin type, in order.
    std::vector<StickerTransform> stickerTransformData;
    eng::Handle<eng::MeshRenderer> sticker;

    // The box shows and hides its sticker through these (its BoxSticker calls them).
    void Open() { gameObject()->SetActive(true); }
    void Close() { gameObject()->SetActive(false); }
    void SetSticker();
    void SetTransform(int boxSkinType);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
};

class BasketMeshController : public eng::Component {
public:
    ENG_CLONEABLE(BasketMeshController)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::MeshFilter> basketMeshFilter;
    eng::Handle<eng::MeshRenderer> basketMeshRenderer;
    eng::Vec3 basketSize{0.8f, 0.22f, 0.56f};
    // A frozen basket keeps its own material (the basket kinds set this).
    bool keepsOwnMaterial = false;

    void ApplySkin();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
};

// Spreads one skin's material list over several renderers.
struct MeshMatch {
    eng::Handle<eng::MeshRenderer> renderer;
    std::vector<int> materialIndices;
    eng::MeshRenderer* GetRenderer() const { return renderer.get(); }
    const std::vector<int>& GetIndices() const { return materialIndices; }
};
class MaterialSetter {
public:
    std::vector<MeshMatch> matches;
    // Each renderer takes the listed entries of `materials`; an index past the list is skipped.
    void UpdateMaterials(const std::vector<std::string>& materials);
};

class PlatformMaterialController : public eng::Component {
public:
    ENG_CLONEABLE(PlatformMaterialController)
    void OnCloned(const eng::CloneMap& map) override;
    MaterialSetter materialSetter;
    game::SetupType setupType = game::SetupType::Fridge;
    // Parallel lists: the seasonal look replaces the normal one while the event runs.
    std::vector<eng::Handle<eng::MeshFilter>> meshFilters;
    std::vector<eng::Handle<eng::MeshRenderer>> renderers;
    std::vector<eng::MeshPtr> normalMeshes, halloweenMeshes;
    std::vector<std::string> normalMaterials, halloweenMaterials;

    game::SetupType SetupType() const { return setupType; }
    void ApplySkin();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
};

class MagnetDataContainer : public eng::Component {
public:
    ENG_CLONEABLE(MagnetDataContainer)
    std::string ID;
};

class FridgeMagnetController : public eng::Component {
public:
    ENG_CLONEABLE(FridgeMagnetController)
    std::vector<eng::Handle<MagnetDataContainer>> allMagnets;
    void OnCloned(const eng::CloneMap& map) override;
    std::vector<std::string> defaultMagnets; // ids of allMagnets shown without the shop
    eng::Handle<eng::GameObject> diyMagnet;  // the painted magnet, when there is one

    void SetMagnets();
    // The ids of the magnet objects now shown.
    std::vector<std::string> ShownMagnets() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    EventTokens handlers_;
};

class MagnetManager : public eng::Component {
public:
    ENG_CLONEABLE(MagnetManager)
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::GameObject> defaultMagnet;
    eng::Handle<eng::GameObject> diyMagnet;
    bool isDIYMagnetActive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    EventTokens handlers_;
};

} // namespace game
