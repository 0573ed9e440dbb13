/*
 * Supplies the item-group colours, the HTML colour parser behind them, and the JSON form of a
 * camera pose. The pose passes through private record types whose Fields method names the keys
 * once for both reading and writing.
 */
#include "game/framework/constants.h"

#include <cctype>

#include "platform/json/json.h"

namespace game {

const std::map<ItemGroup, eng::Color>& Constants::ItemGroupColors() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. Frozen
    // and Glasses have the same colour, so a colour does not identify its group.
    static const std::map<ItemGroup, eng::Color> colors = {
        {ItemGroup::None, eng::Color::White()},
        {ItemGroup::Snacks, ParseHtmlString("#46DEB5")},
        {ItemGroup::Fruits, ParseHtmlString("#E8945C")},
        {ItemGroup::Drinks, ParseHtmlString("#6FE07A")},
        {ItemGroup::Dairy, ParseHtmlString("#A658DD")},
        {ItemGroup::Bakery, ParseHtmlString("#6868EB")},
        {ItemGroup::Face, ParseHtmlString("#E8A45C")},
        {ItemGroup::Lips, ParseHtmlString("#F16363")},
        {ItemGroup::Eye, ParseHtmlString("#CB56E3")},
        {ItemGroup::Nail, ParseHtmlString("#E85CAF")},
        {ItemGroup::OralHygiene, ParseHtmlString("#5DB5E7")},
        {ItemGroup::Laundry, ParseHtmlString("#6490EB")},
        {ItemGroup::BathBody, ParseHtmlString("#E7CB5A")},
        {ItemGroup::Skincare, ParseHtmlString("#F2639C")},
        {ItemGroup::Essentials, ParseHtmlString("#B2D43D")},
        {ItemGroup::Frozen, ParseHtmlString("#90D9FF")},
        {ItemGroup::Glasses, ParseHtmlString("#90D9FF")},
    };
    return colors;
}

eng::Color Constants::ParseHtmlString(std::string_view html) {
    const eng::Color none{0, 0, 0, 0};
    if (html.empty() || html[0] != '#') return none;
    html.remove_prefix(1);
    int digits[8];
    // This check also keeps the loop below within the eight places of digits.
    if (html.size() != 3 && html.size() != 4 && html.size() != 6 && html.size() != 8) return none;
    for (size_t i = 0; i < html.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast for chars above
        // 127.
        char c = char(std::tolower(static_cast<unsigned char>(html[i])));
        if (c >= '0' && c <= '9')
            digits[i] = c - '0';
        else if (c >= 'a' && c <= 'f')
            digits[i] = c - 'a' + 10;
        else
            return none;
    }
    // Alpha starts opaque and is overwritten only by the forms with four components.
    uint8_t ch[4] = {0, 0, 0, 255};
    bool shortForm = html.size() <= 4;
    size_t count = shortForm ? html.size() : html.size() / 2;
    // A short digit is doubled by the factor 17: "#F80" gives 255, 136, 0. Long forms join pairs:
    // "#46DEB5" gives 70, 222, 181.
    for (size_t i = 0; i < count; ++i)
        ch[i] = shortForm ? uint8_t(digits[i] * 17) : uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    return eng::Color::FromBytes(ch[0], ch[1], ch[2], ch[3]);
}

namespace {
struct JsonVec3 {
    // The zero defaults are what a key absent from the text leaves behind.
    float x = 0, y = 0, z = 0;
    template <class V> void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};
// The key strings are the external format; changing one stops existing texts from filling that
// field.
struct CameraTransformJson {
    JsonVec3 Position, Rotation;
    template <class V> void Fields(V& v) {
        v("Position", Position);
        v("Rotation", Rotation);
    }
};
} // namespace

std::optional<CameraTransform> CameraTransform::FromJson(std::string_view text) {
    CameraTransformJson rec;
    if (!eng::JsonRead(text, rec).ok()) return std::nullopt;
    return CameraTransform({rec.Position.x, rec.Position.y, rec.Position.z},
                           {rec.Rotation.x, rec.Rotation.y, rec.Rotation.z});
}

std::string CameraTransform::ToJson() const {
    // Filled by position, so the order must match the members of the record types.
    CameraTransformJson rec{{Position.x, Position.y, Position.z}, {Rotation.x, Rotation.y, Rotation.z}};
    return eng::JsonWrite(rec);
}

} // namespace game
