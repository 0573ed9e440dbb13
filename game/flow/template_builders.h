#pragma once
// Scene templates built from the template records: each platform, fixture, box,
// basket, object type, fridge floor and background becomes an engine template
// drawn with simple procedural shapes in its look's colours, built on first ask
// and kept for the run. Level spawners instantiate them by name.
//
// Sizes follow the cell grid: an object of Width w, Length l and Height h spans
// w rows along z and l columns along x, Constants::GRID_SIZE_X apart, and h floors
// of 0.5; its pivot is the bottom centre of that span.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_templates.h"
#include "game/levels/template_mesh.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {
class Collider;
}

namespace game {

// How the lock of a locked box and the ice of an ice box are drawn (every box
// template carries both, hidden until a level asks for them) and how long the lock's
// parts take to come off.
// A separated box's divider and the colours of its decoys (idle, touched, blocked).
struct DividerLook {
    TemplateLook plate{MeshKind::RoundedBox, "#5FA8D3", "#1B4965"}; // plate, grip
    std::string decoyIdle = "#FFFFFF";
    std::string decoyTouched = "#80ED99";
    std::string decoyBlocked = "#EF476F";

    template <class V> void Fields(V& v) {
        v("plate", plate);
        v("decoyIdle", decoyIdle);
        v("decoyTouched", decoyTouched);
        v("decoyBlocked", decoyBlocked);
    }
};

// A dirty box: the floor (main colour, dirt colour), crumbs, the sponge (body, scrub
// side) and the sizes of the mask and the brush in pixels.
struct DirtLook {
    TemplateLook floor{MeshKind::Box, "#F0F7FA", "#7A6A4F"};
    TemplateLook crumb{MeshKind::Sphere, "#8C6D46", ""};
    TemplateLook sponge{MeshKind::RoundedBox, "#FFD60A", "#2D6A4F"};
    int crumbs = 5;
    int maskSize = 128;
    int brushSize = 24;
    int paintDistance = 3;

    template <class V> void Fields(V& v) {
        v("floor", floor);
        v("crumb", crumb);
        v("sponge", sponge);
        v("crumbs", crumbs);
        v("maskSize", maskSize);
        v("brushSize", brushSize);
        v("paintDistance", paintDistance);
    }
};

struct LockVisualsLook {
    TemplateLook chain{MeshKind::RoundedBox, "#8D99AE", ""};
    TemplateLook padlock{MeshKind::RoundedBox, "#FFB703", "#6C757D"};    // body, shackle
    TemplateLook keyLock{MeshKind::RoundedBox, "#4A5A6A", "#FFD166"};    // body, keyhole
    TemplateLook videoBadge{MeshKind::RoundedBox, "#E63946", "#FFFFFF"}; // plate, play mark
    TemplateLook key{MeshKind::Cylinder, "#FFD166", ""};                 // the key basket's key
    float lockOpenSeconds = 0.6f;
    float chainDropSeconds = 0.5f;
    // The ice over an ice box: its colour, the cracks' colour, and how many taps' states it has.
    TemplateLook ice{MeshKind::RoundedBox, "#BFE9FF", "#3A6EA5"};
    int iceStates = 3;
    DividerLook divider;
    DirtLook dirt;

    template <class V> void Fields(V& v) {
        v("chain", chain);
        v("padlock", padlock);
        v("keyLock", keyLock);
        v("videoBadge", videoBadge);
        v("key", key);
        v("lockOpenSeconds", lockOpenSeconds);
        v("chainDropSeconds", chainDropSeconds);
        v("ice", ice);
        v("iceStates", iceStates);
        v("divider", divider);
        v("dirt", dirt);
    }
};

struct RoomEnvironmentRecords;

class SceneTemplates {
public:
    SceneTemplates(eng::Engine& engine, std::shared_ptr<const LevelTemplates> records);
    ~SceneTemplates();
    SceneTemplates(const SceneTemplates&) = delete;
    SceneTemplates& operator=(const SceneTemplates&) = delete;

    // The set spawners use when none is given to them; null until set.
    static std::shared_ptr<SceneTemplates> Current();
    static void SetCurrent(std::shared_ptr<SceneTemplates> templates);

    // Null (logged as an error once per name) when no record has the name.
    const eng::GameObject* Platform(std::string_view name);
    const eng::GameObject* Fixture(std::string_view name);
    const eng::GameObject* Box(std::string_view name);
    const eng::GameObject* Basket(std::string_view name);
    const eng::GameObject* Object(std::string_view name);
    const eng::GameObject* Floor(std::string_view name);
    const eng::GameObject* Background(std::string_view name);
    // The burst shown where a lock comes off.
    const eng::GameObject* UnlockEffect();
    // Every fridge-floor template, in name order.
    std::vector<const eng::GameObject*> Floors();

    const LevelTemplates& records() const { return *records_; }
    eng::Engine& engine() const { return engine_; }

    // Looks that replace object types' own, from the "*.json" files of `folder`
    // ({"objects": {"<name>": {look}}}); read before the first template is built.
    // A broken file is logged and left out.
    void LoadLookOverrides(const std::filesystem::path& folder);
    // The look an object type is drawn with.
    const TemplateLook& ObjectLook(const ObjectTypeTemplate& record) const;
    // The look of box locks and basket keys ("lockVisuals" of a look file).
    const LockVisualsLook& LockLook() const { return lockLook_; }

    // One shared material per colour text.
    eng::MaterialPtr MaterialFor(const std::string& htmlColor);
    // The rooms' backdrop poses, walls, lights and props, read on first use.
    const RoomEnvironmentRecords& roomEnvironments();

private:
    using Cache = std::map<std::string, eng::Handle<eng::GameObject>, std::less<>>;
    template <class Record, class Build>
    const eng::GameObject* Get(Cache& cache, const Record* record, std::string_view kind,
                               std::string_view name, Build&& build);

    eng::GameObject* BuildPlatform(const PlatformTemplate& r);
    eng::GameObject* BuildFixture(const FixtureTemplate& r);
    eng::GameObject* BuildBox(const BoxTemplate& r);
    eng::GameObject* BuildBowl(const BoxTemplate& r);
    void BuildItemSlots(eng::GameObject& root, const BoxTemplate& r, const eng::MaterialPtr& body);
    eng::GameObject* BuildBasket(const BasketTemplate& r);
    eng::GameObject* BuildObject(const ObjectTypeTemplate& r);
    // The look's parts inside the object's box (the cells less a margin), pivot at the bottom centre.
    void BuildObjectParts(eng::Transform* root, const TemplateLook& look, const eng::Vec3& box);
    eng::GameObject* BuildSlab(const std::string& name, const eng::Vec3& size, const TemplateLook& look);
    // The hidden lock on a box's front: chains, padlock with its video badge, key-lock.
    void BuildLock(eng::Transform* boxRoot, const eng::Vec3& frontCentre, float width, float height);
    void BuildKey(eng::Transform* basketRoot, const eng::Vec3& at);
    void BuildDirtyFloor(eng::GameObject& boxRoot, const BoxTemplate& r, eng::Vec2 inner,
                         eng::Collider& cellInput);
    void BuildSeparator(eng::GameObject& boxRoot, eng::GameObject& controller, const BoxTemplate& r);
    // The hidden ice block over a box, `size` with its bottom centre at `at`.
    void BuildIce(eng::GameObject& boxRoot, eng::GameObject& controller, const eng::Vec3& at,
                  const eng::Vec3& size);

    eng::Engine& engine_;
    std::shared_ptr<const LevelTemplates> records_;
    Cache platforms_, fixtures_, boxes_, baskets_, objects_, floors_, backgrounds_;
    std::map<std::string, eng::MaterialPtr> materials_;
    std::set<std::string, std::less<>> reported_;
    std::map<std::string, TemplateLook, std::less<>> objectLooks_;
    LockVisualsLook lockLook_;
    eng::Handle<eng::GameObject> unlockEffect_;
    std::shared_ptr<RoomEnvironmentRecords> rooms_;
};

// The pieces the templates are made of, for tests and for other builders.
} // namespace game
