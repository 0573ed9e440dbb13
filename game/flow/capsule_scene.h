#pragma once
// What the flow adds for the capsule machine, the bonus-level offer and the weight
// challenge: their template types and the coin-panel seam they move the panel through
// (ProvideCapsuleSeams, at boot), and their scene parts under the level host
// (BuildCapsuleScene): the machine with its screen, and the spawner that decides the
// bonus offer at every level build.

#include "game/flow/level_spawn.h"

namespace game {

void ProvideCapsuleSeams();
void BuildCapsuleScene(eng::GameObject& host);

// Decides at every level build whether the bonus level is offered, and shows the offer.
class BonusLevelOfferUISpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(BonusLevelOfferUISpawnController)
    BonusLevelOfferUISpawnController() = default;
    BonusLevelOfferUISpawnController(const BonusLevelOfferUISpawnController& o)
        : LevelDataSpawnController(o) {}
    void Spawn(const LevelData& data) override;
    void Despawn() override {}
};

} // namespace game
