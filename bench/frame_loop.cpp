// Per-frame cost of dispatching Update to 10,000 components through the runtime, against a plain
// loop calling the same virtual function on the same objects.
#include <benchmark/benchmark.h>

#include "bench/support/RatioMain.h"

#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {
constexpr int kComponents = 10000;

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

struct World {
    engine::Runtime runtime;
    std::vector<engine::Component*> components;
    World() {
        components.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i)
            components.push_back(engine::SceneObject::Create("s")->AddComponent<Spinner>());
        runtime.Step(0.0f);  // Start everything
    }
};

// Physics steps are kept out of both: the fixed step never fills at a frame time of 0.
void BM_RuntimeDispatch(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.runtime.Step(0.0f);
        benchmark::ClobberMemory();
    }
}

void BM_PlainLoop(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (engine::Component* c : world.components) c->Update();
        benchmark::ClobberMemory();
    }
}

// Repetitions interleave nothing, but their medians shrug off a busy machine.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RuntimeDispatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatio(argc, argv, "BM_PlainLoop", "BM_RuntimeDispatch");
}
