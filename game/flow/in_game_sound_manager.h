#pragma once
// The in-level sounds: placing and taking back, fridge and box doors, ice boxes and the
// photo shutter, each heard as a gameplay event and played through one SoundComponent.
// A placement's pitch rises with the cells the gesture has passed.

#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/sound_component.h"
#include "game/placement/input_events.h"
#include "game/placement/placement_events.h"
#include "game/social/social_events.h"

namespace game {

class InGameSoundManager : public eng::Component {
public:
    ENG_CLONEABLE(InGameSoundManager)
    void OnCloned(const eng::CloneMap& map) override { soundComponent = map.Remap(soundComponent); }

    static constexpr float kPitchStep = 0.1f;
    static constexpr float kMinPitch = 1.0f;
    static constexpr float kMaxPitch = 2.0f;
    static constexpr float kTakeBackPitch = 1.5f;

    eng::Handle<SoundComponent> soundComponent; // editor value
    // Pitch of the last placement, before clamping.
    float pitchCons = 1;

    // An object holding a SoundComponent with the shipped in-level sounds and a manager
    // that plays them (built inactive, so both are set before they wake).
    static InGameSoundManager* Create(eng::Transform* parent = nullptr);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSpawn(const SpawnObjectPoolableEvent& e);
    void OnDespawn(const DespawnObjectPoolableEvent& e);
    void OnFridgeInput(const FridgeControlInputEvent& e);
    void OnFridgeClose(const CloseFridgeDoorEvent& e);
    void OnBoxInput(const BoxControlInputEvent& e);
    void OnBoxReset(const BoxControlResetEvent& e);
    void OnIceBox(const IceBoxClicked& e);
    void OnPhotoShot(const CameraPanelPhotoShotFlashEvent& e);

    // Full volume, flat (no distance fall-off) before every sound; false without a source.
    bool PrepareSource();
    void SetPitch(float pitch);
    void PlaySound(SoundType type);
    static bool IsChallengeLevel();

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
