/*
 * Turns requests on sources into voices held by one process-wide output, which either mixes them
 * into stereo or just moves them on with the engine's frames. A source stores a new setting in its
 * own field first, then copies it into its live voices, which it finds by instance id under the
 * output's mutex. Play, stop and pause requests are reported to the live recorders before any
 * voice changes. Mixing and advancing both drop voices that have run out, so a finished sound ends
 * without a call from its source. The mutex is not recursive: code holding it must not call a
 * method that locks it again.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
// Built on first use, so a recorder with static storage can register whatever the initialisation
// order. The list has no lock, so recorders and requests must stay on one thread.
std::vector<AudioRecorder*>& Recorders() {
    static std::vector<AudioRecorder*> list;
    return list;
}
} // namespace

// ---- mixer group and listener ----

void AudioMixerGroup::SetVolume(float v) {
    // A NaN or infinite value leaves the old volume in place; a NaN here would spread to the gain
    // of every voice below this group.
    if (std::isfinite(v)) volume_.store(Clamp01(v));
}

// Walks from this group to the root, so 0.5 under a parent at 0.8 gives 0.4, and the first muted
// group ends the walk. The parent is set only in the constructor, so the chain cannot loop.
// Volumes and mutes are atomics, which lets the mixer read them while the game changes them.
float AudioMixerGroup::EffectiveVolume() const {
    float v = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) {
        if (g->mute()) return 0;
        v *= g->volume();
    }
    return v;
}

// The listener has no state of its own: volume and pause are atomics in the output, so these
// accessors need no lock.
float AudioListener::volume() {
    return AudioOutput::Get().listenerVolume_.load();
}
void AudioListener::SetVolume(float v) {
    if (std::isfinite(v)) AudioOutput::Get().listenerVolume_.store(Clamp01(v));
}
bool AudioListener::pause() {
    return AudioOutput::Get().listenerPause_.load();
}
void AudioListener::SetPause(bool p) {
    AudioOutput::Get().listenerPause_.store(p);
}

// ---- recorder ----

const char* AudioPlayKindName(AudioPlayKind k) {
    switch (k) {
    case AudioPlayKind::Play:
        return "play";
    case AudioPlayKind::OneShot:
        return "oneshot";
    case AudioPlayKind::Stop:
        return "stop";
    case AudioPlayKind::Pause:
        return "pause";
    case AudioPlayKind::UnPause:
        return "unpause";
    }
    return "?";
}

// The list holds this object's address until the destructor takes it out, which is why recorders
// cannot be copied.
AudioRecorder::AudioRecorder() {
    Recorders().push_back(this);
}
AudioRecorder::~AudioRecorder() {
    auto& r = Recorders();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

int AudioRecorder::Count(AudioPlayKind kind) const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [kind](const Entry& e) { return e.kind == kind; }));
}

// Each live recorder gets its own copy of the entry; with none alive the request leaves no trace.
void AudioRecorder::Record(const Entry& e) {
    for (AudioRecorder* r : Recorders())
        r->entries_.push_back(e);
}

// ---- output ----

AudioOutput& AudioOutput::Get() {
    static AudioOutput out;
    return out;
}

// A looping clip of 100 frames at position 90, moved by 25, reaches 115 and wraps to 15, keeping
// the overshoot. An empty clip ends even when looping, because fmod by zero would make the
// position NaN.
bool AudioOutput::Step(Voice& v, double frames) {
    const double n = double(v.clip->frames());
    v.position += frames;
    if (v.position < n) return true;
    if (v.loop && n > 0) {
        v.position = std::fmod(v.position, n);
        return true;
    }
    return false;
}

// Sums into `out` without clearing it, so the caller must supply a buffer already zeroed or
// holding sound to add to. It must have room for 2 * frames floats.
void AudioOutput::Mix(float* out, int frames, int rate) {
    if (!out || frames <= 0 || rate <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // A paused listener leaves the buffer untouched and every position where it was, so sound
    // resumes at the same point.
    if (listenerPause_.load()) return;
    const float master = listenerVolume_.load();
    for (Voice& v : voices_) {
        if (v.paused) continue;
        const AudioClip& clip = *v.clip;
        const int64_t n = clip.frames();
        const int ch = clip.channels();
        // Master 0.5, voice 0.8 and group 0.5 give 0.2. A muted voice still runs the loop below
        // with zero gain, so it keeps time and comes back at the right place when unmuted.
        float gain = v.mute ? 0.0f : master * v.volume * (v.group ? v.group->EffectiveVolume() : 1.0f);
        // Panning only lowers the opposite side: pan 0.25 gives left 0.75 and right 1, and a
        // centred voice keeps full gain on both.
        const float gl = gain * (v.pan > 0 ? 1 - v.pan : 1), gr = gain * (v.pan < 0 ? 1 + v.pan : 1);
        // Clip frames per output frame: a 22050 Hz clip at a 44100 Hz output and pitch 1 moves by
        // 0.5, so every second output frame is interpolated.
        const double step = double(clip.frequency()) / rate * v.pitch;
        for (int i = 0; i < frames; ++i) {
            // Tested before reading, since a voice can start at or past the end, for instance
            // after a seek to the full length. Without it Sample would index outside the clip.
            if (v.position >= double(n)) {
                if (!v.loop || n == 0) break;
                v.position = std::fmod(v.position, double(n));
            }
            const int64_t i0 = int64_t(v.position);
            const float frac = float(v.position - double(i0));
            // The last frame has no successor: a loop blends it with frame 0 for a smooth seam,
            // other voices hold it.
            int64_t i1 = i0 + 1;
            if (i1 >= n) i1 = v.loop ? 0 : i0;
            const float l = LerpUnclamped(clip.Sample(i0, 0), clip.Sample(i1, 0), frac);
            const float r = ch > 1 ? LerpUnclamped(clip.Sample(i0, 1), clip.Sample(i1, 1), frac) : l;
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
            v.position += step;
        }
    }
    // A looping voice may be left past its end here; the next Mix wraps it before reading. Empty
    // clips go even when looping.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     const double n = double(v.clip->frames());
                                     return n == 0 || (!v.loop && v.position >= n);
                                 }),
                  voices_.end());
}

void AudioOutput::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (listenerPause_.load()) return;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [seconds](Voice& v) {
                                     if (v.paused) return false;
                                     // Half a second of a 44100 Hz clip at pitch 2 moves the voice
                                     // by 44100 frames.
                                     return !Step(v, seconds * v.clip->frequency() * v.pitch);
                                 }),
                  voices_.end());
}

// Each updating source calls this, so only the first call in a frame may advance; otherwise ten
// sources would play ten times too fast. The engine is compared too, because two engines can share
// a frame number. Unscaled time keeps sound independent of the game's time scale.
void AudioOutput::Pump(const Engine& engine) {
    const int64_t frame = engine.time().frameCount;
    if (&engine == pumpedEngine_ && frame == pumpedFrame_) return;
    pumpedEngine_ = &engine;
    pumpedFrame_ = frame;
    if (!deviceDriven()) Advance(engine.time().unscaledDeltaTime);
}

int AudioOutput::voiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(voices_.size());
}

void AudioOutput::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

// ---- source ----

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), priority(o.priority), spatialBlend(o.spatialBlend), reverbZoneMix(o.reverbZoneMix),
      dopplerLevel(o.dopplerLevel), spread(o.spread), minDistance(o.minDistance), maxDistance(o.maxDistance),
      rolloffMode(o.rolloffMode), customRolloffCurve(o.customRolloffCurve), clip_(o.clip_), loop_(o.loop_),
      volume_(o.volume_), pitch_(o.pitch_), mute_(o.mute_), pan_(o.pan_), group_(o.group_),
      playOnAwake_(o.playOnAwake_) {}

// Voices hold their own clip pointer and know the source only by id, so they would play on after
// it is gone.
AudioSource::~AudioSource() {
    RemoveVoices();
}

// Takes the output's mutex itself, so callers must not hold it.
void AudioSource::RemoveVoices() {
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    const uint64_t id = InstanceId();
    out.voices_.erase(std::remove_if(out.voices_.begin(), out.voices_.end(),
                                     [id](const AudioOutput::Voice& v) { return v.source == id; }),
                      out.voices_.end());
}

// Notes the request as the source sees it: the volume leaves out group and listener gain, and the
// time is 0 when no engine is current.
void AudioSource::Record(AudioPlayKind kind, const AudioClipPtr& clip, float volume) const {
    AudioRecorder::Entry e;
    e.time = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
    e.source = gameObject() ? gameObject()->name() : std::string();
    e.clip = clip ? clip->name() : std::string();
    e.volume = volume;
    e.pitch = pitch_;
    e.kind = kind;
    e.muted = mute_;
    for (const AudioMixerGroup* g = group_.get(); g && !e.muted; g = g->parent().get())
        e.muted = g->mute();
    e.group = group_ ? group_->name() : std::string();
    AudioRecorder::Record(e);
}

void AudioSource::SetClip(AudioClipPtr c) {
    // Setting the same clip again neither interrupts playback nor resets the start time.
    if (c == clip_) return;
    clip_ = std::move(c);
    startTime_ = 0;
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    const uint64_t id = InstanceId();
    out.voices_.erase(
        std::remove_if(out.voices_.begin(), out.voices_.end(),
                       [id](const AudioOutput::Voice& v) { return v.source == id && !v.oneShot; }),
        out.voices_.end());
}

// Without a clip nothing is recorded or stopped. The old clip voice is removed before the new one
// is added, so a source has at most one voice that is not a one-shot; time and SetTime rely on
// that.
void AudioSource::Play() {
    if (!clip_) return;
    Record(AudioPlayKind::Play, clip_, volume_);
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    const uint64_t id = InstanceId();
    out.voices_.erase(
        std::remove_if(out.voices_.begin(), out.voices_.end(),
                       [id](const AudioOutput::Voice& v) { return v.source == id && !v.oneShot; }),
        out.voices_.end());
    // Only one-shots of this source are left here; a Play after Pause sets them going again too.
    for (auto& v : out.voices_)
        if (v.source == id) v.paused = false;
    AudioOutput::Voice v;
    v.source = id;
    v.clip = clip_;
    // A start time of 1.5 s at 44100 Hz is frame 66150. It is used up below, so the next Play
    // begins at 0.
    v.position = double(startTime_) * clip_->frequency();
    v.volume = volume_;
    v.pitch = pitch_;
    v.pan = pan_;
    v.loop = loop_;
    v.mute = mute_;
    v.group = group_;
    startTime_ = 0;
    out.voices_.push_back(std::move(v));
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Error("PlayOneShot was called with a null audio clip.");
        return;
    }
    // A bad scale still creates a voice, but a silent one that lasts as long as the clip.
    if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
    Record(AudioPlayKind::OneShot, clip, volume_ * volumeScale);
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    AudioOutput::Voice v;
    v.source = InstanceId();
    v.oneShot = true;
    v.clip = std::move(clip);
    v.volume = volume_ * volumeScale;
    v.pitch = pitch_;
    v.pan = pan_;
    v.mute = mute_;
    v.group = group_;
    out.voices_.push_back(std::move(v));
}

void AudioSource::Stop() {
    Record(AudioPlayKind::Stop, clip_, volume_);
    startTime_ = 0;
    RemoveVoices();
}

void AudioSource::Pause() {
    Record(AudioPlayKind::Pause, clip_, volume_);
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId()) v.paused = true;
}

void AudioSource::UnPause() {
    Record(AudioPlayKind::UnPause, clip_, volume_);
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId()) v.paused = false;
}

bool AudioSource::isPlaying() const {
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId() && !v.paused) return true;
    return false;
}

bool AudioSource::isPaused() const {
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId() && v.paused) return true;
    return false;
}

// With no clip voice this returns the start time waiting for the next Play.
float AudioSource::time() const {
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId() && !v.oneShot) return float(v.position / v.clip->frequency());
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    float len = clip_ ? clip_->length() : 0.0f;
    // Seeking to 10 s in a 4 s clip gives 4 s; without a clip the only position is 0.
    seconds = Clamp(seconds, 0.0f, len);
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_)
        if (v.source == InstanceId() && !v.oneShot) {
            // A live voice is moved directly and the stored start time stays as it was.
            v.position = double(seconds) * v.clip->frequency();
            return;
        }
    startTime_ = seconds;
}

// Loop is withheld from one-shots, so they end at the end of their clip.
void AudioSource::PushSettings() {
    AudioOutput& out = AudioOutput::Get();
    std::lock_guard<std::mutex> lock(out.mutex_);
    for (auto& v : out.voices_) {
        if (v.source != InstanceId()) continue;
        // One-shot volumes carry their own scale; SetVolume rescales them.
        if (!v.oneShot) {
            v.volume = volume_;
            v.loop = loop_;
        }
        v.pitch = pitch_;
        v.mute = mute_;
        v.pan = pan_;
        v.group = group_;
    }
}

void AudioSource::SetLoop(bool l) {
    loop_ = l;
    PushSettings();
}

void AudioSource::SetVolume(float v) {
    if (!std::isfinite(v)) return;
    float old = volume_;
    volume_ = Clamp01(v);
    {
        // One-shots are rescaled by ratio to keep their own scale: volume 0.8 with scale 0.5 is
        // 0.4, and lowering the source to 0.4 gives 0.2. The inner block frees the mutex before
        // PushSettings locks it again.
        AudioOutput& out = AudioOutput::Get();
        std::lock_guard<std::mutex> lock(out.mutex_);
        for (auto& voice : out.voices_)
            if (voice.source == InstanceId() && voice.oneShot)
                voice.volume = old > 0 ? voice.volume * (volume_ / old) : 0.0f;
    }
    PushSettings();
}

void AudioSource::SetPitch(float p) {
    if (!std::isfinite(p)) return;
    // The lower bound keeps positions from running backwards to a negative sample index; pitch 0
    // holds a voice in place.
    pitch_ = Clamp(p, 0.0f, 3.0f);
    PushSettings();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    PushSettings();
}

void AudioSource::SetPanStereo(float p) {
    if (!std::isfinite(p)) return;
    // This range keeps both pan gains in Mix between 0 and 1.
    pan_ = Clamp(p, -1.0f, 1.0f);
    PushSettings();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroupPtr g) {
    group_ = std::move(g);
    PushSettings();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

// Silences the source like Stop, but recorders get no entry, as the game did not ask for it.
void AudioSource::OnDisable() {
    startTime_ = 0;
    RemoveVoices();
}

void AudioSource::Update() {
    AudioOutput::Get().Pump(gameObject()->engine());
}

} // namespace eng
