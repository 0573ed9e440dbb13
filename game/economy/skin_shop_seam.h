#pragma once
// Opens the skin shop for code below the economy (the window system's GetShop). The shop
// provides it when its types register; until then opening does nothing.

namespace game {

class ISkinShopOpener {
public:
    virtual ~ISkinShopOpener() = default;
    virtual void Open() {}
};

} // namespace game
