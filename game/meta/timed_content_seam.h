#pragma once
// What the spawners and the basket strip ask of the timed box and basket challenges,
// which are not built yet: whether a timed box or basket is offered in this level and
// whether a challenge is running. Without them, never.

namespace game {

class ITimedContent {
public:
    virtual ~ITimedContent() = default;
    virtual bool timedBoxAvailable() const { return false; }
    virtual bool timedBasketAvailable() const { return false; }
    virtual bool timedBasketChallengeRunning() const { return false; }
    virtual bool anyTimedChallengeRunning() const { return false; }
};

} // namespace game
