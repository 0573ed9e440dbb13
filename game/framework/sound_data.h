#pragma once
// The data behind every sound the game plays: sound and music entries (clip, volume,
// pitch), a component source's playback settings, and the shipped sound list read from
// "Sounds/sounds.json" beside the generated WAV clips.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/framework/sound_types.h"
#include "platform/audio/audio.h"
#include "platform/core/math.h"

namespace game {

// Distance settings of a component's source.
struct ThreeDSoundSettings {
    float dopplerLevel = 1;
    float spread = 0;
    eng::AudioRolloffMode volumeRolloff = eng::AudioRolloffMode::Custom;
    float distanceMin = 1;
    float distanceMax = 500;
    // (distance 0..1, volume) keys: full volume at the source, silence at the far end.
    std::vector<eng::Vec2> distanceCurve{{0, 1}, {1, 0}};

    float DopplerLevel() const { return dopplerLevel; }
    float Spread() const { return spread; }
    eng::AudioRolloffMode VolumeRolloff() const { return volumeRolloff; }
    float DistanceMin() const { return distanceMin; }
    float DistanceMax() const { return distanceMax; }
    const std::vector<eng::Vec2>& DistanceCurve() const { return distanceCurve; }
};

// Playback settings copied onto a component's audio source.
struct AudioableData {
    int priority = 128;
    float volume = 1;
    float pitch = 1;
    float stereoPan = 0;
    float spatialBlend = 1;
    float reverbZoneMix = 1;
    ThreeDSoundSettings threeDSoundSettings;

    int Priority() const { return priority; }
    float Volume() const { return volume; }
    float Pitch() const { return pitch; }
    float StereoPan() const { return stereoPan; }
    float SpatialBlend() const { return spatialBlend; }
    float ReverbZoneMix() const { return reverbZoneMix; }
    const ThreeDSoundSettings& ThreeDSoundSettingsData() const { return threeDSoundSettings; }
};

// Something with a clip that can be heard.
class IListenableData {
public:
    virtual ~IListenableData() = default;
    virtual const std::string& Name() const = 0;
    virtual const eng::AudioClipPtr& Clip() const = 0;
    virtual float Volume() const = 0;
    virtual float Pitch() const = 0;
};

class ISoundData : public IListenableData {
public:
    virtual SoundType Type() const = 0;
    SoundType TypeEnum() const { return Type(); }
};

class IMusicData : public IListenableData {
public:
    virtual MusicType Type() const = 0;
    MusicType TypeEnum() const { return Type(); }
    virtual bool Loop() const = 0;
};

class Sound : public ISoundData {
public:
    Sound() = default;
    Sound(SoundType t, std::string n, eng::AudioClipPtr c, float v = 0.75f, float p = 1)
        : type(t), name(std::move(n)), clip(std::move(c)), volume(v), pitch(p) {}

    SoundType type = SoundType::None;
    std::string name;
    eng::AudioClipPtr clip;
    float volume = 0.75f;
    float pitch = 1;

    SoundType Type() const override { return type; }
    const std::string& Name() const override { return name; }
    const eng::AudioClipPtr& Clip() const override { return clip; }
    float Volume() const override { return volume; }
    float Pitch() const override { return pitch; }
};

class Music : public IMusicData {
public:
    Music() = default;
    Music(MusicType t, std::string n, eng::AudioClipPtr c, bool l, float v = 0.75f, float p = 1)
        : type(t), name(std::move(n)), clip(std::move(c)), volume(v), pitch(p), loop(l) {}

    MusicType type = MusicType::None;
    std::string name;
    eng::AudioClipPtr clip;
    float volume = 0.75f;
    float pitch = 1;
    bool loop = false;

    MusicType Type() const override { return type; }
    const std::string& Name() const override { return name; }
    const eng::AudioClipPtr& Clip() const override { return clip; }
    float Volume() const override { return volume; }
    float Pitch() const override { return pitch; }
    bool Loop() const override { return loop; }
};

using SoundPtr = std::shared_ptr<const Sound>;
using MusicPtr = std::shared_ptr<const Music>;

// The shipped sound list: interface sounds, the in-level component's sounds and music.
struct SoundLibrary {
    std::vector<SoundPtr> uiSounds;
    std::vector<SoundPtr> inGameSounds;
    std::vector<MusicPtr> music;

    // Reads "sounds.json" and its clips from `folder`. A missing or broken list logs an
    // error and gives an empty library; an entry whose clip does not load is logged and left out.
    static SoundLibrary Load(const std::filesystem::path& folder);
    // The library under the asset root's "Sounds" folder, read once per folder.
    static const SoundLibrary& Shipped();
};

} // namespace game
