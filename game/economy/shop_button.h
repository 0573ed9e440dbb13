#pragma once
// The HUD's shop button: ShopButton opens the shop; ShopButtonController shows, colours and
// dots the button at every level load and lands the shop on its levels; NotificationController
// is the animated dot, a separate object from the static one so their rules never fight.

#include "game/economy/economy_events.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_events.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace eng::ui {
class Image;
}

namespace game {

class SkinShopWindow;

class ShopButton : public eng::Component {
public:
    ENG_CLONEABLE(ShopButton)
    eng::Handle<eng::ui::Image> backgroundImage, shadeImage;
    void OnCloned(const eng::CloneMap& map) override;
    // Opens the shop as the player's tap does (with the just-appeared window).
    void OpenShop();
    void Initialize(bool isOn, eng::Color background, eng::Color shade);

protected:
    void Awake() override;
};

class ShopButtonController : public eng::Component {
public:
    ENG_CLONEABLE(ShopButtonController)
    static constexpr const char* kEverShownKey = "IsShopEverShown";

    eng::Handle<ShopButton> shopButton;
    eng::Handle<eng::GameObject> notification; // the static dot
    eng::Color normal{0.25f, 0.5f, 0.75f, 1}, normalShade{0.16f, 0.33f, 0.5f, 1};
    eng::Color makeUp{0.9f, 0.45f, 0.62f, 1}, makeUpShade{0.62f, 0.27f, 0.42f, 1};
    eng::Color bathRoom{0.25f, 0.66f, 0.64f, 1}, bathRoomShade{0.15f, 0.44f, 0.42f, 1};
    bool shineOn = false; // the shine effect's switch
    int lastLoadedLevel = -1;
    bool newTutorialActive = false;

    void OnCloned(const eng::CloneMap& map) override;
    void ShopLanding();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    EventTokens handlers_;
};

class NotificationController : public eng::Component {
public:
    ENG_CLONEABLE(NotificationController)
    int index = 0;
    bool animating() const { return animating_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Animate();
    void Stop();
    eng::Routine Pulse();
    EventTokens handlers_;
    eng::RoutineHandle pulse_;
    bool animating_ = false;
};

} // namespace game
