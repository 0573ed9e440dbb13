/*
 * Carries the level-end photo offer from the event that requests it to the two callbacks stored
 * here. OnOfferRequested stores them and asks the pop-up seam to show. Answer then uses up the
 * first callback, and CompletePhotoFlow the second after a yes.
 */
#include "game/social/social_media_ui_manager.h"

#include <utility>

#include "game/config/remote_configuration_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/social/photo_offer_seam.h"
#include "game/social/social_events.h"

namespace game {

bool SocialMediaUIManager::IsSocialMediaActive() const {
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    auto* levels = Tovan::GetSystem<LevelSystem>();
    // With a system or the feature's remote values missing, the feed counts as off.
    if (!store || !levels || !store->SocialFeatureValues) return false;
    const auto& v = *store->SocialFeatureValues;
    return v.IsSocialFeatureActive && levels->highestLevelNumber >= v.SocialFeatureStartLevel;
}

void SocialMediaUIManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &SocialMediaUIManager::OnOfferRequested);
}

void SocialMediaUIManager::OnDisable() {
    handlers_.Clear();
}

void SocialMediaUIManager::OnOfferRequested(const SocialMediaLevelEndOfferRequestedEvent& e) {
    answer_ = e.AnswerCallback;
    completed_ = e.CompletedCallback;
    if (!Seams::Get<IPhotoOffer>().ShowOfferPopup(*this)) Answer(false);
}

void SocialMediaUIManager::Answer(bool accepted) {
    // Taken out first: the callback may start a new offer.
    auto answer = std::move(answer_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly for
    // HasPendingOffer to read false.
    answer_ = nullptr;
    // A no has no photo flow to end. Dropped before the callback runs, so an offer started inside
    // it keeps its own.
    if (!accepted) completed_ = nullptr;
    if (answer) answer(accepted);
}

void SocialMediaUIManager::CompletePhotoFlow() {
    auto completed = std::move(completed_);
    completed_ = nullptr;
    if (completed) completed();
}

} // namespace game
