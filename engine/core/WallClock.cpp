/*
 * Tells the time from a source kept in the current runtime's state, or from the system clock while
 * that source is empty.
 */
#include "engine/core/WallClock.h"

#include <chrono>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
struct InstalledClock {
    WallClock::Source source;
};
WallClock::Source& Installed() {
    return CurrentState<InstalledClock>().source;
}
}  // namespace

std::int64_t WallClock::SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t WallClock::NowMilliseconds() {
    const Source& source = Installed();
    return source ? source() : SystemMilliseconds();
}

void WallClock::SetSource(Source source) {
    Installed() = std::move(source);
}

// Refers to the installed source itself, so a copy is needed to keep it past a later SetSource.
const WallClock::Source& WallClock::CurrentSource() {
    return Installed();
}

}  // namespace engine
