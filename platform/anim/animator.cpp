/*
 * Plays an animation controller: a time in seconds runs through the current state's clip, and
 * events, curves and transitions all follow from it. On each step Advance moves the time, fires
 * the events it crossed, poses the transforms and then takes at most one transition. Event
 * handlers are foreign code that may destroy the animator or switch its state, so the event loop
 * holds a handle and compares an epoch that Enter and Rebind raise. Parameters live in a map
 * filled from the controller by Rebind; the setters write it, and transitions read it and clear
 * their triggers.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
// A clip of no length still needs a time base for normalized time.
constexpr float kMinLength = 1e-4f;
// A very long frame (the app coming back from the background) fires the
// events of at most this many loops: the latest ones.
constexpr int kMaxLoopsPerAdvance = 64;

// A state that is itself named "Any" cannot be the source of its own transitions, because the name
// is taken as the wildcard.
bool IsAny(const std::string& from) {
    return from.empty() || from == "Any";
}
} // namespace

// ---- curves and controller ----

Vec3 TransformCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    // These two returns hold the end values and also guarantee that the search below finds a key
    // with a key before it, so both `it` and `it - 1` are valid. With keys at 1 and 3, time 1.5
    // blends at (1.5 - 1) / 2 = 0.25.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const TransformKeyframe& k) { return t < k.time; });
    const TransformKeyframe& b = *it;
    const TransformKeyframe& a = *(it - 1);
    float span = b.time - a.time;
    return Vec3::LerpUnclamped(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0f);
}

AnimatorController& AnimatorController::AddState(std::string stateName, AnimationClipPtr clip, float speed) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    s.speed = speed;
    states.push_back(std::move(s));
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(paramName);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition t) {
    transitions.push_back(std::move(t));
    return *this;
}

// The pointer refers into the `states` vector, so adding a state afterwards may leave it dangling.
const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& paramName) const {
    for (auto& p : parameters)
        if (p.name == paramName) return &p;
    return nullptr;
}

// Returns a reference, hence the static empty string for a controller without states. A set
// defaultState is not checked against the list; Rebind finds no match for a wrong name and leaves
// the animator without a state.
const std::string& AnimatorController::DefaultStateName() const {
    static const std::string none;
    if (!defaultState.empty()) return defaultState;
    return states.empty() ? none : states.front().name;
}

// Clips are compared by pointer, so two separate clips with equal contents are both listed.
std::vector<AnimationClipPtr> AnimatorController::animationClips() const {
    std::vector<AnimationClipPtr> out;
    for (auto& s : states)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

// ---- event receiver ----

void AnimationEventReceiver::Register(const std::string& name, Method fn, const Object* owner) {
    Entry e;
    e.fn = std::move(fn);
    // The owner is held only weakly, so a registration does not keep its life record around. The
    // `owned` flag is needed because an expired owner and no owner at all look the same in the
    // weak pointer.
    if (owner) {
        e.owner = owner->Life();
        e.owned = true;
    }
    methods_[name] = std::move(e);
}

void AnimationEventReceiver::Register(const std::string& name, std::function<void()> fn,
                                      const Object* owner) {
    Register(name, Method([f = std::move(fn)](const AnimationEvent&) { f(); }), owner);
}

void AnimationEventReceiver::Unregister(const std::string& name) {
    methods_.erase(name);
}

bool AnimationEventReceiver::Has(const std::string& name) const {
    return methods_.count(name) != 0;
}

bool AnimationEventReceiver::Invoke(const AnimationEvent& e) {
    auto it = methods_.find(e.functionName);
    if (it == methods_.end() || !it->second.fn) return false;
    // An entry whose owner is gone counts as not handled, which lets Dispatch warn about the
    // event. It stays in the map until it is replaced or unregistered.
    if (it->second.owned) {
        auto life = it->second.owner.lock();
        if (!life || !life->alive()) return false;
    }
    Method fn = it->second.fn; // the call may unregister itself
    fn(e);
    return true;
}

// ---- animator ----

Animator::Animator(const Animator& o)
    : Component(o), controller_(o.controller_), params_(o.params_), state_(o.state_), time_(o.time_),
      entered_(o.entered_), speed_(o.speed_), updateMode_(o.updateMode_), applyCurves_(o.applyCurves_),
      keepStateOnDisable_(o.keepStateOnDisable_) {}

void Animator::SetController(AnimatorControllerPtr c) {
    controller_ = std::move(c);
    Rebind();
}

// The epoch is raised before the early return, so an event loop further up the stack stops even
// when no new state is entered. Without a controller or a matching default state, state_ stays -1
// and Advance does nothing.
void Animator::Rebind() {
    params_.clear();
    state_ = -1;
    ++epoch_;
    if (!controller_) return;
    for (auto& p : controller_->parameters) {
        Value v{p.type};
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Only bools take the default flag; triggers start unset whatever the controller says.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        params_[p.name] = v;
    }
    const std::string& def = controller_->DefaultStateName();
    for (size_t i = 0; i < controller_->states.size(); ++i)
        if (controller_->states[i].name == def) {
            Enter(int(i), 0);
            break;
        }
}

// The bounds check makes null the single sign of "nothing playing", and the other methods rely on
// it instead of testing state_ themselves.
const AnimatorState* Animator::State() const {
    if (!controller_ || state_ < 0 || state_ >= int(controller_->states.size())) return nullptr;
    return &controller_->states[state_];
}

float Animator::ClipLength() const {
    const AnimatorState* s = State();
    float len = s && s->clip ? s->clip->length : 1.0f;
    // Times are divided by this value to get normalized time and loop numbers, so it must stay
    // above zero.
    return std::max(len, kMinLength);
}

float Animator::StateSpeed() const {
    const AnimatorState* s = State();
    if (!s) return 0;
    float v = s->speed;
    if (!s->speedParameter.empty()) {
        auto it = params_.find(s->speedParameter);
        // A name that matches no parameter leaves the state's own speed in force. An integer
        // parameter also works here, since SetInteger mirrors its value into `f`.
        if (it != params_.end()) v *= it->second.f;
    }
    return v;
}

// Shared lookup of the setters: null means the warning has been logged and there is nothing to
// write. The getters bypass it and quietly return false or 0 for an unknown name.
Animator::Value* Animator::Param(const std::string& name, AnimatorParameterType type, const char* op) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        Log::WarningF("Animator.{0}: parameter '{1}' does not exist on '{2}'", op, name,
                      gameObject() ? gameObject()->name() : std::string());
        return nullptr;
    }
    // Bools and triggers share the flag; numbers convert.
    bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    bool isFlag =
        it->second.type == AnimatorParameterType::Bool || it->second.type == AnimatorParameterType::Trigger;
    if (flag != isFlag) {
        Log::WarningF("Animator.{0}: parameter '{1}' has another type", op, name);
        return nullptr;
    }
    return &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
void Animator::SetBool(const std::string& name, bool b) {
    if (Value* v = Param(name, AnimatorParameterType::Bool, "SetBool")) v->b = b;
}
void Animator::SetFloat(const std::string& name, float f) {
    if (Value* v = Param(name, AnimatorParameterType::Float, "SetFloat")) {
        // Both forms are kept because conditions read `i` for integer parameters and `f` for the
        // rest. Setting 2.7 on an integer parameter therefore compares as 2.
        v->f = f;
        v->i = int(f);
    }
}
void Animator::SetInteger(const std::string& name, int i) {
    if (Value* v = Param(name, AnimatorParameterType::Int, "SetInteger")) {
        v->i = i;
        v->f = float(i);
    }
}

bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.b;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second.f;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : it->second.i;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    // A trigger stays set from frame to frame until something clears it, such as a taken
    // transition that names it.
    return GetBool(name);
}
bool Animator::HasParameter(const std::string& name) const {
    return params_.count(name) != 0;
}

bool Animator::HasState(const std::string& stateName) const {
    return controller_ && controller_->FindState(stateName) != nullptr;
}

void Animator::Play(const std::string& stateName) {
    const AnimatorState* cur = State();
    // Returning without Enter leaves the time and the epoch alone, so an event handler that asks
    // for the state already playing does not cut short the remaining events.
    if (cur && cur->name == stateName) return;
    Play(stateName, 0.0f);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (controller_)
        for (size_t i = 0; i < controller_->states.size(); ++i)
            if (controller_->states[i].name == stateName) {
                // Restarts the state even when it is already playing. Values above 1 are kept: 1.5
                // on a 2 second clip starts at 3 seconds, which is halfway through the second
                // loop, or the held end of a clip that doesn't loop.
                Enter(int(i), std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
                return;
            }
    Log::WarningF("Animator.Play: state '{0}' not found on '{1}'", stateName,
                  gameObject() ? gameObject()->name() : std::string());
}

void Animator::Enter(int stateIndex, float normalizedTime) {
    // Must come before the time is computed, because ClipLength reads the current state and the
    // normalized time is meant for the new one.
    state_ = stateIndex;
    time_ = double(normalizedTime) * ClipLength();
    entered_ = true;
    ++epoch_;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorState* s = State();
    if (!s) return info;
    info.name = s->name;
    info.length = ClipLength();
    // Completed loops are counted in: 5 seconds into a 2 second clip gives 2.5.
    info.normalizedTime = float(time_ / info.length);
    // The state's own speed, without its speed parameter or the animator's speed.
    info.speed = s->speed;
    info.loop = s->clip && s->clip->loop;
    return info;
}

void Animator::Advance(float seconds) {
    const AnimatorState* s = State();
    if (!s) return;
    float delta = seconds * speed_ * StateSpeed();
    if (!(delta > 0)) delta = 0; // no reverse play; NaN counts as paused
    double from = time_;
    time_ += delta;
    bool inclusive = entered_;
    // Cleared before any event fires, so that a handler calling Play can set it again for the
    // state it enters.
    entered_ = false;

    Handle<Animator> self(this);
    uint64_t epoch = epoch_;
    FireEvents(from, time_, inclusive);
    if (!self || epoch != epoch_) return; // an event destroyed us or changed the state
    ApplyCurves();
    // Posing again shows the new state in this same frame instead of the old pose. Time left over
    // from the old state is not carried into the new one.
    if (TryTransition()) ApplyCurves();
}

// Fires events in the span after `from` up to and including `to`, so one lying on a frame boundary
// fires once; a freshly entered state also includes `from` itself. With a looping 1 second clip
// and an event at 0.25, going from 0.9 to 2.3 fires it at 1.25 and 2.25.
void Animator::FireEvents(double from, double to, bool inclusiveStart) {
    const AnimatorState* s = State();
    if (!s || !s->clip || s->clip->events.empty()) return;
    // A paused step still goes on when the state was just entered, so events at its start time
    // fire even at speed 0.
    if (to <= from && !inclusiveStart) return;
    const AnimationClipPtr keep = s->clip; // alive through the calls below
    const AnimationClip& clip = *keep;
    const double len = ClipLength();
    auto byTime = [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; };
    // Authored clips list events in time order; only others pay for a sorted copy.
    std::vector<AnimationEvent> sorted;
    const std::vector<AnimationEvent>* events = &clip.events;
    if (!std::is_sorted(clip.events.begin(), clip.events.end(), byTime)) {
        sorted = clip.events;
        std::stable_sort(sorted.begin(), sorted.end(), byTime);
        events = &sorted;
    }

    long firstLoop = 0, lastLoop = 0;
    // A clip that doesn't loop stays on loop 0, so once the time has passed its end no event comes
    // due again.
    if (clip.loop) {
        firstLoop = long(std::floor(from / len));
        lastLoop = long(std::floor(to / len));
        firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerAdvance);
    }
    Handle<Animator> self(this);
    const uint64_t epoch = epoch_;
    for (long k = firstLoop; k <= lastLoop; ++k) {
        double base = double(k) * len;
        for (const AnimationEvent& e : *events) {
            // Clamping lets an event authored past the end fire at the end: time 5 in a 2 second
            // clip fires at 2.
            double at = base + std::clamp(double(e.time), 0.0, len);
            bool after = at > from || (inclusiveStart && at == from);
            if (!after || at > to) continue;
            Dispatch(e);
            if (!self || epoch != epoch_) return;
        }
    }
}

bool Animator::Dispatch(const AnimationEvent& e) {
    // Handles are collected first because a handler may destroy receivers; each one is resolved
    // again just before its call. Every enabled receiver gets the event, not just the first that
    // knows the name.
    std::vector<Handle<AnimationEventReceiver>> receivers;
    for (auto* r : gameObject()->GetComponents<AnimationEventReceiver>())
        receivers.emplace_back(r);
    bool handled = false;
    for (auto& h : receivers)
        if (AnimationEventReceiver* r = h.get())
            if (r->enabled() && r->Invoke(e)) handled = true;
    // Reached with `handled` false only when no method ran, so no handler can have destroyed the
    // object whose name is read here.
    if (!handled)
        Log::WarningF("AnimationEvent '{0}' on '{1}' has no receiver", e.functionName, gameObject()->name());
    return handled;
}

void Animator::ApplyCurves() {
    const AnimatorState* s = State();
    if (!applyCurves_ || !s || !s->clip || s->clip->curves.empty() || !gameObject()) return;
    const float len = ClipLength();
    // At 5 seconds, a 2 second clip is sampled at 1 when it loops and held at 2 when it doesn't.
    float t = float(s->clip->loop ? std::fmod(time_, double(len)) : std::min(time_, double(len)));
    for (const TransformCurve& c : s->clip->curves) {
        if (c.keys.empty()) continue;
        Transform* target = c.path.empty() ? transform() : transform()->Find(c.path);
        // A path without a match skips just that curve; the rest of the clip still plays.
        if (!target) continue;
        Vec3 v = c.Evaluate(t);
        switch (c.property) {
        case CurveProperty::Position:
            target->SetLocalPosition(v);
            break;
        case CurveProperty::Rotation:
            target->SetLocalRotation(Quat::Euler(v));
            break;
        case CurveProperty::Scale:
            target->SetLocalScale(v);
            break;
        }
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(c.parameter);
        // An unknown parameter fails the transition in every mode, IfNot included. An empty
        // condition list holds.
        if (it == params_.end()) return false;
        const Value& v = it->second;
        float n = v.type == AnimatorParameterType::Int ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v.b;
            break;
        case ConditionMode::IfNot:
            ok = !v.b;
            break;
        case ConditionMode::Greater:
            ok = n > c.threshold;
            break;
        case ConditionMode::Less:
            ok = n < c.threshold;
            break;
        case ConditionMode::Equals:
            ok = n == c.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = n != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(c.parameter);
        // Bools keep their value; only triggers named by the transition taken are used up, so
        // other pending triggers survive.
        if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
    }
}

// Picks the first transition that may fire, in list order within each pass, and enters its target.
// Returns true only when the state was entered, which tells Advance to pose again.
bool Animator::TryTransition() {
    const AnimatorState* s = State();
    if (!s) return false;
    const double normalized = time_ / ClipLength();
    const AnimatorTransition* chosen = nullptr;
    // Transitions from any state go first.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (const AnimatorTransition& t : controller_->transitions) {
            bool any = IsAny(t.from);
            if (any != (pass == 0)) continue;
            if (!any && t.from != s->name) continue;
            if (any && !t.canTransitionToSelf && t.to == s->name) continue;
            // Normalized time keeps growing over loops, so an exit time of 2 waits for two full
            // loops, and one of 0.75 stays satisfied after it is first passed.
            if (t.hasExitTime && normalized < t.exitTime) continue;
            if (!t.hasExitTime && t.conditions.empty() && any) continue; // would fire every frame
            if (!ConditionsHold(t)) continue;
            chosen = &t;
            break;
        }
    if (!chosen) return false;
    for (size_t i = 0; i < controller_->states.size(); ++i)
        if (controller_->states[i].name == chosen->to) {
            AnimatorTransition t = *chosen;
            // Done only once the target state is found; a transition to an unknown state leaves
            // its triggers set.
            ConsumeTriggers(t);
            Enter(int(i), t.offset);
            return true;
        }
    Log::WarningF("Animator: transition to unknown state '{0}'", chosen->to);
    return false;
}

void Animator::OnEnable() {
    // The first enable does not rebind, so a state chosen before it survives. After a disable,
    // without keepStateOnDisable_, the rebind also discards any Play or parameter set while
    // disabled.
    if (needsRebind_ && !keepStateOnDisable_) Rebind();
    needsRebind_ = false;
}

void Animator::OnDisable() {
    needsRebind_ = true;
}

void Animator::Update() {
    const TimeState& t = gameObject()->engine().time();
    Advance(updateMode_ == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

} // namespace eng
