/*
 * Shows the room-setup offer and turns the player's answer into a stored switch and the next step
 * of the level end. Button taps, a background tap and video results all end in
 * SetRewardedConstants, which takes the first answer, stores it, closes the pop-up and runs the
 * completion callback. When a video is required, OnKeepPlaying asks for one and the answer comes
 * later, from a callback. ProvideLevelOffers makes the offer reachable through ILevelOffers.
 */
#include "game/meta/rewarded_level_offer.h"

#include <memory>

#include "game/config/config_vars.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_system.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_system.h"
#include "game/meta/level_end_next_step.h"
#include "game/publishing/ad_events.h"
#include "platform/services/analytics.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

// Closet leaves the switch to share the final return, so a value outside the listed cases also
// maps to the closet key.
std::string_view FlagKey(OfferPopupType type) {
    switch (type) {
    case OfferPopupType::Makeup1:
        return NewRewardedOfferLevelConstants::kMakeup1;
    case OfferPopupType::Makeup2:
        return NewRewardedOfferLevelConstants::kMakeup2;
    case OfferPopupType::Bathroom1:
        return NewRewardedOfferLevelConstants::kBathroom1;
    case OfferPopupType::Bathroom2:
        return NewRewardedOfferLevelConstants::kBathroom2;
    case OfferPopupType::Closet:
        break;
    }
    return NewRewardedOfferLevelConstants::kCloset;
}

class LevelOffersFromPopUp : public ILevelOffers {
public:
    bool ShowLevelOffer(OfferPopupType type) override {
        auto* popUps = Tovan::GetSystem<PopUpSystem>();
        // False means nothing was shown, either because there is no pop-up system or because it
        // gave no pop-up.
        return popUps && popUps->ShowLevelOfferPopup<RewardedLevelOffer>(type) != nullptr;
    }
};

} // namespace

// The copied handles still point at the source's buttons; remapping moves them to the clone's own,
// which Start then listens to.
void RewardedLevelOffer::OnCloned(const eng::CloneMap& map) {
    BasePopUp::OnCloned(map);
    keepPlaying = map.Remap(keepPlaying);
    noThanks = map.Remap(noThanks);
}

void RewardedLevelOffer::Start() {
    BasePopUp::Start();
    if (auto* b = keepPlaying.get()) b->onClick.AddListener(this, [this] { OnKeepPlaying(); });
    if (auto* b = noThanks.get()) b->onClick.AddListener(this, [this] { OnNoThanks(); });
    SetOnCompletedCallback();
}

// The inputs are read when the callback runs, not when it is set, so the decision uses the state
// after the answer is stored. It captures nothing from the pop-up and so can outlive it.
void RewardedLevelOffer::SetOnCompletedCallback() {
    onCompletedCallback = [] {
        LevelEndNextStep::Run(DecideNextStep(NextStepDecider::LevelOffer, LevelEndNextStep::ReadInputs()));
    };
}

void RewardedLevelOffer::Report(const char* name, bool withRewarded) const {
    eng::services::AnalyticsParams params;
    params.Add("type", eng::services::NameOf(popupType));
    if (withRewarded)
        params.Add("isRewarded", ConfigVars::Instance().IsNewSetupOfferRewarded() ? "rewarded" : "free");
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(name, levels ? levels->highestLevelNumber : 1,
                                                         params);
}

void RewardedLevelOffer::OnKeepPlaying() {
    // asking_ blocks a second tap while the readiness question is open. The reply clears it, so
    // after a "not ready" the button works again.
    if (answered_ || asking_) return;
    if (ConfigVars::Instance().IsNewSetupOfferRewarded()) {
        asking_ = true;
        // The reply may come after the pop-up is destroyed, so the callbacks hold a handle and do
        // nothing once it is empty.
        eng::Handle<RewardedLevelOffer> self(this);
        AskRewardedReady([self](bool ready) {
            RewardedLevelOffer* p = self.get();
            if (!p) return;
            p->asking_ = false;
            // No video: the pop-up stays for another try; the ad layer shows its toast.
            if (!ready) return;
            p->Report("new_setup_rw_started", false);
            auto yes = [self] {
                if (self) self->SetRewardedConstants(true);
            };
            auto no = [self] {
                if (self) self->SetRewardedConstants(false);
            };
            // The first and last callbacks accept, the middle two decline. If more than one
            // arrives, answered_ lets only the first count.
            ShowRewardedVideo(ShowRewardedVideoEvent::Create(
                RewardedAdType::Level, RewardedSourceType::Continue_playing_this_concept, yes, no, no, yes));
        });
    } else {
        SetRewardedConstants(true);
    }
    Report("new_setup_offer_accepted", true);
}

void RewardedLevelOffer::OnNoThanks() {
    SetRewardedConstants(false);
}

void RewardedLevelOffer::SetRewardedConstants(bool val) {
    if (answered_) return;
    // Set before the rest, so a second answer cannot write the switch or run the route again.
    answered_ = true;
    Report("new_setup_rw_completed", false);
    NewRewardedOfferLevelConstants::Set(FlagKey(popupType), val);
    if (auto* store = Tovan::GetSystem<SaveSystem>()) store->PersistSoon();
    Disappear(0.0f, 0.0f, true);
    // A copy: running the road may destroy this pop-up.
    auto route = onCompletedCallback;
    if (route) route();
}

void RewardedLevelOffer::RegisterType() {
    if (UiTemplates::HasType("RewardedLevelOffer")) return;
    UiTemplates::RegisterType(
        "RewardedLevelOffer", [](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
            auto* p = go.AddComponent<RewardedLevelOffer>();
            UiTemplates::ApplyWindowValues(*p, v, root);
            // A missing, non-string or unknown popupType keeps the default, Makeup1.
            auto it = v.find("popupType");
            if (it != v.end() && it->is_string())
                for (const auto& [type, name] : eng::JsonEnumNames<OfferPopupType>::names)
                    if (name == it->get<std::string>()) p->popupType = type;
            p->keepPlaying = UiTemplates::Ref<eng::ui::Button>(v, "keepPlaying", root);
            p->noThanks = UiTemplates::Ref<eng::ui::Button>(v, "noThanks", root);
            return static_cast<eng::Component*>(p);
        });
}

void ProvideLevelOffers() {
    RewardedLevelOffer::RegisterType();
    Seams::Provide<ILevelOffers>(std::make_unique<LevelOffersFromPopUp>());
}

} // namespace game
