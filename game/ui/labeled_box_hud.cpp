/*
 * Connects the level's boxes and baskets to the hint buttons and the side-quest marks. Both
 * components store handles from the spawn events, turn them into fresh fact lists whenever a
 * decision is needed, and let the labeled hint rules decide. The spawn events must therefore come
 * before the first input, which brings up the buttons and the marks. The hint then keeps its
 * selected group up to date through box openings, placements and purchases, while the side quests
 * react to fill events. Loading a level or the end of play hides both.
 */
#include "game/ui/labeled_box_hud.h"

#include <cmath>
#include <string>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/boxes/paid_hint.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/economy/price_rules.h"
#include "game/framework/constants.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_templates.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data_manager.h"
#include "game/publishing/ad_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

template <class T> void Show(const eng::Handle<T>& h, bool on) {
    if (T* c = h.get()) c->gameObject()->SetActive(on);
}

// Reads the object's own active flag, so a button under an inactive parent still counts as shown.
template <class T> bool Shown(const eng::Handle<T>& h) {
    const T* c = h.get();
    return c && c->gameObject()->activeSelf();
}

LabeledBoxFacts Facts(const BaseBoxGrid& g) {
    return {g.itemGroup, g.isFilledWithCustomBoxes, g.IsCurrentlyFilled()};
}

} // namespace

// ---------------------------------------------------------------- the hint

void LabeledBoxHintUI::OnCloned(const eng::CloneMap& map) {
    HintButtonCurrency = map.Remap(HintButtonCurrency);
    HintButtonRewarded = map.Remap(HintButtonRewarded);
    CostText = map.Remap(CostText);
}

// Read from the config on each call, so the shown cost and the charged cost both follow its
// current value. When the rules reject the remote number, kDefaultPrice is used and a warning
// logged.
double LabeledBoxHintUI::Price() {
    const double remote = ConfigVars::Instance().HintCost();
    bool replaced = false;
    const double price = WholeHintPrice(remote, kDefaultPrice, &replaced);
    if (replaced)
        eng::Log::WarningF("\"hint_button_cost\" {0} is no price; the label hint costs {1}", remote, price);
    return price;
}

void LabeledBoxHintUI::Awake() {
    if (eng::ui::Button* coins = HintButtonCurrency.get())
        coins->onClick.AddListener(this, [this] { OnCurrencyButtonClicked(); });
    if (eng::ui::Button* video = HintButtonRewarded.get())
        video->onClick.AddListener(this, [this] { OnRewardedButtonClicked(); });
    // Neither button may show until the first input has found a group to offer.
    Hide();
}

void LabeledBoxHintUI::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnBoxes);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnBaskets);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnFirstInput);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnBoxOpen);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnPlacement);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnLevelLoad);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxHintUI::OnPlayingEnd);
}

void LabeledBoxHintUI::OnDisable() {
    handlers_.Clear();
}

LabeledBoxHintUI::Offer LabeledBoxHintUI::Shown() const {
    // The answer is derived from the buttons themselves, so there is no separate state to keep in
    // step. The game:: prefix is needed because plain Shown would find this member instead of the
    // helper template.
    if (game::Shown(HintButtonCurrency)) return Offer::Coins;
    if (game::Shown(HintButtonRewarded)) return Offer::Video;
    return Offer::Hidden;
}

std::vector<LabeledBoxFacts> LabeledBoxHintUI::BoxFacts() const {
    std::vector<LabeledBoxFacts> out;
    // Handles that no longer resolve are skipped, so the list can be shorter than spawnedBoxes and
    // its indexes must not be matched against it.
    for (const auto& h : spawnedBoxes)
        if (const BaseBoxGrid* g = h.get()) out.push_back(Facts(*g));
    return out;
}

std::vector<LabeledBasketFacts> LabeledBoxHintUI::BasketFacts() const {
    std::vector<LabeledBasketFacts> out;
    const ObjectDataManager* counts = objectDataManager.get();
    for (const auto& h : spawnedBasketControllers) {
        const BasketController* b = h.get();
        if (!b) continue;
        const ObjectTypeTemplate* record = b->GetBasketObject();
        int remaining = 0;
        // Without a counter object, or without an entry for the basket's object, remaining is 0.
        // DoesGroupExist then finds nothing left in that basket, so opening a box cannot select
        // its group on that basket's account.
        if (counts) {
            auto it = counts->ObjectCounts().find(b->GetObjectID());
            remaining = it == counts->ObjectCounts().end() ? 0 : it->second;
        }
        out.push_back({record ? record->itemGroup : ItemGroup::None, b->IsLabelOpen(), remaining});
    }
    return out;
}

void LabeledBoxHintUI::OnBoxes(const BoxesSpawnedEvent& e) {
    // Replaces the previous level's list, since this component outlives the level.
    spawnedBoxes = e.SpawnedBoxes;
}

void LabeledBoxHintUI::OnBaskets(const BasketsSpawnedEvent& e) {
    spawnedBasketControllers.clear();
    for (BasketController* b : e.SpawnedBasketControllers)
        spawnedBasketControllers.emplace_back(b);
}

// Switches the two buttons in opposite directions, so one offer replaces the other. With the price
// at 100, a player able to pay gets the coin button and anyone else the video button.
void LabeledBoxHintUI::ShowButtons() {
    const double price = Price();
    if (eng::ui::Text* text = CostText.get())
        text->SetText(std::to_string(eng::SaturatingCast<long long>(price)));
    const bool coins = CanPayWithCoins(price);
    Show(HintButtonCurrency, coins);
    Show(HintButtonRewarded, !coins);
}

void LabeledBoxHintUI::Hide() {
    Show(HintButtonCurrency, false);
    Show(HintButtonRewarded, false);
}

void LabeledBoxHintUI::OnFirstInput(const FirstInputEvent&) {
    objectDataManager = gameObject()->engine().FindObjectOfType<ObjectDataManager>();
    // The groups are fixed here for the later checks; duplicates stay, so boxes of groups A, B, B
    // give A, B, B with B selected.
    itemGroups = HintGroups(BoxFacts());
    if (itemGroups.empty()) {
        Hide();
        return;
    }
    lastSelectedItemGroup = itemGroups.back();
    ShowButtons();
}

// Changes the selection alone; the buttons stay as they are until the next placement or purchase.
void LabeledBoxHintUI::OnBoxOpen(const BoxControlInputEvent& e) {
    const BaseBoxGrid* grid = e.BaseBoxGrid;
    if (!grid) return;
    lastSelectedItemGroup =
        SelectOnOpen(lastSelectedItemGroup, grid->itemGroup, grid->IsCurrentlyFilled(), BasketFacts());
}

void LabeledBoxHintUI::OnPlacement(const OnItemTakedOrPlaced&) {
    // No labeled boxes were listed at the first input, so there is nothing to offer.
    if (itemGroups.empty()) return;
    const HintCheck check = RecheckHint(itemGroups, lastSelectedItemGroup, BoxFacts(), BasketFacts());
    // Stored even when there is no offer, so the next check starts from the updated selection.
    lastSelectedItemGroup = check.selected;
    if (check.offer) {
        isRewardedWatched = false;
        ShowButtons();
    } else {
        Hide();
    }
}

void LabeledBoxHintUI::OnCurrencyButtonClicked() {
    const double price = Price();
    // Checked again at the click, because the balance or the price may have changed since the
    // buttons were last updated.
    if (!CanPayWithCoins(price)) return;
    EventManager::Send(OnHintTappedEvent::Create(false));
    PayWithCoins(price);
    OpenTheHint();
}

void LabeledBoxHintUI::OnRewardedButtonClicked() {
    if (isRewardedWatched) return;
    EventManager::Send(OnHintTappedEvent::Create(true));
    // Set before the request so a further tap is ignored while it is pending. It is cleared by the
    // first callback, by a failed or skipped video, or when the hint is offered again.
    isRewardedWatched = true;
    // The callbacks can outlive this component, so they go through a handle instead of capturing
    // this.
    eng::Handle<LabeledBoxHintUI> self(this);
    RequestHintVideo(RewardedSourceType::Labeled_box_hint, kAdContext,
                     {[self] {
                          if (LabeledBoxHintUI* h = self.get()) h->isRewardedWatched = false;
                      },
                      [] { EventManager::Send(HintRwStartedEvent::Create()); },
                      [self] {
                          if (LabeledBoxHintUI* h = self.get()) h->OnRewardedVideoSucess();
                      },
                      [self] {
                          if (LabeledBoxHintUI* h = self.get()) h->OnRewardedVideoFailOrSkipped();
                      }});
}

void LabeledBoxHintUI::OnRewardedVideoSucess() {
    EventManager::Send(HintRwCompletedEvent::Create());
    OpenTheHint();
}

void LabeledBoxHintUI::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
}

void LabeledBoxHintUI::OpenTheHint() {
    // Decided from the facts before a real label opens, as OpenHint expects; the loop below then
    // applies the result to every live basket of the chosen group.
    const HintOpening opening = OpenHint(itemGroups, lastSelectedItemGroup, BoxFacts(), BasketFacts());
    for (const auto& h : spawnedBasketControllers)
        if (BasketController* b = h.get())
            if (const ObjectTypeTemplate* record = b->GetBasketObject();
                record && record->itemGroup == opening.opened)
                b->OpenLabel();
    lastSelectedItemGroup = opening.next.selected;
    if (opening.next.offer) {
        // Lets the next group be bought with a video too.
        isRewardedWatched = false;
        ShowButtons();
    } else {
        Hide();
    }
}

void LabeledBoxHintUI::OnLevelLoad(const OnLevelLoaded&) {
    Hide();
}

void LabeledBoxHintUI::OnPlayingEnd(const GamePlayingEndEvent&) {
    Hide();
}

// ---------------------------------------------------------------- the side quests

void LabeledBoxSideQuestUI::OnCloned(const eng::CloneMap& map) {
    for (auto& t : SideQuestToggles)
        t = map.Remap(t);
    // These pairs are not remapped; OnBoxes rebuilds them from SideQuestToggles at the next spawn.
    toggleGroups.clear();
}

void LabeledBoxSideQuestUI::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxSideQuestUI::OnBoxes);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxSideQuestUI::OnFirstInput);
    handlers_ += EventManager::RegisterHandler(this, &LabeledBoxSideQuestUI::OnFill);
    handlers_ +=
        EventManager::RegisterHandler<OnLevelLoaded>(this, [this](const OnLevelLoaded&) { HideAll(); });
    handlers_ += EventManager::RegisterHandler<GamePlayingEndEvent>(
        this, [this](const GamePlayingEndEvent&) { HideAll(); });
}

void LabeledBoxSideQuestUI::OnDisable() {
    handlers_.Clear();
}

// A linear search is enough: SideQuestGroups lists a group once, so there is at most one pair to
// find.
eng::ui::Toggle* LabeledBoxSideQuestUI::ToggleOf(ItemGroup group) const {
    for (const auto& [g, t] : toggleGroups)
        if (g == group) return t.get();
    return nullptr;
}

std::vector<LabeledBoxFacts> LabeledBoxSideQuestUI::BoxFacts() const {
    std::vector<LabeledBoxFacts> out;
    for (const auto& h : boxes)
        if (const BaseBoxGrid* g = h.get()) out.push_back(Facts(*g));
    return out;
}

// Deactivates the marks but keeps their groups and ticks; OnBoxes resets those.
void LabeledBoxSideQuestUI::HideAll() {
    for (const auto& t : SideQuestToggles)
        if (eng::ui::Toggle* toggle = t.get()) toggle->gameObject()->SetActive(false);
}

// Assigns the marks to groups but leaves them hidden until the first input. The new boxes must be
// stored before BoxFacts reads them.
void LabeledBoxSideQuestUI::OnBoxes(const BoxesSpawnedEvent& e) {
    toggleGroups.clear();
    boxes = e.SpawnedBoxes;
    HideAll();
    // This return also guarantees that front() below has an element.
    if (SideQuestToggles.empty()) return;
    size_t next = 0;
    for (ItemGroup group : SideQuestGroups(BoxFacts())) {
        // More groups than marks: the first mark stands for the rest as well.
        eng::ui::Toggle* toggle =
            next < SideQuestToggles.size() ? SideQuestToggles[next++].get() : SideQuestToggles.front().get();
        // A group whose mark is missing gets no pair, so OnFill ignores its boxes.
        if (!toggle) continue;
        toggle->SetIsOnWithoutNotify(false);
        auto colors = Constants::ItemGroupColors();
        // A group without an entry in the colour table leaves the mark's colour unchanged.
        if (eng::ui::Graphic* g = toggle->targetGraphic(); g && colors.count(group))
            g->SetColor(colors.at(group));
        toggleGroups.emplace_back(group, toggle);
    }
}

void LabeledBoxSideQuestUI::OnFirstInput(const FirstInputEvent&) {
    for (const auto& [group, t] : toggleGroups)
        if (eng::ui::Toggle* toggle = t.get()) toggle->gameObject()->SetActive(true);
}

void LabeledBoxSideQuestUI::OnFill(const FilledGridCountEvent& e) {
    const BaseBoxGrid* grid = e.BaseBoxGrid;
    if (!grid) return;
    eng::ui::Toggle* toggle = ToggleOf(grid->itemGroup);
    if (!toggle) return;
    // The event's own box is tested first, which avoids scanning the others when it is not full.
    // Slot boxes of the group count here too, although they create no mark.
    const bool complete = grid->IsCurrentlyFilled() && IsSideQuestDone(grid->itemGroup, BoxFacts());
    // Only a change is reported. With two boxes in a group, filling the first sends nothing,
    // filling the second ticks the mark and sends true, and emptying one unticks it and sends
    // false.
    if (toggle->isOn() == complete) return;
    toggle->SetIsOnWithoutNotify(complete);
    EventManager::Send(LabeledBoxStatusEvent::Create(complete));
}

} // namespace game
