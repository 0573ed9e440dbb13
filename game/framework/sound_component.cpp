/*
 * Prepares an object's audio source when it wakes and passes play requests on to the SoundSystem.
 * The component picks which of its sounds to play, while a clicked interface element hands over
 * its one sound directly. Without a SoundSystem, requests are dropped silently.
 */
#include "game/framework/sound_component.h"

#include "game/framework/sound_system.h"
#include "game/framework/tovan.h"
#include "platform/core/log.h"

namespace game {

void SoundComponent::Awake() {
    if (sounds.empty()) {
        eng::Log::InfoF("{0} has no sound; its SoundComponent is being removed", gameObject()->name());
        gameObject()->engine().Destroy(this);
        return;
    }
    // A source already on the object is reused, so its values are overwritten here.
    auto* source = GetComponent<eng::AudioSource>();
    if (!source) source = gameObject()->AddComponent<eng::AudioSource>();
    audioSource_.Reset(source);
    if (SoundSystem* system = Tovan::GetSystem<SoundSystem>())
        source->SetOutputAudioMixerGroup(system->AudioMixerGroup());
    source->SetPlayOnAwake(true);
    // The first entry supplies the starting clip; an empty slot there leaves the source without
    // one.
    source->SetClip(sounds.front() ? sounds.front()->Clip() : nullptr);

    // Without settings the source keeps its own volume, pitch and distance values; the mixer group
    // and clip are already set.
    if (!audioableData) return;
    const AudioableData& d = *audioableData;
    source->priority = d.Priority();
    source->SetVolume(d.Volume());
    source->SetPitch(d.Pitch());
    source->SetPanStereo(d.StereoPan());
    source->spatialBlend = d.SpatialBlend();
    source->reverbZoneMix = d.ReverbZoneMix();
    const ThreeDSoundSettings& s = d.ThreeDSoundSettingsData();
    source->dopplerLevel = s.DopplerLevel();
    source->spread = s.Spread();
    source->minDistance = s.DistanceMin();
    source->maxDistance = s.DistanceMax();
    source->rolloffMode = s.VolumeRolloff();
    // The curve is copied for Custom rolloff only; under another mode the source's own curve stays
    // untouched.
    if (s.VolumeRolloff() == eng::AudioRolloffMode::Custom) source->customRolloffCurve = s.DistanceCurve();
}

void SoundComponent::Play(SoundType soundType) {
    // List order decides: of two sounds of one type, the second is never reached. Empty slots are
    // skipped.
    for (const auto& s : sounds)
        if (s && s->Type() == soundType) {
            if (SoundSystem* system = Tovan::GetSystem<SoundSystem>()) system->Play(this, s.get());
            return;
        }
}

void UiSoundComponent::OnPointerClick(eng::ui::PointerEventData&) {
    if (!sound) {
        eng::Log::Warning("Sound has not been assigned to the " + gameObject()->name());
        return;
    }
    if (SoundSystem* system = Tovan::GetSystem<SoundSystem>())
        system->PlayUI(sound.get(), {}, SoundType::None);
}

void SoundClickDeneme::OnPointerClick(eng::ui::PointerEventData&) {
    if (auto* component = GetComponent<SoundComponent>()) component->Play(SoundType::CurrencyUpdate);
}

} // namespace game
