#pragma once
// The shared ending of our ratio benchmarks. The baseline and the measured benchmark run in
// alternation, one repetition each per round (the side that goes first alternates too), and every
// round gives one ratio of their CPU times per iteration. The median of those paired ratios is
// printed last as "ratio: X.XX": a machine that speeds up or slows down moves both halves of a pair
// alike, so drift between rounds does not move it. CPU time, so that time spent descheduled on a
// shared core counts for neither side.
//
// Flags: --rounds=N (default 15) and Google Benchmark's own (--benchmark_min_time=S per run,
// default 0.2 s here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace bench {

// Passes runs to the console and keeps the CPU time per iteration of the last one of each name
// ("BM_Name", or "BM_Name/120" for a benchmark with an argument).
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0) {
                const auto& n = r.run_name;
                last_[n.args.empty() ? n.function_name : n.function_name + "/" + n.args] = r.GetAdjustedCPUTime();
            }
    }
    double Take(const std::string& name) {
        const auto it = last_.find(name);
        if (it == last_.end()) return 0;
        const double t = it->second;
        last_.erase(it);
        return t;
    }

private:
    std::map<std::string, double> last_;
};

// Reads --rounds=N, gives the rest to Google Benchmark (with the default minimum time). Returns N.
inline int InitRatio(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    int rounds = 15;
    static std::vector<char*> args;
    bool minTimeGiven = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) minTimeGiven = true;
        args.push_back(argv[i]);
    }
    static char minTime[] = "--benchmark_min_time=0.2";
    if (!minTimeGiven) args.push_back(minTime);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    return rounds;
}

// One round's CPU times per iteration of the two sides.
struct Pair {
    double baseline, measured;
};

// `rounds` rounds of the two sides in alternation; the rounds in which both ran.
inline std::vector<Pair> PairedRuns(const char* baseline, const char* measured, int rounds) {
    PairReporter reporter;
    std::vector<Pair> pairs;
    const std::string baseSpec = std::string("^") + baseline + "(/|$)";
    const std::string measuredSpec = std::string("^") + measured + "(/|$)";
    for (int round = 0; round < rounds; ++round) {
        const bool baseFirst = round % 2 == 0;
        benchmark::RunSpecifiedBenchmarks(&reporter, baseFirst ? baseSpec : measuredSpec);
        benchmark::RunSpecifiedBenchmarks(&reporter, baseFirst ? measuredSpec : baseSpec);
        const double b = reporter.Take(baseline), m = reporter.Take(measured);
        if (b > 0 && m > 0) pairs.push_back({b, m});
    }
    return pairs;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size();
    return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

// The median of the paired ratios measured / baseline, after a line with their range; 0 when a
// side did not run.
inline double RatioOf(const std::vector<Pair>& pairs, const char* baseline, const char* measured) {
    std::vector<double> ratios;
    for (const Pair& p : pairs) ratios.push_back(p.measured / p.baseline);
    if (ratios.empty()) return 0;
    const double median = Median(ratios);
    std::printf("%s / %s, %zu paired rounds: lowest %.2f, highest %.2f, median %.2f\n", measured, baseline,
                ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), median);
    return median;
}

// The median of `rounds` paired ratios measured / baseline (see RatioOf).
inline double PairedRatio(const char* baseline, const char* measured, int rounds) {
    return RatioOf(PairedRuns(baseline, measured, rounds), baseline, measured);
}

inline int RunRatio(int argc, char** argv, const char* baseline, const char* measured) {
    const int rounds = InitRatio(argc, argv);
    const double ratio = PairedRatio(baseline, measured, rounds);
    benchmark::Shutdown();
    if (ratio <= 0) {
        std::printf("ratio: n/a (a side did not run)\n");
        return 1;
    }
    std::printf("ratio: %.2f\n", ratio);
    return 0;
}

}  // namespace bench
