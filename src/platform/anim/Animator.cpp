// Animator parameters, states, clip events and transitions. A state's time runs in clip seconds
// from its start, loops included, so one crossing test finds every event a frame passes over.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {
namespace {

// A frame crosses at most this many loops' worth of events; a tiny looping clip played very
// fast would otherwise raise without end.
constexpr int kMaxLoopsPerFrame = 64;
// Clip time is a sum of frame times and drifts by rounding.
constexpr double kTimeTolerance = 1e-9;

// The enabled check comes before the path and the record are built, so a disabled trace costs
// little more than the conversion of `value`. Engine::current() is used here, so callers need a
// running engine.
void TraceAnim(const Animator& animator, std::string_view op, std::string_view name,
               nlohmann::json value) {
    Trace& trace = Engine::current().trace();
    if (!trace.enabled()) return;
    trace.Emit("anim", {{"path", animator.gameObject().path()},
                        {"op", op},
                        {"name", name},
                        {"value", std::move(value)}});
}

void Warn(const Animator& animator, const std::string& message) {
    Engine::current().trace().Warning("Animator on " + animator.gameObject().path() + ": " +
                                      message);
}

// Rewraps whichever alternative the event's variant holds, so each type an event can carry must
// also be one a MethodArg can be made from.
MethodArg EventArgument(const AnimationEvent& event) {
    return std::visit([](const auto& value) { return MethodArg{value}; }, event.argument);
}

}  // namespace

// The members not listed take their in-class defaults. That matters most for playingIndex_: a
// copied index would make the copy's removal clear the original's slot in the animation system's
// list.
Animator::Animator(const Animator& other)
    : Component(other), graph_(other.graph_), speed_(other.speed_) {}

// ---- parameters ------------------------------------------------------------------------------

void Animator::SetFloat(std::string_view name, double value) {
    // NaN never equals itself, so once stored it would defeat the unchanged-value test below and
    // trace on each set.
    if (!std::isfinite(value)) {
        Warn(*this, "float " + std::string(name) + " cannot be set to a non-finite value");
        return;
    }
    Parameter* p = Obtain(name, ParameterKind::Float);
    // A parameter just made holds 0, so a first SetFloat(name, 0) creates it, fixes its kind and
    // traces nothing.
    if (!p || p->number == value) return;
    p->number = value;
    TraceAnim(*this, "float", name, value);
}

double Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->kind == ParameterKind::Float ? p->number : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    Parameter* p = Obtain(name, ParameterKind::Bool);
    if (!p || p->flag == value) return;
    p->flag = value;
    TraceAnim(*this, "bool", name, value);
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    // Only floats are excluded: a set trigger also reads as true here, and reading it does not
    // consume it.
    return p && p->kind != ParameterKind::Float && p->flag;
}

void Animator::SetTrigger(const std::string& name) {
    Parameter* p = Obtain(name, ParameterKind::Trigger);
    // Triggers do not count. Two sets before a transition takes the trigger leave one flag, good
    // for one transition.
    if (!p || p->flag) return;
    p->flag = true;
    TraceAnim(*this, "trigger", name, true);
}

void Animator::ResetTrigger(const std::string& name) {
    // Uses Find, not Obtain, so resetting an unknown trigger neither creates it nor fixes the kind
    // of that name.
    Parameter* p = Find(name);
    if (!p) return;
    if (p->kind != ParameterKind::Trigger) {
        Warn(*this, name + " is a " + std::string(KindName(p->kind)) + ", not a trigger");
        return;
    }
    if (!p->flag) return;
    p->flag = false;
    TraceAnim(*this, "trigger", name, false);
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

std::string_view Animator::KindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::Float:
            return "float";
        case ParameterKind::Bool:
            return "bool";
        case ParameterKind::Trigger:
            return "trigger";
    }
    return "parameter";
}

Animator::Parameter* Animator::Obtain(std::string_view name, ParameterKind kind) {
    if (auto* found = Find(name)) {
        if (found->kind == kind) return found;
        Warn(*this, std::string(name) + " is a " + std::string(KindName(found->kind)) + ", not a " +
                        std::string(KindName(kind)));
        return nullptr;
    }
    // The returned pointer points into parameters_, and the next parameter added may move the
    // storage. Use it at once and don't keep it.
    Parameter& made = parameters_.emplace_back();
    made.name = name;
    made.kind = kind;
    return &made;
}

// ---- playback --------------------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, double normalizedTime) {
    if (layer != 0 && layer != -1) {
        Warn(*this, "there is no layer " + std::to_string(layer) + " (the graph has layer 0)");
        return;
    }
    // Covers a call before Awake, when the graph is assigned but not started. Restart enters the
    // default state first; the Enter below then replaces it.
    if (started_ != graph_.get()) Restart();
    if (!started_) {
        Warn(*this, "cannot play " + std::string(state) + " without a graph");
        return;
    }
    const std::size_t index = FindState(state);
    if (index == kNoState) {
        Warn(*this, "graph " + started_->name + " has no state " + std::string(state));
        return;
    }
    // Negative and non-finite times start the state at 0. A start of 1.25 on a looping 2-second
    // clip becomes 2.5 seconds in Enter: one loop done and a quarter of the next.
    const double start = std::isfinite(normalizedTime) ? std::max(0.0, normalizedTime) : 0.0;
    Enter(index, start);
    TraceAnim(*this, "play", state, start);
}

void Animator::SetSpeed(double speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Warn(*this, "speed must be 0 or more, not " + std::to_string(speed));
        return;
    }
    if (speed == speed_) return;
    speed_ = speed;
    TraceAnim(*this, "speed", "", speed);
}

void Animator::SetGraph(AssetRef<AnimatorGraph> graph) {
    // Setting the running graph again keeps its state and time. The same graph not yet started
    // goes on and is started.
    if (graph == graph_ && started_ == graph_.get()) return;
    graph_ = graph;
    // Restart must come first, as RefreshPlaying asks HasState: a null or empty graph then takes
    // the animator off the playing list, and a usable one puts it on.
    Restart();
    RefreshPlaying();
}

const std::string& Animator::currentState() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return HasState() ? started_->states[state_].name : kNone;
}

double Animator::normalizedTime() const {
    // Length() is never 0, so the division holds for empty states too. 3 seconds into a 2-second
    // clip reads 1.5.
    return HasState() ? time_ / Length() : 0;
}

bool Animator::IsInState(std::string_view name) const {
    return HasState() && started_->states[state_].name == name;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Animator::Awake() {
    // Play or SetGraph before the object first woke may already have started the graph.
    if (started_ != graph_.get()) Restart();
}

void Animator::OnEnable() {
    // The flag pairs the two traces: an enable is recorded only after a disable that came from the
    // component's own switch.
    if (switchedOff_) {
        switchedOff_ = false;
        TraceAnim(*this, "enable", "", true);
    }
    RefreshPlaying();
}

void Animator::OnDisable() {
    // An object deactivated leaves the component's own switch on; only the switch is traced.
    if (!enabled()) {
        switchedOff_ = true;
        TraceAnim(*this, "enable", "", false);
    }
    RefreshPlaying();
}

// Brings membership of the animation system's list in line with the current state. playingIndex_,
// which Add and Remove maintain, says whether we are on it, so repeated calls change nothing. Call
// this after a change to activity or to whether there is a state.
void Animator::RefreshPlaying() {
    const bool playing = isActiveAndEnabled() && HasState();
    if (playing && playingIndex_ < 0) {
        Engine* engine = Engine::currentOrNull();
        if (!engine) return;
        system_ = &AnimationSystem::Of(*engine);
        system_->Add(*this);
    } else if (!playing && playingIndex_ >= 0) {
        system_->Remove(*this);
    }
}

// ---- states ----------------------------------------------------------------------------------

void Animator::Restart() {
    started_ = graph_.get();
    state_ = kNoState;
    clip_ = nullptr;
    time_ = 0;
    justEntered_ = false;
    // Counted here as well as in Enter, so that a restart from an event's receiver stops
    // FireEvents even when the new graph has no state to enter. The count is only compared for
    // equality, so a jump of two does no harm.
    ++entries_;
    if (!started_ || started_->states.empty()) return;
    std::size_t first = 0;
    if (!started_->defaultState.empty()) {
        // FindState searches started_, which is why that is assigned before the lookup.
        first = FindState(started_->defaultState);
        if (first == kNoState) {
            Warn(*this, "graph " + started_->name + " has no default state " +
                            started_->defaultState + "; starting at its first state");
            first = 0;
        }
    }
    Enter(first, 0);
}

// `state` must be a valid index into started_->states; the callers check it. Entering the current
// state again is a full restart and counts as a new entry.
void Animator::Enter(std::size_t state, double normalizedTime) {
    state_ = state;
    ++entries_;
    const AnimatorState& s = started_->states[state];
    // Cleared first, so a state without a clip does not keep the previous state's events and
    // length.
    clip_ = nullptr;
    if (!s.clip.empty()) {
        clip_ = Engine::current().assets().Find<AnimationClip>(s.clip);
        if (!clip_)
            Warn(*this, "state " + s.name + " of graph " + started_->name +
                            " plays the unknown clip " + s.clip + "; it stays empty");
    }
    // Length() reads clip_, so this must follow the lookup. 0.5 gives 2 seconds on a 4-second clip
    // and half a second in an empty state.
    time_ = normalizedTime * Length();
    // A frame's event window leaves out its start; without this flag an event at time 0 would not
    // fire on entry.
    justEntered_ = true;
}

void Animator::Advance(double deltaTime) {
    // A graph declared again by a later scene may have fewer states now.
    if (started_ && state_ >= started_->states.size()) Restart();
    // With no state left to play, RefreshPlaying takes the animator off the list. The system
    // tolerates that during its pass, as removal only leaves a null.
    if (!HasState()) {
        RefreshPlaying();
        return;
    }
    // The two speeds multiply: 1.5 on the animator and 2 on the state turn a 0.02-second frame
    // into 0.06 clip seconds. The floor at 0 holds time still for a negative product, which a
    // state's own speed can cause.
    const double rate = std::max(0.0, speed_ * started_->states[state_].speed);
    const double from = time_;
    const double to = from + deltaTime * rate;
    const bool fromIncluded = justEntered_;
    // The flag and the time are settled before any event is raised. A receiver may call Play,
    // which sets both, and writing them afterwards would undo it.
    justEntered_ = false;
    time_ = to;
    // A paused animator still fires the events at its entry time, once; after that a frame without
    // progress crosses nothing.
    const bool crossesAny = to > from || fromIncluded;
    if (crossesAny && clip_ && !clip_->events.empty() && !FireEvents(from, to, fromIncluded))
        return;
    // Runs on paused frames too, so triggers and bools still move a paused animator. At most one
    // transition is taken per frame.
    TakeTransition();
}

bool Animator::FireEvents(double from, double to, bool fromIncluded) {
    const Ref<Animator> self(this);
    const std::uint64_t entry = entries_;
    const std::vector<AnimationEvent>& events = clip_->events;
    // Both ends are shifted by the tolerance, so the frames still split the clip's time exactly
    // and an event is not missed by a frame whose summed time falls short of it by rounding.
    const double lo = from + kTimeTolerance, hi = to + kTimeTolerance;
    // The window is open at its start and closed at its end. An event at 0.5 fires in the frame
    // from 0.4 to 0.5 and not again in the one from 0.5 to 0.6. The frame after an entry also
    // takes its start.
    const auto crossed = [&](double t) { return (fromIncluded ? t >= from : t > lo) && t <= hi; };
    // A receiver may destroy, disable or replay this animator; what follows is then not sent.
    const auto raise = [&](const AnimationEvent& event) {
        RaiseAnimationEvent(gameObject(), event.function, EventArgument(event));
        // `self` is tested first, because the other two tests read this object, which the receiver
        // may have destroyed.
        return self && isActiveAndEnabled() && entries_ == entry;
    };
    // Time keeps growing past the end of a clip that does not loop, so an event's time is crossed
    // once and needs no loop offset.
    if (!Loops()) {
        for (const AnimationEvent& event : events)
            if (crossed(event.time) && !raise(event)) return false;
        return true;
    }
    const double length = clip_->length;
    const double last = std::floor(to / length);
    // From 1.9 to 4.1 on a 2-second clip visits loops 0, 1 and 2. An event at 1.0 is tested at 1,
    // 3 and 5 and fires once, at 3; one at 0 fires at 2 and 4.
    double loop = std::floor(from / length);
    // Loops beyond the cap are dropped, not postponed: time_ already stands at the frame's end,
    // and the next frame starts from there.
    for (int n = 0; loop <= last && n < kMaxLoopsPerFrame; ++n, ++loop) {
        const double loopStart = loop * length;
        for (const AnimationEvent& event : events)
            if (crossed(loopStart + event.time) && !raise(event)) return false;
    }
    return true;
}

// Takes the first transition, in the graph's order, whose conditions all hold, so that order is
// the priority. The caller must have a current state.
void Animator::TakeTransition() {
    const std::string& current = started_->states[state_].name;
    for (const AnimatorTransition& t : started_->transitions) {
        // An empty `from` matches any state except the target itself, which would otherwise be
        // re-entered again and again. A transition that names its `from` may lead back to the same
        // state.
        if (t.from.empty() ? t.to == current : t.from != current) continue;
        Parameter* trigger = nullptr;
        if (!t.trigger.empty()) {
            trigger = Find(t.trigger);
            if (!trigger || trigger->kind != ParameterKind::Trigger || !trigger->flag) continue;
        }
        // A bool never set reads as false, so a condition that asks for false passes without it.
        if (!t.boolName.empty() && GetBool(t.boolName) != t.value) continue;
        // Loops count: an exit time of 1.5 on a 2-second looping clip holds the transition back
        // until 3 seconds in the state.
        if (t.exitTime && normalizedTime() < *t.exitTime) continue;
        const std::size_t target = FindState(t.to);
        if (target == kNoState) continue;
        // Consumed only once the conditions and the target have passed, so a transition that fails
        // leaves the trigger set for a later one or a later frame.
        if (trigger) trigger->flag = false;
        Enter(target, 0);
        return;
    }
}

bool Animator::IsPlayingToEnd() const {
    // Loops() indexes the current state without a check, so HasState() must be tested before it.
    if (!isActiveAndEnabled() || !HasState() || !clip_ || Loops()) return false;
    return speed_ * started_->states[state_].speed > 0 && normalizedTime() < 1;
}

bool Animator::HasState() const {
    // The range test also covers kNoState, the largest std::size_t, and an index left over from a
    // longer list of states.
    return started_ && state_ < started_->states.size();
}

std::size_t Animator::FindState(std::string_view name) const {
    if (!started_) return kNoState;
    for (std::size_t i = 0; i < started_->states.size(); ++i)
        if (started_->states[i].name == name) return i;
    return kNoState;
}

// An empty state, or a clip of no length, counts as one second.
double Animator::Length() const {
    // Never returns 0: normalizedTime divides by this.
    return clip_ && clip_->length > 0 ? clip_->length : 1.0;
}

bool Animator::Loops() const {
    // The state's own setting, when given, overrides the clip's. A missing clip or one of no
    // length still does not loop, which keeps FireEvents from dividing by 0.
    const bool loop = started_->states[state_].loop.value_or(clip_ && clip_->loop);
    return loop && clip_ && clip_->length > 0;
}

// ---- inverse kinematics --------------------------------------------------------------------

void Animator::RunIKPass(std::vector<ObjectHandle>& receivers) {
    // By handle: a receiver may add or destroy components, or switch this animator off.
    receivers.clear();
    for (const auto& c : gameObject().components()) receivers.push_back(c->handle());
    for (ObjectHandle handle : receivers) {
        // Removal from the playing list sets the index to -1, so a receiver that switches the
        // animator off ends the calls for the components after it.
        if (playingIndex_ < 0) return;
        auto* c = static_cast<Component*>(Object::Resolve(handle));
        if (c && c->isActiveAndEnabled()) c->OnAnimatorIK(0);
    }
}

Animator::IKGoal* Animator::FindGoal(AvatarIKGoal goal) {
    // A negative enum value wraps to a huge index, so the single upper bound rejects it too.
    const auto index = static_cast<std::size_t>(goal);
    if (index < kIKGoalCount) return &ik_[index];
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning("Animator on " + gameObject().path() + ": IK goal " +
                                std::to_string(index) + " does not exist; ignored");
    return nullptr;
}

// Chosen by the const getters: a bad goal gives null without a warning, and they answer with their
// neutral value.
const Animator::IKGoal* Animator::FindGoal(AvatarIKGoal goal) const {
    const auto index = static_cast<std::size_t>(goal);
    return index < kIKGoalCount ? &ik_[index] : nullptr;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, double weight) {
    // NaN needs its own test because std::clamp would return it unchanged. Infinities pass and
    // clamp to 0 or 1.
    if (IKGoal* g = FindGoal(goal); g && !std::isnan(weight))
        g->positionWeight = std::clamp(weight, 0.0, 1.0);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    // One test covers all the components, as a NaN or infinity in any of them carries into the sum
    // of squares. The previous position stays when it fails.
    if (IKGoal* g = FindGoal(goal); g && std::isfinite(position.sqrMagnitude()))
        g->position = position;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, double weight) {
    if (IKGoal* g = FindGoal(goal); g && !std::isnan(weight))
        g->rotationWeight = std::clamp(weight, 0.0, 1.0);
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    // Only finiteness is checked; the rotation is stored as given, without being normalized.
    if (IKGoal* g = FindGoal(goal); g && std::isfinite(Quaternion::Dot(rotation, rotation)))
        g->rotation = rotation;
}

double Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    const IKGoal* g = FindGoal(goal);
    return g ? g->positionWeight : 0;
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const IKGoal* g = FindGoal(goal);
    return g ? g->position : Vector3::zero;
}

double Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    const IKGoal* g = FindGoal(goal);
    return g ? g->rotationWeight : 0;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    const IKGoal* g = FindGoal(goal);
    return g ? g->rotation : Quaternion::identity;
}

HL_REFLECT(Animator, Component) {
    t.Field<&Animator::graph_>("graph");
    t.Field<&Animator::speed_>("speed");
    // Registered methods can be called by name, so an animation event named after one of these
    // reaches the animator itself as well as the object's other components.
    HL_METHODS(SetTrigger, ResetTrigger, SetSpeed);
}

}  // namespace hl
