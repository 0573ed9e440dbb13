/*
 * Checks the shop's decision functions as plain rules: values go in, an answer comes out, and no
 * window or scene is built. They decide when the button, dot and landing appear, where a category
 * button leads, how a drag ends, what a random unlock may draw and which preview part is shown.
 * Larger rules run as tables whose rows carry a label or trace for the failure message. The draw
 * takes its random generator from the test, so a fixed seed makes it repeatable.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/economy/shop_rules.h"

using namespace game;

namespace {

// Each row starts from a default ShopButtonInputs, for which the button is visible, and changes
// just the fields it is about. A row therefore also depends on the defaults of the fields it
// leaves alone.
TEST(ShopRules, ShopButtonShowsBySetupFlagsChallengeTutorialAndSeason) {
    struct Case {
        const char* what;
        ShopButtonInputs in;
        bool shown;
    };
    // Builds the inputs inline: the change runs on a fresh default object, so no row can leak a
    // value into the next.
    auto with = [](auto change) {
        ShopButtonInputs in;
        change(in);
        return in;
    };
    // The closet has a switch of its own. It is hidden by default, and enabledInCloset shows it
    // even with skinShopEnabled off, but the season still hides it. The tutorial hides the button
    // at level 1 and no longer at level 2.
    const Case cases[] = {
        {"fridge level", {}, true},
        {"shop off", with([](auto& i) { i.skinShopEnabled = false; }), false},
        {"challenge", with([](auto& i) { i.challengeLevel = true; }), false},
        {"new tutorial, level 1", with([](auto& i) { i.newTutorialActive = true; }), false},
        {"new tutorial, level 2", with([](auto& i) { i.newTutorialActive = true, i.highestLevel = 2; }),
         true},
        {"excluded setup", with([](auto& i) { i.setup = SetupType::ToolBox, i.shopExcluded = true; }), false},
        {"seasonal mode", with([](auto& i) { i.inHalloween = true; }), false},
        {"closet, defaults", with([](auto& i) { i.setup = SetupType::Closet; }), false},
        {"closet, enabled", with([](auto& i) { i.setup = SetupType::Closet, i.enabledInCloset = true; }),
         true},
        {"closet, enabled, shop off", with([](auto& i) {
             i.setup = SetupType::Closet, i.enabledInCloset = true, i.skinShopEnabled = false;
         }),
         true},
        {"closet in the season",
         with([](auto& i) { i.setup = SetupType::Closet, i.enabledInCloset = true, i.inHalloween = true; }),
         false},
        {"make-up level", with([](auto& i) { i.setup = SetupType::MakeUp; }), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopButtonVisible(c.in), c.shown) << c.what;
}

// The last argument of ShopDotShown can veto the dot even with 5000 coins. The coin limit is
// inclusive: 999 is too few and 1000 is enough. ShopDotAnimates looks at the coins when its flag
// is true; with false it animates even at 0.
TEST(ShopRules, DotsShowAtLevelOneOrWithAThousandCoins) {
    EXPECT_TRUE(ShopDotShown(1, 0, true));
    EXPECT_FALSE(ShopDotShown(2, 999, true));
    EXPECT_TRUE(ShopDotShown(5, 1000, true));
    EXPECT_FALSE(ShopDotShown(1, 5000, false));
    EXPECT_TRUE(ShopDotAnimates(0, false));
    EXPECT_FALSE(ShopDotAnimates(999, true));
    EXPECT_TRUE(ShopDotAnimates(1000, true));
}

// The fixed arguments in the call are first level 2 and 3 repeats. With frequency 2 the landing
// levels are 2, 4, 6 and 2 + 3 * 2 = 8, so level 10 is past the end. The highest level must also
// have just risen, which is why previous 2 with highest 2 does not land.
TEST(ShopRules, LandingOpensOnItsLevelsOnlyOnANewHighestLevel) {
    struct Case {
        const char* what;
        int frequency, previous, highest;
        bool active = true, inOnly = true, button = true;
        bool lands;
    };
    // Frequencies of 0 and -1 guard the arithmetic. The first level still lands with either, while
    // a later level must come out false without a division by zero.
    const Case cases[] = {
        {"first level", 2, 1, 2, true, true, true, true},
        {"level 4", 2, 3, 4, true, true, true, true},
        {"level 6", 2, 5, 6, true, true, true, true},
        {"level 8, the last repeat", 2, 7, 8, true, true, true, true},
        {"level 3", 2, 2, 3, true, true, true, false},
        {"level 10, past the repeats", 2, 9, 10, true, true, true, false},
        {"a restart of level 2", 2, 2, 2, true, true, true, false},
        {"landing off", 2, 1, 2, false, true, true, false},
        {"not a plain load", 2, 1, 2, true, false, true, false},
        {"button hidden", 2, 1, 2, true, true, false, false},
        {"frequency 0: first level", 0, 1, 2, true, true, true, true},
        {"frequency 0: later level", 0, 3, 4, true, true, true, false},
        {"frequency -1: first level", -1, 1, 2, true, true, true, true},
        {"frequency -1: the range is empty", -1, 2, 3, true, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopLands(c.active, 2, c.frequency, 3, c.inOnly, c.previous, c.highest, c.button), c.lands)
            << c.what;
    // A plain % is undefined in C++ for a zero divisor and for INT32_MIN with -1, whose quotient
    // does not fit. The helper gives the dividend back for zero and 0 for the second case.
    EXPECT_EQ(LevelRemainder(7, 0), 7);
    EXPECT_EQ(LevelRemainder(INT32_MIN, -1), 0);
}

// The four roles are the button's own category, then the ones it takes in the make-up, bathroom
// and closet setups. The magnets button holds baskets in those three and is hidden there, while
// the boxes button stays. A setup without its own role, such as MoneyBonus, falls back to the
// first.
TEST(ShopRules, CategoryButtonsTakeTheirSetupRoleAndTheMagnetsButtonHidesInDeskSetups) {
    CategoryButtonRoles magnets{ShopCategory::Magnets, ShopCategory::MakeUpBasket,
                                ShopCategory::BathRoomBasket, ShopCategory::ClosetBasket};
    CategoryButtonRoles boxes{ShopCategory::Boxes, ShopCategory::MakeUpBox, ShopCategory::BathRoomBox,
                              ShopCategory::ClosetBox};
    for (SetupType s : {SetupType::MakeUp, SetupType::Bathroom, SetupType::Closet}) {
        // The role decides, whatever the button held at its last opening.
        EXPECT_FALSE(CategoryButtonVisible(magnets, s));
        EXPECT_TRUE(CategoryButtonVisible(boxes, s));
    }
    EXPECT_TRUE(CategoryButtonVisible(magnets, SetupType::Fridge));
    EXPECT_EQ(CategoryForSetup(boxes, SetupType::MakeUp), ShopCategory::MakeUpBox);
    EXPECT_EQ(CategoryForSetup(boxes, SetupType::Closet), ShopCategory::ClosetBox);
    EXPECT_EQ(CategoryForSetup(boxes, SetupType::MoneyBonus), ShopCategory::Boxes);
}

TEST(ShopRules, PagesMoveBySizeAndDragsPageOrSettle) {
    // The distance per page depends on how many items a page holds. At size 730 a page of six
    // moves 870, so page 2 lies at -1740, and a page of four moves 640, giving -1280. A count of
    // five has no layout, and the result is empty rather than 0, which is a valid position.
    EXPECT_EQ(PageTargetX(6, 730, 2), -1740.0f);
    EXPECT_EQ(PageTargetX(4, 730, 2), -1280.0f);
    EXPECT_EQ(PageTargetX(4, 730, 0), 0.0f);
    EXPECT_FALSE(PageTargetX(5, 730, 2));
    EXPECT_EQ(PageLeftPadding(1080, 730), 150);
    EXPECT_EQ(PageLeftPadding(1081.9f, 730), 150);

    // The same movement from 800 to 200 turns the page at 0.3 but settles at 0.8, so both the
    // first argument and the direction matter.
    EXPECT_EQ(DecideDrag(0.3f, 800, 200), DragOutcome::Next);
    EXPECT_EQ(DecideDrag(0.3f, 200, 800), DragOutcome::Previous);
    EXPECT_EQ(DecideDrag(0.8f, 800, 200), DragOutcome::Settle);
    EXPECT_EQ(DecideDrag(0.2f, 500, 500), DragOutcome::Settle) << "a tap without sideways movement";
    // Position -1000 is 130 away from page 1 and 740 from page 2. An empty list gives -1, which a
    // caller must not use as an index.
    EXPECT_EQ(ClosestPage({0, -870, -1740}, -1000), 1);
    EXPECT_EQ(ClosestPage({0, -100}, -50), 0) << "the first of equal distances";
    EXPECT_EQ(ClosestPage({}, 0), -1);
    // A step of 0.05 covers half of the remaining distance here. Close to the target the step
    // snaps onto it, since otherwise a tiny step from -999.5 would leave the page short of -1000.
    EXPECT_EQ(SwipeStep(0, -1000, 0.05f), -500.0f);
    EXPECT_EQ(SwipeStep(-999.5f, -1000, 0.001f), -1000.0f);
}

// Two stages decide. PageAllows says what the page offers at all, and UnlockButtons then removes
// both offers when the count of unowned items is 0. A second stage can only be tested on a page
// that passes the first, hence the sold value.
TEST(ShopRules, UnlockButtonsNeedASoldPageWithSomethingUnowned) {
    EXPECT_FALSE(PageAllows(0, false, false).gem);
    EXPECT_FALSE(PageAllows(4, true, false).gem);
    EXPECT_FALSE(PageAllows(4, false, true).rewarded);
    const PageOffers sold = PageAllows(4, false, false);
    EXPECT_TRUE(sold.gem && sold.rewarded);
    EXPECT_FALSE(UnlockButtons(sold, 0).gem);
    EXPECT_FALSE(UnlockButtons(sold, 0).rewarded);
    EXPECT_TRUE(UnlockButtons(sold, 1).gem);
}

TEST(ShopRules, TheRandomDrawAvoidsOwnedItemsAndThePreviousPick) {
    eng::Random random(7);
    // The draw returns an index into the ownership list, with -1 for none, and -1 as the previous
    // pick means there was none. The previous pick is avoided only while another unowned item
    // exists; a sole candidate is returned again.
    EXPECT_EQ(DrawUnlockPick({true, true, true}, -1, random), -1) << "nothing to draw: the unlock ends";
    EXPECT_EQ(DrawUnlockPick({true, false, true}, 1, random), 1) << "the only unowned item";
    // Two unowned items alternate.
    int pick = DrawUnlockPick({false, true, false, true}, -1, random);
    for (int step = 0; step < 8; ++step) {
        const int next = DrawUnlockPick({false, true, false, true}, pick, random);
        EXPECT_NE(next, pick);
        EXPECT_TRUE(next == 0 || next == 2);
        pick = next;
    }
    // Index 3 is owned and 0 is the previous pick, so 1 and 2 are left. Two hundred draws are
    // plenty for both to turn up, and the set shows that nothing else ever did.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(DrawUnlockPick({false, false, false, true}, 0, random));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST(ShopRules, CategoryChangesPickThePreviewPartAndCameraTarget) {
    using P = PreviewPart;
    using C = ShopCategory;
    struct Case {
        P current;
        C category;
        PreviewStep::Kind kind;
        P part, target;
    };
    // The part is what stands on the stage and the target is where the camera looks. They differ
    // for magnets, which have the fridge as their part. A part that is already right needs a
    // camera move for the fridge categories and nothing for boxes or desks, and with no part on
    // the stage nothing happens.
    const Case cases[] = {
        {P::Fridge, C::Fridges, PreviewStep::MoveCamera, P::Fridge, P::Fridge},
        {P::Box, C::Fridges, PreviewStep::ChangePart, P::Fridge, P::Fridge},
        {P::Fridge, C::Magnets, PreviewStep::MoveCamera, P::Fridge, P::Magnet},
        {P::Box, C::Magnets, PreviewStep::ChangePart, P::Fridge, P::Magnet},
        {P::Basket, C::Magnets, PreviewStep::ChangePart, P::Fridge, P::Magnet},
        {P::Fridge, C::Boxes, PreviewStep::ChangePart, P::Box, P::Box},
        {P::Box, C::ClosetBox, PreviewStep::Nothing, P::Box, P::None},
        {P::MakeUpDesk, C::MakeUpBasket, PreviewStep::ChangePart, P::Basket, P::Basket},
        {P::Basket, C::MakeUpDesk, PreviewStep::ChangePart, P::MakeUpDesk, P::MakeUpDesk},
        {P::BathRoomDesk, C::BathRoomDesk, PreviewStep::Nothing, P::BathRoomDesk, P::None},
        {P::Box, C::ClosetSkin, PreviewStep::ChangePart, P::Closet, P::Closet},
        {P::None, C::Boxes, PreviewStep::Nothing, P::None, P::None},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: the category times 100 plus the
        // current part.
        SCOPED_TRACE(int(c.category) * 100 + int(c.current));
        const PreviewStep s = PreviewForCategory(c.current, c.category);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.part, c.part);
        EXPECT_EQ(s.target, c.target);
        EXPECT_NE(s.part, P::Magnet) << "the magnets are shown on the fridge";
    }
    EXPECT_EQ(InitialPreviewPart(SetupType::MakeUp), P::MakeUpDesk);
    EXPECT_EQ(InitialPreviewPart(SetupType::ToolBox), P::None);
    // The index is one less than the digit at the end of the tab's name, so the first tab gets 0.
    EXPECT_EQ(BackdropColorIndex("Box1"), 0);
    EXPECT_EQ(BackdropColorIndex("Box2"), 1);
    EXPECT_EQ(BackdropColorIndex("Magnet3"), 2);
}

} // namespace
