#pragma once
#include <cstdint>

namespace engine {

// The global, seedable random generator (xorshift128). The same seed gives the same draws. Each
// runtime has its own, started from the clock; without a runtime every draw starts afresh.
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
    // Read through engine::WallClock, so that recordings keep it and repeatable runs replace it.
    static std::int32_t ClockMilliseconds();

    // The generator's state as one number, for a replay to see where two runs first drew apart.
    static std::uint32_t StateDigest();

private:
    static std::uint32_t Next();
};

}  // namespace engine
