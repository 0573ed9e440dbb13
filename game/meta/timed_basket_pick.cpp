#include "game/boxes/basket_kinds.h"
#include "game/meta/timed_content.h"

namespace game {

// Picking the timed basket starts its challenge.
void TimedContentSystem::ListenToTimedBaskets() {
    handlers_ += EventManager::RegisterHandler<TimedBasketPickedEvent>(
        this, [this](const TimedBasketPickedEvent& e) { BeginBasket(e.BasketController); });
}

} // namespace game
