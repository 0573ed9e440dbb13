#pragma once
// Looping background music through its own hidden source, with its own saved on/off
// setting. Nothing starts the music at start-up: the first switch to on starts it.

#include <memory>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/sound_data.h"
#include "game/framework/sound_source.h"
#include "game/framework/tovan.h"

namespace game {

struct MusicStatusChangedEvent : Event<MusicStatusChangedEvent> {
    bool MusicStatus = false;
};

class MusicSystem : public BaseSystem<MusicSystem>, public IAudioSystem {
public:
    static constexpr const char* kBackgroundMusic = "BackgroundMusic";

    // Editor values: a missing group is made at start, an empty list takes the shipped music.
    eng::AudioMixerGroupPtr musicMixerGroup;
    std::vector<MusicPtr> musicList;

    void SavedFields(SavedFieldVisitor& v) override;

    eng::AudioSource* AudioSource() override;
    const eng::AudioMixerGroupPtr& AudioMixerGroup() const override { return musicMixerGroup; }
    bool IsMusicEnabled() const { return isMusicEnabled; }
    void SetIsMusicEnabled(bool enabled) { isMusicEnabled = enabled; }

    // Starts the music found by name (or by type for a blank name) unless music is off or
    // the source already plays its clip.
    void Play(const std::string& name, MusicType type);
    void Pause();
    // Resumes the paused music; the first call, with no clip on the source yet, starts
    // the background music.
    void UnPause(const std::string& name, MusicType type);
    void Stop();
    const IMusicData* GetMusicData(const std::string& name, MusicType type) const;
    // Flips the setting, tells MusicStatusChangedEvent, then resumes or pauses the music;
    // returns the new state.
    bool ChangeMusicStatus();

protected:
    void Initialize() override;
    void OnDestroy() override;

private:
    std::unique_ptr<StaticAudioSource<Music>> staticAudioSource;
    bool isMusicEnabled = true;
};

} // namespace game
