// The consent window built from its template: the reward it shows and pays, the maybe-later
// control that only takes a press once faded in, and what each control does to the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/consent_window.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace {

using namespace game;

// Counts consent requests and keeps copies of money events through a listener object that is
// registered before the window is created, so events sent while it is built would be noticed too.
// gold_ and window_ point to objects that the game's systems hand out.
class ConsentWindowTest : public FrameworkTest {
protected:
    ConsentWindowTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<RemoteConfigurationSystem>();
        gold_ = Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold);
        listener_ = engine().CreateGameObject("Listener");
        EventManager::RegisterHandler<OnConsentRequested>(listener_,
                                                          [this](const OnConsentRequested&) { ++requests_; });
        EventManager::RegisterHandler<MoneyEvent>(listener_,
                                                  [this](const MoneyEvent& e) { money_.push_back(e); });
        window_ = Tovan::GetSystem<WindowSystem>()->ForceGet<ConsentWindow>();
    }
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    void Show() {
        ASSERT_NE(window_, nullptr);
        window_->Appear();
        Frames(2);
    }

    ConsentWindow* window_ = nullptr;
    CurrencyData* gold_ = nullptr;
    eng::GameObject* listener_ = nullptr;
    int requests_ = 0;
    std::vector<MoneyEvent> money_;
};

TEST_F(ConsentWindowTest, MaybeLaterTakesNoPressUntilItHasFadedInThenClosesWithoutDeactivating) {
    Show();
    ASSERT_TRUE(window_->maybeLater && window_->maybeLaterButton && window_->light);
    EXPECT_EQ(window_->moneyDisplay->text(), "100");
    const float delay = window_->maybeLaterAppearingDelay;
    const float angle = window_->light->localEulerAngles().z;
    // Through the delay and most of the fade: hidden or fading, and a press does nothing.
    for (float t = 0; t < delay + ConsentWindow::kMaybeLaterFadeSeconds - 0.1f; t += 0.25f) {
        SCOPED_TRACE(t);
        EXPECT_LT(window_->maybeLater->alpha(), 1.0f);
        EXPECT_FALSE(window_->maybeLaterButton->Invoke());
        EXPECT_FALSE(window_->GetWaiter()());
        // Fifteen frames are a quarter second, so t keeps pace with the engine, two frames behind
        // because of Show. The loop stops 0.1 s short of the fade's end so that its last check
        // still finds alpha below 1; these 15 frames and the 12 after the loop then carry past the
        // end.
        Frames(15);
    }
    Frames(12);
    EXPECT_FLOAT_EQ(window_->maybeLater->alpha(), 1.0f);
    EXPECT_NE(window_->light->localEulerAngles().z, angle) << "the light spins";

    // Capturing has to begin before the press, since the press itself writes the error line.
    eng::LogCapture log;
    EXPECT_TRUE(window_->maybeLaterButton->Invoke());
    // Dispersal and the waiter answer at once, before another frame runs; the window itself has
    // until the end of the next 60 frames to vanish.
    EXPECT_TRUE(window_->hasDispersed());
    EXPECT_TRUE(window_->GetWaiter()());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Dispersed"));
    Frames(60);
    EXPECT_FALSE(window_->IsVisible());
    EXPECT_TRUE(window_->gameObject()->activeSelf()) << "maybe-later keeps the window's object";
    EXPECT_EQ(requests_, 0);
    EXPECT_TRUE(money_.empty()) << "declining pays nothing";
}

TEST_F(ConsentWindowTest, OkRequestsConsentAndClosesAndAcceptingPaysTheRewardAsConsentApproved) {
    Show();
    // A known balance makes the sum checkable: 40 plus the reward of 100 gives 140.
    gold_->SetCurrencyValue(40);
    ASSERT_TRUE(window_->okButton);
    // Unlike maybe-later, OK takes a press during the window's own fade-in, so this state must
    // hold for the next check to mean anything.
    ASSERT_TRUE(window_->IsAppearing()) << "pressed while the window still fades in";
    EXPECT_TRUE(window_->okButton->Invoke());
    EXPECT_EQ(requests_, 1);
    Frames(60);
    EXPECT_FALSE(window_->IsVisible());
    EXPECT_FALSE(window_->gameObject()->activeSelf()) << "OK deactivates the window";

    // The listener only counts the request, so acceptance is called by hand here. It pays even
    // though the window is already deactivated.
    window_->OnConsentAccepted();
    EXPECT_DOUBLE_EQ(gold_->Currency(), 140);
    ASSERT_EQ(money_.size(), 1u);
    EXPECT_EQ(money_[0].sender, "Consent_Approved");
    EXPECT_DOUBLE_EQ(money_[0].transaction, 100);
    EXPECT_DOUBLE_EQ(money_[0].finalAmount, 140);
}

} // namespace
