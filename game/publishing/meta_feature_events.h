#pragma once
// Publisher events of the chest room, the level-end roulette, the bonus level, timed content,
// the magnet painter and the social app, and the rewarded videos of frozen baskets, labeled
// boxes and the seasonal entry. The features send them (Create takes the values in the order
// declared); the analytics handlers report them. Until a feature lands nothing sends its
// events. The capsule machine's rewarded-spin events are the machine's own.

#include <string>
#include <string_view>

#include "game/framework/event_manager.h"
#include "platform/json/json.h"

namespace game {

enum class SocialMediaFilterType { Default = 0, Heart = 1, Flower = 2, Tropical = 3 };

// ---- chest room and its key bubble ----
// "Collected from box!" or "Collected from bubble!".
struct ChestKeyCollectedEvent : Event<ChestKeyCollectedEvent> {
    std::string CollectWay;
};
struct ChestBubbleRwAppearedEvent : Event<ChestBubbleRwAppearedEvent> {};
struct ChestBubbleRwTappedEvent : Event<ChestBubbleRwTappedEvent> {};
struct ChestBubbleRwStartedEvent : Event<ChestBubbleRwStartedEvent> {};
struct ChestBubbleRwCompletedEvent : Event<ChestBubbleRwCompletedEvent> {};
struct RewardedBubbleKeyEvent : Event<RewardedBubbleKeyEvent> {};
struct ChestPanelAppearedEvent : Event<ChestPanelAppearedEvent> {
    std::string BestPrizeID;
    std::string Category;
};
struct ChestTappedEvent : Event<ChestTappedEvent> {};
struct ChestMoneyGainedEvent : Event<ChestMoneyGainedEvent> {
    int MoneyAmount = 0;
};
struct ChestBestPrizeFoundEvent : Event<ChestBestPrizeFoundEvent> {
    int OpenedChestCountSoFar = 0;
};
struct ChestMoreKeysRwTappedEvent : Event<ChestMoreKeysRwTappedEvent> {};
struct ChestMoreKeysRwStartedEvent : Event<ChestMoreKeysRwStartedEvent> {};
struct ChestMoreKeysRwCompletedEvent : Event<ChestMoreKeysRwCompletedEvent> {};
struct RewardedMoreKeysEvent : Event<RewardedMoreKeysEvent> {};
struct ChestContinueTappedEvent : Event<ChestContinueTappedEvent> {};

// ---- other features' rewarded videos: started, paid ----
struct FreezeItRwStartedEvent : Event<FreezeItRwStartedEvent> {};
struct FreezeItRwCompletedEvent : Event<FreezeItRwCompletedEvent> {};
struct HintRwStartedEvent : Event<HintRwStartedEvent> {};
struct HintRwCompletedEvent : Event<HintRwCompletedEvent> {};
struct HalloweenEntryRwStartedEvent : Event<HalloweenEntryRwStartedEvent> {};
struct HalloweenEntryRwCompletedEvent : Event<HalloweenEntryRwCompletedEvent> {};

// ---- level-end roulette ----
struct Claim5xRwOfferedEvent : Event<Claim5xRwOfferedEvent> {};
struct Claim5xRwTappedEvent : Event<Claim5xRwTappedEvent> {};
struct Claim5xRwStartedEvent : Event<Claim5xRwStartedEvent> {};
struct Claim5xRwRejectedEvent : Event<Claim5xRwRejectedEvent> {};
struct Claim5xRwCompletedEvent : Event<Claim5xRwCompletedEvent> {
    int MoneyEarned = 0;
};
// The roulette's paid claim: the multiplier it stopped on and the coins it multiplied.
struct GetFullCurrencyRewardedVideoSuccessEvent : Event<GetFullCurrencyRewardedVideoSuccessEvent> {
    int multiplier = 1;
    int MoneyEarned = 0;
};

// ---- bonus level offer ----
struct BonusLevelRwOfferedEvent : Event<BonusLevelRwOfferedEvent> {};
struct BonusLevelRwTappedEvent : Event<BonusLevelRwTappedEvent> {};
struct BonusLevelRwStartedEvent : Event<BonusLevelRwStartedEvent> {};
struct BonusLevelRwCompletedEvent : Event<BonusLevelRwCompletedEvent> {};
struct BonusLevelRwRejectedEvent : Event<BonusLevelRwRejectedEvent> {};
struct BonusRewardedEvent : Event<BonusRewardedEvent> {};

// ---- timed content ----
struct TimerShelfTappedEvent : Event<TimerShelfTappedEvent> {};
struct TimerShelfRVExtraTimeEvent : Event<TimerShelfRVExtraTimeEvent> {};
// Done in time: the coins earned, the balance after, and the seconds taken and given.
struct TimerShelfSucceedEvent : Event<TimerShelfSucceedEvent> {
    double EarnedCurrency = 0;
    double CurrentCurrency = 0;
    float CompletionDuration = 0;
    float TotalTimeGiven = 0;
};

// ---- magnet painter ----
struct PainterRVTappedEvent : Event<PainterRVTappedEvent> {};
struct PainterRVStartedEvent : Event<PainterRVStartedEvent> {};
struct PainterRVCompletedEvent : Event<PainterRVCompletedEvent> {};

// ---- social app, camera and photo sharing ----
struct ShareButtonRewardedStartedEvent : Event<ShareButtonRewardedStartedEvent> {};
struct ShareButtonRewardedEndEvent : Event<ShareButtonRewardedEndEvent> {};
struct FilterRewardedStartEvent : Event<FilterRewardedStartEvent> {
    SocialMediaFilterType filterType = SocialMediaFilterType::Default;
};
struct FilterRewardedSuccessEvent : Event<FilterRewardedSuccessEvent> {
    SocialMediaFilterType filterType = SocialMediaFilterType::Default;
};
struct SocialAppTappedEvent : Event<SocialAppTappedEvent> {};
struct SocialAppHomeTappedEvent : Event<SocialAppHomeTappedEvent> {};
struct SocialAppClosedEvent : Event<SocialAppClosedEvent> {};
struct CameraTappedEvent : Event<CameraTappedEvent> {};
struct CameraClosedEvent : Event<CameraClosedEvent> {};
struct CameraPanelPhotoShotDoneEvent : Event<CameraPanelPhotoShotDoneEvent> {};
struct SocialAppFeedPhotoLikedEvent : Event<SocialAppFeedPhotoLikedEvent> {};
struct ProfileTappedEvent : Event<ProfileTappedEvent> {
    int FollowerCount = 0;
    int PostCount = 0;
};
struct ProfilePostTappedEvent : Event<ProfilePostTappedEvent> {
    int PostRank = 0;
    int LikeCount = 0;
};
struct PhotoShareAcceptedEvent : Event<PhotoShareAcceptedEvent> {
    std::string Caption;
    int PostRank = 0;
    SocialMediaFilterType filterType = SocialMediaFilterType::Default;
    int LikeCount = 0;
};
struct PhotoShareRejectedEvent : Event<PhotoShareRejectedEvent> {};

} // namespace game

template <> struct eng::JsonEnumNames<game::SocialMediaFilterType> {
    static constexpr std::pair<game::SocialMediaFilterType, std::string_view> names[] = {
        {game::SocialMediaFilterType::Default, "Default"},
        {game::SocialMediaFilterType::Heart, "Heart"},
        {game::SocialMediaFilterType::Flower, "Flower"},
        {game::SocialMediaFilterType::Tropical, "Tropical"},
    };
};
