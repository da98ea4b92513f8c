// Routing the touches of one frame: 20,000 fingers beginning and ending in one frame each, against
// the same 20,000 as ten frames of 2,000. Linear routing gives a ratio near 1; routing each pointer
// against each touch (as before) would give about 10.
//   bench_touch_routing [--rounds=N]
#include <benchmark/benchmark.h>

#include "bench/support/RatioMain.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {

// Two frames per iteration: every finger begins, then every finger ends.
void RouteFingers(benchmark::State& state, int fingers) {
    engine::Runtime rt;
    auto& input = rt.Install<engine::InputModule>();
    rt.Install<engine::EventSystem>();
    for (auto _ : state) {
        for (int f = 0; f < fingers; ++f) input.QueueTouch(f, engine::TouchPhase::Began, {1.0f * f, 2});
        rt.Step(1.0f / 60);
        for (int f = 0; f < fingers; ++f) input.QueueTouch(f, engine::TouchPhase::Ended, {1.0f * f, 2});
        rt.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * fingers);
}

void BM_TenTimesTwoThousand(benchmark::State& state) {
    engine::Runtime rt;
    auto& input = rt.Install<engine::InputModule>();
    rt.Install<engine::EventSystem>();
    for (auto _ : state)
        for (int round = 0; round < 10; ++round) {
            for (int f = 0; f < 2000; ++f) input.QueueTouch(f, engine::TouchPhase::Began, {1.0f * f, 2});
            rt.Step(1.0f / 60);
            for (int f = 0; f < 2000; ++f) input.QueueTouch(f, engine::TouchPhase::Ended, {1.0f * f, 2});
            rt.Step(1.0f / 60);
        }
}

void BM_TwentyThousandAtOnce(benchmark::State& state) {
    RouteFingers(state, 20000);
}

}  // namespace

// Baseline: 20,000 touches as ten frames of 2,000; measured: the same 20,000 in one frame.
BENCHMARK(BM_TenTimesTwoThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyThousandAtOnce)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunRatio(argc, argv, "BM_TenTimesTwoThousand", "BM_TwentyThousandAtOnce");
}
