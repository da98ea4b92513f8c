/*
 * Runs a state machine of clips: a step picks a transition from the parameters, moves the state
 * time on, fires the events it crossed, then samples the curves and writes the values through the
 * animation bindings. The module calls Advance once a frame for controllers that are updating.
 * Playback state lives in a shared Impl that SetController swaps as a whole; Advance holds on to
 * the one it began with and stops once an event receiver has replaced or restarted it. Curves are
 * resolved to components when a state is first sampled and stay so until a restart.
 */
#include "engine/anim/AnimationController.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// One parameter with a slot for each kind of value; `type` decides which slot counts.
struct Param {
    std::string name;
    AnimationParameterType type;
    float f = 0;
    std::int32_t i = 0;
    bool b = false;  // bool value, or trigger set
};

// A clip curve resolved against this controller's objects.
struct Track {
    Ref<Component> target;
    const AnimationBinding* binding = nullptr;
    std::string rest;
    // Points into the clip's curve list, so it must not outlive the clip. SetController replaces
    // tracks and asset together.
    const AnimationCurve* curve = nullptr;
};

// `track` points into Impl::tracks, so a state's list must not be rebuilt while its samples are in
// use; the `bound` flag prevents that within a step.
struct Sample {
    const Track* track;
    float value;
};

// `rest` has to match too, since all properties of a prefix family share one binding.
bool SameTarget(const Track& a, const Track& b) {
    return a.binding == b.binding && a.target.Get() == b.target.Get() && a.rest == b.rest;
}

// At state time 5 a looping clip of 2 seconds is read at 1, while one that plays once is read at 2
// and so holds its last values. A length of zero is handled first, as fmod by zero gives
// not-a-number.
float ClipTime(const AnimationClip& clip, float stateTime) {
    if (clip.length <= 0) return 0;
    if (clip.loop) return std::fmod(stateTime, clip.length);
    return std::min(stateTime, clip.length);
}

// Goes down one level per name: for "a/b" it looks for "a" among the root's children, then for "b"
// among those of "a". Of several children with the same name the first that is not destroyed is
// taken. An empty path gives the root, a missing name null.
SceneObject* FindChildPath(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    std::size_t start = 0;
    while (at && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        SceneObject* next = nullptr;
        for (std::size_t i = 0; i < at->ChildCount() && !next; ++i) {
            SceneObject* child = at->Child(i);
            if (!child->IsDestroyed() && child->Name() == part) next = child;
        }
        at = next;
        start = end + 1;
    }
    return at;
}

}  // namespace

struct AnimationController::Impl {
    std::vector<Param> params;
    bool declared = false;  // parameters come from a controller; unknown names are refused

    // Index into the asset's states, -1 until a state has been entered.
    int current = -1;
    float time = 0;  // state seconds, after speeds
    // The state being faded out, or -1 when no cross-fade runs.
    int previous = -1;
    float previousTime = 0;
    float blendElapsed = 0, blendDuration = 0;
    // Makes the next step enter the default state. Set during a step, it also ends that step.
    bool restart = true;

    std::vector<std::vector<Track>> tracks;  // per state, resolved on entry
    // Separate from `tracks` because a clip with no curve that could be resolved has an empty list
    // as well; without the flag it would be resolved, and its warnings logged, on every step.
    std::vector<bool> bound;

    Param* Find(std::string_view name) {
        for (auto& p : params)
            if (p.name == name) return &p;
        return nullptr;
    }
};

AnimationController::AnimationController() : impl_(std::make_shared<Impl>()) {}
AnimationController::~AnimationController() = default;

namespace {
std::string Describe(const AnimationController& c) {
    std::string what = "Animation controller";
    if (c.Controller() && !c.Controller()->name.empty()) what += " \"" + c.Controller()->name + "\"";
    return what + " on \"" + c.sceneObject().Name() + "\"";
}
}  // namespace

void AnimationController::SetController(std::shared_ptr<const AnimationControllerAsset> asset) {
    // The old Impl loses its parameters here, so a step still holding it must not test conditions
    // again. Advance checks for this after firing events, before it looks at transitions.
    std::vector<Param> old = std::move(impl_->params);
    impl_ = std::make_shared<Impl>();
    asset_ = std::move(asset);
    if (!asset_) {
        // Without a definition the values stay, and `declared` is false in the new Impl, so
        // unknown names are accepted from now on.
        impl_->params = std::move(old);
        return;
    }
    impl_->declared = true;
    // Kept in the asset's order, because transition conditions refer to parameters by index.
    for (const auto& p : asset_->parameters) {
        Param v{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
        // Values set before the definition arrived carry over when name and type agree.
        for (const auto& o : old)
            if (o.name == p.name && o.type == p.type) v = o;
        impl_->params.push_back(std::move(v));
    }
    impl_->tracks.resize(asset_->states.size());
    impl_->bound.assign(asset_->states.size(), false);
}

// Finds the parameter for a set or a read; logs and gives nullptr when it cannot be used.
static Param* Lookup(AnimationController& self, std::vector<Param>& params, bool declared,
                     std::string_view name, AnimationParameterType type, bool create) {
    for (auto& p : params) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning(Describe(self) + ": parameter \"" + std::string(name) + "\" is a " +
                     std::string(ToString(p.type)) + ", not a " + std::string(ToString(type)));
        return nullptr;
    }
    // With no definition to check against, a set creates the parameter and a read quietly finds
    // nothing.
    if (!declared) {
        if (!create) return nullptr;
        params.push_back(Param{std::string(name), type});
        // Leads into the vector, so it is good only until the next parameter is added.
        return &params.back();
    }
    Log::Warning(Describe(self) + ": no parameter \"" + std::string(name) + "\"");
    return nullptr;
}

void AnimationController::SetTrigger(std::string_view name) {
    if (Param* p = Lookup(*this, impl_->params, impl_->declared, name, AnimationParameterType::Trigger, true))
        p->b = true;
}
void AnimationController::ResetTrigger(std::string_view name) {
    if (Param* p =
            Lookup(*this, impl_->params, impl_->declared, name, AnimationParameterType::Trigger, false))
        p->b = false;
}
bool AnimationController::IsTriggerSet(std::string_view name) const {
    Param* p = impl_->Find(name);
    return p && p->type == AnimationParameterType::Trigger && p->b;
}
void AnimationController::SetBool(std::string_view name, bool value) {
    if (Param* p = Lookup(*this, impl_->params, impl_->declared, name, AnimationParameterType::Bool, true))
        p->b = value;
}
bool AnimationController::GetBool(std::string_view name) const {
    // The cast is for the log text alone: with `create` false, Lookup adds no parameter.
    Param* p = Lookup(const_cast<AnimationController&>(*this), impl_->params, impl_->declared, name,
                      AnimationParameterType::Bool, false);
    return p && p->b;
}
void AnimationController::SetInteger(std::string_view name, std::int32_t value) {
    if (Param* p = Lookup(*this, impl_->params, impl_->declared, name, AnimationParameterType::Int, true))
        p->i = value;
}
std::int32_t AnimationController::GetInteger(std::string_view name) const {
    Param* p = Lookup(const_cast<AnimationController&>(*this), impl_->params, impl_->declared, name,
                      AnimationParameterType::Int, false);
    return p ? p->i : 0;
}
void AnimationController::SetFloat(std::string_view name, float value) {
    if (Param* p = Lookup(*this, impl_->params, impl_->declared, name, AnimationParameterType::Float, true))
        p->f = value;
}
float AnimationController::GetFloat(std::string_view name) const {
    Param* p = Lookup(const_cast<AnimationController&>(*this), impl_->params, impl_->declared, name,
                      AnimationParameterType::Float, false);
    return p ? p->f : 0.0f;
}
bool AnimationController::HasParameter(std::string_view name) const {
    return impl_->Find(name) != nullptr;
}

std::string_view AnimationController::CurrentStateName() const {
    if (!asset_ || impl_->current < 0) return {};
    return asset_->states[static_cast<std::size_t>(impl_->current)].name;
}
float AnimationController::CurrentStateTime() const {
    return impl_->current < 0 ? 0.0f : impl_->time;
}
float AnimationController::CurrentNormalizedTime() const {
    if (!asset_ || impl_->current < 0) return 0;
    const auto& clip = asset_->states[static_cast<std::size_t>(impl_->current)].clip;
    // Infinity passes every finite exit time, so a state without a clip, or with one of no length,
    // can be left at once instead of being stuck.
    if (!clip || clip->length <= 0) return std::numeric_limits<float>::infinity();
    return impl_->time / clip->length;
}
bool AnimationController::IsInTransition() const {
    return impl_->previous >= 0;
}

namespace {

// Resolves a state's curves against the objects below `root`; what cannot be found is reported once.
std::vector<Track> Bind(const AnimationClip& clip, SceneObject& root, const std::string& who) {
    std::vector<Track> out;
    for (const auto& c : clip.curves) {
        std::string where = who + ", clip \"" + clip.name + "\", " + c.component + "." + c.property;
        SceneObject* obj = FindChildPath(root, c.path);
        if (!obj) {
            Log::Warning(where + ": no object at path \"" + c.path + "\"");
            continue;
        }
        Track t;
        t.binding = AnimationBindings::Find(c.component, c.property, &t.rest);
        if (!t.binding) {
            Log::Warning(where + ": not an animatable property");
            continue;
        }
        Component* target = t.binding->find(*obj);
        if (!target) {
            Log::Warning(where + ": no " + c.component + " on \"" + obj->Name() + "\"");
            continue;
        }
        // Only curves with an object, a binding and a component get this far; a bad curve is
        // skipped and the rest of the clip still plays.
        t.target = target;
        t.curve = &c.curve;
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

bool AnimationController::Play(std::string_view stateName) {
    if (!asset_) return false;
    int index = asset_->FindState(stateName);
    if (index < 0) return false;
    // Drops a pending restart, which would otherwise make the next step replace this state with
    // the default one. Enabling the controller later sets it again, so a state chosen while it is
    // off does not last.
    impl_->restart = false;
    impl_->current = index;
    impl_->time = 0;
    impl_->previous = -1;
    return true;
}

void AnimationController::Advance(float seconds) {
    if (!asset_ || asset_->states.empty()) return;
    // Held for the whole step: an event receiver may give this controller another definition.
    std::shared_ptr<Impl> hold = impl_;
    std::shared_ptr<const AnimationControllerAsset> asset = asset_;
    Ref<Component> alive(this);
    Impl& m = *hold;
    const auto& states = asset->states;
    // To be asked after anything that runs event receivers. `alive` comes first, since the members
    // of a destroyed component may not be read.
    auto stillOurs = [&] { return alive && impl_ == hold && !m.restart; };
    if (m.restart || m.current < 0) {
        m.restart = false;
        m.current = asset->defaultState;
        m.time = 0;
        m.previous = -1;
        std::fill(m.bound.begin(), m.bound.end(), false);  // the hierarchy may have changed while off
    }

    auto holds = [&](const AnimationTransition& t) {
        // All conditions must hold, and an empty list does. The exit time is tested on top, in
        // clip lengths: 0.9 on a clip of 2 seconds is reached at 1.8 seconds of state time. That
        // time keeps growing over loops, so once reached it stays reached.
        for (const auto& c : t.conditions) {
            const Param& p = m.params[static_cast<std::size_t>(c.parameter)];
            bool ok = false;
            switch (c.mode) {
                case AnimationConditionMode::If:
                    ok = p.b;
                    break;
                case AnimationConditionMode::IfNot:
                    ok = !p.b;
                    break;
                case AnimationConditionMode::Equals:
                    ok = p.i == c.value;
                    break;
                case AnimationConditionMode::NotEqual:
                    ok = p.i != c.value;
                    break;
                case AnimationConditionMode::Greater:
                    ok = p.type == AnimationParameterType::Int ? p.i > c.value : p.f > c.threshold;
                    break;
                case AnimationConditionMode::Less:
                    ok = p.type == AnimationParameterType::Int ? p.i < c.value : p.f < c.threshold;
                    break;
            }
            if (!ok) return false;
        }
        if (t.exitTime && CurrentNormalizedTime() < *t.exitTime) return false;
        return true;
    };
    // At most one transition per call, any-state ones first, each list in authored order.
    auto tryTransitions = [&] {
        const AnimationTransition* taken = nullptr;
        for (int pass = 0; pass < 2 && !taken; ++pass) {
            for (const auto& t : asset->transitions) {
                bool any = t.from == AnimationTransition::kAnyState;
                if (pass == 0 ? !any : (any || t.from != m.current)) continue;
                // Without this, an any-state transition whose bool stays true would restart its
                // own target on every step.
                if (any && t.to == m.current && !t.canTransitionToSelf) continue;
                if (holds(t)) {
                    taken = &t;
                    break;
                }
            }
        }
        if (!taken) return false;
        // Only the triggers of the transition taken are cleared; those tested by transitions that
        // were passed over stay set.
        for (const auto& c : taken->conditions) {
            Param& p = m.params[static_cast<std::size_t>(c.parameter)];
            if (p.type == AnimationParameterType::Trigger) p.b = false;  // consumed by this transition
        }
        // A fade already running is dropped, and the new one starts from the current state's own
        // curve values, not from the blended ones.
        if (taken->duration > 0) {
            m.previous = m.current;
            m.previousTime = m.time;
            m.blendElapsed = 0;
            m.blendDuration = taken->duration;
        } else {
            m.previous = -1;
        }
        m.current = taken->to;
        m.time = 0;
        return true;
    };

    // Events crossed while a state's time goes from `from` to `to`: [from, to), each loop pass.
    auto fireEvents = [&](int state, float from, float to) {
        const auto& clip = states[static_cast<std::size_t>(state)].clip;
        if (!clip || clip->events.empty() || !(to > from)) return;
        // Gathered before any is sent, as a receiver may change the playback state.
        std::vector<const AnimationEventDef*> due;
        if (clip->loop) {
            float length = clip->length;
            // Each pass that the step touches is looked at. With a length of 2 and an event at
            // 0.5, going from 1.8 to 4.6 covers passes 0 to 2: the event falls at 0.5, 2.5 and
            // 4.5, and the last two are sent. The open upper end leaves an event exactly at `to`
            // for the next step, so it is not sent twice.
            auto first = static_cast<long long>(std::floor(from / length));
            auto last = static_cast<long long>(std::floor(to / length));
            for (long long k = first; k <= last; ++k) {
                for (const auto& e : clip->events) {
                    double at = static_cast<double>(k) * length + e.time;
                    if (e.time < length && at >= from && at < to) due.push_back(&e);
                }
            }
        } else {
            for (const auto& e : clip->events)
                if (e.time >= from && e.time < to) due.push_back(&e);
        }
        for (const auto* e : due) {
            if (!stillOurs()) return;
            if (AnimationEvents::Send(sceneObject(), e->function) == 0)
                Log::Error(Describe(*this) + ", clip \"" + clip->name + "\": no receiver for the event \"" +
                           e->function + "\"");
        }
    };

    // Before time moves, so that parameters set during this frame's Update already count and the
    // new state gets the whole step.
    tryTransitions();
    // A negative product counts as zero, so a fade cannot run backwards.
    float step = std::max(0.0f, seconds * speed);
    if (m.previous >= 0) {
        float prevStep = step * states[static_cast<std::size_t>(m.previous)].speed;
        float from = m.previousTime;
        m.previousTime += prevStep;
        fireEvents(m.previous, from, m.previousTime);
        if (!stillOurs()) return;
        // The fade runs on the controller's step, without either state's own speed. The state
        // fading out goes on playing and sending events meanwhile.
        m.blendElapsed += step;
        if (m.blendElapsed >= m.blendDuration) m.previous = -1;
    }
    {
        int state = m.current;
        float from = m.time;
        // Time moves before the events go out: a receiver reads the new time, and if it calls
        // Play, the zero set there is not overwritten.
        m.time += step * states[static_cast<std::size_t>(state)].speed;
        fireEvents(state, from, m.time);
    }
    if (!stillOurs()) return;  // an event receiver switched it off, replaced or destroyed it
    // A state left at its end still writes its last pose, so that a frame that jumps past the end
    // does not leave the values short of their final keys.
    int left = m.current;
    float leftTime = m.time;
    // Tested again with the new time, so one step may take two transitions. `left` stays set only
    // for one without a fade, as a fade samples the old state through `previous`. Example: a
    // one-second clip played once goes from 0.95 to 1.05 and leaves at exit time 1; its pose at 1
    // is still written where the new state has no curve of its own.
    if (!tryTransitions() || m.previous >= 0) left = -1;

    // Sample the current state, cross-faded from the previous one while a transition runs.
    auto samples = [&](int state, float t) {
        std::vector<Sample> out;
        const auto& clip = states[static_cast<std::size_t>(state)].clip;
        if (!clip) return out;
        auto s = static_cast<std::size_t>(state);
        // Resolved on first use and then kept, so objects added or renamed later are not picked up
        // until a restart.
        if (!m.bound[s]) {
            m.tracks[s] = Bind(*clip, sceneObject(), Describe(*this));
            m.bound[s] = true;
        }
        float ct = ClipTime(*clip, t);
        for (const auto& track : m.tracks[s]) out.push_back({&track, track.curve->Evaluate(ct)});
        return out;
    };
    std::vector<Sample> now = samples(m.current, m.time);
    if (left >= 0) {
        for (const auto& b : samples(left, leftTime)) {
            bool shared = std::any_of(now.begin(), now.end(),
                                      [&](const Sample& s) { return SameTarget(*s.track, *b.track); });
            // Put in front, so the old state's values are written before those of the new state.
            if (!shared) now.insert(now.begin(), b);
        }
    }
    if (m.previous >= 0) {
        float w = m.blendDuration > 0 ? std::clamp(m.blendElapsed / m.blendDuration, 0.0f, 1.0f) : 1.0f;
        std::vector<Sample> before = samples(m.previous, m.previousTime);
        for (auto& s : now) {
            for (const auto& b : before) {
                // On/off values take the new state's value from the start of the fade, as do
                // values the previous state does not animate.
                if (SameTarget(*s.track, *b.track) && !s.track->binding->discrete) {
                    // Halfway through a fade, w is 0.5 and values of 10 before and 20 now give 15.
                    s.value = b.value + (s.value - b.value) * w;
                    break;
                }
            }
        }
        // Values only the previous state animates hold its pose until the fade ends.
        for (const auto& b : before) {
            bool shared = std::any_of(now.begin(), now.end(),
                                      [&](const Sample& s) { return SameTarget(*s.track, *b.track); });
            if (!shared) now.push_back(b);
        }
    }
    for (const auto& s : now) {
        // The component may have been destroyed since its track was resolved; its value is then
        // skipped.
        if (Component* target = s.track->target.Get()) s.track->binding->set(*target, s.track->rest, s.value);
    }
}

void AnimationController::Awake() {
    // A definition set by code before waking wins over the authored name.
    if (asset_ || controller.empty()) return;
    try {
        SetController(AnimationLibrary::LoadController(controller));
    } catch (const std::exception& e) {
        // When loading throws, SetController is never reached: the component stays without a
        // definition and keeps its parameters as set.
        Log::Error(Describe(*this) + ": " + e.what());
    }
}

void AnimationController::OnEnable() {
    impl_->restart = true;
}

void AnimationController::OnDisable() {
    // Set here as well as in OnEnable, so that a step whose event receiver disables the controller
    // notices and stops before writing values.
    impl_->restart = true;
    for (auto& p : impl_->params)
        if (p.type == AnimationParameterType::Trigger) p.b = false;
}

void AnimationModule::Run(Runtime& runtime) {
    const float dt = Time::DeltaTime();
    for (AnimationController* c : runtime.Tracked<AnimationController>())
        if (c->IsUpdating()) runtime.Guard(c, "Animation", [&] { c->Advance(dt); });
}

}  // namespace engine
