#pragma once
// What the game needs of the progress rank: rank points for the cells placed and taken
// back, the level built and the take-back mode switched on, whether its pop-up is open,
// and the two moments when its pop-up covers the level's controls and gives them back (a
// duration and an easing).
// The level end and the gameplay window both wait on the same "went passive" signal.

#include "platform/core/signal.h"

namespace eng {
// platform/tween/ease.h; declared here so the seam stays light.
enum class Ease;
} // namespace eng

namespace game {

class ObjectGridDataContainer;
class LevelData;

class IRankingManager {
public:
    virtual ~IRankingManager() = default;
    // Points for cells placed (positive) or taken back (negative).
    virtual void SetRankingPoint(float /*points*/, ObjectGridDataContainer* /*object*/) {}
    virtual bool isRankPopupActive() const { return false; }
    // A level was built from its data (its objects set the point per object).
    virtual void OnLevelLoaded(const LevelData& /*level*/) {}
    // The take-back mode was switched on: the take-back count starts again.
    virtual void OnResetUndoCounter() {}

    // Raised by the rank feature as its pop-up slides in and out.
    eng::Signal<float, eng::Ease> OnRakingSystemUIActive;
    eng::Signal<float, eng::Ease> OnRakingSystemUIPassive;
};

} // namespace game
