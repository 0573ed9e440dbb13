#pragma once
// Builds the weight challenge: the scale (a platform on a pillar with a 3-D reading and a
// green-to-red bar, hidden off challenge levels) and its screens from
// "Windows/WeightChallengeCanvas": the menu button, the card list, the unlock pop-up, the
// idle, play, win (with the reward roulette) and lose screens and the quit confirmation.

#include "platform/core/object.h"

namespace game {

class WeightChallengeUIController;

WeightChallengeUIController* BuildWeightChallenge(eng::Transform* parent);

} // namespace game
