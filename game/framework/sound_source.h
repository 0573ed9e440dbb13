#pragma once
// Who has an audio source: the sound and music systems and the scene's sound components.
// StaticAudioSource<T> is the hidden source a system plays through.

#include <string>
#include <vector>

#include "game/framework/sound_data.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace game {

class IListenable {
public:
    virtual ~IListenable() = default;
    virtual eng::AudioSource* AudioSource() = 0;
};

// A scene component that plays its own sounds through SoundSystem::Play.
class ISoundable : public IListenable {
public:
    virtual const std::vector<SoundPtr>& Sounds() const = 0;
};

class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;
    virtual eng::AudioSource* AudioSource() = 0;
    virtual const eng::AudioMixerGroupPtr& AudioMixerGroup() const = 0;
};

// A hidden source on its own object named after T ("SoundAudioSource", "MusicAudioSource").
// The object survives scene changes, so what it plays goes on across a level change; were
// it under the scene camera, the next level load would destroy it mid-sound. When something
// destroys it anyway, the next use makes a new one.
template <class T> class StaticAudioSource {
public:
    explicit StaticAudioSource(eng::AudioMixerGroupPtr group) : audioMixerGroup_(std::move(group)) {
        Create();
    }
    ~StaticAudioSource() {
        if (eng::AudioSource* s = audioSource_.get(); s && !s->gameObject()->engine().quitting())
            s->gameObject()->engine().Destroy(s->gameObject());
    }
    StaticAudioSource(const StaticAudioSource&) = delete;
    StaticAudioSource& operator=(const StaticAudioSource&) = delete;

    static std::string ObjectName() { return eng::ShortTypeName<T>() + "AudioSource"; }

    eng::AudioSource* audioSource() {
        if (!audioSource_ || audioSource_->destroyed() || audioSource_->gameObject()->destroyRequested())
            Create();
        return audioSource_.get();
    }
    // Without making a new source.
    eng::AudioSource* existing() const { return audioSource_.get(); }
    const eng::AudioMixerGroupPtr& audioMixerGroup() const { return audioMixerGroup_; }

private:
    void Create() {
        if (!eng::Engine::HasCurrent()) return;
        eng::Engine& engine = eng::Engine::Current();
        eng::GameObject* go = engine.CreateGameObject(ObjectName());
        engine.DontDestroyOnLoad(go);
        auto* source = go->AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetOutputAudioMixerGroup(audioMixerGroup_);
        audioSource_.Reset(source);
    }

    eng::Handle<eng::AudioSource> audioSource_;
    eng::AudioMixerGroupPtr audioMixerGroup_;
};

} // namespace game
