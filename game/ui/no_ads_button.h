#pragma once
// The level HUD's no-ads button: shown between levels as NoAdsButtonVisible says, it buys
// the no-ads product when tapped and goes for good once the product is owned. A "new" mark
// and a shine come with the remote "is_new_no_ads_button_active".

#include "game/framework/event_manager.h"
#include "game/ui/no_ads_button_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace game {

struct GamePlayingEvent;
struct LevelLoadedEvent;
struct NoAdsBuyEvent;

class BuyNoAdsButton : public eng::Component {
public:
    ENG_CLONEABLE(BuyNoAdsButton)
    BuyNoAdsButton() = default;
    BuyNoAdsButton(const BuyNoAdsButton& o) : eng::Component(o), newImage(o.newImage), uiShiny(o.uiShiny) {}
    void OnCloned(const eng::CloneMap& map) override;

    // Bound to the button's click.
    void BuyNoAds();

    bool newTutorialActive = false;
    // Editor values: the mark that says the button is new, and its shine (switched on and off).
    eng::Handle<eng::GameObject> newImage;
    eng::Handle<eng::ui::Graphic> uiShiny;

protected:
    void Awake() override;
    void OnDestroy() override { handlers_.Clear(); }

private:
    NoAdsButtonFacts Facts() const;
    void Apply(NoAdsButtonMoment moment);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnNoAdsBuy(const NoAdsBuyEvent& e);

    EventTokens handlers_;
};

} // namespace game
