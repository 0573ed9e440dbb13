/*
 * Has the player wipe a dirty box floor with a finger before the box takes objects. A private copy
 * of the dirt mask, made in Awake, holds the progress. Once the box is ready and has settled,
 * Update turns the first touch into StartWipe, Wipe and EndWipe, and WipeAt moves the sponge,
 * pushes crumbs away and stamps the brush into the mask. When enough dirt is gone, Clean swaps the
 * textures and opens the box for input. The sponge and the count of cleaned boxes are shared
 * between floors.
 */
#include "game/boxes/dirty_floor.h"

#include <algorithm>
#include <cmath>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_system.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager_flags.h"
#include "game/placement/touch_grid_seam.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

constexpr const char* kTutorialPref = "Cleaning_Tutorial_Seen_Counter";
constexpr float kCrumbSpacing = 0.2f;
constexpr int kCrumbRestarts = 5;
// Far from the play area; the sponge is put here whenever it is hidden or disabled.
const eng::Vec3 kParked{-1000, -1000, -1000};

struct DirtyState {
    int cleanedInLevel = 0;
    eng::Handle<CleaningSpongeController> sponge;
};

void Haptic(bool medium) {
    if (VibrationSystem* haptics = Tovan::FindRegistered<VibrationSystem>()) {
        if (medium)
            haptics->TriggerMedium();
        else
            haptics->TriggerSoft();
    }
}

// A null texture leaves the materials untouched, so a texture cannot be cleared through this
// helper; Clean does that for the mask with a loop of its own.
void BindAll(eng::Renderer* r, const char* property, std::shared_ptr<const eng::Texture2D> texture) {
    if (!r || !texture) return;
    for (const eng::MaterialPtr& m : r->materials())
        if (m) m->SetTexture(property, eng::TextureRef(texture));
}

} // namespace

// ---------------------------------------------------------------- crumbs

void DirtyPartObject::InteractSponge(const eng::Vec3& direction) {
    // A crumb hops once. It shrinks during the jump and is destroyed at the end, so a second call
    // must not start new tweens on it.
    if (_isInteract) return;
    _isInteract = true;
    eng::Transform* t = transform();
    const eng::Vec3 p = t->localPosition();
    // The direction's x and z are scaled by the two parts of m_JumpRange and the height is kept. A
    // zero direction makes the crumb hop on the spot.
    const eng::Vec3 to{p.x + direction.x * m_JumpRange.x, p.y, p.z + direction.z * m_JumpRange.y};
    eng::tween::Scale(t, 0.0f, m_AnimationDuration);
    eng::Transform* parent = t->parent();
    // The target was worked out in the parent's space, while the jump is given a world position.
    const eng::Vec3 world = parent ? parent->TransformPoint(to) : to;
    eng::tween::Jump(t, world, m_JumpPower, 1, m_AnimationDuration)
        .OnComplete([this] { gameObject()->engine().Destroy(gameObject()); }, this);
}

// ---------------------------------------------------------------- sponge

void CleaningSpongeController::OnCloned(const eng::CloneMap& map) {
    m_SpongeTrailParticle = map.Remap(m_SpongeTrailParticle);
    m_Renderer = map.Remap(m_Renderer);
}

CleaningSpongeController* CleaningSpongeController::Instance() {
    return GameWide<DirtyState>().sponge.get();
}

void CleaningSpongeController::Awake() {
    // The first sponge to wake becomes the shared one; a later one does not replace it while it
    // lives.
    if (!Instance()) GameWide<DirtyState>().sponge = this;
    if (eng::Renderer* r = m_Renderer.get())
        for (const eng::MaterialPtr& m : r->materials())
            if (m) m->SetRenderQueue(3003);
}

void CleaningSpongeController::OnDisable() {
    if (eng::ParticleSystem* trail = m_SpongeTrailParticle.get()) trail->Stop();
    transform()->SetPosition(kParked);
}

void CleaningSpongeController::SetPositionAndRotation(const eng::Vec3& position, const eng::Quat& rotation) {
    transform()->SetPosition(position);
    transform()->SetRotation(rotation);
    // This runs for every finger move that hits the floor, so the trail is started only when it is
    // not playing yet.
    if (eng::ParticleSystem* trail = m_SpongeTrailParticle.get())
        if (!trail->isPlaying()) trail->Play();
}

// Showing only attaches the sponge and enables its renderer; its place comes from
// SetPositionAndRotation. Hiding also stops the trail, parks the sponge and leaves it without a
// parent, so the shared sponge does not go down with the box it last worked on.
void CleaningSpongeController::SetSpongeVisible(bool active, eng::Transform* parent) {
    if (active) {
        transform()->SetParent(parent, true);
        if (eng::Renderer* r = m_Renderer.get()) r->SetEnabled(true);
        return;
    }
    transform()->SetParent(parent, true);
    if (eng::Renderer* r = m_Renderer.get()) r->SetEnabled(false);
    if (eng::ParticleSystem* trail = m_SpongeTrailParticle.get()) trail->Stop();
    transform()->SetPosition(kParked);
    transform()->SetParent(nullptr, true);
}

bool CleaningSpongeController::IsVisible() const {
    const eng::Renderer* r = m_Renderer.get();
    return r && r->enabled();
}

// ---------------------------------------------------------------- the floor

void DirtyObjectController::OnCloned(const eng::CloneMap& map) {
    m_BaseBoxGrid = map.Remap(m_BaseBoxGrid);
    m_Renderer = map.Remap(m_Renderer);
    m_Collider = map.Remap(m_Collider);
    for (auto& h : m_DirtyObjects)
        h = map.Remap(h);
    m_BoxInputCollider = map.Remap(m_BoxInputCollider);
    spongeTemplate = map.Remap(spongeTemplate);
    m_CleanedParticle = map.Remap(m_CleanedParticle);
    _dirtMaskTexture.reset(); // each copy wipes its own mask
}

int& DirtyObjectController::cleanedBoxCountInSameLevel() {
    return GameWide<DirtyState>().cleanedInLevel;
}

// Null and empty textures both count as missing. A floor that passes gets its mask in Awake, which
// is why WipeAt uses _dirtMaskTexture without a check.
bool DirtyObjectController::IsUsable() const {
    return m_DirtMaskTextureBase && !m_DirtMaskTextureBase->empty() && m_DirtBrush && !m_DirtBrush->empty();
}

// The share of dirt left, 0.25 for 100 out of 400. A cleaned floor reports 0 although the wipe may
// have left some, and a floor without dirt never reaches the division.
float DirtyObjectController::DirtLeft() const {
    if (_isCleaned || _dirtAmountTotal <= 0) return 0;
    return _dirtAmount / _dirtAmountTotal;
}

void DirtyObjectController::Awake() {
    if (!IsUsable()) return;
    // Stamps change the mask, so they go into a copy and the base stays whole for the next floor
    // that uses it.
    _dirtMaskTexture = std::make_shared<eng::Texture2D>(*m_DirtMaskTextureBase);
    BindMask();
    _dirtAmountTotal = DirtAmount(*m_DirtMaskTextureBase);
    // Counted once here; from now on each stamp subtracts what it removed.
    _dirtAmount = _dirtAmountTotal;
    // The shared count starts over whenever a usable floor wakes.
    cleanedBoxCountInSameLevel() = 0;
}

void DirtyObjectController::Start() {
    if (!IsUsable()) {
        eng::Log::ErrorF("Dirty box '{0}' has no dirt mask or brush; it plays as a plain box",
                         m_BaseBoxGrid ? m_BaseBoxGrid->gameObject()->name() : gameObject()->name());
        // With nothing to wipe, the grid is marked as a plain box and this component removes
        // itself. The return comes before the input collider is switched off below, so the box is
        // not left closed.
        if (BaseBoxGrid* grid = m_BaseBoxGrid.get()) grid->isDirtyBox = false;
        gameObject()->engine().Destroy(this);
        return;
    }
    SetInputBlocked(false);
    _cleaningPercent = ConfigVars::Instance().boxCleaningPercent();
    // Has to come before the Clean call below, which switches this collider on again; the other
    // way round, a floor that starts clean would stay closed.
    if (eng::Collider* cells = m_BoxInputCollider.get()) cells->SetEnabled(false);
    StrewCrumbs();
    // Nothing to wipe: the box takes objects from the start.
    if (IsFloorClean(_dirtAmount, _dirtAmountTotal, _cleaningPercent)) Clean();
}

void DirtyObjectController::StrewCrumbs() {
    // Each crumb goes with the limit at the same index, so the shorter list decides how many can
    // be used.
    const int n = int(std::min(m_DirtyObjects.size(), m_DirtyObjectPositionLimits.size()));
    if (n == 0) return;
    eng::Random& random = eng::Random::Global();
    eng::Transform* last = nullptr;
    int restarts = 0;
    // The upper bound is excluded, so three crumbs give a count of 1 to 3. Indices may repeat, so
    // fewer different crumbs can end up on the floor.
    const int count = random.Range(1, n + 1);
    for (int i = 0; i < count; ++i) {
        const int k = random.Range(0, n);
        DirtyPartObject* crumb = m_DirtyObjects[size_t(k)].get();
        if (!crumb) continue;
        const eng::Vec2 limit = m_DirtyObjectPositionLimits[size_t(k)];
        const eng::Vec3 p{random.Range(-limit.x, limit.x), crumb->transform()->localPosition().y,
                          random.Range(-limit.y, limit.y)};
        // A spot closer than 0.2 to the crumb placed just before restarts the draw. After five
        // restarts close spots are accepted, which keeps the loop from running on forever.
        if (last && restarts < kCrumbRestarts &&
            eng::Vec3::Distance(p, last->localPosition()) < kCrumbSpacing) {
            ++restarts;
            i = -1; // start again; crumbs placed so far stay
            continue;
        }
        crumb->transform()->SetLocalPosition(p);
        crumb->gameObject()->SetActive(true);
        last = crumb->transform();
    }
}

void DirtyObjectController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &DirtyObjectController::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &DirtyObjectController::OnBoxReset);
}

void DirtyObjectController::OnDisable() {
    handlers_.Clear();
    // The block flags are shared, with the boxed baskets for one, so a floor that was not ready
    // for wiping leaves them as they are.
    if (_isCleaningStarted || _canClean) SetInputBlocked(false);
    _isCleaningStarted = false;
    _canClean = false;
}

void DirtyObjectController::OnBoxReady(const BoxReadyEvent&) {
    // The event is not asked which box it means; the touch grid tells whether this floor's box is
    // the current one.
    if (_isCleaned || Seams::Get<ITouchGrid>().CurrentGrid() != m_BaseBoxGrid.get()) return;
    // A repeated event restarts the wait, so two waits never run side by side.
    settle_.Stop();
    settle_ = StartRoutine(this, AllowCleaningSoon());
}

eng::Routine DirtyObjectController::AllowCleaningSoon() {
    co_await eng::WaitSeconds(kSettleSeconds);
    _canClean = true;
}

void DirtyObjectController::OnBoxReset(const BoxControlResetEvent& e) {
    BaseBoxGrid* own = m_BaseBoxGrid.get();
    // No grid named means whichever box is open.
    if (e.BaseBoxGrid ? e.BaseBoxGrid != own : Seams::Get<ITouchGrid>().CurrentGrid() != own) return;
    // A wait still running would otherwise set _canClean after the box was closed.
    settle_.Stop();
    _canClean = false;
    // Closing the box ends the wipe as a lifted finger would.
    _isCleaningStarted = false;
    SetInputBlocked(false);
    if (CleaningSpongeController* sponge = CleaningSpongeController::Instance())
        sponge->SetSpongeVisible(false, nullptr);
}

void DirtyObjectController::SetInputBlocked(bool blocked) {
    InputManagerFlags::isInputManagerBlocked() = blocked;
    BasketManager::isInputBlocked() = blocked;
}

// Makes the sponge on first use. Its Awake registers it as the shared one, so later calls from
// this or another floor return at the first line.
CleaningSpongeController* DirtyObjectController::Sponge(bool create) {
    if (CleaningSpongeController* s = CleaningSpongeController::Instance()) return s;
    if (!create || !spongeTemplate) return nullptr;
    eng::GameObject* go = gameObject()->engine().Instantiate(spongeTemplate.get());
    go->SetActive(true);
    return go->GetComponent<CleaningSpongeController>();
}

void DirtyObjectController::Update() {
    // Clean leaves _canClean set, so the lift of the finger that finished the floor still reaches
    // EndWipe.
    if (!_canClean || eng::Input::touchCount() == 0) return;
    const eng::Touch t = eng::Input::GetTouch(0);
    switch (t.phase) {
    case eng::TouchPhase::Began:
        StartWipe();
        break;
    case eng::TouchPhase::Moved:
        Wipe(t.position);
        break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Canceled:
        EndWipe();
        break;
    default:
        break;
    }
}

void DirtyObjectController::StartWipe() {
    if (_isCleaned) return;
    // The first contact of a wipe pulses at once.
    hapticTime = -1e9f;
    SetInputBlocked(true);
    // A wipe may begin with the finger anywhere on the screen; whether this floor lies under it is
    // found out in Wipe on each move.
    if (CleaningSpongeController* sponge = Sponge(true))
        sponge->SetSpongeVisible(true, transform()->parent());
    _isCleaningStarted = true;
}

void DirtyObjectController::Wipe(eng::Vec2 screen) {
    if (!_isCleaningStarted || _isCleaned) return;
    eng::Camera* camera = CameraSystem::GameCamera();
    eng::RaycastHit hit;
    // The floor lies out of the touch layer's casts; this cast looks for it alone.
    const int floorOnly = 1 << eng::Physics::kIgnoreRaycastLayer;
    if (!camera ||
        !eng::Physics::Raycast(camera->ScreenPointToRay(screen), &hit, eng::Physics::kInfinity, floorOnly)) {
        // With no hit there is no texture coordinate; WipeAt then skips the sponge and the stamp
        // and only checks whether the floor is clean.
        WipeAt(nullptr, {}, {});
        return;
    }
    // Another collider on that layer, such as the floor of a different box, must not paint this
    // mask.
    if (!hit.collider || hit.collider != m_Collider.get()) return;
    WipeAt(&hit.textureCoord, hit.point, hit.normal);
}

void DirtyObjectController::WipeAt(const eng::Vec2* uv, const eng::Vec3& point, const eng::Vec3& normal) {
    if (!_isCleaningStarted || _isCleaned) return;
    if (uv) {
        if (CleaningSpongeController* sponge = Sponge(true)) {
            sponge->SetSpongeVisible(true, transform()->parent());
            const eng::Quat want = eng::Quat::FromToRotation(eng::Vec3::Up(), normal);
            const float dt = gameObject()->engine().time().deltaTime;
            // Turns the sponge part of the way towards the floor's normal: at 60 frames a second
            // dt * 10 is about 0.17, a sixth of the remaining angle per move.
            sponge->SetPositionAndRotation(
                point, eng::Quat::Slerp(sponge->transform()->rotation(), want, dt * 10.0f));
            const float now = float(gameObject()->engine().time().time);
            if (IsWipeHapticDue(now, hapticTime, ConfigVars::Instance().CleaningHapticInterval()))
                Haptic(false);
            // Crumbs the sponge meets hop away from it.
            const eng::Vec3 at = sponge->transform()->position();
            for (auto& h : m_DirtyObjects)
                if (DirtyPartObject* crumb = h.get())
                    if (crumb->gameObject()->activeSelf() && !crumb->_isInteract &&
                        eng::Vec3::Distance(crumb->transform()->position(), at) < kSpongeReach) {
                        eng::Vec3 d = crumb->transform()->position() - at;
                        // Height is dropped so that crumbs hop along the floor. One right under
                        // the sponge has no direction left, and the length test below gives it a
                        // zero vector instead of a division by zero.
                        d.y = 0;
                        const float len = d.Length();
                        crumb->InteractSponge(len > 1e-6f ? d * (1.0f / len) : eng::Vec3{});
                    }
        }
        // The first wipe that hits a floor hides the tutorial; the stored 1 keeps the event from
        // being sent again.
        eng::Preferences& prefs = eng::Preferences::Instance();
        if (prefs.GetInt(kTutorialPref, 0) == 0) {
            prefs.SetInt(kTutorialPref, 1);
            EventManager::Send(TutorialHideEvent::Create());
        }
        const MaskPixel p = MaskPixelAt(uv->x, uv->y, _dirtMaskTexture->width(), _dirtMaskTexture->height());
        // Short moves end here, after the sponge and the haptics have followed the finger. The
        // dirt has not changed, so the clean check can be skipped too.
        if (!IsStampDue(_lastPaintPixelPosition, p, m_MaxPaintDistance)) return;
        _lastPaintPixelPosition = p;
        // The returned amount matches the bytes the mask lost, so the running total stays in step
        // without reading the whole mask again.
        _dirtAmount -= StampBrush(*_dirtMaskTexture, *m_DirtBrush, p);
        BindMask();
    }
    if (IsFloorClean(_dirtAmount, _dirtAmountTotal, _cleaningPercent)) Clean();
}

void DirtyObjectController::BindMask() {
    // Binding again marks the materials changed; the window uploads the mask when its pixels changed.
    BindAll(m_Renderer.get(), kMaskProperty, _dirtMaskTexture);
}

void DirtyObjectController::EndWipe() {
    // A lift without a wipe must not release an input block that this floor did not set.
    if (!_isCleaningStarted) return;
    _isCleaningStarted = false;
    if (CleaningSpongeController* sponge = CleaningSpongeController::Instance())
        sponge->SetSpongeVisible(false, nullptr);
    SetInputBlocked(false);
    // Clean may run in the middle of a wipe, with input still blocked. The component therefore
    // lives until the finger lifts and is destroyed only after the block is released.
    if (_isCleaned) gameObject()->engine().Destroy(this);
}

void DirtyObjectController::Clean() {
    // Keeps the reward, the count and the analytics event to one per floor.
    if (_isCleaned) return;
    _isCleaned = true;
    Haptic(true);
    if (eng::ParticleSystem* burst = m_CleanedParticle.get()) {
        burst->gameObject()->SetActive(true);
        burst->Play();
    }
    if (eng::Collider* floor = m_Collider.get()) floor->SetEnabled(false);
    // Crumbs still lying there hop on the spot and vanish; those already hopping ignore the call.
    for (auto& h : m_DirtyObjects)
        if (DirtyPartObject* crumb = h.get())
            if (crumb->gameObject()->activeSelf()) crumb->InteractSponge({});
    BindAll(m_Renderer.get(), kCleanProperty, m_CleanTexture);
    BindAll(m_Renderer.get(), eng::Material::kMainTex, m_CleanTexture);
    // The clean floor shows no dirt that the wipe left.
    if (eng::Renderer* r = m_Renderer.get())
        for (const eng::MaterialPtr& m : r->materials())
            if (m) m->SetTexture(kMaskProperty, eng::TextureRef());
    if (CleaningSpongeController* sponge = CleaningSpongeController::Instance())
        sponge->SetSpongeVisible(false, nullptr);
    if (eng::Collider* cells = m_BoxInputCollider.get()) cells->SetEnabled(true);
    // Raised before it is sent, so the first floor cleaned reports 1.
    const int count = ++cleanedBoxCountInSameLevel();
    // Without a registered level system the event still goes out, with level 0.
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(
        "box_cleaned", levels ? levels->highestLevelNumber : 0,
        eng::services::AnalyticsParams().Add("cleaned_box_count", count));
}

} // namespace game
