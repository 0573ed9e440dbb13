#pragma once
// What the analytics read of the skin shop's window, which the window implements when the
// shop lands. Found through WindowSystem::Get; no live window means no report.

#include "game/economy/shop_types.h"

namespace game {

class ISkinShopWindowView {
public:
    virtual ~ISkinShopWindowView() = default;
    // Set for a moment after the shop opens, while it selects its first tab by itself.
    virtual bool IsJustAppeared() const = 0;
    virtual bool IsAppearing() const = 0;
    virtual ShopTabs CurrentShopTab() const = 0;
};

} // namespace game
