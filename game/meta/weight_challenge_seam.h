#pragma once
// What the boxes tell the weight challenge, which is not built yet: the box it takes, and
// the weight each placed (positive) or taken-back (negative) object adds.

namespace game {

class BoxConroller;

class IWeightChallenge {
public:
    virtual ~IWeightChallenge() = default;
    virtual void OnChallengeBoxSetPosition(BoxConroller* /*box*/) {}
    virtual void OnWeightAmountTextUpdate(float /*kilograms*/) {}
};

} // namespace game
