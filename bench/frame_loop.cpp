// Per-frame cost of the frame loop around a game's worth of callbacks: 10,000 components on scene
// objects in a hierarchy (1,000 trees of ten, each object the child of the one before), each
// overriding FixedUpdate, Update and LateUpdate; 1,000 of them with a routine that waits for the
// next frame; five modules (input, physics, animation, rendering and audio phases). A frame of
// 0.02 s is exactly one fixed step.
//   baseline  BM_PlainLoop: a plain loop making the same calls in the same order on the same
//             objects, nothing else: the modules' Run, FixedUpdate of every component and the
//             physics module, Update, the routines' bodies, LateUpdate.
//   measured  BM_RuntimeDispatch: Runtime::Step(0.02): the whole frame (the phases, the start
//             check, the fixed-step accumulator, every callback inside its guard, the routines'
//             waits, end-of-frame bookkeeping).
// The two run in alternating rounds; the ratio is the median of the paired ratios (see
// RatioMain.h). Goal at most 1.5. The runtime's own work is the ratio's distance from 1 times the
// plain loop: 10 % more of it moves the ratio by a tenth of (ratio - 1); the whole measured side
// 10 % slower moves it by a tenth of the ratio.
#include <benchmark/benchmark.h>

#include "bench/support/RatioMain.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace {
constexpr int kComponents = 10000, kDepth = 10, kRoutineEvery = 10;
constexpr float kFrame = 0.02f;

struct Spinner : engine::Component {
    float angle = 0, fixed = 0, late = 0;
    void FixedUpdate() override { fixed += 0.25f; }
    void Update() override { angle += 0.5f; }
    void LateUpdate() override { late += angle; }
};

// What each routine does per frame, called straight by the plain loop.
inline void Tick(int& counter) {
    ++counter;
}

engine::Routine EveryFrame(int& counter) {
    for (;;) {
        Tick(counter);
        co_await engine::NextFrame{};
    }
}

template <engine::Phase P>
struct Counting : engine::RuntimeModule {
    static constexpr engine::Phase kPhase = P;
    int runs = 0;
    void Run(engine::Runtime&) override { ++runs; }
};
using InputCount = Counting<engine::Phase::Input>;
using PhysicsCount = Counting<engine::Phase::Physics>;
using AnimationCount = Counting<engine::Phase::Animation>;
using RenderingCount = Counting<engine::Phase::Rendering>;
using AudioCount = Counting<engine::Phase::Audio>;

struct World {
    engine::Runtime runtime;
    std::vector<engine::Component*> components;
    std::vector<int> routineCounts = std::vector<int>(kComponents / kRoutineEvery);
    engine::RuntimeModule *input, *physics, *animation, *rendering, *audio;

    World()
        : input(&runtime.Install<InputCount>()),
          physics(&runtime.Install<PhysicsCount>()),
          animation(&runtime.Install<AnimationCount>()),
          rendering(&runtime.Install<RenderingCount>()),
          audio(&runtime.Install<AudioCount>()) {
        engine::Time::SetFixedDeltaTime(kFrame);
        components.reserve(kComponents);
        engine::SceneObject* parent = nullptr;
        for (int i = 0; i < kComponents; ++i) {
            parent = engine::SceneObject::Create("s", i % kDepth == 0 ? nullptr : parent);
            auto* c = parent->AddComponent<Spinner>();
            components.push_back(c);
            if (i % kRoutineEvery == 0) c->StartRoutine(EveryFrame(routineCounts[i / kRoutineEvery]));
        }
        runtime.Step(0.0f);  // Start everything
    }
};

void BM_RuntimeDispatch(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.runtime.Step(kFrame);
        benchmark::ClobberMemory();
    }
    state.counters["fixed_steps"] =
        static_cast<double>(static_cast<Counting<engine::Phase::Physics>*>(world.physics)->runs) /
        static_cast<double>(state.iterations());
}

void BM_PlainLoop(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.input->Run(world.runtime);
        for (engine::Component* c : world.components) c->FixedUpdate();
        world.physics->Run(world.runtime);
        for (engine::Component* c : world.components) c->Update();
        for (int& n : world.routineCounts) Tick(n);
        world.animation->Run(world.runtime);
        for (engine::Component* c : world.components) c->LateUpdate();
        world.rendering->Run(world.runtime);
        world.audio->Run(world.runtime);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuntimeDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatio(argc, argv, "BM_PlainLoop", "BM_RuntimeDispatch");
}
