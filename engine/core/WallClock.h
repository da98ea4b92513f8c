#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The date and time of day as the game may read them. Whatever inside the simulation reads the
// wall clock goes through here, so that a recording can keep each reading and a replay hand the
// same ones back; a repeatable run (fizz --seed) puts a sequence of its own in the clock's place.
class WallClock {
public:
    using Source = std::function<std::int64_t()>;

    // Milliseconds since 1970-01-01 UTC, from the installed source or the system clock.
    static std::int64_t NowMilliseconds();
    // The system clock itself, whatever source is installed (for sources that wrap it).
    static std::int64_t SystemMilliseconds();

    // Replaces the clock for the current runtime (without one, the call does nothing); an empty
    // source puts the system clock back.
    static void SetSource(Source source);
    static const Source& CurrentSource();
};

}  // namespace engine
