#pragma once
// The ice over an ice box. Each counted tap cracks it a step further (the state
// pictures fade from one to the next, the crack grows); the tap after the last
// state breaks it, and the box opens on the tap after that. While the fridge door
// is open and the ice holds, the box's walls wear the ice material and frost sparkles.

#include <vector>

#include "game/boxes/box_hooks.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace eng {
class ParticleSystem;
class Renderer;
} // namespace eng

namespace game {

struct OnFridgeDoorOpened;

class IceBoxController : public BoxIceLayer {
public:
    ENG_CLONEABLE(IceBoxController)
    IceBoxController() = default;
    IceBoxController(const IceBoxController&) = default;
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kAnimDuration = 0.1f;

    // ---- editor values ----
    // One picture per state; their number is the number of states.
    std::vector<eng::Handle<eng::Renderer>> IceStateImages;
    // The crack of each state, one shown at a time.
    std::vector<eng::Handle<eng::GameObject>> IceCrackStateImages;
    eng::Handle<eng::GameObject> spriteRendererIceCrack; // holds the cracks
    // The box's walls; slot 0 takes the ice while it holds.
    std::vector<eng::Handle<eng::Renderer>> boxMeshRenderers;
    eng::MaterialPtr ice;
    eng::Handle<eng::ParticleSystem> iceParticle;
    eng::Handle<eng::ParticleSystem> blastParticle;

    // ---- state ----
    int currentState = 0; // N = broken
    int subCounter = 0;   // taps counted within the current state
    float animDuration = 0;
    bool isInitialized = false;

    void Initialize() override;
    void NextState() override;
    bool isIceBroken() const override { return broken_; }

    int StateCount() const { return int(IceStateImages.size()); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnDoorOpened(const OnFridgeDoorOpened&);
    void ShowState(int state);
    void ShowCrack(int state);
    void FadeOutActive();
    void TapEffect();
    void Break();

    bool broken_ = false;
    std::vector<eng::MaterialPtr> savedMaterials_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
