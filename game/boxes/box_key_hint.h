#pragma once
// The key hint on the HUD of a key level: from the level's first touch it offers to
// point at the key basket, for coins when the player has enough, else for a video.
// Bought, it hides its buttons and shows the marker over the key basket; it goes away
// when the key is found, when play ends and when the next level loads.

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace eng {
class Transform;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace eng

namespace game {

struct OnBasketHasFindTheKey;
struct FirstInputEvent;
struct OnLevelLoaded;
struct GamePlayingEndEvent;
struct LockedBasketKeyFound;

class FindKeyHintUI : public eng::Component {
public:
    ENG_CLONEABLE(FindKeyHintUI)
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kAdContext = "rw_find_the_key";
    static constexpr double kDefaultPrice = 100;

    // ---- editor values ----
    eng::Handle<eng::ui::Button> HintButtonCurrency;
    eng::Handle<eng::ui::Button> HintButtonRewarded;
    eng::Handle<eng::ui::Text> CostText;
    // The marker over the key basket; it follows `keyBasket` on screen.
    eng::Handle<eng::GameObject> UIFollowWorldTransform;

    eng::Handle<eng::Transform> keyBasket;
    bool isKeyLevel = false;
    bool isRewardedWatched = false; // a video request of the hint runs

    // The coin price: the whole part of "find_key_cost" (its default when that is no price).
    static double Price();
    void OnCurrencyButtonClicked();
    void OnRewardedButtonClicked();
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnKeyBasket(const OnBasketHasFindTheKey& e);
    void OnFirstInput(const FirstInputEvent&);
    void OnLevelLoad(const OnLevelLoaded&);
    void OnPlayingEnd(const GamePlayingEndEvent&);
    void OnKeyFound(const LockedBasketKeyFound&);
    void FindTheKey();
    void HideAll();
    void ShowButtons(bool coins);

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
