/*
 * Pairs each shop enum with a table of its spellings and looks entries up in either direction. The
 * JsonEnumNames specialisations hold the tables, and the two templates at the end walk whichever
 * table belongs to their type, so a new enum needs a table but no new function. The tables are
 * compile-time constants, so a lookup changes no state. The compiler does not tie an enumerator to
 * its row: one added without a row still builds, but its name is not found and its value yields an
 * empty name.
 */
#pragma once
// The skin shop's enumerations (categories, tabs, item and slot kinds, box skin types,
// opening points) with their names.

#include <optional>
#include <string_view>

#include "platform/json/json.h"

namespace game {

// The skin shop's categories and tabs. The digit in a tab's name is its page kind.
enum class ShopCategory {
    // Values follow position, from Fridges 0 to ClosetBasket 12, so an insertion in the middle
    // renumbers what comes after it.
    Fridges,
    Boxes,
    Baskets,
    Magnets,
    MakeUpDesk,
    MakeUpBox,
    MakeUpBasket,
    BathRoomDesk,
    BathRoomBox,
    BathRoomBasket,
    ClosetSkin,
    ClosetBox,
    ClosetBasket
};
// Numbered by position as well, from Fridge1 at 0 to ClosetBasket2 at 24. The number of pages
// varies by group: fridges and magnets have three, most others two, and the makeup, bathroom and
// closet boxes one, so a tab cannot be computed from a category by a fixed step.
enum class ShopTabs {
    Fridge1,
    Fridge2,
    Fridge3,
    Box1,
    Box2,
    Basket1,
    Basket2,
    Magnet1,
    Magnet2,
    Magnet3,
    MakeUpDesk1,
    MakeUpDesk2,
    MakeUpBox1,
    MakeUpBasket1,
    MakeUpBasket2,
    BathRoomDesk1,
    BathRoomDesk2,
    BathRoomBox1,
    BathRoomBasket1,
    BathRoomBasket2,
    ClosetSkin1,
    ClosetSkin2,
    ClosetBox1,
    ClosetBasket1,
    ClosetBasket2
};
// These numbers match neither ShopCategory nor ItemType. Magnet is 1 here but 3 in ItemType, and
// MakeUpBasket comes before MakeUpBox here but after it in ShopCategory, so convert by an explicit
// mapping and not by a cast.
enum class ShopItemType {
    Fridge = 0,
    Magnet = 1,
    Box = 2,
    Basket = 3,
    Sticker = 4,
    MakeUpDesk = 5,
    MakeUpBasket = 6,
    MakeUpBox = 7,
    BathRoomDesk = 8,
    BathRoomBox = 9,
    BathRoomBasket = 10,
    ClosetSkin = 11,
    ClosetBox = 12,
    ClosetBasket = 13
};
// A slot's kind, and the type of the value it keeps.
enum class ItemType { platform = 0, box = 1, basket = 2, magnet = 3, sticker = 4, boxSkinType = 5 };
// The skin appliers read slots in two of these shapes: the magnet slot as a list of strings and
// the boxSkinType slot as an int.
enum class SaveType { String = 0, StringList = 1, Integer = 2 };
enum class CategoryEventType { allUnlocked = 0, allOffered = 1 };
// The order matters: the sticker code uses the stored number as an index into its list of
// transforms. It is not the wall layout index, which BoxMeshController::MeshIndex works out
// separately.
enum class BoxSkinType { Default = 0, Open = 1, SemiOpen = 2, Glassy = 3 };

// Where the shop was opened from: the main menu (or a level), or the won window.
enum class ShopOpenPoint { MainMenu = 0, GameEnd = 1 };
} // namespace game

// The game namespace is closed above because a specialisation of an eng template must be declared
// in a namespace that encloses eng, which the global one does.
template <> struct eng::JsonEnumNames<game::ShopOpenPoint> {
    // A static constexpr member is implicitly inline, so several sources can include this header
    // without duplicate definitions.
    static constexpr std::pair<game::ShopOpenPoint, std::string_view> names[] = {
        {game::ShopOpenPoint::MainMenu, "MainMenu"},
        {game::ShopOpenPoint::GameEnd, "GameEnd"},
    };
};

template <> struct eng::JsonEnumNames<game::ShopCategory> {
    static constexpr std::pair<game::ShopCategory, std::string_view> names[] = {
        {game::ShopCategory::Fridges, "Fridges"},
        {game::ShopCategory::Boxes, "Boxes"},
        {game::ShopCategory::Baskets, "Baskets"},
        {game::ShopCategory::Magnets, "Magnets"},
        {game::ShopCategory::MakeUpDesk, "MakeUpDesk"},
        {game::ShopCategory::MakeUpBox, "MakeUpBox"},
        {game::ShopCategory::MakeUpBasket, "MakeUpBasket"},
        {game::ShopCategory::BathRoomDesk, "BathRoomDesk"},
        {game::ShopCategory::BathRoomBox, "BathRoomBox"},
        {game::ShopCategory::BathRoomBasket, "BathRoomBasket"},
        {game::ShopCategory::ClosetSkin, "ClosetSkin"},
        {game::ShopCategory::ClosetBox, "ClosetBox"},
        {game::ShopCategory::ClosetBasket, "ClosetBasket"},
    };
};

template <> struct eng::JsonEnumNames<game::ShopTabs> {
    static constexpr std::pair<game::ShopTabs, std::string_view> names[] = {
        {game::ShopTabs::Fridge1, "Fridge1"},
        {game::ShopTabs::Fridge2, "Fridge2"},
        {game::ShopTabs::Fridge3, "Fridge3"},
        {game::ShopTabs::Box1, "Box1"},
        {game::ShopTabs::Box2, "Box2"},
        {game::ShopTabs::Basket1, "Basket1"},
        {game::ShopTabs::Basket2, "Basket2"},
        {game::ShopTabs::Magnet1, "Magnet1"},
        {game::ShopTabs::Magnet2, "Magnet2"},
        {game::ShopTabs::Magnet3, "Magnet3"},
        {game::ShopTabs::MakeUpDesk1, "MakeUpDesk1"},
        {game::ShopTabs::MakeUpDesk2, "MakeUpDesk2"},
        {game::ShopTabs::MakeUpBox1, "MakeUpBox1"},
        {game::ShopTabs::MakeUpBasket1, "MakeUpBasket1"},
        {game::ShopTabs::MakeUpBasket2, "MakeUpBasket2"},
        {game::ShopTabs::BathRoomDesk1, "BathRoomDesk1"},
        {game::ShopTabs::BathRoomDesk2, "BathRoomDesk2"},
        {game::ShopTabs::BathRoomBox1, "BathRoomBox1"},
        {game::ShopTabs::BathRoomBasket1, "BathRoomBasket1"},
        {game::ShopTabs::BathRoomBasket2, "BathRoomBasket2"},
        {game::ShopTabs::ClosetSkin1, "ClosetSkin1"},
        {game::ShopTabs::ClosetSkin2, "ClosetSkin2"},
        {game::ShopTabs::ClosetBox1, "ClosetBox1"},
        {game::ShopTabs::ClosetBasket1, "ClosetBasket1"},
        {game::ShopTabs::ClosetBasket2, "ClosetBasket2"},
    };
};

template <> struct eng::JsonEnumNames<game::ShopItemType> {
    static constexpr std::pair<game::ShopItemType, std::string_view> names[] = {
        {game::ShopItemType::Fridge, "Fridge"},
        {game::ShopItemType::Magnet, "Magnet"},
        {game::ShopItemType::Box, "Box"},
        {game::ShopItemType::Basket, "Basket"},
        {game::ShopItemType::Sticker, "Sticker"},
        {game::ShopItemType::MakeUpDesk, "MakeUpDesk"},
        {game::ShopItemType::MakeUpBasket, "MakeUpBasket"},
        {game::ShopItemType::MakeUpBox, "MakeUpBox"},
        {game::ShopItemType::BathRoomDesk, "BathRoomDesk"},
        {game::ShopItemType::BathRoomBox, "BathRoomBox"},
        {game::ShopItemType::BathRoomBasket, "BathRoomBasket"},
        {game::ShopItemType::ClosetSkin, "ClosetSkin"},
        {game::ShopItemType::ClosetBox, "ClosetBox"},
        {game::ShopItemType::ClosetBasket, "ClosetBasket"},
    };
};
template <> struct eng::JsonEnumNames<game::ItemType> {
    static constexpr std::pair<game::ItemType, std::string_view> names[] = {
        {game::ItemType::platform, "platform"}, {game::ItemType::box, "box"},
        {game::ItemType::basket, "basket"},     {game::ItemType::magnet, "magnet"},
        {game::ItemType::sticker, "sticker"},   {game::ItemType::boxSkinType, "boxSkinType"},
    };
};
template <> struct eng::JsonEnumNames<game::SaveType> {
    static constexpr std::pair<game::SaveType, std::string_view> names[] = {
        {game::SaveType::String, "String"},
        {game::SaveType::StringList, "StringList"},
        {game::SaveType::Integer, "Integer"},
    };
};
template <> struct eng::JsonEnumNames<game::CategoryEventType> {
    static constexpr std::pair<game::CategoryEventType, std::string_view> names[] = {
        {game::CategoryEventType::allUnlocked, "allUnlocked"},
        {game::CategoryEventType::allOffered, "allOffered"},
    };
};
template <> struct eng::JsonEnumNames<game::BoxSkinType> {
    static constexpr std::pair<game::BoxSkinType, std::string_view> names[] = {
        {game::BoxSkinType::Default, "Default"},
        {game::BoxSkinType::Open, "Open"},
        {game::BoxSkinType::SemiOpen, "SemiOpen"},
        {game::BoxSkinType::Glassy, "Glassy"},
    };
};

namespace game {
// The enum value of a name (exact), or none.
template <class E> std::optional<E> EnumFromName(std::string_view name) {
    // The comparison is case-sensitive and stops at the first match: "box" is found for ItemType,
    // while "Box" is found for ShopItemType but not for ItemType.
    for (const auto& [v, n] : eng::JsonEnumNames<E>::names)
        if (n == name) return v;
    // An unknown name is reported as no value, so the caller has to choose its own fallback
    // instead of silently getting the enumerator numbered 0.
    return std::nullopt;
}
// The returned view points at a string literal, so it stays valid for the whole run and need not
// be copied.
template <class E> std::string_view EnumName(E value) {
    for (const auto& [v, n] : eng::JsonEnumNames<E>::names)
        if (v == value) return n;
    // Reached for a number outside the table, such as 9 cast to BoxSkinType.
    return "";
}
} // namespace game
