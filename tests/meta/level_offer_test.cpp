// The room-setup offer after a claim: one template per type, its answer written to that
// type's switch, the video road, and the level-end road that follows every answer.
#include <gtest/gtest.h>

#include "game/framework/popup_system.h"
#include "game/meta/rewarded_level_offer.h"
#include "meta/level_end_fixture.h"
#include "platform/services/analytics.h"

namespace {

using namespace level_end_test;

// Adds a recording analytics service and the pop-up system to the level-end fixture. The tests
// press the pop-up's buttons directly, then look at three results: the stored switch of the room
// type, the analytics events in order, and how many level loads followed.
class LevelOfferTest : public LevelEndTest {
protected:
    LevelOfferTest() {
        // The base constructor has already reset the services, so this recorder stays installed
        // for the whole test. File output is off, which leaves the events readable in memory only.
        analytics = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics);
        popUps = Tovan::GetSystem<PopUpSystem>();
    }
    RewardedLevelOffer* Show(OfferPopupType type) {
        RewardedLevelOffer* p = popUps->ShowLevelOfferPopup<RewardedLevelOffer>(type);
        // 20 frames are 0.625 seconds, time for the pop-up to come up before a test presses
        // anything.
        Frames(20);
        return p;
    }
    void Rewarded(bool on) {
        // Casting to a reference throws if another kind of store is installed, so a wrong set-up
        // stops the test here instead of leaving the switch unset.
        dynamic_cast<eng::services::LocalRemoteValueStore&>(eng::services::RemoteValueStore::GetInstance())
            .SetValue("is_new_setup_offer_rewarded", on);
    }
    bool Has(const char* name, const char* text) {
        const auto* r = analytics->Last(name);
        // Looks only at the newest event of that name and searches its dumped text, so `text` has
        // to match the dump's quoting and spacing exactly. An event that was not sent gives false.
        return r && r->line.dump().find(text) != std::string::npos;
    }
    std::vector<std::string> Reports() {
        std::vector<std::string> names = analytics->EventNames();
        // `rfind` with position 0 matches at the start only, so this keeps the names that begin
        // with new_setup, in the order they were sent.
        std::erase_if(names, [](const std::string& n) { return n.rfind("new_setup", 0) != 0; });
        return names;
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics;
    PopUpSystem* popUps = nullptr;
};

TEST_F(LevelOfferTest, EachTypeShowsItsTemplateAndDecliningSwitchesItsSetupOff) {
    const std::pair<OfferPopupType, std::string_view> rows[] = {
        {OfferPopupType::Makeup1, NewRewardedOfferLevelConstants::kMakeup1},
        {OfferPopupType::Makeup2, NewRewardedOfferLevelConstants::kMakeup2},
        {OfferPopupType::Bathroom1, NewRewardedOfferLevelConstants::kBathroom1},
        {OfferPopupType::Bathroom2, NewRewardedOfferLevelConstants::kBathroom2},
        {OfferPopupType::Closet, NewRewardedOfferLevelConstants::kCloset},
    };
    for (const auto& [type, key] : rows) {
        // Read again for each row, so every single decline has to cause exactly one load. A total
        // over all five could hide one that loads twice and one that does not load.
        const int before = loads;
        RewardedLevelOffer* p = Show(type);
        ASSERT_NE(p, nullptr) << key;
        EXPECT_EQ(p->popupType, type);
        p->noThanks->onClick.Invoke();
        Frames(4);
        EXPECT_FALSE(NewRewardedOfferLevelConstants::Get(key)) << key;
        EXPECT_EQ(loads, before + 1) << "the road goes on to the next level";
    }
    EXPECT_EQ(analytics->Count("new_setup_offered"), 5);
}

TEST_F(LevelOfferTest, TheVideoDecidesTheAnswerAndNoVideoKeepsTheOfferOpen) {
    Rewarded(true);
    adAnswer = AdAnswer::NotReady;
    RewardedLevelOffer* p = Show(OfferPopupType::Closet);
    // Pressing accept is reported even though no video can be shown. The pop-up stays unanswered,
    // which is why the same one can be pressed again below with another ad answer.
    p->keepPlaying->onClick.Invoke();
    EXPECT_FALSE(p->Answered());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"new_setup_offered", "new_setup_offer_accepted"}));
    EXPECT_TRUE(Has("new_setup_offer_accepted", R"("isRewarded":"rewarded")"));
    adAnswer = AdAnswer::Failed;
    p->keepPlaying->onClick.Invoke();
    EXPECT_TRUE(p->Answered());
    EXPECT_FALSE(NewRewardedOfferLevelConstants::IsClosetActive()) << "a failed video declines";
    Frames(4);
    adAnswer = AdAnswer::Completed;
    // Puts the switch off explicitly, so the true expected at the end can only come from the
    // completed video.
    NewRewardedOfferLevelConstants::Set(NewRewardedOfferLevelConstants::kCloset, false);
    Show(OfferPopupType::Closet)->keepPlaying->onClick.Invoke();
    EXPECT_TRUE(NewRewardedOfferLevelConstants::IsClosetActive());
}

TEST_F(LevelOfferTest, AFreeAcceptanceAnswersThenReports) {
    Rewarded(false);
    const int before = loads;
    Show(OfferPopupType::Bathroom1)->keepPlaying->onClick.Invoke();
    EXPECT_TRUE(NewRewardedOfferLevelConstants::IsBathroom1Active());
    // The order differs from the rewarded road: here the completion is reported before the
    // acceptance, because a free offer is answered on the spot with no video in between.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"new_setup_offered", "new_setup_rw_completed",
                                                   "new_setup_offer_accepted"}));
    EXPECT_TRUE(Has("new_setup_offer_accepted", R"("isRewarded":"free")"));
    EXPECT_TRUE(Has("new_setup_offer_accepted", R"("type":"Bathroom1")"));
    EXPECT_FALSE(video.has_value());
    Frames(4);
    EXPECT_EQ(loads, before + 1);
}

TEST_F(LevelOfferTest, ABackgroundTapDeclinesAndGoesOn) {
    const int before = loads;
    RewardedLevelOffer* p = Show(OfferPopupType::Makeup2);
    // Both taps land before the next tick, while the first answer is still being carried out. The
    // second must neither answer again nor load another level.
    p->OnBackgroundTap();
    p->OnBackgroundTap();
    Frames(4);
    EXPECT_FALSE(NewRewardedOfferLevelConstants::IsMakeup2Active());
    EXPECT_EQ(loads, before + 1) << "once";
}

} // namespace
