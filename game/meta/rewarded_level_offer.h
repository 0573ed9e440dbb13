#pragma once
// The new-room-setup offer after a claim: asks whether to keep playing one setup's levels
// (one template per OfferPopupType). Keep playing accepts for free, or after a rewarded video
// when "is_new_setup_offer_rewarded" is on; no thanks, a failed or skipped video, or a tap on
// the background declines. The answer is written to the type's room-setup switch, the pop-up
// closes and the level-end road goes on without the offer step.
//
// Template parts: "keepPlaying" and "noThanks" buttons (paths from the pop-up's root).

#include <functional>

#include "game/framework/popup_base.h"
#include "game/meta/level_offer_seam.h"

namespace game {

class RewardedLevelOffer : public BasePopUp {
public:
    ENG_CLONEABLE(RewardedLevelOffer)
    RewardedLevelOffer() = default;
    RewardedLevelOffer(const RewardedLevelOffer& o)
        : IWindow(o), BasePopUp(o), popupType(o.popupType), keepPlaying(o.keepPlaying), noThanks(o.noThanks) {
    }
    void OnCloned(const eng::CloneMap& map) override;

    OfferPopupType popupType = OfferPopupType::Makeup1;
    eng::Handle<eng::ui::Button> keepPlaying, noThanks;
    std::function<void()> onCompletedCallback;

    void OnKeepPlaying();
    void OnNoThanks();
    // The answer; acts once a showing.
    void SetRewardedConstants(bool val);
    void SetOnCompletedCallback();
    // A background tap declines: the won window is gone, so the road must go on.
    void OnBackgroundTap() override { OnNoThanks(); }
    bool Answered() const { return answered_; }

    static void RegisterType();

protected:
    void Start() override;

private:
    void Report(const char* name, bool withRewarded) const;
    bool answered_ = false;
    bool asking_ = false;
};

// Answers the game's ILevelOffers with the pop-up.
void ProvideLevelOffers();

} // namespace game
