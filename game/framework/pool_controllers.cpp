/*
 * Keeps at most one live controller per concrete type, held by handle. Adding, counting and
 * despawning first prune entries whose controller is gone, so a dead one cannot block a newcomer
 * of its type.
 */
#include "game/framework/pool_controllers.h"

namespace game {

void GamePlayPoolSystem::Prune() {
    std::erase_if(entries_, [](const Entry& e) { return !e.controller; });
}

void GamePlayPoolSystem::AddToPool(IDespawnablePoolController* poolManagerInstance) {
    if (!poolManagerInstance) return;
    Prune();
    std::type_index type(typeid(*poolManagerInstance));
    for (const auto& e : entries_)
        if (e.type == type) return;
    eng::Handle<IDespawnablePoolController> handle(poolManagerInstance);
    if (!handle) return; // not an engine object: it could outlive its entry unseen
    entries_.push_back({type, handle});
}

void GamePlayPoolSystem::RemoveFromPool(IDespawnablePoolController* poolManagerInstance) {
    if (!poolManagerInstance) return;
    std::type_index type(typeid(*poolManagerInstance));
    // An entry of the same type whose controller is already gone is dropped too; another live
    // controller's entry stays.
    std::erase_if(entries_, [&](const Entry& e) {
        return e.type == type && (e.controller.get() == poolManagerInstance || !e.controller);
    });
}

void GamePlayPoolSystem::DespawnAll() {
    Prune();
    // Copy: a controller may register or leave while despawning.
    auto entries = entries_;
    for (auto& e : entries)
        if (auto* c = e.controller.get()) c->DespawnAll();
}

size_t GamePlayPoolSystem::registeredCount() {
    Prune();
    return entries_.size();
}

} // namespace game
