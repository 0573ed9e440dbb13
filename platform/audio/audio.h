#pragma once
// Audio model: sources on scene objects play clips as voices; a software
// mixer renders every live voice into float stereo for the sound device.
//
// Voices live in AudioOutput behind a mutex, so the device's callback thread
// may call Mix while the game changes sources. With no device attached (tests,
// headless runs) the engine's frames move the voices on instead, silently, so
// clips still end on time and `isPlaying` turns false.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"

namespace eng {

class Engine;

// A mixer channel: volume (0..1) and mute, with an optional parent group.
class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr)
        : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    float volume() const { return volume_.load(); }
    void SetVolume(float v);
    bool mute() const { return mute_.load(); }
    void SetMute(bool m) { mute_.store(m); }
    // Product of the volumes up the chain; 0 when any of them is muted.
    float EffectiveVolume() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> mute_{false};
};
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

// The one listener: master volume and pause of all sound.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float v); // clamped to 0..1
    static bool pause();
    static void SetPause(bool p);
};

enum class AudioPlayKind { Play, OneShot, Stop, Pause, UnPause };
const char* AudioPlayKindName(AudioPlayKind k);

// What the game asked to play, for tests. Every recorder alive hears every request.
class AudioRecorder {
public:
    struct Entry {
        double time = 0;    // engine game time
        std::string source; // object name
        std::string clip;
        float volume = 1; // the source's volume, times the one-shot scale
        float pitch = 1;
        AudioPlayKind kind = AudioPlayKind::Play;
        bool muted = false; // source or its group muted
        std::string group;
    };
    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    int Count(AudioPlayKind kind) const;
    void Clear() { entries_.clear(); }

    static void Record(const Entry& e);

private:
    std::vector<Entry> entries_;
};

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;
    ENG_CLONEABLE(AudioSource)

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops what the source itself plays (not its one-shots).
    void SetClip(AudioClipPtr c);

    // Starts the clip from the beginning (or from a time set while stopped);
    // anything the source played before stops, one-shots go on.
    void Play();
    // An extra voice over whatever plays; volume is the source's times the scale.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // A voice of this source (clip or one-shot) is sounding and not paused.
    bool isPlaying() const;
    bool isPaused() const;

    // Position of the clip voice in seconds (0 when it is not playing).
    float time() const;
    void SetTime(float seconds);

    bool loop() const { return loop_; }
    void SetLoop(bool l);
    float volume() const { return volume_; }
    void SetVolume(float v); // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p); // clamped to 0..3; no reverse play
    bool mute() const { return mute_; }
    void SetMute(bool m);
    float panStereo() const { return pan_; }
    void SetPanStereo(float p); // -1 left .. 1 right
    const AudioMixerGroupPtr& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(AudioMixerGroupPtr g);
    // Plays the clip whenever the component is enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

    // 3-D settings, kept for the game's configuration (everything mixes as 2-D).
    int priority = 128;
    float spatialBlend = 0;
    float reverbZoneMix = 1;
    float dopplerLevel = 1;
    float spread = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    std::vector<Vec2> customRolloffCurve; // (distance 0..1, volume) keys

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Record(AudioPlayKind kind, const AudioClipPtr& clip, float volume) const;
    void PushSettings();
    void RemoveVoices();  // this source's voices, one-shots included

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    float pan_ = 0;
    AudioMixerGroupPtr group_;
    bool playOnAwake_ = true;
    float startTime_ = 0; // where the next Play starts
};

// All voices and the mixer. One per process.
class AudioOutput {
public:
    static AudioOutput& Get();

    // Adds `frames` frames of interleaved stereo at `rate` Hz into `out` and moves
    // the voices on. Safe to call from the device's thread.
    void Mix(float* out, int frames, int rate);
    // Set by the back end while a device pulls samples through Mix; otherwise
    // the engine's frames move the voices on.
    void SetDeviceDriven(bool on) { deviceDriven_.store(on); }
    bool deviceDriven() const { return deviceDriven_.load(); }
    // Moves voices on by the engine's frame time once per frame (sources call it).
    void Pump(const Engine& engine);
    // Moves every voice on by `seconds` without output.
    void Advance(double seconds);

    int voiceCount() const;
    void StopAll();

private:
    friend class AudioSource;
    friend class AudioListener;
    struct Voice {
        uint64_t source = 0;
        bool oneShot = false;
        AudioClipPtr clip;
        double position = 0; // frames into the clip
        float volume = 1;
        float pitch = 1;
        float pan = 0;
        bool loop = false;
        bool paused = false;
        bool mute = false;
        AudioMixerGroupPtr group;
    };
    // Moves a voice on by `frames` of its clip; false once it has ended.
    static bool Step(Voice& v, double frames);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::atomic<bool> deviceDriven_{false};
    std::atomic<float> listenerVolume_{1.0f};
    std::atomic<bool> listenerPause_{false};
    const Engine* pumpedEngine_ = nullptr;
    int64_t pumpedFrame_ = -1;
};

} // namespace eng
