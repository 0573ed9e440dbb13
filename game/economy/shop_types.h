#pragma once
// The skin shop's categories and tabs, with their names.

#include <string_view>

#include "platform/json/json.h"

namespace game {

// The skin shop's categories and tabs. The digit in a tab's name is its page kind.
enum class ShopCategory {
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
} // namespace game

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
