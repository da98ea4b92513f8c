/*
 * Draws pseudo-random numbers from four 32-bit words belonging to the current runtime. Seeding
 * fills all four from one number, each draw shifts them along by one, and the float and integer
 * ranges are derived from such draws. Equal results therefore need the same seed and the same
 * sequence of calls.
 */
#include "engine/core/Random.h"

#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"

namespace engine {

namespace {
struct State {
    std::uint32_t s0, s1, s2, s3;
};

State Seeded(std::uint32_t seed) {
    // Spread the seed over the state with the usual 1812433253 recurrence.
    State st{};
    st.s0 = seed;
    // The added 1 keeps the state from being all zero, where xorshift would return 0 forever: seed
    // 0 gives s1 = 1.
    st.s1 = st.s0 * 1812433253u + 1u;
    st.s2 = st.s1 * 1812433253u + 1u;
    st.s3 = st.s2 * 1812433253u + 1u;
    return st;
}

// Each runtime's generator starts from the clock until a run seeds it.
struct RunGenerator {
    State state = Seeded(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
};
State& Current() {
    return CurrentState<RunGenerator>().state;
}
}  // namespace

std::int32_t Random::ClockMilliseconds() {
    const std::int64_t part = WallClock::NowMilliseconds() % 1000;
    // The remainder is negative for times before the epoch: -1 becomes 999.
    return static_cast<std::int32_t>(part < 0 ? part + 1000 : part);
}

void Random::InitState(std::int32_t seed) {
    Current() = Seeded(static_cast<std::uint32_t>(seed));
}

std::uint32_t Random::StateDigest() {
    // Reads the state without advancing it, so taking a digest does not alter later draws.
    const State& s = Current();
    std::uint32_t h = s.s0;
    for (std::uint32_t word : {s.s1, s.s2, s.s3}) h = (h ^ (h >> 15)) * 0x2C1B3C6Du + word;
    return h;
}

std::uint32_t Random::Next() {
    State& s = Current();
    // Must be taken before the shift below overwrites s0.
    std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::Value() {
    // 23 bits over [0, 1] with both ends reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference can exceed an int32. For Range(3, 7) the span is
    // 4, and a draw of 10 gives 3 + 10 % 4 = 5.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(Next() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
