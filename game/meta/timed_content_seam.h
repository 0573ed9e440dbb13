#pragma once
// What the spawners and the basket strip ask of the timed box and basket challenges:
// whether a timed box or basket is offered in this level and whether a challenge is
// running. Without them, never. And what the timed box needs of the in-level buttons: the
// box returned when its challenge ends.

namespace game {

class ITimedContent {
public:
    virtual ~ITimedContent() = default;
    virtual bool timedBoxAvailable() const { return false; }
    virtual bool timedBasketAvailable() const { return false; }
    virtual bool timedBasketChallengeRunning() const { return false; }
    virtual bool anyTimedChallengeRunning() const { return false; }
};

class ITimedBoxReturn {
public:
    virtual ~ITimedBoxReturn() = default;
    // The box-return button's action.
    virtual void BoxReset() {}
};

} // namespace game
