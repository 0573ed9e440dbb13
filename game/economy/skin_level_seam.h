#pragma once
// What the skins ask of the level road, which sits above the economy: the setup of the level
// being played, the highest level number, whether the level is a challenge and whether its
// setup is left out of the shop. The flow provides it over the level system at boot; until
// then the level is a fridge level 1, in the shop.

#include "game/levels/level_data.h"

namespace game {

class ISkinLevel {
public:
    virtual ~ISkinLevel() = default;
    virtual SetupType CurrentSetupType() const { return SetupType::Fridge; }
    virtual int HighestLevelNumber() const { return 1; }
    virtual bool IsChallengeLevel() const { return false; }
    virtual bool IsShopExcludedConcept() const { return false; }
    virtual bool IsInHalloween() const { return false; }
    // The seasonal event was completed once (its magnet is then shown for good).
    virtual bool IsHalloweenCompleted() const { return false; }
};

} // namespace game
