// The mixer's sums, clamps, fades, pitch, loops and master controls, read as sample values at
// chosen points of a render at 8000 Hz (one sample is 1/8 ms).
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/core/Log.h"

namespace {

using engine::Mixer;
using engine::Sound;
using engine::VoiceParams;

// The low rate makes the times used below whole sample counts: 0.1 s is 800 samples and 0.01 s is
// 80, so a test can name the exact sample where something starts or ends.
constexpr int kRate = 8000;

// With a level signal each output sample is just the value times the gain in force, so fades and
// volumes can be read straight from the output.
Sound Constant(float value, int count, int rate = kRate) {
    return Sound("Constant", rate, std::vector<float>(static_cast<std::size_t>(count), value));
}

// Sample i holds i / count: the value read tells the position played.
Sound Ramp(int count, int rate = kRate) {
    std::vector<float> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(count);
    // The last sample is (count - 1) / count, so a ramp stays below 1 and the clamp of the sum
    // does not touch it.
    return Sound("Ramp", rate, std::move(s));
}

VoiceParams Loop(float volume = 1) {
    VoiceParams p;
    p.volume = volume;
    p.loop = true;
    return p;
}

// GoogleTest builds a new fixture for each test, so every test starts with a fresh mixer with no
// voices and no waiting requests.
struct MixerTest : testing::Test {
    std::vector<float> Render(int frames) {
        // 99 is far outside -1 to 1, so a sample that the mixer leaves unwritten shows up instead
        // of passing for silence.
        std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
        mixer.Render(out.data(), frames);
        return out;
    }
    // The sounds are locals of the test bodies and are gone before this member is destroyed, so
    // the mixer's destructor must not read a sound.
    Mixer mixer{kRate};
};

TEST_F(MixerTest, SumsVoicesAndClampsTheSumBothWays) {
    const Sound a = Constant(0.25f, 100), b = Constant(0.5f, 50), loud = Constant(0.9f, 100),
                low = Constant(-0.9f, 100);
    mixer.Play(a);
    VoiceParams half;
    half.volume = 0.5f;
    mixer.Play(b, half);
    auto out = Render(120);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // 0.25 + 0.5 * 0.5
    EXPECT_FLOAT_EQ(out[49], 0.5f);
    EXPECT_FLOAT_EQ(out[50], 0.25f);  // b has ended
    EXPECT_FLOAT_EQ(out[99], 0.25f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);  // so has a: silence, not what was in the buffer
    EXPECT_FLOAT_EQ(out[119], 0.0f);

    // Both earlier voices have ended by now, so the sum is 0.9 + 0.9 = 1.8 and has to come out as
    // 1.
    mixer.Play(loud);
    mixer.Play(loud);
    out = Render(10);
    EXPECT_FLOAT_EQ(out[5], 1.0f);
    // The loud pair still has 90 samples left. Without this stop the four voices would add up to 0
    // and the lower clamp would not be tested.
    mixer.StopAll();
    mixer.Play(low);
    mixer.Play(low);
    out = Render(10);
    EXPECT_FLOAT_EQ(out[5], -1.0f);
}

TEST_F(MixerTest, FadesInGlidesAndFadesOutLinearly) {
    const Sound one = Constant(1.0f, 4000);
    VoiceParams p = Loop(0.8f);
    p.fadeInSeconds = 0.1f;  // 800 samples
    const auto voice = mixer.Play(one, p);
    // The gain at sample i is 0.8 * i / 800: zero at sample 0, 0.4 at 400, and the full 0.8 first
    // at 800, not at 799.
    auto out = Render(1000);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[400], 0.4f, 1e-5f);
    EXPECT_NEAR(out[799], 0.8f * 799 / 800, 1e-5f);
    EXPECT_FLOAT_EQ(out[800], 0.8f);
    EXPECT_FLOAT_EQ(out[999], 0.8f);

    mixer.SetVolume(voice, 0.2f, 0.05f);  // 400 samples down to 0.2
    // The glide starts from the 0.8 in force: 0.6 less over 400 samples is 0.3 less after 200,
    // which gives 0.5.
    out = Render(500);
    EXPECT_NEAR(out[200], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out[400], 0.2f);

    mixer.Stop(voice, 0.025f);  // 200 samples to silence, then the voice is free
    out = Render(300);
    EXPECT_NEAR(out[100], 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(out[200], 0.0f);
    EXPECT_FLOAT_EQ(out[299], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// A stop is final. If the later volume request replaced the fade, sample 80 would read 1 and the
// voice would not be freed.
TEST_F(MixerTest, AStoppingVoiceKeepsFadingWhateverVolumeIsAskedFor) {
    const Sound one = Constant(1.0f, 4000);
    const auto voice = mixer.Play(one, Loop());
    // The voice is already sounding at full volume when the stop arrives, so the fade runs from 1
    // and reads 1 - 40 / 80 = 0.5 at its middle.
    Render(10);
    mixer.Stop(voice, 0.01f);  // 80 samples
    mixer.SetVolume(voice, 1.0f);
    auto out = Render(100);
    EXPECT_NEAR(out[40], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out[80], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

// One row of the pitch test. Sample numbers count output samples at kRate, whatever rate the sound
// itself has.
struct RateCase {
    int soundRate;
    float pitch;
    int lastSample;    // the last output sample still sounding
    int probe;         // an output sample ...
    float probeValue;  // ... and the ramp's value there
};

class MixerPitch : public testing::TestWithParam<RateCase> {};

// The ramp holds its position: pitch and the sound's own rate set how fast it is read.
TEST_P(MixerPitch, SetsThePlaybackRate) {
    const RateCase c = GetParam();
    Mixer mixer(kRate);
    const Sound ramp = Ramp(1000, c.soundRate);
    VoiceParams p;
    p.pitch = c.pitch;
    mixer.Play(ramp, p);
    // The slowest cases last 2000 output samples, so 5000 leaves room to see the silence after the
    // end in every case.
    std::vector<float> out(5000);
    mixer.Render(out.data(), 5000);
    EXPECT_NEAR(out[static_cast<std::size_t>(c.probe)], c.probeValue, 1e-5f);
    // At half speed, output sample 1999 reads position 999.5, past the ramp's last sample at 999.
    // A blend of 0.999 with silence there is 0.4995, which is why the bound is 0.45 and not close
    // to 1.
    EXPECT_GT(out[static_cast<std::size_t>(c.lastSample)], 0.45f);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(c.lastSample + 1)], 0.0f);
}

// The step per output sample is pitch * soundRate / kRate. With pitch 0.5, sample 301 reads
// position 150.5 and so 0.1505, a blend of samples 150 and 151. In the last row half the rate and
// double the pitch cancel out, and the step is 1 again.
INSTANTIATE_TEST_SUITE_P(Cases, MixerPitch,
                         testing::Values(RateCase{kRate, 1.0f, 999, 300, 0.3f},
                                         RateCase{kRate, 2.0f, 499, 300, 0.6f},
                                         RateCase{kRate, 0.5f, 1999, 301, 0.1505f},  // between two samples
                                         RateCase{kRate / 2, 1.0f, 1999, 301, 0.1505f},
                                         RateCase{kRate / 2, 2.0f, 999, 300, 0.3f}));

TEST_F(MixerTest, PitchChangesWhilePlaying) {
    const Sound ramp = Ramp(1000);
    const auto voice = mixer.Play(ramp);
    Render(100);
    mixer.SetPitch(voice, 4.0f);
    // The position carries on from 100 and only the step changes: sample 0 reads 100 / 1000, and
    // sample 5 reads (100 + 5 * 4) / 1000 = 0.12.
    auto out = Render(10);
    EXPECT_NEAR(out[0], 0.1f, 1e-5f);
    EXPECT_NEAR(out[5], 0.12f, 1e-5f);
}

TEST_F(MixerTest, LoopsWrapUntilStoppedAndOneShotsEnd) {
    const Sound ramp = Ramp(100);
    const auto loop = mixer.Play(ramp, Loop());
    // A sound of zeros runs and ends like any other but adds nothing to the sum, so the readings
    // below are the loop's alone.
    const Sound silent = Constant(0.0f, 100);
    const auto once = mixer.Play(silent);
    EXPECT_TRUE(mixer.IsPlaying(once));  // waiting in the ring counts
    auto out = Render(250);
    EXPECT_NEAR(out[99], 0.99f, 1e-5f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    // Sample 249 is 49 samples into the third pass.
    EXPECT_NEAR(out[250 - 1], 0.49f, 1e-5f);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_FALSE(mixer.IsPlaying(once));

    // A loop read faster than its length still wraps, and its last sample leads into the first.
    VoiceParams fast = Loop();
    fast.pitch = 1.5f;
    // The old loop stands at position 50 and would add 0.5 to the next render. The readings near 0
    // below need this stop to silence it from the very first sample.
    mixer.Stop(loop);
    const Sound two = Ramp(2);
    const auto quick = mixer.Play(two, fast);
    out = Render(4);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.25f, 1e-6f);  // position 1.5: halfway from 0.5 back to 0
    EXPECT_NEAR(out[2], 0.5f, 1e-6f);   // position 3 wraps to 1
    EXPECT_TRUE(mixer.IsPlaying(quick));
    EXPECT_FALSE(mixer.IsPlaying(loop));
}

TEST_F(MixerTest, MuteSilencesAtOnceFromTheStartAndWithAGlideWhilePlaying) {
    const Sound one = Constant(0.5f, 40000);
    mixer.SetMuted(true);
    mixer.Play(one, Loop());
    // A mute set before the first voice starts has no glide, so even the first sample must be
    // exactly 0.
    for (float s : Render(1000)) ASSERT_EQ(s, 0.0f);

    mixer.SetMuted(false);
    const int glide = static_cast<int>(Mixer::kMasterRampSeconds * kRate);  // 80 samples
    auto out = Render(200);
    // One step of the glide is 0.5 / 80 = 0.00625, so the tolerance allows for being one sample
    // off at the middle.
    EXPECT_NEAR(out[glide / 2], 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(out[glide], 0.5f);

    mixer.SetMasterVolume(0.5f);
    out = Render(200);
    EXPECT_FLOAT_EQ(out[199], 0.25f);

    mixer.SetMuted(true);
    out = Render(200);
    EXPECT_GT(out[0], 0.0f);  // no click: it glides down
    // The comparison is exact: once the glide is over, no rounding remainder of the gain may leak
    // through.
    for (int i = glide; i < 200; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_TRUE(mixer.Muted());
    EXPECT_EQ(mixer.ActiveVoices(), 1);  // muted is silent, not stopped
}

TEST_F(MixerTest, WithEveryVoiceBusyTheOldestOneShotGivesWayButLoopsStay) {
    const Sound one = Constant(0.01f, 8000);
    std::vector<engine::VoiceId> voices;
    // The loop is the oldest voice of all, so if age alone decided, it would be the one to go.
    voices.push_back(mixer.Play(one, Loop()));
    for (int i = 1; i < Mixer::kVoices; ++i) voices.push_back(mixer.Play(one));
    // This render has the mixer take up the waiting starts, so every voice is really busy when the
    // next one is asked for.
    Render(10);
    const auto newest = mixer.Play(one);
    Render(10);
    EXPECT_TRUE(mixer.IsPlaying(voices[0]));   // the loop
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));  // the oldest one-shot
    EXPECT_TRUE(mixer.IsPlaying(voices[2]));
    EXPECT_TRUE(mixer.IsPlaying(newest));
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);

    mixer.StopAll();
    // No render comes between the stop and these starts, so the stop must take effect before them
    // and not end them too.
    for (int i = 0; i < Mixer::kVoices; ++i) mixer.Play(one, Loop());
    // With only loops playing there is nothing that may give way, so the new sound is the one that
    // is lost.
    const auto dropped = mixer.Play(one);
    Render(10);
    EXPECT_FALSE(mixer.IsPlaying(dropped));
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);

    mixer.StopLoops(0.0f);
    Render(1);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, AFullRingDropsRequestsWithOneWarningAndRecovers) {
    engine::ScopedLogCapture log;
    const Sound one = Constant(0.0f, 10);
    const auto first = mixer.Play(one);
    // The first Play and kCommandCapacity - 2 volume changes make kCommandCapacity - 1 requests,
    // which is all the ring takes between two renders.
    for (std::size_t i = 1; i < Mixer::kCommandCapacity - 1; ++i) mixer.SetVolume(first, 1.0f);
    // A request that finds no room gets the id 0, so a caller can tell it from a started voice.
    EXPECT_EQ(mixer.Play(one), 0u);
    EXPECT_EQ(mixer.Play(one), 0u);
    EXPECT_EQ(log->Count("Audio: the mixer is not keeping up; sound requests are being dropped"), 1);
    // Even a render of one sample takes up all the waiting requests, not just one of them.
    Render(1);
    EXPECT_NE(mixer.Play(one), 0u);
}

// NaN needs handling of its own: comparisons with it are false, so std::clamp hands it back
// unchanged, and one such gain would turn the whole sum into NaN.
TEST_F(MixerTest, ParametersOutOfRangeAreClampedAndNeverReachTheOutput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Sound one = Constant(0.5f, 100);
    VoiceParams p;
    p.volume = nan;
    p.pitch = nan;
    p.fadeInSeconds = nan;
    mixer.Play(one, p);  // silent, at pitch 1
    // The fade is still NaN here and has to count as no fade: sample 2 reads position 32 at full
    // volume, 0.032.
    p.volume = 7.0f;
    p.pitch = 1000.0f;
    const Sound ramp = Ramp(1000);
    mixer.Play(ramp, p);  // full volume, 16 times as fast
    auto out = Render(100);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[2], 0.032f, 1e-5f);
    EXPECT_FLOAT_EQ(out[70], 0.0f);  // ended after 1000 / 16 samples
    mixer.SetMasterVolume(nan);
    EXPECT_EQ(mixer.MasterVolume(), 0.0f);
}

}  // namespace

namespace {

Sound Sine(float hz, float amplitude, int count) {
    std::vector<float> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<std::size_t>(i)] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    return Sound("Sine", kRate, std::move(s));
}

// The amplitude of the `hz` part of the output between samples `from` and `to` (Goertzel).
double ToneIn(const std::vector<float>& out, float hz, int from, int to) {
    // The filter's one coefficient, 2 cos(w), comes from the angle the tone advances per sample;
    // s1 and s2 hold its last two states.
    const double w = 6.283185307179586 * hz / kRate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = from; i < to; ++i) {
        const double s0 = out[static_cast<std::size_t>(i)] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The factor 2 / (to - from) turns the magnitude into the sine's own amplitude. That is
    // accurate when the window holds whole cycles, 32 samples each at 250 Hz and 4 at 2 kHz, which
    // also keeps the other tone out.
    return 2 * std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / (to - from);
}

}  // namespace

// The music is a 250 Hz loop, an effect a 2 kHz tone of half a second; the output is read apart
// at each frequency, so the music's level is measured while the effect sounds.
TEST_F(MixerTest, TheMusicDucksUnderAnEffectAndComesBackAfterIt) {
    const Sound music = Sine(250, 0.2f, kRate);  // whole cycles: the loop has no seam
    // The peaks add up to at most 0.2 + 0.5 = 0.7, so the clamp does not distort the mix and spoil
    // the readings.
    const Sound effect = Sine(2000, 0.5f, kRate / 2);
    VoiceParams onMusic = Loop();
    onMusic.bus = engine::AudioBus::Music;
    mixer.Play(music, onMusic);
    std::vector<float> out = Render(kRate);  // 1 s of music alone
    mixer.Play(effect);
    const std::vector<float> during = Render(kRate / 2);
    const std::vector<float> after = Render(kRate * 2);
    // Joined up, an index is time since the start: the effect sounds from sample 8000 to 12000.
    out.insert(out.end(), during.begin(), during.end());
    out.insert(out.end(), after.begin(), after.end());

    const double alone = ToneIn(out, 250, kRate / 2, kRate);
    EXPECT_NEAR(alone, 0.2, 0.005) << "the music at its own volume";
    // The window opens 0.1 s into the effect to leave out the glide down. Its 3200 samples are 100
    // whole cycles of the music.
    const double ducked = ToneIn(out, 250, kRate + kRate / 10, kRate + kRate / 2);
    EXPECT_NEAR(ducked, 0.2 * (1 - Mixer::kDuckDepth), 0.01) << "under the effect";
    EXPECT_NEAR(ToneIn(out, 2000, kRate + kRate / 10, kRate + kRate / 2), 0.5, 0.01) << "the effect is not ducked";
    EXPECT_NEAR(ToneIn(out, 250, 3 * kRate, 3 * kRate + kRate / 2), 0.2, 0.005) << "back once the effect is over";
    // It comes back gradually, not at once.
    const double rising = ToneIn(out, 250, kRate * 3 / 2 + kRate / 8, kRate * 3 / 2 + kRate / 4);
    EXPECT_GT(rising, ducked + 0.005);
    EXPECT_LT(rising, alone - 0.005);
}

TEST_F(MixerTest, TheMusicHasItsOwnVolumeAndSwitchUnderTheMaster) {
    VoiceParams onMusic = Loop();
    onMusic.bus = engine::AudioBus::Music;
    const Sound music = Constant(0.5f, 100), effect = Constant(0.1f, 100000);
    mixer.SetMusicVolume(0.5f);
    mixer.Play(music, onMusic);
    // A volume set before the first render applies at once: the tenth sample is already 0.5 * 0.5,
    // with no glide from full volume.
    EXPECT_FLOAT_EQ(Render(10).back(), 0.25f);
    mixer.SetMusicMuted(true);
    EXPECT_FLOAT_EQ(Render(400).back(), 0.0f) << "the music alone falls silent";
    mixer.Play(effect, Loop());
    EXPECT_FLOAT_EQ(Render(10).back(), 0.1f) << "the effects still sound";
    mixer.SetMusicMuted(false);
    mixer.SetMasterVolume(0.5f);
    // Id 1 is the music, the first voice this mixer started. If it still sounded, the result would
    // be 0.05 + 0.5 * 0.5 * 0.5 = 0.175.
    mixer.Stop(1, 0);
    const float back = Render(400).back();
    EXPECT_FLOAT_EQ(back, 0.05f) << "the master volume is over both, and the music stopped";
}

TEST_F(MixerTest, AVoiceAskedToWaitStartsThatManySamplesLater) {
    const Sound beep = Constant(0.5f, 40);
    VoiceParams later;
    later.delaySeconds = 0.01f;  // 80 samples
    mixer.Play(beep, later);
    // The wait does not use up the sound: its 40 samples lie at 80 to 119, with exact silence on
    // both sides.
    const auto out = Render(200);
    EXPECT_EQ(out[79], 0.0f);
    EXPECT_FLOAT_EQ(out[80], 0.5f);
    EXPECT_FLOAT_EQ(out[119], 0.5f);
    EXPECT_EQ(out[120], 0.0f);
}
