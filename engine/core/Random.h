#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The global, seedable random generator (xorshift128). The same seed gives the same draws.
class Random {
public:
    static void InitState(std::int32_t seed);
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);

    // The millisecond part (0-999) of the wall-clock time, used to reseed after a seeded sequence.
    // A repeatable run (fizz --seed) installs its own source; an empty one restores the clock.
    static std::int32_t ClockMilliseconds();
    static void SetClockMillisecondsSource(std::function<std::int32_t()> source);

private:
    static std::uint32_t Next();
};

}  // namespace engine
