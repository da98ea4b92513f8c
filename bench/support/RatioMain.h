#pragma once
// The shared ending of our ratio benchmarks: the median of a measured benchmark over the median of
// its baseline from the same run, printed last as "ratio: X.XX".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string baseline, std::string measured)
        : baseline_(std::move(baseline)), measured_(std::move(measured)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.aggregate_name != "median") continue;
            if (r.run_name.function_name == baseline_) baselineTime_ = r.GetAdjustedRealTime();
            if (r.run_name.function_name == measured_) measuredTime_ = r.GetAdjustedRealTime();
        }
    }
    double Ratio() const { return baselineTime_ > 0 ? measuredTime_ / baselineTime_ : 0; }

private:
    std::string baseline_, measured_;
    double baselineTime_ = 0, measuredTime_ = 0;
};

inline int RunRatio(int argc, char** argv, const char* baseline, const char* measured) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(baseline, measured);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratio: %.2f\n", reporter.Ratio());
    return 0;
}

}  // namespace bench
