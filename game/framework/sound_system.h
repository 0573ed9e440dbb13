#pragma once
// Short sounds: interface sounds through a hidden source, scene sounds through the source
// of the component that owns them. One saved on/off setting covers both; music has its own.

#include <memory>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/sound_data.h"
#include "game/framework/sound_source.h"
#include "game/framework/tovan.h"

namespace game {

struct SoundStatusChangedEvent : Event<SoundStatusChangedEvent> {
    bool SoundStatus = false;
};

class SoundSystem : public BaseSystem<SoundSystem>, public IListenable, public IAudioSystem {
public:
    // Editor values: a missing group is made at start, an empty list takes the shipped sounds.
    eng::AudioMixerGroupPtr soundMixerGroup;
    std::vector<SoundPtr> uiSounds;

    void SavedFields(SavedFieldVisitor& v) override;

    // The hidden interface source (made again if something destroyed it).
    eng::AudioSource* AudioSource() override;
    const eng::AudioMixerGroupPtr& AudioMixerGroup() const override { return soundMixerGroup; }
    bool IsSoundEnabled() const { return isSoundEnabled; }
    void SetIsSoundEnabled(bool enabled);
    bool IsRemoteSoundSet() const { return isRemoteSoundSet; }

    // Plays soundData (or, when null, the entry found by name or type) as a one-shot on the
    // hidden source, when sound is on.
    void PlayUI(const ISoundData* soundData, const std::string& name = {}, SoundType type = SoundType::None);
    // By name; a blank name finds the first entry of the type.
    const ISoundData* GetSoundData(const std::string& name, SoundType type) const;
    // Through the soundable's own source: starts the source when it is idle on that clip,
    // otherwise layers a one-shot over what it plays.
    void Play(ISoundable* soundable, const Sound* sound);
    // Flips the setting, tells SoundStatusChangedEvent and returns the new state.
    bool ChangeSoundStatus();
    // Marks that the remote step ran; the remote value itself changes nothing.
    void SetRemoteSound(bool isSoundOn);

protected:
    void Initialize() override;
    void PostLoad() override { ApplyMute(); }
    void OnDestroy() override;

private:
    // Sound off also mutes the group, so nothing already sounding (or starting on its own,
    // as a component source does when its object is enabled) is heard.
    void ApplyMute();

    std::unique_ptr<StaticAudioSource<Sound>> uiStaticAudioSource;
    bool isSoundEnabled = true;
    bool isRemoteSoundSet = false;
};

} // namespace game
