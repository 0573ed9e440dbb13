/*
 * Takes a box's ice through one state per picture as NextState is called, then strips it off.
 * Initialize has to run first: it stores the walls' own materials and shows state 0, and until
 * then the door event is ignored. NextState counts calls in subCounter and, when enough have come,
 * moves currentState on and redraws picture and crack, or hands over to Break after the last
 * state. Once broken_ is set, further taps and door events do nothing until Initialize runs again.
 */
#include "game/boxes/box_ice_layer.h"

#include <algorithm>

#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

// The fade already running on this picture is killed before the colour is read, so the new one
// starts from the alpha reached so far. Only alpha changes; a duration of 0 or less sets it at
// once.
void FadeTo(eng::Renderer* picture, float alpha, float duration) {
    if (!picture) return;
    eng::MaterialPtr own = picture->material();
    eng::tween::Kill(eng::TweenId(picture));
    eng::Color end = own->color();
    end.a = alpha;
    if (duration <= 0) {
        own->SetColor(end);
        return;
    }
    // The material is the renderer's own copy; the renderer guards the setter.
    eng::tween::To<eng::Color>([own] { return own->color(); }, [own](eng::Color c) { own->SetColor(c); }, end,
                               duration, picture);
}

// Replaces the first entry and writes the whole list back, so the other slots keep their
// materials. A null material changes nothing.
void SetSlot0(eng::Renderer* r, eng::MaterialPtr m) {
    if (!r || !m) return;
    std::vector<eng::MaterialPtr> slots = r->sharedMaterials();
    if (slots.empty()) slots.push_back(nullptr);
    slots[0] = std::move(m);
    r->SetSharedMaterials(std::move(slots));
}

} // namespace

void IceBoxController::OnCloned(const eng::CloneMap& map) {
    for (auto& h : IceStateImages)
        h = map.Remap(h);
    for (auto& h : IceCrackStateImages)
        h = map.Remap(h);
    for (auto& h : boxMeshRenderers)
        h = map.Remap(h);
    spriteRendererIceCrack = map.Remap(spriteRendererIceCrack);
    iceParticle = map.Remap(iceParticle);
    blastParticle = map.Remap(blastParticle);
    // The copied list belongs to the source's walls; the clone fills its own in Initialize.
    savedMaterials_.clear();
}

void IceBoxController::Awake() {
    handlers_ += EventManager::RegisterHandler(this, &IceBoxController::OnDoorOpened);
}

void IceBoxController::OnDestroy() {
    handlers_.Clear();
}

void IceBoxController::Initialize() {
    isInitialized = true;
    currentState = 0;
    subCounter = 0;
    broken_ = false;
    savedMaterials_.clear();
    // A missing wall still adds a null entry, so an index means the same wall here and in Break.
    for (auto& h : boxMeshRenderers)
        savedMaterials_.push_back(h ? h->sharedMaterial() : nullptr);
    if (eng::GameObject* cracks = spriteRendererIceCrack.get()) cracks->SetActive(true);
    animDuration = 0; // the first picture is there at once
    ShowState(0);
    ShowCrack(0);
    animDuration = kAnimDuration;
}

void IceBoxController::OnDoorOpened(const OnFridgeDoorOpened&) {
    if (!isInitialized || broken_) return;
    for (auto& h : boxMeshRenderers)
        SetSlot0(h.get(), ice);
    if (eng::ParticleSystem* frost = iceParticle.get()) {
        frost->gameObject()->SetActive(true);
        frost->Play();
    }
}

void IceBoxController::FadeOutActive() {
    for (auto& h : IceStateImages)
        if (eng::Renderer* r = h.get(); r && r->gameObject()->activeSelf()) FadeTo(r, 0, animDuration);
}

void IceBoxController::ShowState(int state) {
    // The second state keeps the first picture; only its crack differs.
    if (state == 1) return;
    // Runs before the range check, so a state without a picture still fades the old one out.
    FadeOutActive();
    if (state < 0 || state >= StateCount()) return;
    eng::Renderer* picture = IceStateImages[size_t(state)].get();
    if (!picture) return;
    picture->gameObject()->SetActive(true);
    // Starting from clear also kills the fade-out that FadeOutActive may just have begun on this
    // same picture.
    FadeTo(picture, 0, 0);
    FadeTo(picture, 1, animDuration);
}

void IceBoxController::ShowCrack(int state) {
    for (size_t i = 0; i < IceCrackStateImages.size(); ++i)
        if (eng::GameObject* crack = IceCrackStateImages[i].get()) crack->SetActive(int(i) == state);
}

void IceBoxController::TapEffect() {
    if (eng::ParticleSystem* burst = blastParticle.get()) {
        burst->gameObject()->SetActive(true);
        burst->Play();
    }
    EventManager::Send(IceBoxClicked::Create());
    if (VibrationSystem* haptics = Tovan::GetSystem<VibrationSystem>()) haptics->TriggerLight();
}

void IceBoxController::NextState() {
    if (broken_) return;
    const int perState = ConfigVars::Instance().IceBoxClickPerState();
    // With 3 taps per state, taps 1 and 2 raise subCounter to 1 and 2, and tap 3 resets it and
    // advances the state. Three pictures then break on tap 9, when currentState reaches 3. A
    // setting of 1 or less advances on each tap.
    if (subCounter < perState - 1) {
        ++subCounter;
        TapEffect();
        return;
    }
    subCounter = 0;
    ++currentState;
    TapEffect();
    if (currentState >= StateCount()) {
        Break();
        return;
    }
    ShowState(currentState);
    ShowCrack(currentState);
}

void IceBoxController::Break() {
    FadeOutActive();
    if (eng::GameObject* cracks = spriteRendererIceCrack.get()) cracks->SetActive(false);
    broken_ = true;
    for (size_t i = 0; i < boxMeshRenderers.size() && i < savedMaterials_.size(); ++i)
        SetSlot0(boxMeshRenderers[i].get(), savedMaterials_[i]);
    if (eng::ParticleSystem* frost = iceParticle.get()) {
        frost->Stop();
        frost->gameObject()->SetActive(false);
    }
}

} // namespace game
