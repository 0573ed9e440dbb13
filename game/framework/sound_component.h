#pragma once
// Scene-side sound: SoundComponent plays its own list of sounds through an audio source
// on its object; UiSoundComponent plays one interface sound when its element is clicked.

#include <memory>
#include <vector>

#include "game/framework/sound_data.h"
#include "game/framework/sound_source.h"
#include "platform/ui/event_system.h"

namespace game {

class SoundComponent : public eng::Component, public ISoundable {
public:
    ENG_CLONEABLE(SoundComponent)

    // Editor values, set before the object wakes.
    std::shared_ptr<const AudioableData> audioableData;
    std::vector<SoundPtr> sounds;

    const std::vector<SoundPtr>& Sounds() const override { return sounds; }
    eng::AudioSource* AudioSource() override { return audioSource_.get(); }

    // The first sound of the kind, through SoundSystem::Play; nothing when there is none.
    void Play(SoundType soundType);

protected:
    // Without sounds the component removes itself; otherwise it sets up the source.
    void Awake() override;

private:
    eng::Handle<eng::AudioSource> audioSource_;
};

class UiSoundComponent : public eng::Component, public eng::ui::IPointerClickHandler {
public:
    ENG_CLONEABLE(UiSoundComponent)

    SoundPtr sound; // editor value

    void OnPointerClick(eng::ui::PointerEventData& e) override;
};

// Example: plays the CurrencyUpdate sound of the SoundComponent on its object when clicked.
class SoundClickDeneme : public eng::Component, public eng::ui::IPointerClickHandler {
public:
    ENG_CLONEABLE(SoundClickDeneme)
    void OnPointerClick(eng::ui::PointerEventData& e) override;
};

} // namespace game
