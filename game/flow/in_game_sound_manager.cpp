/*
 * Turns gameplay events into sounds on a single audio source while the component is enabled. Each
 * handler first calls PrepareSource, then sets a pitch if its sound needs one, and last plays the
 * sound type. The pitch of the latest placement is kept in pitchCons, which ice box clicks reuse.
 * Since all sounds share one source, the order of preparing, pitching and playing matters.
 */
#include "game/flow/in_game_sound_manager.h"

#include <algorithm>

#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_system.h"

namespace game {

InGameSoundManager* InGameSoundManager::Create(eng::Transform* parent) {
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* go = engine.CreateGameObject("InGameSoundManager", parent);
    go->SetActive(false);
    auto* sounds = go->AddComponent<SoundComponent>();
    // The manager only names sound types; the sounds behind them come from this list, so it must
    // be filled before the first event arrives.
    sounds->sounds = SoundLibrary::Shipped().inGameSounds;
    auto* manager = go->AddComponent<InGameSoundManager>();
    manager->soundComponent = sounds;
    go->SetActive(true);
    return manager;
}

void InGameSoundManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnSpawn);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnDespawn);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnFridgeInput);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnFridgeClose);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnBoxInput);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnBoxReset);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnIceBox);
    handlers_ += EventManager::RegisterHandler(this, &InGameSoundManager::OnPhotoShot);
}

void InGameSoundManager::OnDisable() {
    handlers_.Clear();
}

bool InGameSoundManager::PrepareSource() {
    SoundComponent* component = soundComponent.get();
    eng::AudioSource* source = component ? component->AudioSource() : nullptr;
    // False tells the handler to stop, which covers both a missing component and a component
    // without a source. Pitch is left alone here, so a handler that needs a certain pitch sets it
    // after this call.
    if (!source) return false;
    source->SetVolume(6); // as loud as a source goes
    source->spatialBlend = 0;
    return true;
}

void InGameSoundManager::SetPitch(float pitch) {
    if (SoundComponent* component = soundComponent.get())
        if (eng::AudioSource* source = component->AudioSource()) source->SetPitch(pitch);
}

void InGameSoundManager::PlaySound(SoundType type) {
    if (SoundComponent* component = soundComponent.get()) component->Play(type);
}

bool InGameSoundManager::IsChallengeLevel() {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    // The level is looked up for each event, so the answer follows level changes. No level, or one
    // that is not a LevelData, counts as no challenge.
    const auto* level = levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
    return level && level->gameLevelType == GameLevelType::CHALLENGE;
}

void InGameSoundManager::OnSpawn(const SpawnObjectPoolableEvent& e) {
    if (!PrepareSource()) return;
    // Each step adds a tenth: a PitchConstant of 4 gives 1.4, and 15 gives 2.5, which plays at
    // 2.0. The unclamped value is what stays in pitchCons.
    pitchCons = 1 + kPitchStep * float(e.PitchConstant);
    SetPitch(std::clamp(pitchCons, kMinPitch, kMaxPitch));
    // A filled object makes no sound of its own, but its pitch has already been stored and applied
    // above.
    if (!e.isFilledObj) PlaySound(SoundType::ObjectDespawn);
}

void InGameSoundManager::OnDespawn(const DespawnObjectPoolableEvent&) {
    if (!PrepareSource()) return;
    // Taking back uses a fixed pitch and leaves pitchCons untouched, so the last placement's pitch
    // is still there for a later ice box click.
    SetPitch(kTakeBackPitch);
    PlaySound(SoundType::ObjectDespawn);
}

void InGameSoundManager::OnFridgeInput(const FridgeControlInputEvent&) {
    if (PrepareSource()) PlaySound(SoundType::FridgeOpen);
}

void InGameSoundManager::OnFridgeClose(const CloseFridgeDoorEvent&) {
    if (PrepareSource()) PlaySound(SoundType::FridgeClose);
}

void InGameSoundManager::OnBoxInput(const BoxControlInputEvent&) {
    // PrepareSource comes first, so the level is only examined when there is a source to play on;
    // in challenge levels the opening stays silent.
    if (PrepareSource() && !IsChallengeLevel()) PlaySound(SoundType::BoxOpen);
}

void InGameSoundManager::OnBoxReset(const BoxControlResetEvent&) {
    if (PrepareSource()) PlaySound(SoundType::BoxClosed);
}

void InGameSoundManager::OnIceBox(const IceBoxClicked&) {
    if (!PrepareSource()) return;
    // Brings back the last placement's pitch, since a take-back may have left the source at 1.5.
    // Before the first placement pitchCons is 1, the normal pitch.
    SetPitch(std::clamp(pitchCons, kMinPitch, kMaxPitch));
    PlaySound(SoundType::IceBoxClick);
}

void InGameSoundManager::OnPhotoShot(const CameraPanelPhotoShotFlashEvent&) {
    if (PrepareSource()) PlaySound(SoundType::PhotoShot);
}

} // namespace game
