#pragma once
// A saved premium flag kept beside the purchase. Nothing in the game reads or sets it: the
// no-ads state is IAPSystem::IsNoAds() alone.

#include "game/framework/tovan.h"

namespace game {

class PremiumSystem : public BaseSystem<PremiumSystem> {
public:
    bool HasNoAd() const { return hasNoAd; }
    // Sets the flag and copies it into the save store (no disk write).
    void BuyHasNoAd();

    void SavedFields(SavedFieldVisitor& v) override;

    bool hasNoAd = false;
};

} // namespace game
