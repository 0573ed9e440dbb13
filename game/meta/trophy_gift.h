#pragma once
// The trophy room's gift bar and gift box (GashaponTrophyGiftSystem). The bar shows how many
// trophies of the collection in view are placed; a trophy just placed fills it from one less
// with a change animation. When that fills a collection whose gift was never shown, the gift
// box comes up (once per collection, the mark stored at once): the player opens it, its
// rewards (coins and free undos from "gashapon_gift_rewards_list", one entry per collection)
// show, and the claim pays them, writes the save and gives the room its buttons and swipes
// back. A collection completed again gets its buttons and swipes back without a gift.
//
// Order: UpdateGiftProgressBar -> bar fill -> ShowGiftBox -> OpenGiftBoxButtonFunction ->
// confetti -> reward panel -> ClaimRewardsButtonFunction -> OnSwipeReady.

#include <string>

#include "game/config/meta_records.h"
#include "game/meta/gashapon_configuration.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/particle_system.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game {

class GashaponTrophyGiftSystem : public eng::Component {
public:
    ENG_CLONEABLE(GashaponTrophyGiftSystem)
    enum class GiftStage { None, Box, Opening, Rewards };
    static constexpr float kRewardPanelDelay = 3.0f;

    GashaponTrophyGiftSystem() = default;
    GashaponTrophyGiftSystem(const GashaponTrophyGiftSystem& o);
    void OnCloned(const eng::CloneMap& map) override;

    void UpdateGiftProgressBar(float target, float max, const std::string& name, bool haveChanges, int index);
    void SetVisibleProgressPanel(int alpha);
    void OpenGiftBoxButtonFunction();
    void ClaimRewardsButtonFunction();

    // What the state line and tests read.
    GiftStage stage() const { return stage_; }
    const AllGiftRewards& gifts() const { return m_AllGiftRewards; }
    int currentSetupIndex() const { return _currentSetupIndex; }
    std::string shownCount() const;

    GashaponConfiguration m_GashaponConfiguration;
    AllGiftRewards m_AllGiftRewards;
    eng::Handle<eng::ui::CanvasGroup> m_CanvasGroup, m_ProgressBarCanvasGroup,
        m_CompletedCollectionCanvasGroup;
    eng::Handle<eng::ui::Image> m_GiftTempProgressBar, m_GiftProgressBar;
    eng::Handle<eng::ui::Text> m_GiftPanelConceptText, m_GiftProgressBarItemAmountText;
    float m_TempBarFillTime = 0.3f, m_BarFillTime = 0.5f, m_BarFillDelayTime = 0.2f;
    eng::Handle<eng::ui::Button> m_OpenGiftBoxTButton;
    eng::Handle<eng::ui::Text> m_ClaimGiftButtonText;
    eng::Handle<eng::ui::RectTransform> m_GiftBoxImageRectTransform, m_GiftBoxShowPoint;
    eng::Handle<eng::ui::Image> m_GiftBoxScreenFader, m_GiftBoxLid;
    float m_GiftBoxAnimationDuration = 0.5f, m_GiftBoxAnimationScaleValue = 1.6f;
    float m_BoxOpenStateTime = 0.4f;
    eng::Handle<eng::ParticleSystem> m_ConfettiParticle;
    eng::Handle<eng::ui::CanvasGroup> m_RewardShowCanvasGroup;
    eng::Handle<eng::ui::RectTransform> m_RewardsLayoutTransform;
    eng::Handle<eng::GameObject> m_MoneyReward, m_UndoReward;
    eng::Handle<eng::ui::Text> m_MoneyRewardAmount, m_UndoRewardAmount;
    eng::Handle<eng::ui::Button> m_ClaimRewardsButton;
    float m_RewardPanelOpenTime = 0.3f, m_RewarPanelAlphaValue = 190, m_ClaimButtonAnimationTime = 0.25f,
          m_RewardPanelCloseTime = 0.3f;
    eng::Handle<eng::ui::RectTransform> m_MoneySpawnPoint;
    eng::Handle<eng::GameObject> m_GashaponButtonObject, m_ExitGashaponButtonObject;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool GiftShown(int index) const;
    void PutGiftBoxBack();
    void SetMachineButtons(bool shown);
    void OnBarFilled(float value);
    eng::Routine ShowGiftBox(float delay);
    eng::Routine OpenGiftClip();
    eng::Routine ClaimClip();
    void ShowRewardPanel();

    GiftReward _currentGiftReward;
    eng::Handle<eng::Transform> _giftBoxDefaultParent;
    eng::Vec2 _giftBoxDefaultPos{0, 0};
    float _giftBoxDefaultScale = 1;
    int _currentSetupIndex = 0;
    int _target = 0, _max = 0;
    GiftStage stage_ = GiftStage::None;
    eng::RoutineHandle clip_, swipeLater_;
    eng::Tween tempBar_, bar_, box_, boxScale_, fader_, panel_;
    eng::Connection update_, visible_;
    int openClick_ = -1, claimClick_ = -1;
};

} // namespace game
