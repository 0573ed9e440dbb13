#pragma once
// The dirty box: its floor must be wiped before it takes objects. When made, the floor
// takes a working copy of the dirt mask (bound as "_DirtMask") and counts its dirt;
// before its first frame the box's cell colliders go off and a few crumbs are strewn
// with the game's seeded random. Once the box has opened and settled (0.2 s after
// BoxReadyEvent), a finger on the floor wipes: placement and basket input are blocked
// while the sponge follows the finger, each stamp of the brush (spaced by
// `m_MaxPaintDistance` mask pixels) clears dirt and re-binds the mask, and crumbs the
// sponge meets jump away. With "cleaning_percent_value" of the dirt gone the floor is
// clean: a haptic and a burst, the clean picture bound as "_DirtTex", the cell colliders
// back on, "box_cleaned" reported; at the end of that wipe the component goes.

#include <memory>
#include <vector>

#include "game/boxes/dirt_rules.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace eng {
class Collider;
class ParticleSystem;
class Renderer;
} // namespace eng

namespace game {

class BaseBoxGrid;
struct BoxReadyEvent;
struct BoxControlResetEvent;

// A crumb on a dirty floor: met by the sponge it shrinks and hops away, then goes.
class DirtyPartObject : public eng::Component {
public:
    ENG_CLONEABLE(DirtyPartObject)
    float m_AnimationDuration = 0.35f;
    eng::Vec2 m_JumpRange{0.15f, 0.15f}; // x and z reach
    float m_JumpPower = 0.12f;
    bool _isInteract = false;

    void InteractSponge(const eng::Vec3& direction);
};

// The one sponge all dirty floors share; it outlives them.
class CleaningSpongeController : public eng::Component {
public:
    ENG_CLONEABLE(CleaningSpongeController)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ParticleSystem> m_SpongeTrailParticle;
    eng::Handle<eng::Renderer> m_Renderer;

    static CleaningSpongeController* Instance();
    void SetPositionAndRotation(const eng::Vec3& position, const eng::Quat& rotation);
    void SetSpongeVisible(bool active, eng::Transform* parent);
    bool IsVisible() const;

protected:
    void Awake() override;
    void OnDisable() override;
};

class DirtyObjectController : public eng::Component {
public:
    ENG_CLONEABLE(DirtyObjectController)
    DirtyObjectController() = default;
    DirtyObjectController(const DirtyObjectController&) = default;
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kMaskProperty = eng::Material::kDirtMask;
    static constexpr const char* kCleanProperty = "_DirtTex";
    static constexpr float kSettleSeconds = 0.2f;
    static constexpr float kSpongeReach = 0.12f;

    // ---- editor values ----
    eng::Handle<BaseBoxGrid> m_BaseBoxGrid;
    eng::Handle<eng::Renderer> m_Renderer;
    eng::Handle<eng::Collider> m_Collider;
    std::shared_ptr<const eng::Texture2D> m_DirtMaskTextureBase;
    std::shared_ptr<const eng::Texture2D> m_DirtBrush;
    std::shared_ptr<const eng::Texture2D> m_CleanTexture;
    int m_MaxPaintDistance = 2;
    std::vector<eng::Handle<DirtyPartObject>> m_DirtyObjects;
    std::vector<eng::Vec2> m_DirtyObjectPositionLimits;
    eng::Handle<eng::Collider> m_BoxInputCollider; // the box's cell input
    eng::Handle<eng::GameObject> spongeTemplate;
    eng::Handle<eng::ParticleSystem> m_CleanedParticle;

    // ---- state ----
    // The window draws the floor's colour mixed toward "_DirtColor" by this mask's green.
    std::shared_ptr<eng::Texture2D> _dirtMaskTexture;
    float _dirtAmountTotal = 0;
    float _dirtAmount = 0;
    int _cleaningPercent = 40;
    MaskPixel _lastPaintPixelPosition{-1000000, -1000000};
    bool _canClean = false;
    bool _isCleaningStarted = false;
    bool _isCleaned = false;
    float hapticTime = 0;

    // Dirty boxes cleaned in the current level; game-wide.
    static int& cleanedBoxCountInSameLevel();
    // False when the floor has no mask or brush: the box then plays as a plain box.
    bool IsUsable() const;
    // Share of the dirt still there (0 once clean).
    float DirtLeft() const;

    // ---- what a finger does (Update routes the first touch here) ----
    void StartWipe();
    void Wipe(eng::Vec2 screen);
    void EndWipe();
    // One sponge contact at a texture coordinate of the floor; a miss runs the clean test only.
    void WipeAt(const eng::Vec2* uv, const eng::Vec3& point, const eng::Vec3& normal);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnBoxReady(const BoxReadyEvent&);
    void OnBoxReset(const BoxControlResetEvent& e);
    eng::Routine AllowCleaningSoon();
    void StrewCrumbs();
    void Clean();
    void BindMask();
    void SetInputBlocked(bool blocked);
    CleaningSpongeController* Sponge(bool create);

    eng::RoutineHandle settle_;
    EventTokens handlers_;
};

} // namespace game
