/*
 * Sets the premium flag and names the key under which it is saved.
 */
#include "game/economy/premium_system.h"

#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"

namespace game {

void PremiumSystem::BuyHasNoAd() {
    hasNoAd = true;
    Save();
}

void PremiumSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Premium::HasNoAd, hasNoAd);
}

} // namespace game
