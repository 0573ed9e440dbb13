/*
 * Checks the trophy locker and the gift for a completed collection, each with a fixture that
 * builds its objects in code. The locker reads which trophies are won from their marks, puts them
 * on its faces and reports progress through the OnUpdateGiftProgressBar hook. The gift system
 * takes the same kind of report, handed to it directly here, and goes through the stages None, Box
 * and Rewards. Both fixtures wire their parts under an inactive root and switch it on last, so the
 * components start with these references in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "game/framework/swipe_manager.h"
#include "game/meta/trophy_gift.h"
#include "game/meta/trophy_room.h"
#include "meta/level_end_fixture.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/rect_transform.h"

using namespace game;

namespace {

// A locker of three faces and three collections (fridge, make-up, bathroom) of five trophies.
class LockerTest : public level_end_test::LevelEndTest {
protected:
    // Faces and collections match by index, and so do places and trophies: trophy j belongs on
    // place j of its collection's face. Trophies start under a capsule outside the shelf, so a
    // changed parent proves that the locker placed them.
    LockerTest() {
        eng::GameObject* go = engine().CreateGameObject("Locker");
        go->SetActive(false);
        locker = go->AddComponent<LockerController>();
        // Shorter than the 0.3 s that Swipe() waits, so a turn is over before the next swipe or
        // check.
        locker->m_ShelfRotateTime = 0.2f;
        eng::GameObject* shelf = engine().CreateGameObject("Shelf", go->transform());
        locker->m_RotateableShelf.Reset(shelf->transform());
        claim = engine().CreateGameObject("Claim", go->transform())->transform();
        locker->m_LockerClaimPoint.Reset(claim);
        const SetupType setups[] = {SetupType::Fridge, SetupType::MakeUp, SetupType::Bathroom};
        for (int f = 0; f < 3; ++f) {
            auto* part =
                engine().CreateGameObject("Face", shelf->transform())->AddComponent<LockerTrophyPart>();
            LockerController::TrophyConceptType collection;
            collection.conceptNameOnLocker = "C" + std::to_string(f);
            eng::GameObject* capsule = engine().CreateGameObject("Capsule", go->transform());
            for (int j = 0; j < 5; ++j) {
                eng::GameObject* p = engine().CreateGameObject("Place", part->transform());
                auto* place = p->AddComponent<LockerTrophyPoint>();
                place->m_ItemReferencePoint.Reset(
                    engine().CreateGameObject("Item", p->transform())->transform());
                // The place and its trigger sit on one object and refer to each other. That object
                // starts hidden, and loading shows it if its trophy has been won.
                auto* glass = p->AddComponent<TrophyPointTrigger>();
                glass->m_MyLockerTrophyPointScript.Reset(place);
                place->m_TrophyPointTriggerScript.Reset(glass);
                p->SetActive(false);
                part->m_TrophyPoints.emplace_back(place);
                auto* trophy = engine()
                                   .CreateGameObject("Trophy", capsule->transform())
                                   ->AddComponent<GashaponTrophyReward>();
                // IDs run from 0 to 4 in every collection, so they repeat; the setup type tells
                // equal IDs apart.
                trophy->m_RewardID = j;
                trophy->m_RewardSetupType = setups[f];
                trophy->SetRewardName("Trophy");
                collection.trophyRewardsList.emplace_back(trophy);
            }
            locker->m_LockerTrophyPartScripts.emplace_back(part);
            locker->m_TrophyConceptTypesArray.push_back(collection);
        }
        // Connected before the locker is switched on, so a report sent while it starts would be
        // recorded too.
        bar_ = TrophyHooks().OnUpdateGiftProgressBar.Connect(
            [this](float placed, float total, std::string, bool changes, int index) {
                reports.emplace_back(int(placed), int(total), changes, index);
            });
        go->SetActive(true);
        Frames(1);
    }

    GashaponTrophyReward* Trophy(int collection, int j) {
        return locker->m_TrophyConceptTypesArray[size_t(collection)].trophyRewardsList[size_t(j)].get();
    }
    LockerTrophyPoint* Place(int face, int j) {
        return locker->m_LockerTrophyPartScripts[size_t(face)]->GetPointScript(j);
    }
    // The shelf's turn, in 0..360.
    float Yaw() const { return std::fmod(locker->m_RotateableShelf->localEulerAngles().y + 720.0f, 360.0f); }
    // Direction 1 goes one collection back and -1 one forward, so from the first collection 1
    // leads to index 2 and -1 from there returns to 0.
    void Swipe(float direction) {
        SwipeManager::OnSwipeExecute().Emit(direction, direction);
        Seconds(0.3f);
    }

    LockerController* locker = nullptr;
    eng::Transform* claim = nullptr;
    std::vector<std::tuple<int, int, bool, int>> reports; // placed, total, changes, collection

private:
    eng::Connection bar_;
};

TEST_F(LockerTest, SwipesWrapBothWaysAndReportTheCollectionInView) {
    locker->LoadTrophies();
    ASSERT_TRUE(locker->swipesOn());
    Swipe(1); // right from the first
    EXPECT_EQ(locker->CurrentConcept(), 2);
    Swipe(-1);
    EXPECT_EQ(locker->CurrentConcept(), 0);
    for (int i = 0; i < 3; ++i)
        Swipe(-1);
    EXPECT_EQ(locker->CurrentConcept(), 0) << "three lefts come back to the first";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(std::get<3>(reports.back()), 0);
    // Adding 1 before taking the remainder keeps a yaw just under 360 from looking a whole turn
    // off: 359.995 becomes 0.995, which is within 0.01 of 1.
    EXPECT_NEAR(std::fmod(Yaw() + 1.0f, 360.0f), 1.0f, 0.01f) << "a whole turn round";
}

// Two marks out of five give the report (2, 5, false, 0): two placed, five in all, nothing newly
// added, first collection. After a whole turn the count is still 2, so filling a face again must
// start its count afresh and not add to the old one.
TEST_F(LockerTest, AFaceShowsOnlyWonTrophiesCountedFromTheirMarks) {
    Trophy(0, 1)->WinReward(1);
    Trophy(0, 3)->WinReward(1);
    locker->LoadTrophies();
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(Place(0, j)->gameObject()->activeSelf(), j == 1 || j == 3) << j;
    // The trophy object itself is moved out of its capsule to the place's reward point; no copy is
    // made.
    EXPECT_EQ(Trophy(0, 1)->transform()->parent(), Place(0, 1)->GetRewardPoint());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_tuple(2, 5, false, 0));

    // A whole turn round fills the face again from the marks, once.
    for (int i = 0; i < 3; ++i)
        Swipe(-1);
    EXPECT_EQ(reports.back(), std::make_tuple(2, 5, false, 0));
    EXPECT_EQ(Trophy(0, 3)->transform()->parent(), Place(0, 3)->GetRewardPoint());
}

// CollectReward() after WinReward() makes the trophy a new one to be shown; with WinReward()
// alone, as in the test above, it goes straight to its shelf. A new trophy is held at the claim
// point with swipes off, and by 7 s it is home and the last report carries the change flag.
TEST_F(LockerTest, ANewTrophyTurnsToItsCollectionAtOnceAndReportsTheChangeWhenHome) {
    GashaponTrophyReward* trophy = Trophy(2, 4);
    trophy->WinReward(1);
    trophy->CollectReward();
    locker->LoadTrophies();
    EXPECT_EQ(locker->CurrentConcept(), 2) << "no animation to its collection";
    // Collection 2 stands at 180 degrees, not at the 240 that three even thirds of a circle would
    // give.
    EXPECT_NEAR(Yaw(), 180.0f, 0.01f);
    // It is the place that moves to the claim point; the trophy rides along as its child, so both
    // parents are checked.
    EXPECT_EQ(Place(2, 4)->transform()->parent(), claim) << "shown at the claim point";
    EXPECT_EQ(trophy->transform()->parent(), Place(2, 4)->GetRewardPoint());
    EXPECT_FALSE(locker->swipesOn()) << "no swipes while it is shown";
    EXPECT_TRUE(TrophyHooks().placingTrophy);

    Seconds(7.0f);
    EXPECT_NE(Place(2, 4)->transform()->parent(), claim) << "home on its shelf";
    EXPECT_FALSE(TrophyHooks().placingTrophy);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_tuple(1, 5, true, 2));
}

// Switching the locker off stops the show halfway, and the place must be back within that same
// call, as no frame runs before the check. The placing flag lives in TrophyHooks(), outside the
// locker, and would stay true if this path did not clear it.
TEST_F(LockerTest, AShowCutShortByTheMachineClosingPutsThePlaceHome) {
    GashaponTrophyReward* trophy = Trophy(1, 2);
    trophy->WinReward(1);
    trophy->CollectReward();
    locker->LoadTrophies();
    Seconds(1.0f);
    // Proves that the show is still running after 1 s; had it already ended, the checks below
    // would pass without any interruption.
    ASSERT_EQ(Place(1, 2)->transform()->parent(), claim);
    locker->gameObject()->SetActive(false);
    EXPECT_EQ(Place(1, 2)->transform()->parent(), locker->m_LockerTrophyPartScripts[1]->transform());
    EXPECT_FALSE(TrophyHooks().placingTrophy);
}

// The gift bar and box over a panel of plain parts; gifts for three collections.
class GiftTest : public level_end_test::LevelEndTest {
protected:
    // The gift list is set before the component exists, so it is there when the component starts.
    // The amounts differ between collections so that a mix-up shows in the payment, and collection
    // 2 gives 0 undos to cover the row that stays hidden.
    GiftTest() {
        remote().SetValue(
            "gashapon_gift_rewards_list",
            std::string(R"({"giftRewardsList":[{"conceptIndex":0,"moneyAmount":50,"undoAmount":1},)"
                        R"({"conceptIndex":1,"moneyAmount":80,"undoAmount":2},)"
                        R"({"conceptIndex":2,"moneyAmount":100,"undoAmount":0}]})"));
        eng::GameObject* root = eng::ui::CreateUIObject("Gift");
        root->SetActive(false);
        gift = root->AddComponent<GashaponTrophyGiftSystem>();
        auto group = [&](const char* name) {
            return eng::Handle<eng::ui::CanvasGroup>(
                eng::ui::CreateUIObject(name, root->transform())->AddComponent<eng::ui::CanvasGroup>());
        };
        gift->m_CanvasGroup = group("Panel");
        gift->m_ProgressBarCanvasGroup = group("Progress");
        gift->m_CompletedCollectionCanvasGroup = group("Completed");
        gift->m_RewardShowCanvasGroup = group("Rewards");
        gift->m_GiftProgressBarItemAmountText.Reset(
            eng::ui::CreateUIObject("Amount", root->transform())->AddComponent<eng::ui::Text>());
        gift->m_MoneyReward.Reset(eng::ui::CreateUIObject("Money", root->transform()));
        gift->m_UndoReward.Reset(eng::ui::CreateUIObject("Undo", root->transform()));
        gift->m_OpenGiftBoxTButton.Reset(
            eng::ui::CreateUIObject("Open", root->transform())->AddComponent<eng::ui::Button>());
        gift->m_ClaimRewardsButton.Reset(
            eng::ui::CreateUIObject("Claim", root->transform())->AddComponent<eng::ui::Button>());
        gift->m_GashaponButtonObject.Reset(eng::ui::CreateUIObject("Back", root->transform()));
        // Counts the signals that hand swiping back to the room.
        ready_ = TrophyHooks().OnSwipeReady.Connect([this] { ++swipeReady; });
        root->SetActive(true);
        // A hidden panel ignores the bar, so without this call the reports sent by the tests would
        // have no effect.
        gift->SetVisibleProgressPanel(1);
    }

    // A trophy just placed, then the bar's fill and its follow-up.
    void Placed(int placed, int collection) {
        gift->UpdateGiftProgressBar(float(placed), 5, "C", true, collection);
        Seconds(2.5f);
    }
    // The wait takes the gift on from the Box stage to the Rewards stage, where the rows can be
    // checked and claimed.
    void OpenAndShowRewards() {
        gift->OpenGiftBoxButtonFunction();
        Seconds(4.0f);
    }
    // Each collection has its own stored key, and a key never written reads as 0, so 0 stands for
    // a gift not yet claimed.
    static int GiftMark(int collection) {
        return eng::Preferences::Instance().GetInt("Gashapon_Gift_" + std::to_string(collection), 0);
    }

    GashaponTrophyGiftSystem* gift = nullptr;
    int swipeReady = 0;

private:
    eng::Connection ready_;
};

// The signal count is 1 after the fourth trophy, 2 after the gift is claimed and 3 after the
// repeat. Each of the three placements thus ends with one signal, with or without a gift; one left
// out would leave the room without swipes.
TEST_F(GiftTest, TheFifthOfFiveShowsItsGiftOnceAndItsClaimPaysOnlyWhatIsAboveZero) {
    Placed(4, 2);
    EXPECT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::None);
    EXPECT_EQ(swipeReady, 1);
    EXPECT_EQ(gift->shownCount(), "4/5");

    Placed(5, 2);
    ASSERT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::Box);
    EXPECT_FALSE(gift->m_GashaponButtonObject->activeSelf()) << "modal: no way back meanwhile";
    EXPECT_EQ(GiftMark(2), 0) << "marked when claimed, not when shown";
    OpenAndShowRewards();
    ASSERT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::Rewards);
    EXPECT_TRUE(gift->m_MoneyReward->activeSelf());
    EXPECT_FALSE(gift->m_UndoReward->activeSelf()) << "no row for 0 undos";

    const double before = Gold();
    // Compared after the claim as well, because an amount of 0 must leave the undo count as it
    // was.
    const int undos = GashaponUndoReward::TryCount();
    // Both calls come before any time passes, so the second one meets a claim that is still in
    // progress.
    gift->ClaimRewardsButtonFunction();
    gift->ClaimRewardsButtonFunction(); // a second tap pays nothing more
    Seconds(1.0f);
    EXPECT_EQ(Gold(), before + 100);
    EXPECT_EQ(GashaponUndoReward::TryCount(), undos);
    EXPECT_EQ(GiftMark(2), 1);
    EXPECT_EQ(swipeReady, 2);
    EXPECT_TRUE(gift->m_GashaponButtonObject->activeSelf());

    // Completed again (a trophy group that is not unique): the room comes back, no gift.
    Placed(5, 2);
    EXPECT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::None);
    EXPECT_TRUE(gift->m_GashaponButtonObject->activeSelf());
    EXPECT_EQ(swipeReady, 3);
}

// The list covers collections 0 to 2, so 3 has no entry: both rows stay hidden and the claim
// leaves the gold alone. The second half sends a full bar for collection 0 with the change flag
// false; the unset mark is enough to bring the box up.
TEST_F(GiftTest, ACollectionPastTheGiftListPaysNothingAndAnUnclaimedGiftIsOfferedAgain) {
    Placed(5, 3);
    OpenAndShowRewards();
    EXPECT_FALSE(gift->m_MoneyReward->activeSelf());
    EXPECT_FALSE(gift->m_UndoReward->activeSelf());
    const double before = Gold();
    gift->ClaimRewardsButtonFunction();
    Seconds(1.0f);
    EXPECT_EQ(Gold(), before);

    // The app stopped while collection 0's gift showed: seen again, it is offered again.
    gift->UpdateGiftProgressBar(5, 5, "C", false, 0);
    Seconds(1.5f);
    EXPECT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::Box);
}

// On a hidden panel a full bar starts neither the gift nor the swipe signal, though the same
// report on a visible panel would open the box.
TEST_F(GiftTest, AHiddenPanelIgnoresTheBar) {
    gift->SetVisibleProgressPanel(0);
    gift->UpdateGiftProgressBar(5, 5, "C", true, 0);
    Seconds(2.5f);
    EXPECT_EQ(gift->stage(), GashaponTrophyGiftSystem::GiftStage::None);
    EXPECT_EQ(swipeReady, 0);
}

} // namespace
