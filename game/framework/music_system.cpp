/*
 * Plays one music clip at a time on a single source that Initialize creates and OnDestroy
 * releases; outside that span AudioSource returns null and playback calls do nothing. Tracks come
 * from musicList through GetMusicData, and the saved setting gates both Play and UnPause.
 */
#include "game/framework/music_system.h"

#include <algorithm>
#include <cctype>

#include "game/framework/save_system.h"

namespace game {

namespace {
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
} // namespace

void MusicSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Music::IsMusicEnabled, isMusicEnabled);
}

void MusicSystem::Initialize() {
    if (!musicMixerGroup) musicMixerGroup = std::make_shared<eng::AudioMixerGroup>("Music");
    // The shipped list is used only when the list is empty; the two are never merged.
    if (musicList.empty()) musicList = SoundLibrary::Shipped().music;
    staticAudioSource = std::make_unique<StaticAudioSource<Music>>(musicMixerGroup);
}

void MusicSystem::OnDestroy() {
    staticAudioSource.reset();
    BaseSystem<MusicSystem>::OnDestroy();
}

eng::AudioSource* MusicSystem::AudioSource() {
    return staticAudioSource ? staticAudioSource->audioSource() : nullptr;
}

const IMusicData* MusicSystem::GetMusicData(const std::string& name, MusicType type) const {
    // A name that is empty or all whitespace selects by type; otherwise the type is ignored and
    // the name must match exactly. The first match in list order wins.
    const bool byType = IsBlank(name);
    for (const auto& m : musicList)
        if (m && (byType ? m->Type() == type : m->Name() == name)) return m.get();
    return nullptr;
}

void MusicSystem::Play(const std::string& name, MusicType type) {
    const IMusicData* music = GetMusicData(name, type);
    if (!music || !isMusicEnabled || !music->Clip()) return;
    eng::AudioSource* source = AudioSource();
    // A clip that is already playing is left to run, so a repeated request does not restart it.
    if (!source || (source->isPlaying() && source->clip() == music->Clip())) return;
    source->SetClip(music->Clip());
    source->SetVolume(music->Volume());
    source->SetPitch(music->Pitch());
    source->Play();
    source->SetLoop(music->Loop());
}

void MusicSystem::Pause() {
    if (eng::AudioSource* source = AudioSource(); source && source->isPlaying()) source->Pause();
}

void MusicSystem::UnPause(const std::string& name, MusicType type) {
    eng::AudioSource* source = AudioSource();
    if (!source || source->isPlaying()) return;
    if (!source->clip()) {
        Play(kBackgroundMusic, MusicType::Music1);
        return;
    }
    const IMusicData* music = GetMusicData(name, type);
    // Resumes only if the requested music owns the clip on the source; a different track leaves it
    // paused rather than switching.
    if (music && isMusicEnabled && music->Clip() == source->clip()) source->UnPause();
}

void MusicSystem::Stop() {
    if (eng::AudioSource* source = AudioSource()) source->Stop();
}

bool MusicSystem::ChangeMusicStatus() {
    // Flipped first, because UnPause and Play test the new value. Event handlers run before the
    // playback changes.
    isMusicEnabled = !isMusicEnabled;
    EventManager::Send(MusicStatusChangedEvent::Create(isMusicEnabled));
    if (isMusicEnabled)
        UnPause(kBackgroundMusic, MusicType::Music1);
    else
        Pause();
    return isMusicEnabled;
}

} // namespace game
