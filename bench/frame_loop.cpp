// Per-frame cost of the frame loop with 10,000 components that each override Update.
//   baseline  BM_PlainLoop: a plain loop calling Update() through the base class on the same 10,000
//             objects, nothing else.
//   measured  BM_RuntimeDispatch: Runtime::Step(0) with no modules installed: the whole frame
//             (start phase, Update dispatch with its guard, routines, the empty phases, LateUpdate
//             and GUI passes nobody needs, end-of-frame bookkeeping).
// The two run in alternating rounds; the ratio is the median of the paired ratios (see RatioMain.h).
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

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RuntimeDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatio(argc, argv, "BM_PlainLoop", "BM_RuntimeDispatch");
}
