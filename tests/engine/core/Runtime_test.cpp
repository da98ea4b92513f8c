/*
 * Drives a Runtime by hand, frame by frame, and checks what it calls, in which order and at what
 * game time. Recorder components and phase probes write a line to a Journal for each call, so an
 * order of calls is compared as a list of strings. SceneObject::Create and the static calls on
 * Time, Random or Screen work on the current runtime, so a test makes its Runtime first. The last
 * tests put runtimes one after another or inside each other and check that neither state nor the
 * current pointer leaks between them.
 */
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TrackedComponent.h"
#include "engine/core/WallClock.h"
#include "support/Recorder.h"

using namespace engine;
using fizz::test::AddRecorder;
using fizz::test::Journal;
using fizz::test::Recorder;
using Lines = std::vector<std::string>;

TEST(RuntimeLifecycle, AwakeAndOnEnableRunInsideActivationStartBeforeFirstFrame) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* o = SceneObject::Create("o");
    // Awake and OnEnable run inside this call, before any frame, because the object is already
    // active.
    AddRecorder(o, j, "a");
    EXPECT_EQ(j.lines, (Lines{"a.Awake", "a.OnEnable"}));
    j.Clear();
    rt.Step(0.02f);
    // Start, then one physics step (0.02 s), then Update and LateUpdate.
    EXPECT_EQ(j.lines, (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(RuntimeLifecycle, InactiveObjectIsAwokenOnFirstActivationOnly) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* o = SceneObject::Create("o");
    // Switched off before the component is added, the object holds Awake back, which also leaves
    // time to set the journal.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    rt.Step(0.01f);
    EXPECT_TRUE(j.lines.empty());
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    // Two activations give two OnEnable lines but a single Awake.
    EXPECT_EQ(j.lines, (Lines{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST(RuntimeLifecycle, DisabledComponentGetsNoUpdatesButParentDeactivationReachesChildren) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", parent);
    auto* r = AddRecorder(child, j, "c");
    rt.Step(0.01f);
    j.Clear();
    r->SetEnabled(false);
    rt.Step(0.01f);
    // OnDisable is the only line although a frame ran after the switch, so the frame called
    // nothing on the disabled component.
    EXPECT_EQ(j.lines, (Lines{"c.OnDisable"}));
    r->SetEnabled(true);
    j.Clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own switch stays on; only its effective state follows the parent, so it can come
    // back with the parent.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(j.lines, (Lines{"c.OnDisable"}));
}

TEST(RuntimeLifecycle, StartRunsInCreationOrderBeforeAnyUpdate) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* o = SceneObject::Create("o");
    // The object stays inactive until both recorders have their journal and ids, as Awake would
    // otherwise run inside AddComponent.
    o->SetActive(false);
    auto* first = o->AddComponent<Recorder>();
    auto* second = o->AddComponent<Recorder>();
    first->journal = second->journal = &j;
    first->id = "1";
    second->id = "2";
    // With frame calls left out, the list shows the two Start calls alone.
    first->recordFrameCalls = second->recordFrameCalls = false;
    o->SetActive(true);
    j.Clear();
    rt.Step(0.01f);
    EXPECT_EQ(j.lines, (Lines{"1.Start", "2.Start"}));
}

TEST(RuntimeTime, PhysicsStepsFollowTheAccumulatedScaledTime) {
    struct Case {
        std::vector<float> frames;
        float scale;
        std::int64_t steps;
    };
    // A step is due for each full 0.02 s of scaled time, and the rest is carried over: 0.01 + 0.03
    // + 0.05 = 0.09 s gives 4 steps with 0.01 s left. The capped frame gives 0.333 / 0.02 = 16.
    const Case cases[] = {
        {{0.01f, 0.01f, 0.01f, 0.01f}, 1.0f, 2},
        {{0.01f, 0.03f, 0.05f}, 1.0f, 4},
        {{0.1f}, 0.5f, 2},
        {{0.1f, 0.1f}, 0.0f, 0},  // no physics while time stands still
        {{1.0f}, 1.0f, 16},       // one frame of game time is capped at 1/3 s
    };
    for (const auto& c : cases) {
        // Each case has its own runtime, so no time left over from the case before can add a step.
        // The scale is set after it because it belongs to the current runtime.
        Runtime rt;
        Time::SetTimeScale(c.scale);
        for (float f : c.frames) rt.Step(f);
        EXPECT_EQ(rt.PhysicsStepCount(), c.steps) << "scale " << c.scale;
    }
}

TEST(RuntimeTime, DeltaIsScaledAndPhysicsStepSeesItsOwnDelta) {
    Runtime rt;
    struct Probe : Component {
        // No real delta is negative, so a -1 left here would show that the callback did not run.
        float updateDelta = -1, fixedDelta = -1;
        void Update() override { updateDelta = Time::DeltaTime(); }
        void FixedUpdate() override { fixedDelta = Time::DeltaTime(); }
    };
    auto* p = SceneObject::Create("p")->AddComponent<Probe>();
    Time::SetTimeScale(0.5f);
    rt.Step(0.1f);
    EXPECT_FLOAT_EQ(p->updateDelta, 0.05f);
    // The same call to DeltaTime answers with the physics step inside FixedUpdate and with the
    // scaled frame time, 0.1 * 0.5, inside Update. The scale changes how many steps run, not how
    // long one is.
    EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::Seconds(), 0.05f, 1e-6);
}

TEST(RuntimeGuard, AThrowingCallbackIsLoggedWithItsTypeAndObjectAndTheFrameGoesOn) {
    ScopedLogCapture log;
    Journal j;
    Runtime rt;
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // The throwing component is created before the good one, so the good one's update shows that
    // the frame went on.
    SceneObject::Create("bad")->AddComponent<Thrower>();
    auto* r = AddRecorder(SceneObject::Create("good"), j, "g");
    r->recordFrameCalls = true;
    rt.Step(0.01f);
    EXPECT_EQ(j.Count("g.Update"), 1);
    // Must be an ASSERT, as the lines below read the first entry.
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log->Lines()[0].text.find("boom"), std::string::npos);
    EXPECT_NE(log->Lines()[0].text.find("Thrower.Update on 'bad'"), std::string::npos);
}

TEST(RuntimeDestroy, DestroyWaitsForTheEndOfTheFrameOrItsGameTimeDelay) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* now = SceneObject::Create("now");
    AddRecorder(now, j, "n")->recordFrameCalls = false;
    auto* later = SceneObject::Create("later");
    AddRecorder(later, j, "l")->recordFrameCalls = false;
    // A Ref turns false once its object is destroyed, so it can be tested where a raw pointer
    // would dangle.
    Ref<SceneObject> nowRef(now), laterRef(later);
    Destroy(now);
    Destroy(later, 0.5f);
    EXPECT_TRUE(nowRef);  // still there until the frame ends
    rt.Step(0.1f);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(j.Count("n.OnDestroy"), 1);
    EXPECT_EQ(j.Count("n.Start"), 0);  // marked for destruction: no further callbacks
    // Half speed shows which clock the delay uses: after the next seven frames 0.8 s of real time
    // have passed, more than the delay of 0.5, but the object must still be there.
    Time::SetTimeScale(0.5f);
    rt.StepFrames(7, 0.1f);  // 0.1 + 7 x 0.05 = 0.45 game seconds
    EXPECT_TRUE(laterRef);
    // Two more frames bring game time to 0.55 s, past the delay.
    rt.StepFrames(2, 0.1f);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(j.Count("l.OnDisable"), 1);
}

TEST(RuntimeDestroy, DestroyingAHierarchyRunsDisableAndDestroyForEveryComponentBelow) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", root);
    AddRecorder(root, j, "root");
    AddRecorder(child, j, "child");
    Ref<SceneObject> childRef(child);
    j.Clear();
    // No frame is stepped here: the whole hierarchy is gone, with its callbacks made, when the
    // call returns.
    DestroyImmediate(root);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j.Count("child.OnDisable"), 1);
    EXPECT_EQ(j.Count("child.OnDestroy"), 1);
    EXPECT_EQ(j.Count("root.OnDestroy"), 1);
}

TEST(RuntimeScenes, KeepAliveSurvivesTheDestructionOfItsScene) {
    Runtime rt;
    Scene* level = rt.CreateScene("Level");
    // New objects go to the active scene, so both root objects below start out in Level.
    rt.SetActiveScene(level);
    auto* kept = SceneObject::Create("kept");
    auto* child = SceneObject::Create("child", kept);
    auto* lost = SceneObject::Create("lost");
    Ref<SceneObject> keptRef(kept), lostRef(lost);
    KeepAlive(child);  // keeps its whole root hierarchy
    EXPECT_EQ(kept->GetScene(), rt.KeepAliveScene());
    EXPECT_EQ(child->GetScene(), rt.KeepAliveScene());
    rt.DestroyScene(level);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(lostRef);
    // Moving to the other scene must not leave the object switched off.
    EXPECT_TRUE(kept->ActiveInHierarchy());
}

TEST(RuntimeScenes, ObjectsOfASceneThatIsNotLiveGetNoCallbacksUntilItGoesLive) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene* staging = rt.CreateScene("Staging", false);
    // A scene need not be live to be the active one: it takes in new objects while they stay
    // silent.
    rt.SetActiveScene(staging);
    auto* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    r->journal = &j;
    r->recordFrameCalls = false;
    // The object's own switch is on, but the scene above it is not live, and that counts like an
    // inactive parent.
    EXPECT_FALSE(o->ActiveInHierarchy());
    rt.Step(0.01f);
    EXPECT_TRUE(j.lines.empty());
    // Going live calls Awake and OnEnable straight away, without waiting for a frame.
    staging->SetLive(true);
    EXPECT_EQ(j.lines, (Lines{"r.Awake", "r.OnEnable"}));
}

TEST(RuntimeApplication, PauseAndResumeReachActiveEnabledComponentsOnly) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    auto* on = AddRecorder(SceneObject::Create("on"), j, "on");
    auto* off = AddRecorder(SceneObject::Create("off"), j, "off");
    on->recordFrameCalls = off->recordFrameCalls = false;
    off->SetEnabled(false);
    // Drops the lines from the set-up, among them the OnDisable of the component just switched
    // off.
    j.Clear();
    rt.SetApplicationPaused(true);
    rt.SetApplicationPaused(false);
    // Both calls reach the components directly, with no frame stepped in between.
    EXPECT_EQ(j.lines, (Lines{"on.Pause", "on.Resume"}));
}

namespace {
// Notes its phase in the journal each time it runs.
template <Phase P>
struct PhaseProbe : RuntimeModule {
    // The phase is part of the type, so each phase gives a separate module type. That lets one
    // runtime hold a probe for every phase although it takes a module type only once.
    static constexpr Phase kPhase = P;
    explicit PhaseProbe(Journal& j) : journal(j) {}
    void Run(Runtime&) override { journal.Add(std::string(ToString(P))); }
    // Only a reference is held, so the journal has to outlive the runtime that owns the module.
    Journal& journal;
};
// Throws on every run, to show that a module's failure is contained.
struct Failing : RuntimeModule {
    static constexpr Phase kPhase = Phase::Input;
    void Run(Runtime&) override { throw std::runtime_error("no device"); }
};
}  // namespace

TEST(RuntimePhases, ModulesRunInTheirPhasesAroundTheComponentHooksWhateverTheInstallOrder) {
    Journal j;
    Runtime rt;
    // Installed back to front: the phase decides when a module runs, not the order of installation.
    rt.Install<PhaseProbe<Phase::FrameEnd>>(j);
    rt.Install<PhaseProbe<Phase::Audio>>(j);
    rt.Install<PhaseProbe<Phase::Haptics>>(j);
    rt.Install<PhaseProbe<Phase::Gui>>(j);
    rt.Install<PhaseProbe<Phase::Rendering>>(j);
    rt.Install<PhaseProbe<Phase::Animation>>(j);
    rt.Install<PhaseProbe<Phase::SceneLoading>>(j);
    rt.Install<PhaseProbe<Phase::Physics>>(j);
    rt.Install<PhaseProbe<Phase::PointerRouting>>(j);
    rt.Install<PhaseProbe<Phase::Input>>(j);
    AddRecorder(SceneObject::Create("o"), j, "c");
    j.Clear();
    rt.Step(0.04f);  // two physics steps
    // Start comes after Input and before PointerRouting. The Physics module follows each
    // FixedUpdate, so both appear twice in turn, while every other phase runs once per frame.
    EXPECT_EQ(j.lines, (Lines{"Input", "c.Start", "PointerRouting", "c.FixedUpdate", "Physics",
                              "c.FixedUpdate", "Physics", "c.Update", "SceneLoading", "Animation",
                              "c.LateUpdate", "Rendering", "Gui", "Haptics", "Audio", "FrameEnd"}));
    EXPECT_NE(rt.Module<PhaseProbe<Phase::Gui>>(), nullptr);
    EXPECT_EQ(rt.Module<PhaseProbe<Phase::Input>>()->journal.lines.size(), j.lines.size());
}

TEST(RuntimePhases, AModuleIsInstalledOnceAndOneThatThrowsIsLoggedWhileTheFrameGoesOn) {
    ScopedLogCapture log;
    Journal j;
    Runtime rt;
    // Asking for a module that is not installed gives null and does not throw.
    EXPECT_EQ(rt.Module<Failing>(), nullptr);
    rt.Install<Failing>();
    // It shares the Input phase with the failing module and is installed after it, so its line
    // below shows that the rest of the phase still runs.
    rt.Install<PhaseProbe<Phase::Input>>(j);
    EXPECT_THROW(rt.Install<Failing>(), InvalidOperationException);
    rt.Step(0.01f);
    EXPECT_EQ(j.lines, (Lines{"Input"}));
    // One line for one frame also shows that the refused second install left no second copy
    // behind.
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_NE(log->Lines()[0].text.find("no device (Input module)"), std::string::npos);
}

TEST(RuntimeHooks, OnlyOverriddenFrameHooksAreCalledAndCallingTheBaseKeepsThemComing) {
    struct Counting : Component {
        int updates = 0;
        void Update() override {
            Component::Update();  // a subclass calling its base must not switch itself off
            ++updates;
        }
    };
    // Checks that a hook overridden in a class between this one and Component is found too, not
    // only one overridden here.
    struct Late : Counting {
        int lates = 0;
        void LateUpdate() override { ++lates; }
    };
    Runtime rt;
    auto* counting = SceneObject::Create("c")->AddComponent<Counting>();
    auto* late = SceneObject::Create("l")->AddComponent<Late>();  // inherits Update, adds LateUpdate
    rt.StepFrames(3, 0.01f);
    EXPECT_EQ(counting->updates, 3);
    EXPECT_EQ(late->updates, 3);
    EXPECT_EQ(late->lates, 3);
}

namespace {
// A type of its own for the tracking check below, so that no other component can be on its list.
struct Watched : TrackedComponent<Watched> {};
struct Setting {
    int value = 0;
};
}  // namespace

TEST(RuntimeOwnership, TwoRuntimesOneAfterTheOtherShareNothing) {
    Journal j;
    {
        // This runtime is gone before the second is made. Every setting is moved away from its
        // default, so that anything left behind would show.
        Runtime first;
        first.Install<PhaseProbe<Phase::Input>>(j);
        Time::SetTimeScale(0.5f);
        Time::SetFixedDeltaTime(0.01f);
        first.StepFrames(10, 0.1f);
        SceneObject::Create("w")->AddComponent<Watched>();
        first.State<Setting>().value = 7;
        Application::SetTargetFrameRate(60);
        Application::SetIdentifier("com.example.other");
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetPlaying(false);
        Screen::SetSize(100, 200);
        Screen::SetDpi(300);
        Random::InitState(5);
        WallClock::SetSource([] { return std::int64_t{42}; });
        first.Content().SetRoot("/nowhere");
        KeepAlive(SceneObject::Create("kept"));
        // Without time and steps really gained here, the zeros expected of the second runtime
        // would prove nothing.
        ASSERT_GT(Time::Seconds(), 0);
        ASSERT_GT(first.PhysicsStepCount(), 0);
    }
    Runtime second;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::Seconds(), 0);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(second.PhysicsStepCount(), 0);
    EXPECT_TRUE(second.Tracked<Watched>().empty());
    // State makes its object on first use, so the second runtime answers with a new Setting and
    // its default of 0.
    EXPECT_EQ(second.State<Setting>().value, 0);
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_EQ(Application::Identifier(), "com.tovani.fizz");
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(Application::IsPlaying());
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::Dpi(), 96);
    EXPECT_FALSE(WallClock::CurrentSource());
    EXPECT_EQ(second.Content().Root(), ContentService::DefaultRoot());
    EXPECT_EQ(second.Module<PhaseProbe<Phase::Input>>(), nullptr);
    EXPECT_EQ(second.Scenes().size(), 1u);  // its own empty scene, no keep-alive one
    second.Step(0.02f);
    EXPECT_EQ(second.PhysicsStepCount(), 1);  // the first one's accumulator did not carry over
}

// Each run's generator is its own: seeding one leaves another where it was.
TEST(RuntimeOwnership, EachRuntimeDrawsFromItsOwnGenerator) {
    Runtime outer;
    Random::InitState(3);
    const std::uint32_t before = Random::StateDigest();
    {
        Runtime inner;
        Random::InitState(3);
        // Moves the inner generator on. If the two shared one, the outer digest would no longer
        // match after this.
        Random::Value();
    }
    // The inner runtime is gone, so the digest is read from the outer one again.
    EXPECT_EQ(Random::StateDigest(), before);
}

// `runtime = std::make_unique<Runtime>()` over an old one: the new one stays current, and the old
// one's components go inside their own run.
TEST(RuntimeOwnership, ARuntimeMadeOverAnotherStaysCurrentWhenTheOldOneGoes) {
    // Notes which runtime is current while its own object is being destroyed.
    struct Seer : Component {
        Runtime** seen = nullptr;
        void OnDestroy() override { *seen = Runtime::Current(); }
    };
    auto old = std::make_unique<Runtime>();
    // Kept to compare addresses only; the runtime behind it is gone by the time it is used.
    Runtime* const oldOne = old.get();
    Runtime* seen = nullptr;
    // Created before the next runtime exists, so this object belongs to the old one.
    SceneObject::Create("seer")->AddComponent<Seer>()->seen = &seen;
    auto next = std::make_unique<Runtime>();
    // While the old runtime tears down it has to be the current one again, so that its components
    // find their own run; afterwards the newer one must be back in place.
    old.reset();
    EXPECT_EQ(seen, oldOne);
    EXPECT_EQ(Runtime::Current(), next.get());
    // The newer runtime was made while the old one was current, but must not put it back now: that
    // pointer would lead to freed memory.
    next.reset();
    EXPECT_EQ(Runtime::Current(), nullptr) << "the gone runtime came back";
}

TEST(RuntimeOwnership, WithoutARuntimeTheClockStandsStill) {
    // With no runtime there is nowhere to keep the scale: the call has no effect and the getters
    // answer with their defaults.
    Time::SetTimeScale(3);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Time::FrameCount(), 0);
}
