// Sounds by name from a folder: read once, errors said once naming the file, names kept inside the
// folder; and the game's own sounds as the script made them.
#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "engine/audio/WavFixture.h"
#include "engine/core/Log.h"

namespace {

using engine::SoundBank;
using fizz::test::Pcm16;
using fizz::test::TempFolder;
using fizz::test::WavBytes;

TEST(SoundBank, ReadsASoundOnceAndKeepsIt) {
    TempFolder dir;
    dir.Write("Drop.wav", WavBytes(1, 1, 22050, 16, Pcm16({100, 200})));
    SoundBank bank(dir.Path());
    const engine::Sound* drop = bank.Find("Drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Name(), "Drop");
    // With the file gone a second read would fail, so the same pointer can only come from what the
    // bank kept.
    std::filesystem::remove(dir.Path() / "Drop.wav");
    EXPECT_EQ(bank.Find("Drop"), drop);  // the voices playing it rely on it staying put
}

// Failures are remembered like sounds: six requests for two bad names leave two log lines, so a
// sound asked for every frame cannot flood the log.
TEST(SoundBank, AMissingOrBrokenSoundIsOneErrorNamingTheFileThenSilence) {
    TempFolder dir;
    dir.Write("Broken.wav", {'n', 'o', 'p', 'e'});
    SoundBank bank(dir.Path());
    engine::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bank.Find("Splash"), nullptr);
        EXPECT_EQ(bank.Find("Broken"), nullptr);
    }
    // This has to be an ASSERT, as the checks below index the lines. Their order is that of the
    // first requests, Splash and then Broken.
    ASSERT_EQ(log->Lines().size(), 2u);
    EXPECT_EQ(log->Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log->Lines()[0].text, "Audio: cannot play \"Splash\": the sound file " +
                                        (dir.Path() / "Splash.wav").string() + " does not exist");
    EXPECT_NE(log->Lines()[1].text.find((dir.Path() / "Broken.wav").string() + " is not a WAV file"),
              std::string::npos)
        << log->Lines()[1].text;
}

TEST(SoundBank, AChangedSoundIsReadAgainAndTheOldOneStaysForTheVoicesStillPlayingIt) {
    TempFolder dir;
    dir.Write("Drop.wav", WavBytes(1, 1, 22050, 16, Pcm16({100, 200})));
    dir.Write("Never.wav", WavBytes(1, 1, 22050, 16, Pcm16({5})));
    SoundBank bank(dir.Path());
    const engine::Sound* old = bank.Find("Drop");
    ASSERT_NE(old, nullptr);
    // A copy of the values, taken before the reload, is what the old sound is compared with
    // afterwards.
    const std::vector<float> oldSamples(old->Samples().begin(), old->Samples().end());
    std::string error;

    EXPECT_EQ(bank.Reload("Drop", error), SoundBank::ReloadStatus::Unchanged);  // the same samples
    EXPECT_EQ(bank.Find("Drop"), old);
    // The file exists and is good, yet a name nobody has asked for is not read by a reload.
    EXPECT_EQ(bank.Reload("Never", error), SoundBank::ReloadStatus::Unused);  // its first play reads it

    // Three samples instead of two, so the count alone tells the new sound from the old.
    dir.Write("Drop.wav", WavBytes(1, 1, 22050, 16, Pcm16({300, 400, 500})));
    EXPECT_EQ(bank.Reload("Drop", error), SoundBank::ReloadStatus::Reloaded);
    ASSERT_NE(bank.Find("Drop"), nullptr);
    EXPECT_EQ(bank.Find("Drop")->Samples().size(), 3u);
    // The old pointer is read after the reload, so the bank must keep the replaced sound alive.
    // Passing both ends of both ranges compares the lengths as well.
    EXPECT_TRUE(std::equal(oldSamples.begin(), oldSamples.end(), old->Samples().begin(), old->Samples().end()));

    const engine::Sound* second = bank.Find("Drop");
    std::filesystem::remove(dir.Path() / "Drop.wav");
    // A failed reload hands its reason back in the error string, and the last good sound stays in
    // use.
    EXPECT_EQ(bank.Reload("Drop", error), SoundBank::ReloadStatus::Failed);
    EXPECT_NE(error.find("Drop.wav does not exist"), std::string::npos) << error;
    EXPECT_EQ(bank.Find("Drop"), second);  // kept
}

TEST(SoundBank, NamesThatCouldLeaveTheFolderAreRefused) {
    TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "inner");
    // The file really is there beside the bank's folder, so \"../Outside\" would find a sound if
    // the name were let through.
    dir.Write("Outside.wav", WavBytes(1, 1, 22050, 16, Pcm16({1})));
    SoundBank bank(dir.Path() / "inner");
    engine::ScopedLogCapture log;
    // An absolute path is in the list because joining one to a folder with the / of
    // std::filesystem drops the folder altogether.
    for (const char* name : {"../Outside", "", ".hidden", "a/b", "a\\b", "/etc/passwd", "Drop\n"}) {
        EXPECT_FALSE(engine::IsSoundName(name)) << name;
        EXPECT_EQ(bank.Find(name), nullptr) << name;
    }
    EXPECT_TRUE(log->AnyContaining("\"../Outside\" is not a sound name", engine::LogLevel::Error));
    // Dots, dashes and underscores are fine inside a name; it is the leading dot that gets .hidden
    // refused above.
    for (const char* name : {"Drop", "pour_trickle-2", "Win.Sting"})
        EXPECT_TRUE(engine::IsSoundName(name)) << name;
}

TEST(SoundBank, ValidationNamesEveryFileTheGameCouldNotPlay) {
    TempFolder dir;
    const auto sounds = dir.Path() / "sounds";
    std::filesystem::create_directories(sounds / "extra");
    // Writes the bytes to a file, validates it and returns the number of errors with their text.
    // The relative path is passed on because the messages begin with it.
    auto check = [&](const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        const auto file = dir.Path() / rel;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ostringstream errors;
        const int count = engine::ValidateSoundFile(file, rel, errors);
        return std::make_pair(count, errors.str());
    };
    const auto good = WavBytes(1, 1, 22050, 16, Pcm16({1, 2}));
    EXPECT_EQ(check("sounds/Drop.wav", good), std::make_pair(0, std::string()));
    // The first three rows hold good sound data, so only the file's name or place can be at fault;
    // the last has a good name and bad data. Each must give exactly one error.
    for (const auto& [rel, bytes, fragment] :
         std::vector<std::tuple<std::string, std::vector<std::uint8_t>, std::string>>{
             {"sounds/Drop.ogg", good, "sounds/Drop.ogg: only .wav files are sounds"},
             {"sounds/extra/Drop.wav", good, "sounds/extra/Drop.wav: sounds are played by file name"},
             {"sounds/Bad Name.wav", good, "sounds/Bad Name.wav: a sound's name has only"},
             {"sounds/Junk.wav", {'x'}, "sounds/Junk.wav: the sound file"},
         }) {
        const auto [count, text] = check(rel, bytes);
        EXPECT_EQ(count, 1) << rel;
        // Calling rfind with position 0 looks at the start only, so the message must begin with
        // the fragment, not just contain it.
        EXPECT_EQ(text.rfind(fragment, 0), 0u) << text;
    }
}

// What tools/sounds/make_sounds.py wrote into content/sounds: every sound the game names reads back
// short and mono, starts and ends without a click, and the pour's trickle loops without a seam.
TEST(GameSounds, EachReadsBackShortAndClickFree) {
    SoundBank bank(std::filesystem::path(FIZZ_CONTENT_DIR) / "sounds");
    engine::ScopedLogCapture log;
    for (const char* name : {"PourTrickle", "Drop", "Splash", "TapShake", "ReactionFizz", "StarChime",
                             "WinSting", "FailSting", "ButtonPress"}) {
        SCOPED_TRACE(name);
        const engine::Sound* s = bank.Find(name);
        // When a sound is missing, the last log line gives the bank's own reason in the failure
        // message.
        ASSERT_NE(s, nullptr) << (log->Lines().empty() ? "" : log->Lines().back().text);
        EXPECT_EQ(s->SampleRate(), 22050);
        EXPECT_LE(s->Seconds(), 2.5);
        const auto samples = s->Samples();
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.8f);  // room for a few at once before the mix clamps
        const float first = samples.front(), last = samples.back();
        // The trickle is played as a loop, so its ends need not be near zero. They have to fit
        // each other, as the last sample leads into the first.
        if (std::string(name) == "PourTrickle") {
            double steps = 0;
            // The average change from one sample to the next is the yardstick: if it is 0.02, the
            // jump at the seam may be up to 0.06.
            for (std::size_t i = 1; i < samples.size(); ++i) steps += std::abs(samples[i] - samples[i - 1]);
            const double typicalStep = steps / static_cast<double>(samples.size() - 1);
            EXPECT_LE(std::abs(last - first), 3 * typicalStep);  // the seam is one more step of the waveform
        } else {
            // A one-shot starts from silence and ends in it, so a first or last sample far from
            // zero would be heard as a click.
            EXPECT_LT(std::abs(first), 0.01f);
            EXPECT_LT(std::abs(last), 0.01f);
        }
    }
}

}  // namespace
