#pragma once
// The state line's fields of the capsule machine, its trophies, the bonus-level offer and
// the weight challenge (see script_driver.h).

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

// `capsule` ({`open`, `tokens`, `cost`, `reward`, `rewardedSpins`}, null without a machine),
// `trophies` ({collection: {`placed`, `total`}}), `bonusOffer` ({`shown`}), `challenge`
// ({`weight`, `target`, `timer`, `result`}, null off a challenge level) and
// `challengeCards` ({level id: {`state`, `locked`}}).
void AddCapsuleState(nlohmann::ordered_json& state, eng::Engine& engine);

} // namespace game
