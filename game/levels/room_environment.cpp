/*
 * Adapts a room to the level being played: its wall material or backdrop, its position, its light,
 * and the reactions of its props. The art controller is called directly and picks by setup type,
 * while the other components register event handlers when enabled and act as levels load, boxes
 * close, or the game sees its first input or a win. Weight-challenge levels get their own room
 * offset, and the challenge flag also feeds the choice of light colour.
 */
#include "game/levels/room_environment.h"

#include "game/config/config_vars.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/input_events.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// The cast gives null for a null level and for one that is not a LevelData, so both count as no
// challenge.
bool IsChallenge(const ILevel* level) {
    const auto* data = dynamic_cast<const LevelData*>(level);
    return data && data->gameLevelType == GameLevelType::CHALLENGE;
}

} // namespace

// ---- art ----

void LevelArtController::OnCloned(const eng::CloneMap& map) {
    // Swaps the references through the clone map, so that a copied room works on its own
    // counterparts and not on the objects of its source.
    normalBackground = map.Remap(normalBackground);
    meshRenderer = map.Remap(meshRenderer);
}

void LevelArtController::SetEnvironment(const eng::GameObject* environment) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // Without a level system or a current level the room is dressed as a Fridge1 fridge.
    SetEnvironmentBySetupType(environment, level ? level->setupType : SetupType::Fridge,
                              level ? level->levelType : LevelType::Fridge1);
}

void LevelArtController::SetEnvironmentBySetupType(const eng::GameObject* environment, SetupType setup,
                                                   LevelType type) {
    switch (setup) {
    case SetupType::MakeUp:
        SetMaterial(GetMakeUpEnvironmentMaterial(), "make-up");
        break;
    // A bathroom gets neither a new wall material nor a backdrop.
    case SetupType::Bathroom:
        break;
    case SetupType::Closet:
        SetMaterial(GetClosetEnvironmentMaterial(type), "closet");
        break;
    default:
        SetFridgeLevelEnvironment(environment);
        break;
    }
}

// The count of make-up setups played so far, cycled over the list, chooses the wall. When
// CycledIndex yields no index the result is null, which SetMaterial answers with a warning.
eng::MaterialPtr LevelArtController::GetMakeUpEnvironmentMaterial() {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    const int highest = levels ? levels->highestLevelNumber : 1;
    const bool closets = levels && levels->IsClosetLevelActive();
    const int k = MakeUpSetupPlayedSoFarCount(highest, closets);
    eng::Log::InfoF("ProperSetupPlayedSoFarCount : {0}", k);
    const std::optional<int> i = CycledIndex(k, static_cast<int>(makeUpLevelBackgrounds.size()));
    return i ? makeUpLevelBackgrounds[*i] : nullptr;
}

eng::MaterialPtr LevelArtController::GetClosetEnvironmentMaterial(LevelType type) {
    // As an unsigned value a negative index would become huge, so it too would end at the first
    // wall below.
    const size_t i = static_cast<size_t>(ClosetMaterialIndex(type));
    if (closetMaterials.empty()) return nullptr;
    // A short list falls back to its first wall rather than reading past its end.
    return i < closetMaterials.size() ? closetMaterials[i] : closetMaterials[0];
}

void LevelArtController::SetMaterial(eng::MaterialPtr material, const char* which) {
    if (!material) {
        eng::Log::WarningF("Room '{0}' has no {1} wall materials; it keeps its own", gameObject()->name(),
                           which);
        return;
    }
    // The material is replaced only on this room's renderer; without a renderer nothing happens.
    if (eng::Renderer* r = meshRenderer.get()) r->SetSharedMaterial(std::move(material));
}

std::string LevelArtController::wallName() const {
    eng::Renderer* r = meshRenderer.get();
    eng::MaterialPtr m = r ? r->sharedMaterial() : nullptr;
    return m ? m->name() : std::string();
}

// Hangs a copy of the backdrop under normalBackground, or under this object when that is unset.
// Scale and position are set in local space, so the parent places the backdrop and the scale
// stored in the source is dropped. The copy's tag decides between the two poses.
void LevelArtController::SetFridgeLevelEnvironment(const eng::GameObject* environment) {
    if (!environment) return;
    eng::GameObject* parentObject = normalBackground.get();
    eng::Transform* parent = parentObject ? parentObject->transform() : transform();
    eng::GameObject* copy = gameObject()->engine().Instantiate(environment, parent, false);
    copy->transform()->SetLocalScale(eng::Vec3::One());
    copy->transform()->SetLocalPosition(copy->CompareTag(kNormalBackdropTag) ? normalBackgroundPos
                                                                             : cartoonBackgroundPos);
    backdrop_.Reset(copy);
}

// ---- environment offset ----

void LevelEnvironmentController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &LevelEnvironmentController::OnLevelLoaded);
}

void LevelEnvironmentController::OnLevelLoaded(const LevelLoadedEvent& e) {
    Apply(ConfigVars::Instance().isWeightChallengeEnabled() && IsChallenge(e.LevelData.get()));
}

void LevelEnvironmentController::Apply(bool challengeLevel) {
    // The offset is relative, so it must go on once and come off once. With an offset of 2 on z
    // and a room at 5, a challenge level moves it to 7, a second one leaves it there, and a normal
    // level brings it back to 5.
    if (challengeLevel == applied_) return;
    const eng::Vec3 step = challengeLevel ? m_WeightChallengeOffset : m_WeightChallengeOffset * -1.0f;
    transform()->SetPosition(transform()->position() + step);
    applied_ = challengeLevel;
}

// ---- light ----

void LightController::OnEnable() {
    // The colour the light has at this moment is what PickLightColor later receives as the main
    // colour, so it is read before the handler that recolours the light is registered.
    if (eng::Light* l = mainLight.get()) mainLightColor = l->color();
    handlers_ += EventManager::RegisterHandler(this, &LightController::OnLevelLoaded);
}

void LightController::OnLevelLoaded(const LevelLoadedEvent& e) {
    const ILevel* level = e.LevelData.get();
    // A missing level is lit as a fridge.
    ApplyFor(IsChallenge(level), level ? level->GetSetupType() : SetupType::Fridge);
}

void LightController::ApplyFor(bool challengeLevel, SetupType setup) {
    if (eng::Light* l = mainLight.get())
        l->SetColor(
            PickLightColor(challengeLevel, setup, lightInfos, m_WeightChallengeLightColor, mainLightColor));
}

// ---- toy room ----

void ToyroomEnvironment::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ToyroomEnvironment::OnBoxClosed);
}

void ToyroomEnvironment::OnBoxClosed(const BoxControlResetEvent&) {
    // The actions run in list order with this room as their argument; empty entries are skipped.
    for (auto& action : onBoxClose)
        if (action) action(*this);
}

// ---- pet room ----

void PetroomDog::OnCloned(const eng::CloneMap& map) {
    animator = map.Remap(animator);
}

void PetroomDog::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &PetroomDog::OnFirstInput);
    handlers_ += EventManager::RegisterHandler(this, &PetroomDog::OnGameWon);
}

void PetroomDog::OnDisable() {
    handlers_.Clear();
    // Stopping the routine keeps a disabled dog from waking or falling asleep once a pending delay
    // ends.
    playingRoutine_.Stop();
}

// Clears both triggers before setting the new one, so a request still waiting in the animator
// cannot compete with it. lastTrigger_ is recorded even when there is no animator.
void PetroomDog::PlayAnim(const char* trigger) {
    lastTrigger_ = trigger;
    if (eng::Animator* a = animator.get()) {
        a->ResetTrigger(kWakeTrigger);
        a->ResetTrigger(kSleepTrigger);
        a->SetTrigger(trigger);
    }
}

void PetroomDog::OnFirstInput(const FirstInputEvent&) {
    // Another first input starts the delays afresh, and stopping the old run keeps two sequences
    // from overlapping.
    playingRoutine_.Stop();
    playingRoutine_ = eng::RoutineScheduler::Main().Start(this, WakeThenSleep());
}

eng::Routine PetroomDog::WakeThenSleep() {
    co_await eng::WaitSeconds(kWakeDelay);
    PlayAnim(kWakeTrigger);
    // This delay counts from the waking, so sleep comes kWakeDelay + kSleepDelay seconds after the
    // input.
    co_await eng::WaitSeconds(kSleepDelay);
    PlayAnim(kSleepTrigger);
}

void PetroomDog::OnGameWon(const GameWonEvent&) {
    // With no routine running the dog was never roused or has already been sent to sleep, so the
    // trigger is not repeated. Otherwise the win cuts the wait short, and stopping the routine
    // first prevents its own sleep trigger from following. A win during the first delay sends the
    // dog to sleep without waking it.
    if (!playingRoutine_.IsRunning()) return;
    playingRoutine_.Stop();
    PlayAnim(kSleepTrigger);
}

} // namespace game
