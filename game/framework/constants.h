#pragma once
// Values and small records shared by the level format, placement, boxes, baskets
// and the reward screens.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/framework/game_wide.h"
#include "game/framework/serialized_dictionary.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

enum class ItemGroup {
    None = 0,
    Snacks = 1,
    Fruits = 2,
    Drinks = 3,
    Dairy = 4,
    Bakery = 5,
    Frozen = 6,
    Face = 7,
    Lips = 8,
    Eye = 9,
    Nail = 10,
    OralHygiene = 11,
    Laundry = 12,
    BathBody = 13,
    Skincare = 14,
    Essentials = 15,
    Glasses = 16,
};
inline constexpr int kItemGroupCount = 17;

struct Constants {
    // Nominal cell size; placement takes cell positions from each box grid instead.
    static constexpr float GRID_SIZE_X = 0.31f;
    static constexpr float GRID_SIZE_Y = 0.49f;
    static constexpr float GRID_SIZE_Z = 0.31f;
    static constexpr const char* CUSTOM_SHAPE_INPUT_COLLIDER_TAG = "CustomShapeInputCollider";
    // The frozen-basket material's blend property (materials address properties by name).
    static constexpr const char* FREEZE_BLEND_ID = "Blend";

    // Game-wide, held by the engine (game_wide.h): a fresh engine starts with these values.
    struct State {
        int cashMultiplier = 1;
        bool isKeyHasBox = false;
    };
    // Coin multiplier of level-end amounts: 2 while double cash runs.
    static int& cashMultiplier() { return GameWide<State>().cashMultiplier; }
    // A found key is already claimed by a locked box.
    static bool& isKeyHasBox() { return GameWide<State>().isKeyHasBox; }

    static const std::map<ItemGroup, eng::Color>& ItemGroupColors();
    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; every component 0 when it does not parse.
    static eng::Color ParseHtmlString(std::string_view html);
};

struct TransformData {
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale = eng::Vec3::One();

    TransformData() = default;
    TransformData(const eng::Vec3& p, const eng::Quat& r, const eng::Vec3& s)
        : position(p), rotation(r), scale(s) {}
    const eng::Vec3& Position() const { return position; }
    const eng::Quat& Rotation() const { return rotation; }
    const eng::Vec3& Scale() const { return scale; }
};

struct TransformDataWithDirection {
    TransformData transformData;
    eng::Ray ray;

    TransformDataWithDirection() = default;
    TransformDataWithDirection(const TransformData& d, const eng::Ray& r) : transformData(d), ray(r) {}
    TransformDataWithDirection(const TransformData& d, const eng::Vec3& forward)
        : transformData(d), ray{d.position, forward} {}
    TransformDataWithDirection(const eng::Vec3& p, const eng::Quat& r, const eng::Vec3& s,
                               const eng::Ray& ray_)
        : transformData(p, r, s), ray(ray_) {}
    TransformDataWithDirection(const eng::Vec3& p, const eng::Quat& r, const eng::Vec3& s,
                               const eng::Vec3& forward)
        : transformData(p, r, s), ray{p, forward} {}
};

struct TransformDataWithDirections {
    TransformData transformData;
    eng::Vec3 up, right, forward;

    TransformDataWithDirections() = default;
    TransformDataWithDirections(const TransformData& d, const eng::Vec3& u, const eng::Vec3& r,
                                const eng::Vec3& f)
        : transformData(d), up(u), right(r), forward(f) {}
    TransformDataWithDirections(const eng::Vec3& p, const eng::Quat& q, const eng::Vec3& s,
                                const eng::Vec3& u, const eng::Vec3& r, const eng::Vec3& f)
        : transformData(p, q, s), up(u), right(r), forward(f) {}
    const eng::Vec3& Up() const { return up; }
    const eng::Vec3& Right() const { return right; }
    const eng::Vec3& Forward() const { return forward; }
};

// A camera pose as remote configuration sends it: {"Position": {x,y,z}, "Rotation": {x,y,z}}
// with the rotation as Euler angles in degrees.
struct CameraTransform {
    eng::Vec3 Position;
    eng::Vec3 Rotation;

    CameraTransform() = default;
    CameraTransform(const eng::Vec3& p, const eng::Vec3& r) : Position(p), Rotation(r) {}
    // Missing keys read as zero; nothing when the text is not a JSON object.
    static std::optional<CameraTransform> FromJson(std::string_view text);
    std::string ToJson() const;
};

// The item-group label sprites (by sprite name) of the scene; the last one created is current.
class Icons : public eng::Component {
public:
    SerializedDictionary<ItemGroup, std::string> ItemTypeLabelDict;

    static Icons* Instance() { return instance_.get(); }
    void Awake() override { instance_ = this; }

private:
    static inline eng::Handle<Icons> instance_;
};

} // namespace game
