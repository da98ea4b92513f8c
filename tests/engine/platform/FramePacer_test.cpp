/*
 * Drives the frame pacer with a fake clock, so that waits of many milliseconds pass at once and in
 * exact amounts. FakeTime hands its pacer three functions, to read the time, to sleep and to
 * yield, and sleeping or yielding moves the clock the tests read. The cadence tests call Wait once
 * to start, add work, call Wait again and compare the clock with multiples of a 60 Hz slot. The
 * pacer's functions point into their FakeTime, so it is declared first and must stay in place.
 */
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A clock that moves only when the pacer sleeps or yields; sleeps wake `late` after they should.
struct FakeTime {
    FramePacer::Clock::time_point t{1s};
    FramePacer::Clock::duration late{0}, slept{0}, spun{0};
    int sleeps = 0;

    FramePacer Pacer() {
        return FramePacer({[this] { return t; },
                           [this](FramePacer::Clock::duration d) {
                               ++sleeps;
                               // Counts what was asked for, while the clock also moves by the
                               // lateness.
                               slept += d;
                               t += d + late;
                           },
                           [this] {
                               // One yield is 10 microseconds, which is why the tests allow a wait
                               // to end less than 10us past its slot.
                               spun += 10us;
                               t += 10us;
                           }});
    }
    void Work(FramePacer::Clock::duration d) { t += d; }
};

// About 16.67 ms, cut down to whole clock ticks.
constexpr auto kSlot = std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / 60));

TEST(FramePacer, SleepsThroughTheWaitAndWatchesOnlyItsLastMoments) {
    struct Case {
        const char* name;
        FramePacer::Clock::duration work, late;
    };
    for (const Case& c : {Case{"a quick frame", 2ms, 0us}, Case{"a slow frame", 15ms, 0us},
                          Case{"a sleep that wakes late, within the margin", 4ms, 100us}}) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        time.late = c.late;
        FramePacer pacer = time.Pacer();
        pacer.Wait(60);  // the first frame starts the cadence
        const auto start = time.t;
        for (int frame = 1; frame <= 5; ++frame) {
            time.Work(c.work);
            pacer.Wait(60);
            // Measured from the start and not from the previous frame, so that small errors adding
            // up over the five frames would show.
            EXPECT_GE(time.t, start + frame * kSlot) << "never before the frame's slot";
            EXPECT_LT(time.t, start + frame * kSlot + 10us) << "and not past it";
        }
        // One sleep a frame and none in the first Wait. Even the 15 ms frame, with about 1.67 ms
        // left, has to sleep.
        EXPECT_EQ(time.sleeps, 5);
        EXPECT_LE(time.spun, 5 * FramePacer::kPrecise) << "the clock is watched only near each deadline";
        EXPECT_GE(time.slept, 5 * (kSlot - c.work - FramePacer::kPrecise - c.late));
    }
}

TEST(FramePacer, AFrameLateByMoreThanASlotStartsANewCadence) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    pacer.Wait(60);
    // The slot ended after one of these three, so the frame is two slots late.
    time.Work(kSlot * 3);
    const auto late = time.t;
    pacer.Wait(60);
    EXPECT_EQ(time.t, late) << "no wait: the frame is late already";
    time.Work(1ms);
    pacer.Wait(60);
    EXPECT_GE(time.t, late + kSlot) << "the next slot counts from the late frame, not the old cadence";
    EXPECT_LT(time.t, late + kSlot + 10us);
}

TEST(FramePacer, AFrameLateByLessThanASlotKeepsTheCadence) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    pacer.Wait(60);
    const auto start = time.t;
    // About 21.67 ms after the start. With 1 ms more work the next wait runs to 33.33 ms, two
    // slots from the start, and not to 38.33 ms, one slot after the late frame.
    time.Work(kSlot + 5ms);  // missed its slot, but not by a whole one
    pacer.Wait(60);
    EXPECT_EQ(time.t, start + kSlot + 5ms) << "no wait for a late frame";
    time.Work(1ms);
    pacer.Wait(60);
    EXPECT_GE(time.t, start + 2 * kSlot) << "the one after catches up with the cadence";
    EXPECT_LT(time.t, start + 2 * kSlot + 10us);
}

TEST(FramePacer, NoTargetRateMeansNoWait) {
    FakeTime time;
    FramePacer pacer = time.Pacer();
    for (int fps : {0, -1}) {
        // Called twice for each rate, because a first call may only start a cadence and return
        // without waiting anyway.
        pacer.Wait(fps);
        pacer.Wait(fps);
    }
    EXPECT_EQ(time.t, FramePacer::Clock::time_point{1s});
}

}  // namespace
