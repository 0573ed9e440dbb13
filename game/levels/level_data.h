#pragma once
// Level assets: which room a level is set in, how it is built (platform, fixture,
// boxes, baskets, fridge floors), its authored layout and its weight-challenge
// values. Each level is one JSON file in the "Levels" folder, read by
// LevelLoader; scene templates are named, and resolved through LevelTemplates.
//
// Records list their fields once in `Fields(V&)`, in declared order, for the
// level reader and writer (level_json.h). A third argument marks a key that a
// level file must carry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/framework/constants.h"
#include "game/placement/object_data.h"
#include "platform/core/math.h"
#include "platform/json/json.h"

namespace game {

enum class SetupType {
    Fridge = 0,
    MakeUp = 1,
    Bathroom = 2,
    Closet = 3,
    MoneyBonus = 4,
    HalloweenFridge = 5,
    ToolBox = 6,
    Laundry = 7,
    Petroom = 8,
    Pantry = 9,
    Toyroom = 10,
    New_Bathroom = 11,
    Summer_House = 12,
    New_MakeUp = 13,
};
inline constexpr int kSetupTypeCount = 14;

// Rooms where a one-cell object fits only a single-egg box; the fit rules and the
// level check share this list.
constexpr bool SingleCellObjectsNeedEggCups(SetupType setup) {
    switch (setup) {
    case SetupType::Fridge:
    case SetupType::Bathroom:
    case SetupType::MoneyBonus:
    case SetupType::HalloweenFridge:
    case SetupType::ToolBox:
    case SetupType::Laundry:
        return true;
    default:
        return false;
    }
}

enum class LevelType {
    Fridge1 = 0,
    Fridge2 = 1,
    Fridge3 = 2,
    MakeUp1 = 3,
    MakeUp2 = 4,
    Fridge4 = 5,
    Bathroom1 = 6,
    Bathroom2 = 7,
    Closet1 = 8,
    Closet2 = 9,
    Closet3 = 10,
    Closet4 = 11,
    MoneyBonus = 12,
    ToolBox1 = 13,
    ToolBox2 = 14,
    Laundry1 = 15,
    Petroom1 = 16,
    Pantry1 = 17,
    Toyroom1 = 18,
    New_Bathroom1 = 19,
    Summer_House1 = 20,
    New_MakeUp1 = 21,
};
inline constexpr int kLevelTypeCount = 22;

enum class GameLevelType { STANDARD = 0, CHALLENGE = 1 };

enum class LockState {
    None = 0,
    RwLock = 1,  // opens after a rewarded video
    FindKey = 2, // opens when the level's key basket is emptied
};

// Authoring: which side the fixture's hanger and door are on.
enum class DrawerType {
    RightHangerLeftOpen = 0,
    LeftHangerLeftOpen = 1,
    RightHangerRightOpen = 2,
    LeftHangerRightOpen = 3,
};

namespace level_json {
// Marks a key a level file must carry (the level reader reports it when absent).
struct RequiredTag {};
inline constexpr RequiredTag Required{};
} // namespace level_json

// One box of a level.
struct BoxData {
    std::string Prefab; // box template; unused for a default box
    game::TransformData TransformData;
    LockState lockState = LockState::None;
    ItemGroup itemGroup = ItemGroup::None;
    bool isIceBox = false;
    bool isDefaultBox = false; // built into the platform template, not instantiated
    bool haveSeparator = false;
    bool isFilledBox = false;
    GameLevelType boxLevelType = GameLevelType::STANDARD;
    std::string separatorPointList; // rows the separator may take, '*'-separated; the first is its start

    BoxData() = default;
    BoxData(std::string prefab, const game::TransformData& transform, LockState lockState,
            ItemGroup itemGroup, bool isDefaultBox, bool isIceBox, bool haveSeparator,
            std::string separatorPointList, bool isFilledBox, GameLevelType targetBoxLevelType);

    template <class V> void Fields(V& v) {
        v("Prefab", Prefab);
        v("TransformData", TransformData);
        v("lockState", lockState);
        v("itemGroup", itemGroup);
        v("isIceBox", isIceBox);
        v("isDefaultBox", isDefaultBox);
        v("haveSeparator", haveSeparator);
        v("isFilledBox", isFilledBox);
        v("boxLevelType", boxLevelType);
        v("separatorPointList", separatorPointList);
    }
};

// One basket of a level: the object it offers and how many of it the level needs.
struct BasketData {
    std::string BasketPrefab; // basket template
    std::string BasketObject; // object type, as authored
    int CorrespondingObjectLevelCount = 0;
    Vec3Int GridSize; // the object's size: x Width, y Length, z Height; must equal the object type's
    bool IsRewarded = false;
    bool hasKey = false;
    bool isBoxed = false;

    BasketData() = default;
    // Leaves the template, the grid size and every flag (isBoxed too) at zero.
    BasketData(std::string basketObject, int correspondingObjectLevelCount, bool isBoxed);
    BasketData(std::string basketPrefab, std::string basketObject, Vec3Int gridSize,
               int correspondingObjectLevelCount, bool isRewarded, bool hasKey, bool isBoxed);
    void SetSize(Vec3Int size) { GridSize = size; }

    template <class V> void Fields(V& v) {
        v("BasketPrefab", BasketPrefab, level_json::Required);
        v("BasketObject", BasketObject, level_json::Required);
        v("CorrespondingObjectLevelCount", CorrespondingObjectLevelCount, level_json::Required);
        v("GridSize", GridSize, level_json::Required);
        v("IsRewarded", IsRewarded);
        v("hasKey", hasKey);
        v("isBoxed", isBoxed);
    }
};

// A fridge floor piece, by the name of its floor template.
struct FridgeFloorsData {
    std::string objName;
    TransformData transformData;

    FridgeFloorsData() = default;
    FridgeFloorsData(std::string name, const TransformData& transform)
        : objName(std::move(name)), transformData(transform) {}

    template <class V> void Fields(V& v) {
        v("objName", objName, level_json::Required);
        v("transformData", transformData);
    }
};

// Authoring types of the level layout. The layout doubles as the level's
// solution, which LevelLoader checks:
// - the boxes of all floors, floor by floor and in list order, are the level's
//   BoxDatas in the same order, and carry the same kind and lock values;
// - a box's `objectsInBox` is what fills it when the level is won with three
//   stars: each entry covers the cells (row, column, floor) of x × y × z, so x
//   lists the rows (as many as the object's Width), y the columns (Length) and
//   z the floors (Height), each a run of consecutive indices;
// - an entry's `id` is the index of the basket that supplies it (the object's
//   ObjectID in play) and `basketObject` that basket's object type;
// - a pre-filled box lists the copies its own fill puts on floor 0.
struct CreateBox {
    struct BasketObjectInfo {
        std::string basketObject;
        TransformData transformData; // position: the object's local position in the box grid
        eng::Quat rotation;
        std::vector<int> x, y, z;
        int customShapeIndex = -1; // slot of a bowl grid; -1 when none
        int id = 0;

        BasketObjectInfo() = default;
        BasketObjectInfo(std::string basketObject, const TransformData& transformData, std::vector<int> x,
                         std::vector<int> y, std::vector<int> z, int id, int customShapeIndex);
        // A copy of `info` (new index lists) with another slot.
        BasketObjectInfo(const BasketObjectInfo& info, int customShapeIndex);
        BasketObjectInfo(const BasketObjectInfo&) = default;
        BasketObjectInfo& operator=(const BasketObjectInfo&) = default;

        template <class V> void Fields(V& v) {
            v("basketObject", basketObject, level_json::Required);
            v("transformData", transformData);
            v("rotation", rotation);
            v("x", x, level_json::Required);
            v("y", y, level_json::Required);
            v("z", z, level_json::Required);
            v("customShapeIndex", customShapeIndex);
            v("id", id, level_json::Required);
        }
    };

    struct BoxInfo {
        std::string box; // box template (for a default box: the platform's built-in box)
        std::vector<BasketObjectInfo> objectsInBox;
        TransformData transformData;
        LockState lockState = LockState::None;
        ItemGroup itemGroup = ItemGroup::None;
        bool isDefaultBox = false;
        bool isIceBox = false;
        bool haveSeparator = false;
        bool isFilledBox = false;
        std::string separatorPointList;
        GameLevelType boxLevelType = GameLevelType::STANDARD;

        BoxInfo() = default;
        // No objects, no lock or group, all flags false except `isDefaultBox`.
        BoxInfo(std::string box, bool boxIsDefault);
        BoxInfo(std::string box, bool boxIsDefault, std::vector<BasketObjectInfo> objectsInBox,
                LockState lockState, ItemGroup itemGroup, bool isIceBox, bool haveSeparator,
                std::string separatorPointList, bool isFilledBox, GameLevelType targetBoxLevelType);

        template <class V> void Fields(V& v) {
            v("box", box, level_json::Required);
            v("objectsInBox", objectsInBox, level_json::Required);
            v("transformData", transformData);
            v("lockState", lockState);
            v("itemGroup", itemGroup);
            v("isDefaultBox", isDefaultBox);
            v("isIceBox", isIceBox);
            v("haveSeparator", haveSeparator);
            v("isFilledBox", isFilledBox);
            v("separatorPointList", separatorPointList);
            v("boxLevelType", boxLevelType);
        }
    };

    struct Floor {
        std::vector<BoxInfo> floorBoxes;
        float extraY = 0;

        Floor() = default;
        explicit Floor(std::vector<BoxInfo> boxes) : floorBoxes(std::move(boxes)) {}

        template <class V> void Fields(V& v) {
            v("floorBoxes", floorBoxes, level_json::Required);
            v("extraY", extraY);
        }
    };

    DrawerType drawerType = DrawerType::RightHangerLeftOpen;
    std::vector<Floor> floorList;

    // Empties every floor's box list; the floors stay.
    void Clear();
};

struct FloorList {
    std::vector<CreateBox::Floor> floors;

    // A deep copy: no list of the result is shared with the source.
    static std::vector<FloorList> CopyFloorList(const std::vector<FloorList>& source);

    template <class V> void Fields(V& v) { v("floors", floors, level_json::Required); }
};

inline constexpr const char* kDefaultLevelController = "DefaultLevelController";
inline constexpr const char* kBonusLevelController = "BonusLevelController";

// Every level asset.
class ILevel {
public:
    virtual ~ILevel() = default;
    // The class name of the level controller that builds the level.
    virtual const std::string& LevelControllerType() const = 0;
    virtual int ID() const = 0;
    virtual void SetID(int id) = 0;
    virtual game::LevelType GetLevelType() const = 0;
    virtual void SetLevelType(game::LevelType type) = 0;
    virtual game::SetupType GetSetupType() const = 0;
};

class BaseLevel : public ILevel {
public:
    std::string levelControllerType = kDefaultLevelController;
    int id = 0;
    game::LevelType levelType = game::LevelType::Fridge1;
    game::SetupType setupType = game::SetupType::Fridge;

    const std::string& LevelControllerType() const override { return levelControllerType; }
    int ID() const override { return id; }
    void SetID(int value) override { id = value; }
    game::LevelType GetLevelType() const override { return levelType; }
    void SetLevelType(game::LevelType type) override { levelType = type; }
    game::SetupType GetSetupType() const override { return setupType; }

    // The name of the asset's class as level files write it ("LevelData", "BonusLevelData").
    virtual const char* ClassName() const = 0;
    virtual std::shared_ptr<BaseLevel> Clone() const = 0;

    template <class V> void Fields(V& v) {
        v("levelControllerType", levelControllerType);
        v("id", id, level_json::Required);
        v("levelType", levelType, level_json::Required);
        v("setupType", setupType, level_json::Required);
    }

protected:
    BaseLevel() = default;
    BaseLevel(const BaseLevel&) = default;
    BaseLevel& operator=(const BaseLevel&) = default;
};

class LevelData : public BaseLevel {
public:
    bool isInitialized = false;            // authoring flag
    std::string LevelPrefab;               // platform template (the room model)
    std::string Background;                // background template, or empty
    std::string drawerData;                // fixture template; carries the Platform with the camera pose
    eng::Vec3 drawerPosition;              // world position of the fixture
    std::vector<BoxData> BoxDatas;         // in spawn order
    std::vector<BasketData> BasketObjects; // in strip order
    std::vector<FridgeFloorsData> fridgeFloorsData;
    std::vector<FloorList> floorList;
    GameLevelType gameLevelType = GameLevelType::STANDARD;
    float weightChallengeRequiredKG = 0;
    float weightChallengeCompleteTime = 0;

    LevelData() = default;
    const char* ClassName() const override { return "LevelData"; }
    std::shared_ptr<BaseLevel> Clone() const override { return std::make_shared<LevelData>(*this); }

    template <class V> void Fields(V& v) {
        BaseLevel::Fields(v);
        v("isInitialized", isInitialized);
        v("LevelPrefab", LevelPrefab, level_json::Required);
        v("Background", Background);
        v("drawerData", drawerData);
        v("drawerPosition", drawerPosition);
        v("BoxDatas", BoxDatas, level_json::Required);
        v("BasketObjects", BasketObjects, level_json::Required);
        v("fridgeFloorsData", fridgeFloorsData);
        v("floorList", floorList, level_json::Required);
        v("gameLevelType", gameLevelType);
        v("weightChallengeRequiredKG", weightChallengeRequiredKG);
        v("weightChallengeCompleteTime", weightChallengeCompleteTime);
    }
};

// A bonus level: the camera takes `cameraAngle` instead of the fixture's pose.
class BonusLevelData : public LevelData {
public:
    TransformData cameraAngle;

    BonusLevelData() = default;
    const char* ClassName() const override { return "BonusLevelData"; }
    std::shared_ptr<BaseLevel> Clone() const override { return std::make_shared<BonusLevelData>(*this); }

    template <class V> void Fields(V& v) {
        LevelData::Fields(v);
        v("cameraAngle", cameraAngle, level_json::Required);
    }
};

// A collection of level assets (the level system's bonus, money-bonus,
// bathroom, closet and weight-challenge lists).
struct AllLevels {
    std::vector<std::shared_ptr<BaseLevel>> Levels;
};

// The rows of a separator's point list ("2*4"): each '*'-separated piece a
// whole number; nothing when a piece is not one (an empty list included).
std::optional<std::vector<int>> ParseSeparatorPoints(std::string_view pointList);

// The value's name in level files; empty for a value outside the enum.
std::string_view SetupTypeName(SetupType type);
std::string_view LevelTypeName(LevelType type);

} // namespace game

template <> struct eng::JsonEnumNames<game::SetupType> {
    static constexpr std::pair<game::SetupType, std::string_view> names[] = {
        {game::SetupType::Fridge, "Fridge"},
        {game::SetupType::MakeUp, "MakeUp"},
        {game::SetupType::Bathroom, "Bathroom"},
        {game::SetupType::Closet, "Closet"},
        {game::SetupType::MoneyBonus, "MoneyBonus"},
        {game::SetupType::HalloweenFridge, "HalloweenFridge"},
        {game::SetupType::ToolBox, "ToolBox"},
        {game::SetupType::Laundry, "Laundry"},
        {game::SetupType::Petroom, "Petroom"},
        {game::SetupType::Pantry, "Pantry"},
        {game::SetupType::Toyroom, "Toyroom"},
        {game::SetupType::New_Bathroom, "New_Bathroom"},
        {game::SetupType::Summer_House, "Summer_House"},
        {game::SetupType::New_MakeUp, "New_MakeUp"},
    };
};

template <> struct eng::JsonEnumNames<game::LevelType> {
    static constexpr std::pair<game::LevelType, std::string_view> names[] = {
        {game::LevelType::Fridge1, "Fridge1"},
        {game::LevelType::Fridge2, "Fridge2"},
        {game::LevelType::Fridge3, "Fridge3"},
        {game::LevelType::MakeUp1, "MakeUp1"},
        {game::LevelType::MakeUp2, "MakeUp2"},
        {game::LevelType::Fridge4, "Fridge4"},
        {game::LevelType::Bathroom1, "Bathroom1"},
        {game::LevelType::Bathroom2, "Bathroom2"},
        {game::LevelType::Closet1, "Closet1"},
        {game::LevelType::Closet2, "Closet2"},
        {game::LevelType::Closet3, "Closet3"},
        {game::LevelType::Closet4, "Closet4"},
        {game::LevelType::MoneyBonus, "MoneyBonus"},
        {game::LevelType::ToolBox1, "ToolBox1"},
        {game::LevelType::ToolBox2, "ToolBox2"},
        {game::LevelType::Laundry1, "Laundry1"},
        {game::LevelType::Petroom1, "Petroom1"},
        {game::LevelType::Pantry1, "Pantry1"},
        {game::LevelType::Toyroom1, "Toyroom1"},
        {game::LevelType::New_Bathroom1, "New_Bathroom1"},
        {game::LevelType::Summer_House1, "Summer_House1"},
        {game::LevelType::New_MakeUp1, "New_MakeUp1"},
    };
};

template <> struct eng::JsonEnumNames<game::GameLevelType> {
    static constexpr std::pair<game::GameLevelType, std::string_view> names[] = {
        {game::GameLevelType::STANDARD, "STANDARD"},
        {game::GameLevelType::CHALLENGE, "CHALLENGE"},
    };
};

template <> struct eng::JsonEnumNames<game::LockState> {
    static constexpr std::pair<game::LockState, std::string_view> names[] = {
        {game::LockState::None, "None"},
        {game::LockState::RwLock, "RwLock"},
        {game::LockState::FindKey, "FindKey"},
    };
};

template <> struct eng::JsonEnumNames<game::DrawerType> {
    static constexpr std::pair<game::DrawerType, std::string_view> names[] = {
        {game::DrawerType::RightHangerLeftOpen, "RightHangerLeftOpen"},
        {game::DrawerType::LeftHangerLeftOpen, "LeftHangerLeftOpen"},
        {game::DrawerType::RightHangerRightOpen, "RightHangerRightOpen"},
        {game::DrawerType::LeftHangerRightOpen, "LeftHangerRightOpen"},
    };
};

// Item groups are written by name in level and template files.
template <> struct eng::JsonEnumNames<game::ItemGroup> {
    static constexpr std::pair<game::ItemGroup, std::string_view> names[] = {
        {game::ItemGroup::None, "None"},         {game::ItemGroup::Snacks, "Snacks"},
        {game::ItemGroup::Fruits, "Fruits"},     {game::ItemGroup::Drinks, "Drinks"},
        {game::ItemGroup::Dairy, "Dairy"},       {game::ItemGroup::Bakery, "Bakery"},
        {game::ItemGroup::Frozen, "Frozen"},     {game::ItemGroup::Face, "Face"},
        {game::ItemGroup::Lips, "Lips"},         {game::ItemGroup::Eye, "Eye"},
        {game::ItemGroup::Nail, "Nail"},         {game::ItemGroup::OralHygiene, "OralHygiene"},
        {game::ItemGroup::Laundry, "Laundry"},   {game::ItemGroup::BathBody, "BathBody"},
        {game::ItemGroup::Skincare, "Skincare"}, {game::ItemGroup::Essentials, "Essentials"},
        {game::ItemGroup::Glasses, "Glasses"},
    };
};
