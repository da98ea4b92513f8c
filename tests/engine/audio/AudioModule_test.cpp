// The runtime's audio: a file run in step with the frames, the ring-out, sounds by name through the
// facade, and the player's volume and mute kept in the store.
#include "engine/audio/AudioModule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioException.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"

namespace {

using engine::AudioModule;
using engine::AudioOptions;
using fizz::test::Pcm16;
using fizz::test::TempFolder;
using fizz::test::WavBytes;

constexpr int kRate = 8000;
constexpr float kFrame = 1.0f / 50.0f;  // 160 samples

// A run as the game makes it, with the input the volume keys come through.
std::unique_ptr<engine::Runtime> NewRuntime() {
    // The input module is in place before any test adds its audio module, so the volume keys have
    // somewhere to come from.
    auto runtime = std::make_unique<engine::Runtime>();
    runtime->Install<engine::InputModule>();
    return runtime;
}

struct AudioModuleTest : testing::Test {
    AudioModuleTest() {
        // Beep: 0.1 s at half scale. Long: 1 s at a quarter.
        dir.Write("Beep.wav", WavBytes(1, 1, kRate, 16, Pcm16(std::vector<std::int16_t>(800, 16384))));
        // Sixteen-bit samples are read as fractions of 32768: 16384 gives 0.5 and 8192 gives 0.25,
        // the levels the tests look for. At 8000 samples a second, 800 samples last 0.1 s, which
        // is five frames.
        dir.Write("Long.wav", WavBytes(1, 1, kRate, 16, Pcm16(std::vector<std::int16_t>(8000, 8192))));
    }
    // Every run of a test gets the same store and the same sound folder, so a setting saved by one
    // run is there for the next.
    AudioOptions Options(AudioOptions::Output output = AudioOptions::Output::File) const {
        AudioOptions o;
        o.output = output;
        o.file = dir.Path() / "out.wav";
        o.sampleRate = kRate;
        o.sounds = dir.Path();
        o.store = store;
        return o;
    }
    // A new run, as the next start of the game makes it.
    void NewRun() {
        // Ends the old run before the new one is built. The assignment alone would do it the other
        // way round, constructing the new runtime while the old one was still alive.
        runtime.reset();
        runtime = NewRuntime();
    }
    // The pointer belongs to the runtime and dangles after NewRun or Finish, so tests that start a
    // new run install again and take the new one.
    AudioModule* Install(AudioOptions options) { return &runtime->Install<AudioModule>(std::move(options)); }
    // Ends the run (the module finishes its file) and reads the file back.
    std::vector<float> Finish() {
        // The file is complete only once the module is gone, so this has to come before the read.
        // Nothing may use the runtime afterwards.
        runtime.reset();
        const engine::Sound s = engine::Sound::LoadWav(dir.Path() / "out.wav", "out");
        EXPECT_EQ(s.SampleRate(), kRate);
        return {s.Samples().begin(), s.Samples().end()};
    }
    // Gives the index counted from the start of the buffer, not from the offset, or -1 if the rest
    // is silent. The comparison is exact: even the faintest sample counts as sound.
    static int FirstSound(const std::vector<float>& samples, int from = 0) {
        for (std::size_t i = static_cast<std::size_t>(from); i < samples.size(); ++i)
            if (samples[i] != 0.0f) return static_cast<int>(i);
        return -1;
    }

    // The order of these members matters. The runtime is last and so is destroyed first, while the
    // folder it writes to, the store and the log are still there.
    engine::ScopedLogCapture log;
    TempFolder dir;
    std::shared_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    std::unique_ptr<engine::Runtime> runtime = NewRuntime();
};

TEST_F(AudioModuleTest, AFileRunPlacesEachSoundAtTheTimeOfTheFrameThatAskedForIt) {
    Install(Options());
    runtime->StepFrames(5, kFrame);
    const float askedAt = engine::Time::UnscaledTime();  // 0.1 s
    EXPECT_TRUE(engine::Audio::Play("Beep"));
    runtime->StepFrames(2, kFrame);
    engine::Audio::Play("Beep", 0.5f);
    runtime->StepFrames(20, kFrame);

    const auto samples = Finish();
    // 5 + 2 + 20 frames of 160 samples make 4320, or 0.54 s. The second beep begins at sample 1120
    // and ends at 1920, long before that, so nothing is added after the frames.
    EXPECT_EQ(samples.size(), 27u * 160u);  // the frames, nothing left to ring out
    const int first = FirstSound(samples);
    // Rounding absorbs the float error in the summed time: 0.1 s at 8000 samples a second is
    // sample 800.
    EXPECT_EQ(first, static_cast<int>(std::lround(askedAt * kRate)));
    EXPECT_NEAR(samples[static_cast<std::size_t>(first)], 0.5f, 1e-3f);
    // The second one, two frames later, overlaps the first.
    EXPECT_NEAR(samples[800 + 320], 0.75f, 1e-3f);
    // Sample 1610 lies after the end of the first beep at 1600, so only the second is left, at
    // half volume: 0.5 * 0.5 = 0.25. Where both overlap, the check above expects 0.5 + 0.25 =
    // 0.75.
    EXPECT_NEAR(samples[800 + 800 + 10], 0.25f, 1e-3f);
    EXPECT_EQ(samples[800 + 320 + 800], 0.0f);
    EXPECT_TRUE(log->Contains("Audio: Beep at 0.100 s"));
    EXPECT_TRUE(log->Contains("Audio: Beep at 0.140 s"));
    EXPECT_TRUE(log->AnyContaining("Audio: wrote 0.54 s of sound to ", engine::LogLevel::Info));
}

TEST_F(AudioModuleTest, TheEndOfAFileRunLetsOneShotsRingOutAndFadesLoops) {
    Install(Options());
    runtime->Step(kFrame);
    const engine::Voice loop = engine::Audio::PlayLoop("Beep");
    runtime->Step(kFrame);
    engine::Audio::Play("Long");  // asked for in the last frame, still heard
    const auto samples = Finish();
    // Two frames, then the whole of Long (1 s) after the second frame began.
    EXPECT_NEAR(static_cast<double>(samples.size()), 320 + 8000, 400);
    // Halfway through Long the loop must be gone, which leaves Long's own 0.25. A loop still
    // running would add its 0.5.
    EXPECT_NEAR(samples[320 + 4000], 0.25f, 1e-3f);
    // The length check allows 400 samples more or less, but whatever follows the end of Long at
    // sample 8320 has to be silence.
    EXPECT_EQ(FirstSound(samples, 320 + 8000), -1);
    // The loop faded within kLoopFadeSeconds of the end of the frames.
    const auto fadeEnd = static_cast<std::size_t>(320 + AudioModule::kLoopFadeSeconds * kRate);
    // Two samples after the last frame the loop has barely begun to fade, so it still adds nearly
    // 0.5 to Long's 0.25.
    EXPECT_GT(samples[322], 0.5f);
    EXPECT_NEAR(samples[fadeEnd + 10], 0.25f, 1e-3f);
    (void)loop;
}

TEST_F(AudioModuleTest, AMutedRunWritesSilenceOfTheSameLength) {
    AudioOptions o = Options();
    // Muting leaves the timeline alone: 11 frames still give 1760 samples, all of them zero.
    o.startMuted = true;
    Install(std::move(o));
    runtime->Step(kFrame);
    engine::Audio::Play("Beep");
    runtime->StepFrames(10, kFrame);
    const auto samples = Finish();
    EXPECT_EQ(samples.size(), 11u * 160u);
    EXPECT_EQ(FirstSound(samples), -1);
    EXPECT_FALSE(store->HasKey(engine::AudioSettings::kStoreKey));  // --mute is for this run only
}

TEST_F(AudioModuleTest, VoicesOfTheFacadeFollowTheFrames) {
    Install(Options(AudioOptions::Output::Silent));
    const engine::Voice beep = engine::Audio::Play("Beep", 1.0f, 2.0f);  // 0.05 s at double speed
    const engine::Voice loop = engine::Audio::PlayLoop("Beep", 0.5f, 1.0f, 0.2f);
    runtime->Step(kFrame);
    EXPECT_TRUE(beep.IsPlaying());
    // The beep lasts 0.05 s, which is two and a half frames: it is heard after the first frame and
    // over by the fourth.
    runtime->StepFrames(3, kFrame);
    EXPECT_FALSE(beep.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
    loop.Stop(0.1f);  // five frames
    // The fade takes five frames. The checks fall after four and after six, so neither depends on
    // how the fifth is rounded.
    runtime->StepFrames(4, kFrame);
    EXPECT_TRUE(loop.IsPlaying());
    runtime->StepFrames(2, kFrame);
    EXPECT_FALSE(loop.IsPlaying());
}

// Asks for the same missing file three times. Each call returns an empty voice, but the error is
// logged just once, and a sound that exists still plays afterwards.
TEST_F(AudioModuleTest, AMissingSoundIsOneErrorAndTheRunGoesOn) {
    Install(Options(AudioOptions::Output::Silent));
    for (int i = 0; i < 3; ++i) {
        const engine::Voice v = engine::Audio::Play("Gone");
        EXPECT_FALSE(v);
        v.SetVolume(0.5f);  // harmless on an empty voice
        runtime->Step(kFrame);
    }
    EXPECT_EQ(log->Count("Audio: cannot play \"Gone\": the sound file " + (dir.Path() / "Gone.wav").string() +
                         " does not exist"),
              1);
    EXPECT_TRUE(engine::Audio::Play("Beep"));
}

TEST_F(AudioModuleTest, WithoutAnAudioModuleTheFacadeDoesNothing) {
    const engine::Voice v = engine::Audio::Play("Beep");
    EXPECT_FALSE(v);
    EXPECT_FALSE(v.IsPlaying());
    // With no module there is nothing to hold the setting, so the call is dropped and the question
    // is answered with false. The empty log shows that this happens without complaint.
    engine::Audio::SetMuted(true);
    EXPECT_FALSE(engine::Audio::IsMuted());
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(AudioModuleTest, WithoutASoundDeviceTheMixGoesOnSilentlyInStepWithTheFrames) {
    // The variable is set only around the install, when the module tries to open the device, and
    // cleared straight after so that later tests in this process do not inherit it.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto* audio = Install(Options(AudioOptions::Output::Device));
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio->HasDevice());
    EXPECT_TRUE(log->AnyContaining("Audio: no sound (", engine::LogLevel::Warning));
    const engine::Voice loop = engine::Audio::PlayLoop("Beep");
    // 2000 frames are 40 s of game time. Each beep lasts five frames, so only about five overlap
    // at once, provided that finished ones are cleared away as the frames pass.
    for (int i = 0; i < 2000; ++i) {  // more requests than the ring holds, were nothing taking them
        engine::Audio::Play("Beep");
        runtime->Step(kFrame);
    }
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_FALSE(log->AnyContaining("not keeping up", engine::LogLevel::Warning));
}

TEST_F(AudioModuleTest, AnOutputFileThatCannotBeCreatedStopsTheStart) {
    AudioOptions o = Options();
    o.file = dir.Path() / "no-such-folder" / "out.wav";
    // Built directly, without a runtime, because the constructor itself has to throw: a wrong
    // output path must show at the start, not once the run is over.
    EXPECT_THROW(AudioModule{std::move(o)}, engine::AudioException);
}

TEST_F(AudioModuleTest, TheKeysMuteAndStepTheVolumeAndTheStoreKeepsBothAcrossRuns) {
    store->SetString("Save", R"({"level":3})");
    auto* audio = Install(Options(AudioOptions::Output::Silent));
    // Press and release fall in separate frames, so each call counts as a fresh key press and not
    // as one key held down.
    auto press = [&](engine::KeyCode key) {
        engine::Input::Module().QueueKey(key, true);
        runtime->Step(kFrame);
        engine::Input::Module().QueueKey(key, false);
        runtime->Step(kFrame);
    };
    press(engine::KeyCode::M);
    EXPECT_TRUE(audio->IsMuted());
    EXPECT_TRUE(log->Contains("Audio: muted"));
    for (int i = 0; i < 3; ++i) press(engine::KeyCode::Minus);
    // Three steps of 0.1 down from 1.0. The volume moves although the sound is muted, and changing
    // it does not unmute.
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.7f);
    EXPECT_TRUE(log->Contains("Audio: volume 70% (muted)"));
    // The stored text is compared literally, so the order of the fields and the number format are
    // part of the check. The music values are the defaults, since no key here touches them.
    EXPECT_EQ(store->GetString(engine::AudioSettings::kStoreKey), R"({"volume":0.7,"muted":true,"music":0.8,"musicMuted":false})");

    // The next run starts where this one stopped; the game's save is never touched.
    NewRun();
    audio = Install(Options(AudioOptions::Output::Silent));
    EXPECT_TRUE(audio->IsMuted());
    // Asks the mixer as well as the module: a kept volume has to reach what is heard, not just
    // what is reported.
    EXPECT_FLOAT_EQ(audio->GetMixer().MasterVolume(), 0.7f);
    press(engine::KeyCode::M);
    // From 0.7 three presses reach 1.0, and the other nine must leave it there.
    for (int i = 0; i < 12; ++i) press(engine::KeyCode::Equals);
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 1.0f);
    EXPECT_EQ(store->GetString(engine::AudioSettings::kStoreKey), R"({"volume":1.0,"muted":false,"music":0.8,"musicMuted":false})");
    EXPECT_EQ(store->GetString("Save"), R"({"level":3})");
}

TEST_F(AudioModuleTest, AnUnreadableKeptSettingIsReportedAndKeptUntilChanged) {
    for (const char* kept : {"not json", R"({"volume":"loud"})", R"({"volume":4})"}) {
        SCOPED_TRACE(kept);
        // The log outlives the runs, so without this a warning from an earlier round could satisfy
        // the check in a later one.
        log->Clear();
        store->SetString(engine::AudioSettings::kStoreKey, kept);
        NewRun();
        auto* audio = Install(Options(AudioOptions::Output::Silent));
        EXPECT_TRUE(
            log->AnyContaining("Audio: the kept sound setting \"AudioSettings\"", engine::LogLevel::Warning));
        EXPECT_FLOAT_EQ(audio->MasterVolume(), 1.0f);
        EXPECT_FALSE(audio->IsMuted());
        runtime->StepFrames(3, kFrame);
        // Loading must not write the defaults back over text it could not use. The store keeps
        // that text through several frames, until the volume is changed below and a full set of
        // settings replaces it.
        EXPECT_EQ(store->GetString(engine::AudioSettings::kStoreKey), kept);
    }
    engine::Audio::SetMasterVolume(0.5f);
    EXPECT_EQ(store->GetString(engine::AudioSettings::kStoreKey),
              R"({"volume":0.5,"muted":false,"music":0.8,"musicMuted":false})");
}

// A value that does not fit is named in the log and left at its default; the rest is kept.
TEST_F(AudioModuleTest, ABadKeptValueIsIgnoredWithALogLineAndTheOthersAreKept) {
    struct Case {
        const char* kept;
        const char* said;
        float volume, music;
        bool muted, musicMuted;
    };
    // A value of the wrong type and one out of range end differently: music given as an array
    // falls back to the default 0.8, while music 7 is brought to the upper limit, 1.0. Text that
    // is not an object at all leaves every setting at its default.
    const Case cases[] = {
        {R"({"volume":0.4,"muted":"yes","music":0.3,"musicMuted":true})", "\"muted\" keeps its default", 0.4f, 0.3f,
         false, true},
        {R"({"volume":0.4,"muted":true,"music":[1],"musicMuted":true})", "\"music\" keeps its default", 0.4f, 0.8f,
         true, true},
        {R"({"volume":0.4,"muted":true,"music":7,"musicMuted":false})", "has music 7, outside 0..1", 0.4f, 1.0f, true,
         false},
        {R"([0.4])", "playing at full volume", 1.0f, 0.8f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        log->Clear();
        store->SetString(engine::AudioSettings::kStoreKey, c.kept);
        NewRun();
        auto* audio = Install(Options(AudioOptions::Output::Silent));
        EXPECT_TRUE(log->AnyContaining(c.said, engine::LogLevel::Warning));
        EXPECT_FLOAT_EQ(audio->MasterVolume(), c.volume);
        EXPECT_FLOAT_EQ(audio->MusicVolume(), c.music);
        EXPECT_FLOAT_EQ(audio->GetMixer().MusicVolume(), c.music);
        EXPECT_EQ(audio->IsMuted(), c.muted);
        EXPECT_EQ(audio->IsMusicMuted(), c.musicMuted);
    }
    // The music's switch is kept like the rest.
    engine::Audio::SetMusicMuted(false);
    NewRun();
    EXPECT_FALSE(Install(Options(AudioOptions::Output::Silent))->IsMusicMuted());
    engine::Audio::SetMusicMuted(true);
    NewRun();
    EXPECT_TRUE(Install(Options(AudioOptions::Output::Silent))->IsMusicMuted());
}

}  // namespace
