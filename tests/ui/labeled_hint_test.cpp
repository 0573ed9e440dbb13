// The label hint and the side-quest marks over one fixture: two fruit boxes, one dairy
// box and a fruit slot box, with a fruit, a dairy and a drinks basket.
#include <gtest/gtest.h>

#include <functional>

#include "boxes/box_fixture.h"
#include "game/economy/currency_system.h"
#include "game/framework/input_system.h"
#include "game/levels/level_spawn_events.h"
#include "game/ui/labeled_box_hud.h"
#include "game/ui/labeled_hint_rules.h"
#include "platform/ui/selectable.h"

using namespace game;

namespace {

// Short names that keep the fixture and the expected lists below readable.
constexpr ItemGroup F = ItemGroup::Fruits, D = ItemGroup::Dairy;

// The tests address boxes by position: 0 and 2 are the ordinary fruit boxes, 1 is dairy and 3 is
// the slot box. Reordering them would change what the steps below do. The labels start closed and
// the boxes start not full.
struct Level {
    std::vector<LabeledBoxFacts> boxes{
        {F, false, false}, {D, false, false}, {F, false, false}, {F, true, false}};
    std::vector<LabeledBasketFacts> baskets{{F, false, 4}, {D, false, 4}, {ItemGroup::Drinks, false, 2}};
};

TEST(LabeledHint, OfferSelectionAndPurchasesOverOneLevel) {
    Level l;
    // HintGroups keeps box order and repeats, giving F, D, F, while SideQuestGroups lists a group
    // once. The last entry serves as the starting selection, so the run begins on fruit.
    const std::vector<ItemGroup> groups = HintGroups(l.boxes);
    EXPECT_EQ(groups, (std::vector<ItemGroup>{F, D, F})) << "the slot box has no say";
    EXPECT_EQ(SideQuestGroups(l.boxes), (std::vector<ItemGroup>{F, D}));
    ItemGroup selected = groups.back();

    // A purchase opens the labels of the group it names.
    const auto buy = [](Level& l, ItemGroup& s) {
        // OpenHint returns the group it opened and the selection that follows. The test then marks
        // the matching basket itself, as the rule functions work on the facts handed to them.
        HintOpening o = OpenHint(HintGroups(l.boxes), s, l.boxes, l.baskets);
        for (auto& b : l.baskets)
            if (b.group == o.opened) b.labelOpen = true;
        s = o.next.selected;
    };
    // The steps form one story: each acts on the level and selection left by the step before, so
    // they cannot be reordered or run alone. After the first purchase the fruit label is open and
    // the full dairy box leaves nothing to offer. Emptying that box brings the offer back, because
    // the dairy label is still closed.
    struct Step {
        const char* what;
        std::function<void(Level&, ItemGroup&)> act;
        ItemGroup selected;
        bool offer;
        std::vector<bool> labels;
    } steps[] = {
        {"the dairy box opens",
         [](Level& l, ItemGroup& s) { s = SelectOnOpen(s, D, false, l.baskets); },
         D,
         true,
         {false, false, false}},
        {"the dairy box fills",
         [](Level& l, ItemGroup& s) {
             l.boxes[1].full = true;
             s = RecheckHint(HintGroups(l.boxes), s, l.boxes, l.baskets).selected;
         },
         F,
         true,
         {false, false, false}},
        {"a hint is bought", buy, F, false, {true, false, false}},
        {"a take-back empties the dairy box, whose label is closed",
         [](Level& l, ItemGroup& s) {
             l.boxes[1].full = false;
             s = RecheckHint(HintGroups(l.boxes), s, l.boxes, l.baskets).selected;
         },
         F,
         true,
         {true, false, false}},
        {"an open label is not selected again on open",
         [](Level& l, ItemGroup& s) { s = SelectOnOpen(D, F, false, l.baskets); },
         D,
         true,
         {true, false, false}},
        {"the next purchase opens the dairy labels", buy, D, false, {true, true, false}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act(l, selected);
        EXPECT_EQ(selected, st.selected);
        // Asks afresh whether there is anything to offer. The drinks basket stays closed to the
        // end, yet the last step expects no offer, as no box here holds drinks.
        EXPECT_EQ(RecheckHint(groups, selected, l.boxes, l.baskets).offer, st.offer);
        std::vector<bool> labels;
        for (auto& b : l.baskets)
            labels.push_back(b.labelOpen);
        EXPECT_EQ(labels, st.labels);
    }
}

TEST(LabeledHint, TheFruitMarkTicksOnlyWhenBothFruitBoxesAreFull) {
    Level l;
    EXPECT_FALSE(IsSideQuestDone(F, l.boxes));
    l.boxes[0].full = true;
    EXPECT_FALSE(IsSideQuestDone(F, l.boxes));
    // Fills the second fruit box together with the slot box, which belongs to the same group.
    l.boxes[2].full = l.boxes[3].full = true;
    EXPECT_TRUE(IsSideQuestDone(F, l.boxes));
    // The result follows the present facts with no memory of having been done. One ordinary box no
    // longer full is enough to undo it, even while the slot box stays full.
    l.boxes[2].full = false; // a take-back clears it
    EXPECT_FALSE(IsSideQuestDone(F, l.boxes));
    EXPECT_FALSE(IsSideQuestDone(ItemGroup::Drinks, l.boxes)) << "no box of the group: no mark to tick";
}

} // namespace

namespace {

// The hint on its buttons: the balance's whole part decides coins or video.
class LabeledHintUITest : public box_test::BoxTest {};

TEST_F(LabeledHintUITest, AWholeBalanceBelowThePriceOffersTheVideo) {
    // The two values sit on either side of a price of 100. Rounding 99.9 to the nearest whole
    // number would wrongly make it enough for coins, so the pair tells cutting off from rounding.
    for (double balance : {99.9, 100.0}) {
        SCOPED_TRACE(balance);
        eng::GameObject* host = engine().CreateGameObject("hint");
        // Inactive while it is put together, so that both button fields are set before the hint is
        // first enabled.
        host->SetActive(false);
        auto* coins = engine().CreateGameObject("coins", host->transform())->AddComponent<eng::ui::Button>();
        auto* video = engine().CreateGameObject("video", host->transform())->AddComponent<eng::ui::Button>();
        auto* hint = host->AddComponent<game::LabeledBoxHintUI>();
        hint->HintButtonCurrency = coins;
        hint->HintButtonRewarded = video;
        host->SetActive(true);
        box_test::Box box = MakeBox();
        box.grid->itemGroup = ItemGroup::Fruits;
        // Tells the hint about a fruit box, which gives it a group to offer a label for.
        EventManager::Send(BoxesSpawnedEvent::Create(std::vector<eng::Handle<BaseBoxGrid>>{box.grid}));
        // The balance is set before the first input is sent, as the offer is read right after that
        // event with no frame in between.
        Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold)->SetCurrency(balance, false);
        EventManager::Send(FirstInputEvent::Create());
        EXPECT_EQ(hint->Shown(),
                  balance < 100 ? LabeledBoxHintUI::Offer::Video : LabeledBoxHintUI::Offer::Coins);
        // Removes this hint before the next pass, so that it does not react to the second round of
        // events.
        engine().DestroyImmediate(host);
    }
}

} // namespace
