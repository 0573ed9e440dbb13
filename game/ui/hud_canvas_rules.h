#pragma once
// The persistent HUD canvas's own reactions: which HUD elements each loaded level shows, and
// hiding the HUD while full-screen features (skin shop, painter, social app, the rank-up
// pop-up) are open. It sits
// on the StaticMainCanvas object and listens while enabled.

#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

class StaticMainCanvas;
class RemoteConfigurationSystem;
struct LevelLoadedEvent;
struct NoAdsBuyEvent;
struct ShopWindowOpenedEvent;
struct ShopWindowClosedEvent;
struct PainterCanvasOpenedEvent;
struct PainterCanvasClosedEvent;
struct SocialMediaWindowOpenedEvent;
struct SocialMediaWindowClosedEvent;

// What a level load decides from.
struct HudLevelFacts {
    bool noAds = false;
    bool bannerOff = false;
    bool painterActive = false; // the remote painter record's switch
    int painterFirstLevel = 0;
    bool bonusLevel = false;
    SetupType setup = SetupType::Fridge;
    GameLevelType levelType = GameLevelType::STANDARD;
    int highestLevelNumber = 1;
};

struct HudLayout {
    bool bannerBackground = true; // scale one, else zero
    bool painterLowered = false;  // the painter button moves down to y = 50
    bool painterButton = false;
    bool shopButton = true;
    bool settingsPanel = true;
    int canvasVisible = 1; // the alpha of the whole HUD

    bool operator==(const HudLayout&) const = default;
};

HudLayout DecideHudLayout(const HudLevelFacts& facts);

class StaticMainCanvasRules : public eng::Component {
public:
    ENG_CLONEABLE(StaticMainCanvasRules)
    StaticMainCanvasRules() = default;
    StaticMainCanvasRules(const StaticMainCanvasRules& o) : eng::Component(o) {}

    static constexpr float kLoweredPainterY = 50.0f;

    // The rules of the canvas (added once; null for a null canvas).
    static StaticMainCanvasRules* Attach(StaticMainCanvas* canvas);

    void Apply(const HudLayout& layout);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    StaticMainCanvas* Canvas();
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnNoAdsBuy(const NoAdsBuyEvent& e);
    void OnShopOpened(const ShopWindowOpenedEvent& e);
    void OnShopClosed(const ShopWindowClosedEvent& e);
    void OnPainterOpened(const PainterCanvasOpenedEvent& e);
    void OnPainterClosed(const PainterCanvasClosedEvent& e);
    void OnSocialOpened(const SocialMediaWindowOpenedEvent& e);
    void OnSocialClosed(const SocialMediaWindowClosedEvent& e);
    void HideBanner();
    // The game camera draws above the banner's backdrop while it shows, so the basket
    // strip at the bottom of the scene is never under it.
    void FitGameViewAboveBanner();
    void SetWholeCanvasShown(bool shown);

    eng::Handle<RemoteConfigurationSystem> remoteConfigurationSystem_;
    eng::Connection rankActive_, rankPassive_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
