#pragma once
// Publisher events of the level road whose senders live in features still to come (the
// settings pop-up, the skip-level button, frozen baskets, the labeled-box hint, the timed
// shelf, the seasonal entry). The analytics handlers already report them; a feature sends
// its event and knows nothing of the analytics names.

#include "game/framework/event_manager.h"

namespace game {

// Baskets.
struct PremiumBasketRwTappedEvent : Event<PremiumBasketRwTappedEvent> {};
// The freeze-it button of a frozen basket, paid with a video or with coins.
struct FreezeItBasketTappedEvent : Event<FreezeItBasketTappedEvent> {
    bool isRewarded = false;
};
struct FrozenItemsSuccededEvent : Event<FrozenItemsSuccededEvent> {};
// The labeled-box hint, paid with a video or with coins.
struct OnHintTappedEvent : Event<OnHintTappedEvent> {
    bool isRewarded = false;
};
struct HalloweenEntryTappedEvent : Event<HalloweenEntryTappedEvent> {};

// Boxes.
// A labeled box was completed, or it failed.
struct LabeledBoxStatusEvent : Event<LabeledBoxStatusEvent> {
    bool isComplete = false;
};
// A timed shelf ran out of time.
struct TimerShelfFailedEvent : Event<TimerShelfFailedEvent> {};

// The skip-level button: shown, tapped, its video started.
struct SkipLevelAppearedEvent : Event<SkipLevelAppearedEvent> {};
struct SkipLevelRwTappedEvent : Event<SkipLevelRwTappedEvent> {};
struct SkipLevelRwStartedEvent : Event<SkipLevelRwStartedEvent> {};

// The settings panel and its pop-up.
struct SettingsButtonTappedEvent : Event<SettingsButtonTappedEvent> {};
struct SettingsPopupClosedEvent : Event<SettingsPopupClosedEvent> {};
struct SoundOnEvent : Event<SoundOnEvent> {};
struct SoundOffEvent : Event<SoundOffEvent> {};
struct VibrationOnEvent : Event<VibrationOnEvent> {};
struct VibrationOffEvent : Event<VibrationOffEvent> {};

} // namespace game
