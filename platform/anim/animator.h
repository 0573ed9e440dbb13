#pragma once
// A data-driven state machine standing in for keyframed animation.
//
// An AnimatorController lists states (each with a clip: a length, a loop flag,
// events at clip times and optional transform curves), parameters, and
// transitions that fire on triggers, bools, numbers and exit time. An Animator
// component plays one controller on its object: each frame it advances the
// current state, fires the events whose time was crossed (once per loop),
// applies the clip's curves to the object and its children, then takes the
// first transition whose conditions hold. Transitions are instant.
//
// Events call named methods registered on AnimationEventReceiver components of
// the animator's object, as an editor-made animation would call methods on it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace eng {

struct AnimationEvent {
    float time = 0; // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct TransformKeyframe {
    float time = 0; // seconds
    Vec3 value;
};

enum class CurveProperty { Position, Rotation, Scale }; // local; rotation as Euler degrees

// Linear between keys, held before the first and after the last.
struct TransformCurve {
    std::string path; // "" = the animator's object, "a/b" = a descendant
    CurveProperty property = CurveProperty::Position;
    std::vector<TransformKeyframe> keys; // ascending time
    Vec3 Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<TransformCurve> curves;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If; // If / IfNot for bools and triggers
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from; // "" or "Any" = from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalized time of `from` at which it may leave
    float offset = 0;                 // normalized time the target state starts at
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip; // none: a state of length 1 that does nothing
    float speed = 1;
    std::string speedParameter; // a float parameter multiplying speed, when set
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions; // checked in list order
    std::string defaultState;                    // empty: the first state

    // Builders for code-made controllers; each returns *this.
    AnimatorController& AddState(std::string stateName, AnimationClipPtr clip, float speed = 1);
    AnimatorController& AddParameter(std::string paramName, AnimatorParameterType type);
    AnimatorController& AddTransition(AnimatorTransition t);

    const AnimatorState* FindState(const std::string& stateName) const;
    const AnimatorParameter* FindParameter(const std::string& paramName) const;
    const std::string& DefaultStateName() const;
    // The clips of all states, in state order, without repeats.
    std::vector<AnimationClipPtr> animationClips() const;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Methods an animation can call on an object, by name.
class AnimationEventReceiver : public Component {
public:
    using Method = std::function<void(const AnimationEvent&)>;
    AnimationEventReceiver() = default;
    // Registrations hold code of other components; copies start empty.
    AnimationEventReceiver(const AnimationEventReceiver& o) : Component(o) {}
    ENG_CLONEABLE(AnimationEventReceiver)

    // A later registration of the same name replaces the earlier. With an owner,
    // the method is skipped once the owner is destroyed.
    void Register(const std::string& name, Method fn, const Object* owner = nullptr);
    void Register(const std::string& name, std::function<void()> fn, const Object* owner = nullptr);
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const;
    // True when a live method ran.
    bool Invoke(const AnimationEvent& e);

private:
    struct Entry {
        Method fn;
        std::weak_ptr<LifeState> owner;
        bool owned = false;
    };
    std::map<std::string, Entry> methods_;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0; // whole part counts completed loops
    float length = 0;         // clip seconds
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller) { SetController(std::move(controller)); }
    Animator(const Animator& o);
    ENG_CLONEABLE(Animator)

    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    // Installs a controller and starts its default state with default parameters.
    void SetController(AnimatorControllerPtr c);

    // ---- parameters (an unknown name logs a warning and changes nothing) ----
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    void SetFloat(const std::string& name, float v);
    void SetInteger(const std::string& name, int v);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // ---- playback ----
    // Jumps to a state. Without a time, a state already playing goes on and
    // another starts at 0. Unknown names log a warning.
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, float normalizedTime);
    // Instant here; same as Play with a time of 0.
    void CrossFade(const std::string& stateName, float /*duration*/) { Play(stateName, 0.0f); }
    bool HasState(const std::string& stateName) const;
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }
    // Apply clip curves to transforms (default on).
    bool applyCurves() const { return applyCurves_; }
    void SetApplyCurves(bool on) { applyCurves_ = on; }
    // Keep state and parameters when disabled; otherwise enabling starts over.
    bool keepStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepStateOnDisable(bool k) { keepStateOnDisable_ = k; }

    // Back to the default state and default parameter values.
    void Rebind();
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int /*layer*/ = 0) const { return false; }
    bool hasController() const { return controller_ != nullptr; }

    // Advances by `seconds` of frame time (Update calls this with the frame's time).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Value {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorState* State() const;
    void Enter(int stateIndex, float normalizedTime);
    void FireEvents(double fromSeconds, double toSeconds, bool inclusiveStart);
    bool Dispatch(const AnimationEvent& e);
    void ApplyCurves();
    bool TryTransition();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    Value* Param(const std::string& name, AnimatorParameterType type, const char* op);
    float StateSpeed() const;
    float ClipLength() const;

    AnimatorControllerPtr controller_;
    std::map<std::string, Value> params_;
    int state_ = -1;       // index into the controller's states
    double time_ = 0;      // seconds into the state, unbounded (loops add up); double for long idles
    bool entered_ = false; // the state has not advanced yet: events at its start time are due
    uint64_t epoch_ = 0;   // changes when the state is changed, to stop stale event loops
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool applyCurves_ = true;
    bool keepStateOnDisable_ = false;
    bool needsRebind_ = false;
};

} // namespace eng
