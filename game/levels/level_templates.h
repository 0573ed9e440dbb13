#pragma once
// The scene templates that level files name: platforms (room models), fixtures
// (with the Platform camera pose), boxes, baskets, object types, fridge floors
// and backgrounds, plus the level collections the level system keeps. They are
// data in the "Templates" folder; LevelTemplates finds each by its name.
//
// A template file is an object with any of the lists "platforms", "fixtures",
// "boxes", "baskets", "objects", "fridgeFloors", "backgrounds" and the record
// "levelLists"; the registry merges every file of the folder.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/boxes/box_zoom_type.h"
#include "game/framework/constants.h"
#include "game/levels/level_data.h"
#include "game/levels/level_problem.h"
#include "game/placement/cell_grid.h"
#include "game/placement/object_data.h"
#include "platform/core/math.h"
#include "platform/json/json.h"

namespace game {

// An object of the Frozen kind makes any basket of it a frozen basket.
enum class BasketType { Normal = 0, Frozen = 1 };

// The simple procedural shapes objects and props are drawn with.
enum class MeshKind { Box = 0, RoundedBox = 1, Cylinder = 2, Sphere = 3, Capsule = 4 };

// One shape of an object's silhouette, measured in shares of the object's cells: `size`
// (x, y, z), the centre `at` (x and z from the middle, y from the bottom) and a `turn` in
// degrees about x, y and z. `color` is "#RRGGBB", "accent" for the look's second colour,
// or empty for its main one.
struct LookPart {
    MeshKind mesh = MeshKind::Box;
    std::string color;
    std::vector<float> size{1, 1, 1};
    std::vector<float> at{0, 0.5f, 0};
    std::vector<float> turn{0, 0, 0};

    template <class V> void Fields(V& v) {
        v("mesh", mesh);
        v("color", color);
        v("size", size);
        v("at", at);
        v("turn", turn);
    }
};

// How a template is drawn: a shape, a main colour and an optional second
// colour (cap, label, lid), both "#RRGGBB". An object's look may instead list the
// `parts` of its silhouette; the first is its body.
struct TemplateLook {
    TemplateLook() = default;
    TemplateLook(MeshKind m, std::string c, std::string a = {})
        : mesh(m), color(std::move(c)), accent(std::move(a)) {}

    MeshKind mesh = MeshKind::Box;
    std::string color = "#FFFFFF";
    std::string accent;
    std::vector<LookPart> parts;

    template <class V> void Fields(V& v) {
        v("mesh", mesh);
        v("color", color);
        v("accent", accent);
        v("parts", parts);
    }
};

// The camera pose a fixture carries.
struct PlatformInfo {
    float ExtraZ = 0;
    TransformData CameraAngle;
    bool IsRemotedCameraAngle = false;

    template <class V> void Fields(V& v) {
        v("ExtraZ", ExtraZ);
        v("CameraAngle", CameraAngle, level_json::Required);
        v("IsRemotedCameraAngle", IsRemotedCameraAngle);
    }
};

// A box grid built into a platform; the level's default boxes take them in order.
struct BuiltInBox {
    std::string box; // box template
    TransformData transformData;

    template <class V> void Fields(V& v) {
        v("box", box, level_json::Required);
        v("transformData", transformData);
    }
};

struct PlatformTemplate {
    std::string name;
    SetupType setupType = SetupType::Fridge;
    eng::Vec3 size = eng::Vec3::One();
    TemplateLook look;
    std::vector<float> shelfHeights; // built-in shelves "Platform_0", "Platform_1", ...
    std::vector<BuiltInBox> defaultBoxes;

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("setupType", setupType);
        v("size", size);
        v("look", look);
        v("shelfHeights", shelfHeights);
        v("defaultBoxes", defaultBoxes);
    }
};

struct FixtureTemplate {
    std::string name;
    eng::Vec3 size = eng::Vec3::One();
    TemplateLook look;
    std::optional<PlatformInfo> Platform; // required of every non-bonus level's fixture

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("size", size);
        v("look", look);
        v("Platform", Platform);
    }
};

// The extent of a box's separator: x rows, y floors, z columns.
struct SeparatorSize {
    int x = 1, y = 1, z = 1;
    int volume() const { return x * y * z; }

    template <class V> void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

// One ring of a bowl's slots around its turning base: the layer number, how many slots,
// their distance from the centre and their height over the bowl's floor.
struct BowlLayerTemplate {
    int layer = 0;
    int slots = 0;
    float radius = 0.3f;
    float height = 0;
    float animDuration = 0.15f; // one turn step in this layer

    template <class V> void Fields(V& v) {
        v("layer", layer, level_json::Required);
        v("slots", slots, level_json::Required);
        v("radius", radius);
        v("height", height);
        v("animDuration", animDuration);
    }
};

// A pre-shaped slot of a box filled slot by slot: the cells it stands on and the floors
// its object is tall; it takes a slot object of exactly that size.
struct SlotTemplate {
    int row = 0, column = 0;
    int rows = 1, columns = 1, floors = 1;

    int Volume() const { return rows * columns * floors; }

    template <class V> void Fields(V& v) {
        v("row", row, level_json::Required);
        v("column", column, level_json::Required);
        v("rows", rows);
        v("columns", columns);
        v("floors", floors);
    }
};

struct BoxTemplate {
    // Most cells along one axis; real boxes have a handful.
    static constexpr int kMaxCells = 64;

    std::string name;
    BoxType boxType = BoxType::Big;
    int rows = 1;    // _sizeY
    int columns = 1; // _sizeX
    int floors = 1;  // _sizeZ
    float gridSize = Constants::GRID_SIZE_X;
    float sideOffset = 0;
    float yOffset = 0;
    float zOffset = 0;
    float shake = 2;
    BoxZoomType zoomType = BoxZoomType::BoxMovement;
    bool isDirtyBox = false;
    bool isFilledWithCustomBoxes = false;
    bool isExludedTimedBoxFeature = false;
    std::optional<SeparatorSize> separator;    // set for boxes that can carry a separator
    std::vector<BowlLayerTemplate> bowlLayers; // a bowl's slot rings, filled in this order
    std::vector<SlotTemplate> slots;           // a slot box's pre-shaped slots
    TemplateLook look;

    int Volume() const { return rows * columns * floors; }
    // Every slot of a bowl's layers.
    int BowlSlotCount() const {
        int n = 0;
        for (const BowlLayerTemplate& l : bowlLayers)
            n += std::max(l.slots, 0);
        return n;
    }
    // A bowl or slot box that has no slot plays as a plain box.
    bool IsBowl() const { return boxType == BoxType::CustomShape && BowlSlotCount() > 0; }
    bool IsSlotBox() const { return isFilledWithCustomBoxes && !slots.empty() && !IsBowl(); }
    int SlotCount() const { return IsBowl() ? BowlSlotCount() : IsSlotBox() ? int(slots.size()) : 0; }
    bool IsHanger() const { return boxType == BoxType::HangerRight || boxType == BoxType::HangerLeft; }
    // Kinds that are never rewarded-video boxes, whatever their lock says.
    bool IsNonRewarded() const { return boxType == BoxType::Huge || IsHanger(); }

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("boxType", boxType, level_json::Required);
        v("rows", rows, level_json::Required);
        v("columns", columns, level_json::Required);
        v("floors", floors, level_json::Required);
        v("gridSize", gridSize);
        v("sideOffset", sideOffset);
        v("yOffset", yOffset);
        v("zOffset", zOffset);
        v("shake", shake);
        v("zoomType", zoomType);
        v("isDirtyBox", isDirtyBox);
        v("isFilledWithCustomBoxes", isFilledWithCustomBoxes);
        v("isExludedTimedBoxFeature", isExludedTimedBoxFeature);
        v("separator", separator);
        v("bowlLayers", bowlLayers);
        v("slots", slots);
        v("look", look);
    }
};

// Where a room's boxes go when they open, for the room (level type) named: the box's
// world position and Euler angles. Rooms without one use the boxes' own values.
struct OpenPoseTemplate {
    std::string name; // the level type, e.g. "Fridge4"
    eng::Vec3 position;
    eng::Vec3 angle;

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("position", position, level_json::Required);
        v("angle", angle, level_json::Required);
    }
};

struct BasketTemplate {
    std::string name;
    TemplateLook look;

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("look", look);
    }
};

// An object type: what a basket offers and what is placed into boxes.
struct ObjectTypeTemplate {
    std::string name;
    std::string displayName;
    std::string groceryShopID;
    std::string groceryShopName;  // the grocery shop's label
    std::string groceryShopImage; // the grocery shop's swatch, "#RRGGBBAA"
    ObjectData objectData;
    ItemGroup itemGroup = ItemGroup::None;
    BasketType basketType = BasketType::Normal;
    ObjectBoxType objectBoxType = ObjectBoxType::Default;
    float weightAmountValue = 0; // kilograms
    bool isHalloween = false;
    bool isBroken = false;
    bool isCustomBoxObject = false;
    std::vector<SetupType> setups; // the room setups whose object pool holds it
    TemplateLook look;

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("displayName", displayName, level_json::Required);
        v("groceryShopID", groceryShopID);
        v("groceryShopName", groceryShopName);
        v("groceryShopImage", groceryShopImage);
        v("ObjectData", objectData, level_json::Required);
        v("ItemGroup", itemGroup);
        v("BasketType", basketType);
        v("objectBoxType", objectBoxType);
        v("weightAmountValue", weightAmountValue);
        v("isHalloween", isHalloween);
        v("isBroken", isBroken);
        v("isCustomBoxObject", isCustomBoxObject);
        v("setups", setups);
        v("look", look);
    }
};

// A named block of a size and a look: the glass fridge floors and the room backgrounds.
struct SlabTemplate {
    std::string name;
    eng::Vec3 size = eng::Vec3::One();
    TemplateLook look;
    std::string tag; // a backdrop tagged "Normal" stands at the normal pose

    template <class V> void Fields(V& v) {
        v("name", name, level_json::Required);
        v("size", size);
        v("look", look);
        v("tag", tag);
    }
};
using FloorTemplate = SlabTemplate;
using BackgroundTemplate = SlabTemplate;

// The level collections the level system keeps besides the main list, by level id.
struct LevelLists {
    std::vector<int> bonusLevels;
    std::vector<int> moneyBonusLevels;
    std::vector<int> bathroomLevels;
    std::vector<int> closetLevels;
    std::vector<int> weightChallengeLevels;

    template <class V> void Fields(V& v) {
        v("bonusLevels", bonusLevels);
        v("moneyBonusLevels", moneyBonusLevels);
        v("bathroomLevels", bathroomLevels);
        v("closetLevels", closetLevels);
        v("weightChallengeLevels", weightChallengeLevels);
    }
};

class LevelTemplates {
public:
    inline static const char* const kFolder = "Templates";

    // Reads every "*.json" file of `folder` (in name order) and adds its templates.
    // A broken file or template is logged as an error naming the file and the
    // field, and left out; the rest still loads.
    LevelProblems LoadFolder(const std::filesystem::path& folder);
    // Adds the templates of one file's text; `fileName` names it in messages.
    LevelProblems LoadText(std::string_view fileName, std::string_view text);

    // Null when no template has the name.
    const PlatformTemplate* FindPlatform(std::string_view name) const { return Find(platforms_, name); }
    const FixtureTemplate* FindFixture(std::string_view name) const { return Find(fixtures_, name); }
    const BoxTemplate* FindBox(std::string_view name) const { return Find(boxes_, name); }
    const BasketTemplate* FindBasket(std::string_view name) const { return Find(baskets_, name); }
    const ObjectTypeTemplate* FindObject(std::string_view name) const { return Find(objects_, name); }
    const FloorTemplate* FindFloor(std::string_view name) const { return Find(floors_, name); }
    const BackgroundTemplate* FindBackground(std::string_view name) const { return Find(backgrounds_, name); }
    const OpenPoseTemplate* FindOpenPose(LevelType room) const {
        return Find(openPoses_, LevelTypeName(room));
    }

    const std::map<std::string, PlatformTemplate, std::less<>>& Platforms() const { return platforms_; }
    const std::map<std::string, FixtureTemplate, std::less<>>& Fixtures() const { return fixtures_; }
    const std::map<std::string, BoxTemplate, std::less<>>& Boxes() const { return boxes_; }
    const std::map<std::string, BasketTemplate, std::less<>>& Baskets() const { return baskets_; }
    const std::map<std::string, ObjectTypeTemplate, std::less<>>& Objects() const { return objects_; }
    const std::map<std::string, FloorTemplate, std::less<>>& Floors() const { return floors_; }
    const std::map<std::string, BackgroundTemplate, std::less<>>& Backgrounds() const { return backgrounds_; }
    const LevelLists& Lists() const { return lists_; }

    // The object types of a room setup's pool, in name order.
    std::vector<const ObjectTypeTemplate*> ObjectsOfSetup(SetupType setup) const;

private:
    template <class T>
    static const T* Find(const std::map<std::string, T, std::less<>>& map, std::string_view name) {
        auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    }

    std::map<std::string, PlatformTemplate, std::less<>> platforms_;
    std::map<std::string, FixtureTemplate, std::less<>> fixtures_;
    std::map<std::string, BoxTemplate, std::less<>> boxes_;
    std::map<std::string, BasketTemplate, std::less<>> baskets_;
    std::map<std::string, ObjectTypeTemplate, std::less<>> objects_;
    std::map<std::string, FloorTemplate, std::less<>> floors_;
    std::map<std::string, BackgroundTemplate, std::less<>> backgrounds_;
    std::map<std::string, OpenPoseTemplate, std::less<>> openPoses_;
    LevelLists lists_;
};

// The box template of each of the level's boxes, in BoxDatas order: a default
// box takes the next built-in box of the level's platform. Null where there is
// none (unknown name, no platform, more default boxes than built-in ones).
std::vector<const BoxTemplate*> ResolveBoxTemplates(const LevelData& level, const LevelTemplates& templates);

// The "*.json" files directly in `folder`, in name order; `error` says why a folder could not be read.
std::vector<std::filesystem::path> ListJsonFiles(const std::filesystem::path& folder,
                                                 std::string* error = nullptr);

} // namespace game

template <> struct eng::JsonEnumNames<game::BoxType> {
    static constexpr std::pair<game::BoxType, std::string_view> names[] = {
        {game::BoxType::Big, "Big"},
        {game::BoxType::BigSmall, "BigSmall"},
        {game::BoxType::Mid, "Mid"},
        {game::BoxType::MidSmall, "MidSmall"},
        {game::BoxType::Small1, "Small1"},
        {game::BoxType::Small2, "Small2"},
        {game::BoxType::SmallTall, "SmallTall"},
        {game::BoxType::Bottle, "Bottle"},
        {game::BoxType::Egg, "Egg"},
        {game::BoxType::SingleEgg, "SingleEgg"},
        {game::BoxType::DoorSmallTall, "DoorSmallTall"},
        {game::BoxType::DoorSmall, "DoorSmall"},
        {game::BoxType::MidSplit, "MidSplit"},
        {game::BoxType::InsideSmall, "InsideSmall"},
        {game::BoxType::InsideTall, "InsideTall"},
        {game::BoxType::SplitMidBox, "SplitMidBox"},
        {game::BoxType::Huge, "Huge"},
        {game::BoxType::HangerRight, "HangerRight"},
        {game::BoxType::HangerLeft, "HangerLeft"},
        {game::BoxType::CustomShape, "CustomShape"},
    };
};

template <> struct eng::JsonEnumNames<game::ObjectBoxType> {
    static constexpr std::pair<game::ObjectBoxType, std::string_view> names[] = {
        {game::ObjectBoxType::Default, "Default"},
        {game::ObjectBoxType::Hanger, "Hanger"},
    };
};

template <> struct eng::JsonEnumNames<game::BasketType> {
    static constexpr std::pair<game::BasketType, std::string_view> names[] = {
        {game::BasketType::Normal, "Normal"},
        {game::BasketType::Frozen, "Frozen"},
    };
};

template <> struct eng::JsonEnumNames<game::MeshKind> {
    static constexpr std::pair<game::MeshKind, std::string_view> names[] = {
        {game::MeshKind::Box, "Box"},           {game::MeshKind::RoundedBox, "RoundedBox"},
        {game::MeshKind::Cylinder, "Cylinder"}, {game::MeshKind::Sphere, "Sphere"},
        {game::MeshKind::Capsule, "Capsule"},
    };
};
