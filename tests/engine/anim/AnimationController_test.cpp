/*
 * Plays small state machines built in memory and checks how they choose transitions, write values,
 * fire events and react to being switched off. The fixture makes one object with a controller and
 * a component that records what clips write; a test fills a builder, hands over its asset, sets
 * parameters and lets time pass. Calling Advance moves the animation by an exact amount, while
 * stepping the runtime also brings in the enabled flag and the time scale. Clips that hold
 * different constants let the recorded value tell which state is playing.
 */
#include "engine/anim/AnimationController.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using fizz::test::AddCurve;
using fizz::test::Clip;
using fizz::test::ControllerBuilder;
using Mode = AnimationConditionMode;
using Type = AnimationParameterType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A value the clips write, so that tests can watch which state plays.
class Probe : public Component {
public:
    // Starts at a value that no clip here writes, so an untouched probe can be told from one that
    // was given 0.
    float value = -1;
    std::string lastRest;
    int hits = 0;
    void Hit() { ++hits; }
};

// The first binding matches one exact property name. The second takes the names that begin with
// "material." and passes on what follows, so one setter serves many properties.
void RegisterProbe() {
    AnimationBindings::Register<Probe>("Probe", "value", [](Probe& p, float v) { p.value = v; });
    AnimationBindings::RegisterPrefix<Probe>("Probe", "material.",
                                             [](Probe& p, std::string_view rest, float v) {
                                                 // Copied because the view only refers to text owned
                                                 // by the caller.
                                                 p.lastRest = std::string(rest);
                                                 p.value = v;
                                             });
}

// A clip that holds Probe.value at `v` for `length` seconds.
std::shared_ptr<AnimationClip> Hold(std::string name, float v, float length = 1) {
    auto c = Clip(std::move(name), length);
    AddCurve(*c, "", "Probe", "value", AnimationCurve::Constant(0, length, v));
    return c;
}

struct AnimFixture : ::testing::Test {
    ScopedLogCapture log;  // outlives the runtime
    fizz::test::AnimRuntime rt;
    SceneObject* obj = nullptr;
    Probe* probe = nullptr;
    AnimationController* anim = nullptr;

    AnimFixture() {
        // Registered before a controller is given any clip, so that the names in the curves can be
        // found when it plays.
        RegisterProbe();
        obj = SceneObject::Create("Animated");
        probe = obj->AddComponent<Probe>();
        anim = obj->AddComponent<AnimationController>();
    }
    void Use(ControllerBuilder& b) { anim->SetController(b.asset); }
};

}  // namespace

TEST_F(AnimFixture, TriggerIsConsumedByTheOneTransitionTakenAndWaitsUntilThen) {
    ControllerBuilder b;
    b.Param("Go", Type::Trigger)
        .State("A", Hold("A", 1, 0.5f))
        .State("B", Hold("B", 2, 0.5f))
        .State("C", Hold("C", 3));
    // Only B uses the trigger, so one set during A has to wait until B is playing.
    b.Transition("B", "C").conditions = {b.When("Go")};
    // The exit time is a fraction of the clip's length and not a number of seconds.
    b.Transition("A", "B").exitTime = 1.0f;  // A ends after 0.5 s
    Use(b);

    anim->Advance(0.1f);
    anim->SetTrigger("Go");  // no transition of A uses it: it stays set
    anim->Advance(0.1f);
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_TRUE(anim->IsTriggerSet("Go"));

    anim->Advance(0.3f);  // A reaches its end: B
    EXPECT_EQ(anim->CurrentStateName(), "B");
    // Reaching B and leaving it take separate steps, even though the trigger was already waiting.
    anim->Advance(kFrame);  // B takes the waiting trigger
    EXPECT_EQ(anim->CurrentStateName(), "C");
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
    EXPECT_FLOAT_EQ(probe->value, 3);
}

TEST_F(AnimFixture, OneTriggerMovesOneStepOnlyAndResetTriggerCancelsIt) {
    ControllerBuilder b;
    b.Param("Go", Type::Trigger).State("A", Hold("A", 1)).State("B", Hold("B", 2)).State("C", Hold("C", 3));
    b.Transition("A", "B").conditions = {b.When("Go")};
    // Both transitions use the same trigger. If A -> B did not consume it, the five steps below
    // would go on to C.
    b.Transition("B", "C").conditions = {b.When("Go")};
    Use(b);

    anim->SetTrigger("Go");
    anim->SetTrigger("Go");  // setting twice is still one trigger
    for (int i = 0; i < 5; ++i) anim->Advance(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "B");

    anim->SetTrigger("Go");
    anim->ResetTrigger("Go");
    anim->Advance(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "B");
}

// One row of the condition table. Float rows compare with threshold and int rows with
// intThreshold; bool rows use neither and give their value as 0 or 1.
struct ConditionCase {
    const char* label;
    Type type;
    Mode mode;
    float threshold;
    std::int32_t intThreshold;
    // The parameter set to each value in turn; whether A -> B is taken.
    float setTo;
    bool taken;
};

class ConditionTable : public AnimFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTable, TransitionFollowsItsCondition) {
    const ConditionCase& c = GetParam();
    ControllerBuilder b;
    b.Param("P", c.type).State("A", Hold("A", 1)).State("B", Hold("B", 2));
    // Both thresholds are passed on, and a row leaves the one that its type does not use at 0.
    b.Transition("A", "B").conditions = {b.When("P", c.mode, c.threshold, c.intThreshold)};
    Use(b);
    switch (c.type) {
        case Type::Bool:
            anim->SetBool("P", c.setTo != 0);
            break;
        case Type::Int:
            anim->SetInteger("P", static_cast<std::int32_t>(c.setTo));
            break;
        case Type::Float:
            anim->SetFloat("P", c.setTo);
            break;
        case Type::Trigger:
            break;
    }
    anim->Advance(kFrame);
    // The second step shows that the outcome is stable: a refused transition stays refused, and B
    // is not left again.
    anim->Advance(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), c.taken ? "B" : "A") << c.label;
    // Conditions on values are not consumed.
    if (c.type == Type::Bool) {
        EXPECT_EQ(anim->GetBool("P"), c.setTo != 0);
    }
}

// The rows where the value equals the threshold pin Greater as strict: neither 2 > 2 nor 0.25 >
// 0.25 is taken. A float holds 0.25 exactly, so rounding does not blur that case.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ConditionTable,
    ::testing::Values(ConditionCase{"bool true, If", Type::Bool, Mode::If, 0, 0, 1, true},
                      ConditionCase{"bool false, If", Type::Bool, Mode::If, 0, 0, 0, false},
                      ConditionCase{"bool false, IfNot", Type::Bool, Mode::IfNot, 0, 0, 0, true},
                      ConditionCase{"bool true, IfNot", Type::Bool, Mode::IfNot, 0, 0, 1, false},
                      ConditionCase{"int 2 == 2", Type::Int, Mode::Equals, 0, 2, 2, true},
                      ConditionCase{"int 3 == 2", Type::Int, Mode::Equals, 0, 2, 3, false},
                      ConditionCase{"int 3 != 2", Type::Int, Mode::NotEqual, 0, 2, 3, true},
                      ConditionCase{"int 2 > 2", Type::Int, Mode::Greater, 0, 2, 2, false},
                      ConditionCase{"int 3 > 2", Type::Int, Mode::Greater, 0, 2, 3, true},
                      ConditionCase{"int -1 < 0", Type::Int, Mode::Less, 0, 0, -1, true},
                      ConditionCase{"float 0.5 > 0.25", Type::Float, Mode::Greater, 0.25f, 0, 0.5f, true},
                      ConditionCase{"float 0.25 > 0.25", Type::Float, Mode::Greater, 0.25f, 0, 0.25f, false},
                      ConditionCase{"float 0.1 < 0.25", Type::Float, Mode::Less, 0.25f, 0, 0.1f, true}));

TEST_F(AnimFixture, AllConditionsMustHold) {
    ControllerBuilder b;
    b.Param("Go", Type::Trigger).Param("Ready", Type::Bool).State("A", Hold("A", 1)).State("B", Hold("B", 2));
    // The trigger comes first in the list, so it is already met when the unmet bool stops the
    // transition. It must be consumed only once the whole list holds.
    b.Transition("A", "B").conditions = {b.When("Go"), b.When("Ready")};
    Use(b);
    anim->SetTrigger("Go");
    anim->Advance(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_TRUE(anim->IsTriggerSet("Go")) << "a transition not taken consumes nothing";
    anim->SetBool("Ready", true);
    anim->Advance(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "B");
}

TEST_F(AnimFixture, ExitTimeWaitsForTheClipAndAnyStateSkipsItselfUnlessAllowed) {
    ControllerBuilder b;
    b.Param("On", Type::Bool).Param("Again", Type::Trigger);
    b.State("Idle", Hold("Idle", 0, 1)).State("Hit", Hold("Hit", 1, 1));
    // Two transitions lead from any state to Hit. This one keeps the default and may not re-enter
    // Hit, while the one below may, which is what the held bool and the trigger tell apart.
    b.Transition("Any", "Hit").conditions = {b.When("On")};
    auto& again = b.Transition("Any", "Hit");
    again.conditions = {b.When("Again")};
    again.canTransitionToSelf = true;
    b.Transition("Hit", "Idle").exitTime = 1.0f;
    Use(b);

    anim->SetBool("On", true);
    anim->Advance(0.1f);  // taken before the time moves: Hit gets the whole step
    EXPECT_EQ(anim->CurrentStateName(), "Hit");
    anim->Advance(0.5f);  // the held bool does not restart the state
    EXPECT_NEAR(anim->CurrentStateTime(), 0.6f, 1e-5f);
    anim->SetTrigger("Again");  // this one may restart it
    anim->Advance(0.25f);
    // The restart comes before the time moves, so the old 0.6 s are gone and only this step
    // counts.
    EXPECT_NEAR(anim->CurrentStateTime(), 0.25f, 1e-5f);

    // With the bool still on, Idle would lead straight back to Hit on a following step.
    anim->SetBool("On", false);
    anim->Advance(0.5f);
    EXPECT_EQ(anim->CurrentStateName(), "Hit");  // 0.75 of 1 s
    // Brings the state to 0.25 + 0.5 + 0.25 = 1 s, its exit time. These fractions are exact in a
    // float, so the sum does not fall short.
    anim->Advance(0.25f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimFixture, CrossFadeBlendsFromTheOldStateOverItsDuration) {
    ControllerBuilder b;
    b.Param("Go", Type::Trigger).State("A", Hold("A", 0)).State("B", Hold("B", 10));
    auto& t = b.Transition("A", "B");
    t.conditions = {b.When("Go")};
    t.duration = 0.5f;
    Use(b);
    anim->Advance(kFrame);
    anim->SetTrigger("Go");
    anim->Advance(0.25f);
    EXPECT_TRUE(anim->IsInTransition());
    // Half of the 0.5 s blend is over, so each state has half the weight: 0 * 0.5 + 10 * 0.5 = 5.
    EXPECT_NEAR(probe->value, 5, 1e-4f);
    anim->Advance(0.25f);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_FLOAT_EQ(probe->value, 10);
}

TEST_F(AnimFixture, EventsFireOnceAtTheirTimeAndOncePerLoop) {
    AnimationEvents::RegisterMethod<Probe>("Hit", &Probe::Hit);
    ControllerBuilder b;
    auto once = Clip("Once", 1);
    once->events = {{0.25f, "Hit"}};
    auto looped = Clip("Looped", 0.5f, true);
    looped->events = {{0.0f, "Hit"}};
    b.Param("Loop", Type::Trigger).State("Once", once).State("Looped", looped);
    b.Transition("Once", "Looped").conditions = {b.When("Loop")};
    Use(b);

    for (int i = 0; i < 2; ++i) anim->Advance(0.1f);  // 0.2 s
    EXPECT_EQ(probe->hits, 0);
    // The step runs from 0.2 to 0.3 s and never lands on 0.25, so an event must fire when its time
    // is passed and not only when it is hit.
    anim->Advance(0.1f);  // crosses 0.25
    EXPECT_EQ(probe->hits, 1);
    // Three more seconds on a one-second clip that does not loop: time spent at its end must not
    // repeat the event.
    for (int i = 0; i < 30; ++i) anim->Advance(0.1f);  // the clip has ended and holds
    EXPECT_EQ(probe->hits, 1);

    anim->SetTrigger("Loop");
    // Cleared before the next step, so that the event at time 0 of the loop is counted.
    probe->hits = 0;
    // 1.2 s of a 0.5 s loop, event at each loop start: 0, 0.5, 1.0.
    for (int i = 0; i < 12; ++i) anim->Advance(0.1f);
    EXPECT_EQ(probe->hits, 3);
}

TEST_F(AnimFixture, EventWithoutReceiverIsLoggedAsAnError) {
    ControllerBuilder b;
    auto clip = Clip("Lonely", 1);
    // Time 0 belongs to the very first step, so a single frame is enough to fire it.
    clip->events = {{0.0f, "NobodyHasThis"}};
    b.State("A", clip);
    Use(b);
    anim->Advance(kFrame);
    EXPECT_TRUE(log->AnyContaining("no receiver for the event \"NobodyHasThis\"", LogLevel::Error));
}

TEST_F(AnimFixture, DisabledControllerAndTimeScaleZeroDoNotAdvance) {
    ControllerBuilder b;
    auto ramp = Clip("Ramp", 1);
    AddCurve(*ramp, "", "Probe", "value", AnimationCurve::Linear(0, 0, 1, 1));
    b.State("Ramp", ramp);
    Use(b);

    // Stepped through the runtime because a direct Advance call is given its own time and would
    // not show the effect of the time scale.
    rt.StepFrames(6, 0.05f);
    float before = probe->value;
    float stateTime = anim->CurrentStateTime();
    // The clip must have moved by now; otherwise the comparisons below would hold without proving
    // a pause.
    EXPECT_GT(before, 0.0f);

    Time::SetTimeScale(0);
    rt.StepFrames(6, 0.05f);
    EXPECT_FLOAT_EQ(probe->value, before);
    EXPECT_FLOAT_EQ(anim->CurrentStateTime(), stateTime);
    Time::SetTimeScale(1);

    anim->SetEnabled(false);
    rt.StepFrames(6, 0.05f);
    EXPECT_FLOAT_EQ(probe->value, before);
    EXPECT_FLOAT_EQ(anim->CurrentStateTime(), stateTime);

    // Time scale 2 runs the clip twice as fast.
    anim->SetEnabled(true);
    Time::SetTimeScale(2);
    // Three steps of 0.05 s at scale 2 make 0.3 s. Had the state kept its earlier time, it would
    // stand near 0.6 s instead.
    rt.StepFrames(3, 0.05f);
    Time::SetTimeScale(1);
    EXPECT_EQ(anim->CurrentStateName(), "Ramp");
    EXPECT_NEAR(anim->CurrentStateTime(), 0.3f, 1e-4f);  // restarted when enabled again
}

TEST_F(AnimFixture, SwitchingOffRestartsTheDefaultStateAndDropsTriggersButKeepsValues) {
    ControllerBuilder b;
    b.Param("Go", Type::Trigger).Param("Count", Type::Int).State("A", Hold("A", 1)).State("B", Hold("B", 2));
    b.Transition("A", "B").conditions = {b.When("Go")};
    Use(b);
    rt.Step(kFrame);
    anim->SetTrigger("Go");
    rt.Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "B");

    anim->SetInteger("Count", 7);
    obj->SetActive(false);
    // Switching off drops the triggers set before it, but not those set afterwards. The next step
    // can therefore take A -> B again.
    anim->SetTrigger("Go");  // set while off: kept for the next enabling
    obj->SetActive(true);
    rt.Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "B");

    obj->SetActive(false);  // dropped here
    // No trigger was set since the last switch-off, so the default state stays. The integer set
    // earlier has lived through both.
    obj->SetActive(true);
    rt.Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_EQ(anim->GetInteger("Count"), 7);
}

TEST_F(AnimFixture, UnknownOrMistypedParametersWarnAndChangeNothing) {
    ControllerBuilder b;
    b.Param("Stars", Type::Int).State("A");
    Use(b);
    anim->SetTrigger("Sparkle");
    EXPECT_TRUE(log->AnyContaining("no parameter \"Sparkle\"", LogLevel::Warning));
    anim->SetBool("Stars", true);
    EXPECT_TRUE(log->AnyContaining("\"Stars\" is a int, not a bool", LogLevel::Warning));
    // The rejected bool must not be stored as 1 in the int parameter.
    EXPECT_EQ(anim->GetInteger("Stars"), 0);
    EXPECT_FALSE(anim->HasParameter("Sparkle"));
}

TEST_F(AnimFixture, WithoutAControllerParametersAreKeptAsSetAndCarryOverToOne) {
    anim->SetInteger("Stars", 2);
    anim->SetTrigger("FadeIn");
    EXPECT_EQ(anim->GetInteger("Stars"), 2);
    EXPECT_TRUE(anim->IsTriggerSet("FadeIn"));
    // Without a controller no transition can take the trigger, however much time passes.
    anim->Advance(kFrame);  // nothing to play; nothing consumed
    EXPECT_TRUE(anim->IsTriggerSet("FadeIn"));
    // Names cannot be checked before a controller declares them, so setting them must stay silent
    // here.
    EXPECT_TRUE(log->Lines().empty());

    ControllerBuilder b;
    b.Param("Stars", Type::Int).State("A");
    Use(b);
    // The value set before the controller came is taken over by its parameter of the same name.
    EXPECT_EQ(anim->GetInteger("Stars"), 2);
}

TEST_F(AnimFixture, ClipsDriveTransformsChildActiveFlagsAndPrefixedProperties) {
    // The inner call makes the middle object. The path to the child is therefore "Row/Star",
    // without the name of the animated object itself.
    auto* child = SceneObject::Create("Star", SceneObject::Create("Row", obj));
    child->SetActive(false);  // found although inactive
    auto clip = Clip("All", 1);
    AddCurve(*clip, "", "Transform", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 2));
    AddCurve(*clip, "", "Transform", "localEulerAngles.z", AnimationCurve::Linear(0, 0, 1, 90));
    AddCurve(*clip, "", "Transform", "localScale.x", AnimationCurve::Linear(0, 1, 1, 3));
    // The flag is checked at 0.25 s, before the second key, and again at 1 s, after it.
    AddCurve(*clip, "Row/Star", "SceneObject", "active", AnimationCurve({{0, 0}, {0.5f, 1}}));
    AddCurve(*clip, "", "Probe", "material._TextureImpact", AnimationCurve::Linear(0, 0, 1, 1));
    // Row exists but has no such child, so the search fails on the last part of the path.
    AddCurve(*clip, "Row/Missing", "Transform", "localScale.y", AnimationCurve::Constant(0, 1, 5));
    ControllerBuilder b;
    b.State("All", clip);
    Use(b);

    anim->Advance(0.25f);
    EXPECT_FALSE(child->ActiveSelf());
    // Together with the first step this makes exactly 1 s, so the curves stand at their last keys.
    anim->Advance(0.75f);
    Transform& t = obj->transform();
    EXPECT_NEAR(t.LocalPosition().y, 2, 1e-4f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 90, 1e-3f);
    EXPECT_NEAR(t.LocalScale().x, 3, 1e-4f);
    // Still 1 and not 5: a curve whose path is not found must not fall back to the animated
    // object.
    EXPECT_FLOAT_EQ(t.LocalScale().y, 1);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(probe->lastRest, "_TextureImpact");
    EXPECT_FLOAT_EQ(probe->value, 1);
    // Two steps were played, so a count of one shows that the problem is reported once and not on
    // each step.
    EXPECT_EQ(
        log->Count("Animation controller on \"Animated\", clip \"All\", Transform.localScale.y: no object at "
                   "path \"Row/Missing\""),
        1);
}

TEST_F(AnimFixture, UnregisteredPropertyIsReportedAndTheRestStillPlays) {
    auto clip = Clip("Mixed", 1);
    // Placed before the good curve, so that giving up at the first bad one would leave the probe
    // unwritten.
    AddCurve(*clip, "", "Image", "glow", AnimationCurve::Constant(0, 1, 1));
    AddCurve(*clip, "", "Probe", "value", AnimationCurve::Constant(0, 1, 4));
    ControllerBuilder b;
    b.State("A", clip);
    Use(b);
    anim->Advance(kFrame);
    EXPECT_TRUE(log->AnyContaining("Image.glow: not an animatable property", LogLevel::Warning));
    EXPECT_FLOAT_EQ(probe->value, 4);
}

namespace {
// Does something drastic to its own object when the event arrives.
class Saboteur : public Component {
public:
    enum class Act { SwitchOff, Replace, Destroy } act = Act::SwitchOff;
    std::shared_ptr<const AnimationControllerAsset> replacement;
    // Called from inside the controller's own step, which therefore has to check what is left once
    // this returns.
    void Strike() {
        switch (act) {
            case Act::SwitchOff:
                sceneObject().SetActive(false);
                break;
            case Act::Replace:
                GetComponent<AnimationController>()->SetController(replacement);
                break;
            case Act::Destroy:
                // This also destroys the component whose method is running, so nothing may use a
                // member after it.
                DestroyImmediate(&sceneObject());
                break;
        }
    }
};
}  // namespace

TEST_F(AnimFixture, EventReceiverMaySwitchOffReplaceOrDestroyTheAnimatedObject) {
    AnimationEvents::RegisterMethod<Saboteur>("Strike", &Saboteur::Strike);
    auto clip = Clip("Strike", 1);
    clip->events = {{0.1f, "Strike"}, {0.1f, "Strike"}};  // the second must not reach a gone object
    AddCurve(*clip, "", "Probe", "value", AnimationCurve::Linear(0, 0, 1, 1));
    ControllerBuilder b;
    b.State("A", clip);
    ControllerBuilder other;
    other.State("B", Hold("B", 9));

    // A new object for each act, since the act may leave the previous one inactive or gone. The
    // asset in b is shared by all three rounds.
    for (auto act : {Saboteur::Act::SwitchOff, Saboteur::Act::Replace, Saboteur::Act::Destroy}) {
        auto* o = SceneObject::Create("Target");
        auto* p = o->AddComponent<Probe>();
        auto* s = o->AddComponent<Saboteur>();
        auto* a = o->AddComponent<AnimationController>();
        s->act = act;
        s->replacement = other.asset;
        a->SetController(b.asset);
        // The step passes 0.1 s, so both events fall into it and the first one acts while the
        // second is still due.
        a->Advance(0.2f);
        if (act == Saboteur::Act::Destroy) continue;  // nothing left to look at; ASan watches the step
        // The probe still has its starting value; the curve would have written 0.2 at this time.
        EXPECT_FLOAT_EQ(p->value, -1) << "the step ended without writing";
        if (act == Saboteur::Act::Replace) {
            // The new controller gets a step of its own, since the interrupted one wrote nothing
            // for it.
            a->Advance(kFrame);
            EXPECT_EQ(a->CurrentStateName(), "B");
            EXPECT_FLOAT_EQ(p->value, 9);
        }
    }
}
