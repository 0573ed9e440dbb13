#pragma once
// The 21 feature handlers. Each reads its remote keys once at start-up (SetRemoteConfig,
// run by FrameworkSystem's warm-up in a fixed order) and, from FrameworkSystem's start on,
// listens to game events. Their analytics and ad work is added by the ads-and-analytics
// features on top of these classes.

#include <string>

#include "game/publishing/ad_framework_handler.h"
#include "game/publishing/base_framework_handler.h"

namespace game {

class SocialMediaFrameworkHandler : public BaseFrameworkHandler<SocialMediaFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class TimedContentFrameworkHandler : public BaseFrameworkHandler<TimedContentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class GetMoneyPopUpFrameworkHandler : public BaseFrameworkHandler<GetMoneyPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class LevelSegmentFrameworkHandler : public BaseFrameworkHandler<LevelSegmentFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class PainterFrameworkHandler : public BaseFrameworkHandler<PainterFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class NoAdsPopUpFrameworkHandler : public BaseFrameworkHandler<NoAdsPopUpFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class ChestRoomFrameworkHandler : public BaseFrameworkHandler<ChestRoomFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class SkinShopFrameworkHandler : public BaseFrameworkHandler<SkinShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class GroceryShopFrameworkHandler : public BaseFrameworkHandler<GroceryShopFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class RouletteFrameworkHandler : public BaseFrameworkHandler<RouletteFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class BonusLevelFrameworkHandler : public BaseFrameworkHandler<BonusLevelFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class BasketFrameworkHandler : public BaseFrameworkHandler<BasketFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class BoxFrameworkHandler : public BaseFrameworkHandler<BoxFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class SettingsFrameworkHandler : public BaseFrameworkHandler<SettingsFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class PlacementFrameworkHandler : public BaseFrameworkHandler<PlacementFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class IAPFrameworkHandler : public BaseFrameworkHandler<IAPFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class ButtonFrameworkHandler : public BaseFrameworkHandler<ButtonFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class CurrencyFrameworkHandler : public BaseFrameworkHandler<CurrencyFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class GameplayFrameworkHandler : public BaseFrameworkHandler<GameplayFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

class LevelSystemFrameworkHandler : public BaseFrameworkHandler<LevelSystemFrameworkHandler> {
public:
    void SetRemoteConfig() override;
};

} // namespace game
