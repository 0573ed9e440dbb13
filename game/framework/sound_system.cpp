/*
 * Plays interface sounds through one hidden source and scene sounds through the source of the
 * component that owns them. One saved flag gates both paths, and ApplyMute copies it to the mixer
 * group's mute, so the two must change together through SetIsSoundEnabled. The hidden source
 * exists between Initialize and OnDestroy; outside that span AudioSource gives null and PlayUI
 * stays silent.
 */
#include "game/framework/sound_system.h"

#include <algorithm>
#include <cctype>

#include "game/framework/save_system.h"

namespace game {

namespace {
// An empty string counts as blank too, so PlayUI's default name selects by type. The unsigned char
// parameter matters: isspace is undefined for negative char values.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
} // namespace

void SoundSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Sound::IsSoundEnabled, isSoundEnabled);
    v(SaveKeys::Sound::IsRemoteSoundSet, isRemoteSoundSet);
}

void SoundSystem::Initialize() {
    if (!soundMixerGroup) soundMixerGroup = std::make_shared<eng::AudioMixerGroup>("Sound");
    if (uiSounds.empty()) uiSounds = SoundLibrary::Shipped().uiSounds;
    uiStaticAudioSource = std::make_unique<StaticAudioSource<Sound>>(soundMixerGroup);
    // BaseSystem::Init loads the saved fields before this runs, when the group may still have been
    // null, so the loaded setting reaches a group made here through this call.
    ApplyMute();
}

void SoundSystem::OnDestroy() {
    uiStaticAudioSource.reset();
    BaseSystem<SoundSystem>::OnDestroy();
}

eng::AudioSource* SoundSystem::AudioSource() {
    return uiStaticAudioSource ? uiStaticAudioSource->audioSource() : nullptr;
}

void SoundSystem::SetIsSoundEnabled(bool enabled) {
    isSoundEnabled = enabled;
    ApplyMute();
}

void SoundSystem::ApplyMute() {
    if (soundMixerGroup) soundMixerGroup->SetMute(!isSoundEnabled);
}

void SoundSystem::PlayUI(const ISoundData* soundData, const std::string& name, SoundType type) {
    if (!soundData) soundData = GetSoundData(name, type);
    // Checked after the lookup, so an unknown name, sound switched off and an entry without a clip
    // all end here quietly.
    if (!soundData || !isSoundEnabled || !soundData->Clip()) return;
    if (eng::AudioSource* source = AudioSource()) source->PlayOneShot(soundData->Clip(), soundData->Volume());
}

const ISoundData* SoundSystem::GetSoundData(const std::string& name, SoundType type) const {
    // The name decides alone when it is given: one that matches no entry returns null and does not
    // fall back to the type.
    const bool byType = IsBlank(name);
    for (const auto& s : uiSounds)
        if (s && (byType ? s->Type() == type : s->Name() == name)) return s.get();
    return nullptr;
}

void SoundSystem::Play(ISoundable* soundable, const Sound* sound) {
    if (!soundable || !isSoundEnabled || !sound || !sound->Clip()) return;
    eng::AudioSource* source = soundable->AudioSource();
    if (!source) return;
    // Idle on this clip, the source plays with its own settings and sound->Volume() is not
    // applied; the one-shot branch passes that volume and leaves the source's clip as it is.
    if (!source->isPlaying() && source->clip() == sound->Clip())
        source->Play();
    else
        source->PlayOneShot(sound->Clip(), sound->Volume());
}

bool SoundSystem::ChangeSoundStatus() {
    // The flag and the mute change before the event goes out, so a listener that asks
    // IsSoundEnabled sees the new state.
    SetIsSoundEnabled(!isSoundEnabled);
    EventManager::Send(SoundStatusChangedEvent::Create(isSoundEnabled));
    return isSoundEnabled;
}

void SoundSystem::SetRemoteSound(bool /*isSoundOn*/) {
    isRemoteSoundSet = true;
}

} // namespace game
