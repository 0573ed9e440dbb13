#pragma once
// The labeled levels' HUD: the label hint and the side-quest marks. Both live on the
// persistent HUD across levels and keep the level's boxes and baskets from the spawn
// events.
//
// LabeledBoxHintUI: from the first touch it offers, for coins when the player has enough
// and else for a video ("Labeled_box_hint"), to open the labels of one group's baskets;
// opening a box selects its group, each placement or take-back re-checks the offer, and
// each purchase opens one group and moves on to the next still to find.
// LabeledBoxSideQuestUI: one toggle per label group, coloured with the group's colour,
// ticked while every box of the group is full; each change sends LabeledBoxStatusEvent.

#include <vector>

#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/ui/labeled_hint_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace eng::ui {
class Button;
class Text;
class Toggle;
} // namespace eng::ui

namespace game {

class BaseBoxGrid;
class BasketController;
class ObjectDataManager;
struct BoxesSpawnedEvent;
struct BasketsSpawnedEvent;
struct FirstInputEvent;
struct BoxControlInputEvent;
struct OnItemTakedOrPlaced;
struct FilledGridCountEvent;
struct OnLevelLoaded;
struct GamePlayingEndEvent;

struct OnHintTappedEvent : Event<OnHintTappedEvent> {
    bool isRewarded = false;
};
struct HintRwStartedEvent : Event<HintRwStartedEvent> {};
struct HintRwCompletedEvent : Event<HintRwCompletedEvent> {};
struct LabeledBoxStatusEvent : Event<LabeledBoxStatusEvent> {
    bool isComplete = false;
};

class LabeledBoxHintUI : public eng::Component {
public:
    ENG_CLONEABLE(LabeledBoxHintUI)
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kAdContext = "rw_hint";
    static constexpr double kDefaultPrice = 100;

    eng::Handle<eng::ui::Button> HintButtonCurrency;
    eng::Handle<eng::ui::Button> HintButtonRewarded;
    eng::Handle<eng::ui::Text> CostText;

    std::vector<eng::Handle<BasketController>> spawnedBasketControllers;
    std::vector<eng::Handle<BaseBoxGrid>> spawnedBoxes;
    std::vector<ItemGroup> itemGroups;
    ItemGroup lastSelectedItemGroup = ItemGroup::None;
    eng::Handle<ObjectDataManager> objectDataManager;
    bool isRewardedWatched = false;

    // The whole part of "hint_button_cost" (its default when that is no price).
    static double Price();
    void OnCurrencyButtonClicked();
    void OnRewardedButtonClicked();
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();
    // Which button shows: none, coins or video.
    enum class Offer { Hidden, Coins, Video };
    Offer Shown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBoxes(const BoxesSpawnedEvent& e);
    void OnBaskets(const BasketsSpawnedEvent& e);
    void OnFirstInput(const FirstInputEvent&);
    void OnBoxOpen(const BoxControlInputEvent& e);
    void OnPlacement(const OnItemTakedOrPlaced&);
    void OnLevelLoad(const OnLevelLoaded&);
    void OnPlayingEnd(const GamePlayingEndEvent&);
    void ShowButtons();
    void Hide();
    void OpenTheHint();
    std::vector<LabeledBoxFacts> BoxFacts() const;
    std::vector<LabeledBasketFacts> BasketFacts() const;

    EventTokens handlers_;
};

class LabeledBoxSideQuestUI : public eng::Component {
public:
    ENG_CLONEABLE(LabeledBoxSideQuestUI)
    void OnCloned(const eng::CloneMap& map) override;

    std::vector<eng::Handle<eng::ui::Toggle>> SideQuestToggles;
    std::vector<eng::Handle<BaseBoxGrid>> boxes;
    std::vector<std::pair<ItemGroup, eng::Handle<eng::ui::Toggle>>> toggleGroups;

    // The mark of a group, or null.
    eng::ui::Toggle* ToggleOf(ItemGroup group) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBoxes(const BoxesSpawnedEvent& e);
    void OnFirstInput(const FirstInputEvent&);
    void OnFill(const FilledGridCountEvent& e);
    void HideAll();
    std::vector<LabeledBoxFacts> BoxFacts() const;

    EventTokens handlers_;
};

} // namespace game
