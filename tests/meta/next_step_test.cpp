/*
 * Checks the choice of what follows a finished level and the carrying out of that choice. The
 * decision half is a table of inputs and expected routes that needs no running game, and it also
 * counts how often the grocery shop is asked for an offer. The running half replaces shops and
 * offers with fakes and watches level loads: a feature that returns true takes over, and otherwise
 * the next level loads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/meta/level_end_next_step.h"
#include "meta/level_end_fixture.h"
#include "platform/core/log.h"
#include "seam_fakes.h"

using namespace game;

namespace {

using Route = NextStepRoute;
using Decider = NextStepDecider;

// Flags: O offers on, G the shop may follow this level, g it has something to offer, B bonus
// level, C challenge level, S seasonal event done, P painter on, X the timed panel already
// offered since the last level load; A: the shop is asked for an offer.
struct Case {
    const char* what;
    Decider decider;
    int h;
    LevelType levelType;
    SetupType setup;
    std::string flags;
    Route route;
};

// Turns the flag letters into inputs. The grocery callback keeps the pointer it is given, so the
// counter must live as long as the returned inputs are used.
NextStepInputs InputsOf(const Case& c, int* groceryAsks) {
    auto has = [&](char f) { return c.flags.find(f) != std::string::npos; };
    NextStepInputs in;
    in.highestLevelNumber = c.h;
    in.levelType = c.levelType;
    in.setupType = c.setup;
    in.newSetupOffersActive = has('O');
    in.groceryAvailableInThisLevel = has('G');
    // The answer is copied in from the flag, while each call adds to the caller's counter. That
    // lets a test tell a shop that was asked and refused from one that was not asked.
    in.groceryOfferAvailable = [offer = has('g'), groceryAsks] {
        ++*groceryAsks;
        return offer;
    };
    in.isBonusLevel = has('B');
    in.gameLevelType = has('C') ? GameLevelType::CHALLENGE : GameLevelType::STANDARD;
    in.seasonalEventDone = has('S');
    in.painterActive = has('P');
    // The painter and the shop share level 2 as their threshold but use it differently: the
    // painter comes at exactly level 2, the shop only above it, so from 3 on.
    in.painterFirstLevelIndex = 2;
    in.groceryShopStartLevel = 2;
    in.offerShownSinceLevelLoad = has('X');
    return in;
}

// Most rows come in pairs that differ in one input, so a failure points to a single rule. For
// example, "OGg" at level 7 gives the offer although the shop could open too, while the same level
// with "AGg" has offers off and falls to the shop. When adding a row, set A exactly when the
// decision is expected to reach the shop's question.
TEST(NextStepDecision, RoutesInTheOrderOfferGroceryThenSeasonalPainterOrNextLevel) {
    const LevelType M2 = LevelType::MakeUp2, F1 = LevelType::Fridge1, T1 = LevelType::ToolBox1;
    const SetupType MU = SetupType::MakeUp, FR = SetupType::Fridge, TB = SetupType::ToolBox;
    const Decider TP = Decider::TimedPanel, RO = Decider::Roulette;
    const Route offer = Route::ShowLevelOffer, shop = Route::ShowGroceryShop, next = Route::LoadNextLevel,
                painter = Route::ShowPainter, seasonal = Route::SeasonalCompletion;
    const Case cases[] = {
        {"offer off: make-up at 7 goes on", TP, 7, M2, MU, "AGg", shop},
        {"offer on: make-up 2 at 7 after the timed claim", TP, 7, M2, MU, "OGg", offer},
        {"not after the roulette claim at 7", RO, 7, M2, MU, "O", next},
        {"the roulette's offer level 6", RO, 6, M2, MU, "O", offer},
        {"never from the offer pop-up itself", Decider::LevelOffer, 7, M2, MU, "O", next},
        {"no offer in a fridge", TP, 7, F1, FR, "O", next},
        {"the timed panel offers once per level load", TP, 7, M2, MU, "OX", next},
        // A level type with no offer type takes the later steps instead of ending with no route.
        {"tool box at an offer level: grocery", TP, 12, T1, TB, "AOGg", shop},
        {"tool box at an offer level: next level", TP, 17, T1, TB, "O", next},
        {"tool box at an offer level: seasonal end", TP, 27, T1, TB, "OS", seasonal},
        {"grocery start level itself never opens the shop", TP, 2, F1, FR, "Gg", next},
        {"one above it does", TP, 3, F1, FR, "AGg", shop},
        {"nothing to offer: next level", TP, 3, F1, FR, "AG", next},
        {"not every level has the shop", TP, 3, F1, FR, "g", next},
        {"bonus level skips the shop", TP, 3, F1, FR, "GgB", next},
        {"bonus level may still get the painter", TP, 2, F1, FR, "GgBP", painter},
        {"the roulette skips the shop on challenge levels", RO, 5, F1, FR, "GgC", next},
        {"the timed panel does not", TP, 5, F1, FR, "AGgC", shop},
        {"seasonal end from the grocery branch", TP, 5, F1, FR, "GgS", seasonal},
        {"seasonal end from the last step", RO, 5, F1, FR, "S", seasonal},
        {"painter at its first level", TP, 2, F1, FR, "P", painter},
        {"painter only at its first level", TP, 3, F1, FR, "P", next},
        {"painter switched off", TP, 2, F1, FR, "", next},
    };
    // A route alone would not show a needless question to the shop. "GgS" at level 5 ends in the
    // seasonal route with 0 asks, so the seasonal end is settled before the shop is consulted,
    // while "AG" at level 3 asks once, gets no and goes on to the next level.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asks = 0;
        EXPECT_EQ(DecideNextStep(c.decider, InputsOf(c, &asks)).route, c.route);
        EXPECT_EQ(asks, c.flags.find('A') != std::string::npos ? 1 : 0)
            << "the shop is asked for an offer in its own branch only";
    }
}

TEST(NextStepDecision, OfferTypesOfTheLevelTypes) {
    EXPECT_EQ(OfferTypeFor(LevelType::MakeUp1), OfferPopupType::Makeup1);
    EXPECT_EQ(OfferTypeFor(LevelType::MakeUp2), OfferPopupType::Makeup2);
    EXPECT_EQ(OfferTypeFor(LevelType::Bathroom1), OfferPopupType::Bathroom1);
    EXPECT_EQ(OfferTypeFor(LevelType::Bathroom2), OfferPopupType::Bathroom2);
    for (LevelType t : {LevelType::Closet1, LevelType::Closet2, LevelType::Closet3, LevelType::Closet4})
        EXPECT_EQ(OfferTypeFor(t), OfferPopupType::Closet);
    // These types have no offer, and the empty result is what sends a tool box level on to the
    // later steps of the table above.
    for (LevelType t : {LevelType::Fridge1, LevelType::ToolBox1, LevelType::Laundry1, LevelType::New_MakeUp1})
        EXPECT_EQ(OfferTypeFor(t), std::nullopt);

    // Only the fields the offer step needs are filled in, and the grocery callback is left unset,
    // so the offer has to be decided before the shop is consulted. The step also carries the offer
    // type, which the table does not check.
    NextStepInputs in;
    in.highestLevelNumber = 12;
    in.setupType = SetupType::Closet;
    in.levelType = LevelType::Closet3;
    in.newSetupOffersActive = true;
    const NextStep step = DecideNextStep(NextStepDecider::TimedPanel, in);
    EXPECT_EQ(step.route, NextStepRoute::ShowLevelOffer);
    EXPECT_EQ(step.offerType, OfferPopupType::Closet);
}

class NextStepRunTest : public level_end_test::LevelEndTest {};

// Guards against a dead end after a level: whichever route was chosen, a feature that does not
// take over must leave exactly one level load behind.
TEST_F(NextStepRunTest, MissingFeaturesFallThroughToTheNextLevel) {
    // The shops and offers the game provides stand back: do-nothing fakes in their place.
    tidyup_test::Provide<tidyup_test::FakeLevelOffers>();
    tidyup_test::Provide<tidyup_test::FakeGroceryShop>();
    for (Route route : {Route::ShowLevelOffer, Route::ShowGroceryShop, Route::SeasonalCompletion,
                        Route::ShowPainter, Route::LoadNextLevel}) {
        SCOPED_TRACE(int(route));
        // Taken anew for each route, so a route that loads nothing cannot be made up for by one
        // that loads twice.
        const int before = loads;
        LevelEndNextStep::Run({route, OfferPopupType::Closet});
        EXPECT_EQ(loads, before + 1);
    }
    // A feature that declines leaves the road to the next level too.
    tidyup_test::Provide<tidyup_test::FakeGroceryShop>().show = [] { return false; };
    const int before = loads;
    LevelEndNextStep::Run({Route::ShowGroceryShop});
    EXPECT_EQ(loads, before + 1);
}

// Covers the opposite answer: a feature that returns true owns the screen, and loading the next
// level underneath it would be wrong.
TEST_F(NextStepRunTest, AFeatureThatTakesTheRoadHidesTheWonWindowAndTheNextLevelWaits) {
    GameWonWindow* won = Won();
    ASSERT_NE(won, nullptr);
    IWindowExtentions::Show(won);
    ASSERT_TRUE(FramesUntil([&] { return won->IsVisible(); }));

    // Both fakes write to these locals by reference, so they must outlive every `Run` call below.
    std::vector<std::string> calls;
    tidyup_test::Provide<tidyup_test::FakeLevelOffers>().show = [&](OfferPopupType t) {
        calls.push_back("offer " + std::to_string(int(t)));
        return true;
    };
    std::function<void()> painterClosed;
    // The fake only keeps the closing callback, as if the painter were still open, so the test
    // decides when it ends.
    tidyup_test::Provide<tidyup_test::FakePainter>().show = [&](std::function<void()> onClosed) {
        calls.push_back("painter");
        painterClosed = std::move(onClosed);
        return true;
    };
    LevelEndNextStep::Run({Route::ShowLevelOffer, OfferPopupType::Bathroom2});
    EXPECT_EQ(loads, 0);
    // The window leaves over some frames, so this waits for it instead of checking right after
    // `Run`.
    ASSERT_TRUE(FramesUntil([&] { return !won->IsVisible(); })) << "the offer hides the won window";

    LevelEndNextStep::Run({Route::ShowPainter});
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(painterClosed);
    // `Run` hands the next-level load over inside this callback, so the load happens during the
    // call and no tick is needed before the check.
    painterClosed();
    EXPECT_EQ(loads, 1) << "the next level loads once the painter has closed";
    // The 3 is the numeric value of Bathroom2, showing that the offer type passed to `Run` reaches
    // the feature unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"offer 3", "painter"}));
}

} // namespace
