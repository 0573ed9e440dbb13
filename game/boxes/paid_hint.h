#pragma once
// What the paid helps (the HUD's key and label hints, the frozen basket's freeze-again)
// share: the coin price checked against the whole part of the "GOLD" balance and paid from
// it, and the rewarded-video request (ready check, then the video with the help's source;
// not ready reports the help's ad context).

#include <functional>
#include <string>

#include "game/publishing/ad_events.h"

namespace game {

// The whole part of the coin balance.
double WholeGoldBalance();
// Whether the whole balance covers the price.
bool CanPayWithCoins(double price);
// Sets the balance to its whole part less the price; false (nothing paid) when it does not cover it.
bool PayWithCoins(double price);

// The hint's answers to its video request; each may be called once the hint is gone, so
// each checks its hint itself.
struct HintVideoCalls {
    std::function<void()> notReady; // before AdIsNotReadyEvent
    std::function<void()> started;  // before the video shows
    std::function<void()> succeeded;
    std::function<void()> failed;
};
void RequestHintVideo(RewardedSourceType source, const std::string& adContext, HintVideoCalls calls);

} // namespace game
