#pragma once
// What dresses the room of each level. LevelArtController, on each platform template,
// takes the level's backdrop from the platform spawner and, by the level's room, puts it
// up (at the "Normal" pose or the cartoon one), or swaps the room's wall material: a
// make-up wall that changes with progress, a closet wall by level type. The game scene's
// LightController tints the main light per room at every level load, and its
// LevelEnvironmentController moves the room for weight-challenge levels and back for the
// next one. The toy room runs its actions when a box is put back; the pet room's dog wakes
// 4 s after the level's first touch and sleeps again 22 s later, or at once on a win.

#include <functional>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/levels/room_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace eng {
class Animator;
class Light;
class Renderer;
} // namespace eng

namespace game {

struct LevelLoadedEvent;
struct FirstInputEvent;
struct GameWonEvent;
struct BoxControlResetEvent;

// The tag of a backdrop stood at the normal pose.
inline constexpr const char* kNormalBackdropTag = "Normal";

class LevelArtController : public eng::Component {
public:
    ENG_CLONEABLE(LevelArtController)
    LevelArtController() = default;
    LevelArtController(const LevelArtController& o)
        : eng::Component(o), normalBackground(o.normalBackground), normalBackgroundPos(o.normalBackgroundPos),
          cartoonBackgroundPos(o.cartoonBackgroundPos), meshRenderer(o.meshRenderer),
          makeUpLevelBackgrounds(o.makeUpLevelBackgrounds), closetMaterials(o.closetMaterials) {}
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::GameObject> normalBackground;
    eng::Vec3 normalBackgroundPos, cartoonBackgroundPos;
    eng::Handle<eng::Renderer> meshRenderer;
    std::vector<eng::MaterialPtr> makeUpLevelBackgrounds;
    std::vector<eng::MaterialPtr> closetMaterials;

    // The current level's room decides; `environment` is the backdrop template (may be none).
    void SetEnvironment(const eng::GameObject* environment);
    void SetEnvironmentBySetupType(const eng::GameObject* environment, SetupType setup, LevelType type);

    // The backdrop put up for this level, and the wall material now on the room mesh.
    eng::GameObject* backdrop() const { return backdrop_.get(); }
    std::string wallName() const;

    // None when the list is empty (the mesh then keeps its own material).
    eng::MaterialPtr GetMakeUpEnvironmentMaterial();
    eng::MaterialPtr GetClosetEnvironmentMaterial(LevelType type);

private:
    void SetMaterial(eng::MaterialPtr material, const char* which);
    void SetFridgeLevelEnvironment(const eng::GameObject* environment);
    eng::Handle<eng::GameObject> backdrop_;
};

class LevelEnvironmentController : public eng::Component {
public:
    ENG_CLONEABLE(LevelEnvironmentController)
    eng::Vec3 m_WeightChallengeOffset;
    eng::Vec3 GetOffset() const { return m_WeightChallengeOffset; }
    bool offsetApplied() const { return applied_; }

    // Moves by the offset for a weight-challenge level (with the switch on), back otherwise.
    void Apply(bool challengeLevel);

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    bool applied_ = false;
    EventTokens handlers_;
};

class LightController : public eng::Component {
public:
    ENG_CLONEABLE(LightController)
    LightController() = default;
    LightController(const LightController& o)
        : eng::Component(o), mainLight(o.mainLight), lightInfos(o.lightInfos),
          m_WeightChallengeLightColor(o.m_WeightChallengeLightColor) {}

    eng::Handle<eng::Light> mainLight;
    std::vector<LightInfoBySetupData> lightInfos;
    eng::Color m_WeightChallengeLightColor = eng::Color::White();
    eng::Color mainLightColor = eng::Color::White();

    void ApplyFor(bool challengeLevel, SetupType setup);

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    EventTokens handlers_;
};

class ToyroomEnvironment : public eng::Component {
public:
    ENG_CLONEABLE(ToyroomEnvironment)
    ToyroomEnvironment() = default;
    ToyroomEnvironment(const ToyroomEnvironment& o) : eng::Component(o), onBoxClose(o.onBoxClose) {}
    // Each gets the room's component, so a copy of the room acts on its own parts.
    std::vector<std::function<void(ToyroomEnvironment&)>> onBoxClose;

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnBoxClosed(const BoxControlResetEvent&);
    EventTokens handlers_;
};

class PetroomDog : public eng::Component {
public:
    ENG_CLONEABLE(PetroomDog)
    PetroomDog() = default;
    PetroomDog(const PetroomDog& o) : eng::Component(o), animator(o.animator) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kWakeDelay = 4;
    static constexpr float kSleepDelay = 22;
    static constexpr const char* kWakeTrigger = "Wake";
    static constexpr const char* kSleepTrigger = "Sleep";

    eng::Handle<eng::Animator> animator;
    // The trigger set last ("" before any), for the state line and tests.
    const std::string& lastTrigger() const { return lastTrigger_; }
    bool stepPending() const { return playingRoutine_.IsRunning(); }

    void PlayAnim(const char* trigger);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFirstInput(const FirstInputEvent&);
    void OnGameWon(const GameWonEvent&);
    eng::Routine WakeThenSleep();
    eng::RoutineHandle playingRoutine_;
    std::string lastTrigger_;
    EventTokens handlers_;
};

} // namespace game
