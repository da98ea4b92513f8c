/*
 * Covers vibration feedback from the static service down to the timing of single pulses.
 * Haptics::Play passes a preset to the current back end, which the tests replace with a recorder
 * or a clock. RumblePattern turns a preset into timed pulses, and RumbleSchedule hands these out
 * as time is advanced. Back end and on/off setting belong to the running Runtime, so tests of the
 * service create one first, while pattern and schedule are tested without it.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/ControllerRumble.h"

using namespace engine;

namespace {
// The order matters: the pulse counts further down are matched to it by index.
constexpr HapticPreset kAll[] = {HapticPreset::Selection, HapticPreset::Failure, HapticPreset::Warning,
                                 HapticPreset::HeavyImpact};

// The service is the run's.
struct HapticsRun : ::testing::Test {
    // Made anew for each test, so back end and setting start from their defaults.
    Runtime rt;
};
}  // namespace

TEST_F(HapticsRun, RecorderSeesThePresetsInOrder) {
    ScopedHapticsRecorder recorder;
    for (auto preset : kAll) Haptics::Play(preset);
    Haptics::Play(HapticPreset::Selection);
    EXPECT_EQ(recorder->Played(), (std::vector<HapticPreset>{HapticPreset::Selection, HapticPreset::Failure,
                                                             HapticPreset::Warning, HapticPreset::HeavyImpact,
                                                             HapticPreset::Selection}));
}

TEST_F(HapticsRun, SwitchedOffPlaysNothingAndStopsWhatPlays) {
    ScopedHapticsRecorder recorder;
    Haptics::Play(HapticPreset::Warning);
    Haptics::SetEnabled(false);
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_EQ(recorder->Stops(), 1);
    for (auto preset : kAll) Haptics::Play(preset);
    // The four presets played while switched off are dropped, not kept for later: after switching
    // on, just the new one is added.
    EXPECT_EQ(recorder->Played(), std::vector<HapticPreset>{HapticPreset::Warning});

    Haptics::SetEnabled(true);
    Haptics::Play(HapticPreset::HeavyImpact);
    EXPECT_EQ(recorder->Played().back(), HapticPreset::HeavyImpact);
}

TEST_F(HapticsRun, ScopedRecorderPutsBackendAndSettingBackAndTheNextRunStartsAfresh) {
    auto outer = std::make_shared<HapticsRecorder>();
    Haptics::SetBackend(outer);
    Haptics::SetEnabled(false);
    {
        ScopedHapticsRecorder recorder;
        // The recorder switches haptics on for its scope, even though they were off outside, and
        // restores both afterwards.
        EXPECT_TRUE(Haptics::IsEnabled());
        Haptics::Play(HapticPreset::Selection);
    }
    EXPECT_EQ(Haptics::Backend(), outer);
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_TRUE(outer->Played().empty());
    // Started while the fixture's runtime still exists. The service now answers for the newer run,
    // which has neither the outer back end nor the off setting.
    Runtime next;
    EXPECT_EQ(Haptics::Backend(), nullptr);
    EXPECT_TRUE(Haptics::IsEnabled());
}

TEST(RumblePattern, EachPresetHasItsOwnShortPattern) {
    const std::size_t pulses[] = {1, 3, 2, 1};  // in kAll's order
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        auto pattern = RumblePattern(kAll[i]);
        EXPECT_EQ(pattern.size(), pulses[i]) << ToString(kAll[i]);
        // Below zero, so that a first pulse starting at 0 passes the strict comparison. Between
        // pulses, the same comparison demands a real gap.
        float previousEnd = -1;
        for (const auto& p : pattern) {
            EXPECT_GT(p.duration, 0);
            EXPECT_GT(p.start, previousEnd) << "pulses must not overlap: " << ToString(kAll[i]);
            // One of the two strengths may be zero, but not both, or the pulse could not be felt.
            EXPECT_GT(p.low + p.high, 0);
            previousEnd = p.start + p.duration;
        }
        // After the loop this is the end of the last pulse, so it limits the length of the whole
        // pattern.
        EXPECT_LE(previousEnd, 0.5f) << ToString(kAll[i]);
    }
    // Selection is the lightest touch, heavy impact the strongest and longest single pulse.
    auto selection = RumblePattern(HapticPreset::Selection)[0];
    auto heavy = RumblePattern(HapticPreset::HeavyImpact)[0];
    EXPECT_LT(selection.low, heavy.low);
    EXPECT_LT(selection.duration, heavy.duration);
}

TEST(RumbleSchedule, ReleasesPulsesAsTimePasses) {
    RumbleSchedule schedule;
    auto failure = RumblePattern(HapticPreset::Failure);
    EXPECT_EQ(schedule.Start(HapticPreset::Failure).size(), 1u);  // the first buzz is immediate
    // Half the way to the second pulse releases nothing. The other half plus 0.001 passes its
    // start and releases it. The third follows with the Advance(1) below, as no pattern is longer
    // than 0.5.
    EXPECT_TRUE(schedule.Advance(failure[1].start * 0.5f).empty());
    EXPECT_EQ(schedule.Advance(failure[1].start * 0.5f + 0.001f).size(), 1u);
    // Bad frame times neither advance nor rewind the pattern.
    EXPECT_TRUE(schedule.Advance(-10).empty());
    EXPECT_TRUE(schedule.Advance(std::nanf("")).empty());
    // The third pulse is still waiting, so the two bad values did not end the pattern either.
    EXPECT_TRUE(schedule.Playing());
    EXPECT_EQ(schedule.Advance(1).size(), 1u);
    EXPECT_FALSE(schedule.Playing());
    EXPECT_TRUE(schedule.Advance(1).empty());
}

TEST(RumbleSchedule, NewPresetReplacesTheOnePlaying) {
    RumbleSchedule schedule;
    schedule.Start(HapticPreset::Failure);
    schedule.Advance(0.001f);
    auto due = schedule.Start(HapticPreset::HeavyImpact);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].low, RumblePattern(HapticPreset::HeavyImpact)[0].low);
    // Playing tells whether pulses are still waiting to be released. The single pulse of this
    // preset was handed out by Start, so the answer is already no. It also shows that the two
    // remaining failure pulses were dropped.
    EXPECT_FALSE(schedule.Playing());
    EXPECT_TRUE(schedule.Advance(1).empty());
    schedule.Start(HapticPreset::Warning);
    // Warning has two pulses, so one is still waiting here and Clear has something to discard.
    schedule.Clear();
    EXPECT_TRUE(schedule.Advance(1).empty());
}

TEST(ControllerRumble, WithoutAControllerEverythingIsSilent) {
    // The test machine has no controller; SDL may or may not bring its controller support up.
    ScopedLogCapture log;
    Runtime rt;
    {
        ControllerRumble rumble;
        for (auto preset : kAll) {
            rumble.Play(preset);
            rumble.Update(0.05f);
        }
        // Longer than any pattern, so whatever is pending gets released even without a device.
        rumble.Update(1);
        rumble.Stop();
        EXPECT_FALSE(rumble.HasController());
    }
    // The default back end behaves the same, created on demand.
    Haptics::SetBackend(nullptr);
    Haptics::Play(HapticPreset::HeavyImpact);
    Haptics::Update(0.1f);
    EXPECT_NE(Haptics::Backend(), nullptr);
    Haptics::Shutdown();
    EXPECT_EQ(Haptics::Backend(), nullptr);
    // A missing controller is normal and must not be logged, neither as an error nor as a warning.
    EXPECT_TRUE(log->Lines().empty());
}

TEST(Haptics, TheModuleAdvancesPatternsByRealTimeEveryFrameEvenWhileTheGameIsStill) {
    struct Clocked : HapticsBackend {
        std::vector<float> ticks;
        void Play(HapticPreset) override {}
        void Update(float seconds) override { ticks.push_back(seconds); }
    };
    // The test keeps its own share of the back end, so the ticks can be read after the runtime has
    // ended.
    auto backend = std::make_shared<Clocked>();
    {
        Runtime rt;
        Haptics::SetBackend(backend);
        rt.Install<HapticsModule>();
        rt.Step(0.1f);
        // Game time now stands still. The second tick must still be 0.05, where scaled time would
        // give 0.
        Time::SetTimeScale(0);
        rt.Step(0.05f);
    }
    // Exactly one tick per step, which also shows that shutting down adds none.
    EXPECT_EQ(backend->ticks, (std::vector<float>{0.1f, 0.05f}));
}
