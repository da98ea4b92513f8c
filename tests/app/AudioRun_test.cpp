// `fizz --headless --autoplay --audio-out FILE.wav`: the file holds what the run would have played,
// where the game says it happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "app/Game.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/Sound.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "engine/scene/Content.h"

namespace {

// Log lines with the game clock's real time at which they were written.
class ClockedLog : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view text) override {
        lines.push_back({engine::Time::UnscaledTime(), std::string(text)});
    }
    std::optional<float> TimeOf(std::string_view text) const {
        for (const auto& [time, line] : lines)
            if (line == text) return time;
        return std::nullopt;
    }
    std::vector<std::pair<float, std::string>> lines;
};

class AudioRun : public ::testing::Test {
protected:
    // Sounds that may play at any moment; runs that look at the others make them silent.
    static constexpr std::initializer_list<const char*> kSplashesAndMusic = {"Splash", "Splash2", "Splash3", "Music"};

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("fizz-audio-run-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        engine::Log::AddSink(log_);
    }
    void TearDown() override {
        engine::Log::RemoveSink(log_);
        std::filesystem::remove_all(dir_);
    }

    std::vector<float> Run(bool mute, const std::optional<std::filesystem::path>& content = std::nullopt) {
        AppOptions options;
        if (content) options.contentDir = content->string();
        options.headless = true;
        options.autoplay = true;
        options.levels = 1;
        options.demoLevels = true;  // levels of one length, whichever the saved one is
        options.seed = 3;
        options.mute = mute;
        options.dataDir = dir_.string();
        options.audioOut = (dir_ / "level.wav").string();
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        gameSeconds_ = game.Summary().gameSeconds;
        const engine::Sound wav = engine::Sound::LoadWav(dir_ / "level.wav", "level");
        EXPECT_EQ(wav.SampleRate(), 44100);
        return {wav.Samples().begin(), wav.Samples().end()};
    }

    // One played level (the main list's first), autoplayed, into a file; the log's "Audio: <sound>
    // at <t> s" lines by sound. Each run has a data folder of its own, so each plays the same level.
    // Aimed, the level is won; spilled, it is lost.
    std::vector<float> RunPlayedLevel(const std::string& name,
                                      std::map<std::string, std::vector<double>>& cues,
                                      const std::optional<std::filesystem::path>& content = std::nullopt,
                                      AppOptions::AutoplayStyle style = AppOptions::AutoplayStyle::Aim) {
        log_->lines.clear();
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.autoplayStyle = style;
        options.levels = 1;
        options.seed = 3;
        options.dataDir = (dir_ / name).string();
        options.audioOut = (dir_ / (name + ".wav")).string();
        if (content) options.contentDir = content->string();
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        EXPECT_EQ(game.Summary().succeeded, style == AppOptions::AutoplayStyle::Aim ? 1 : 0);
        EXPECT_EQ(game.Summary().outcomes, 1);
        for (const auto& [time, line] : log_->lines) {
            const auto at = line.find(" at ");
            if (line.rfind("Audio: ", 0) == 0 && at != std::string::npos)
                cues[line.substr(7, at - 7)].push_back(std::stod(line.substr(at + 4)));
        }
        const engine::Sound wav = engine::Sound::LoadWav(*options.audioOut, name);
        return {wav.Samples().begin(), wav.Samples().end()};
    }

    // A copy of the content in which the named sounds play silence, as long as before.
    std::filesystem::path ContentWithSilent(const std::string& name, std::initializer_list<const char*> sounds) {
        const auto content = dir_ / name;
        std::filesystem::create_directories(content);
        std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        for (const char* sound : sounds) {
            const auto file = content / "sounds" / (std::string(sound) + ".wav");
            const engine::Sound original = engine::Sound::LoadWav(file, sound);
            engine::WavWriter silent(file, original.SampleRate());
            silent.Write(std::vector<float>(original.Samples().size(), 0.0f));
            EXPECT_TRUE(silent.Close()) << file;
        }
        return content;
    }

    static double Rms(const std::vector<float>& s, double from, double to) {
        const auto a = static_cast<std::size_t>(std::max(0.0, from) * 44100);
        const auto b = std::min(s.size(), static_cast<std::size_t>(to * 44100));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
    }
    // Seconds to the first sample at or after `from` that is not silent.
    static double FirstSound(const std::vector<float>& s, double from) {
        for (auto i = static_cast<std::size_t>(from * 44100); i < s.size(); ++i)
            if (std::abs(s[i]) > 1e-4f) return static_cast<double>(i) / 44100;
        return 1e9;
    }

    static float Peak(const std::vector<float>& s, double from, double to) {
        float peak = 0;
        const auto a = static_cast<std::size_t>(std::max(0.0, from) * 44100);
        const auto b = std::min(s.size(), static_cast<std::size_t>(to * 44100));
        for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(s[i]));
        return peak;
    }

    engine::ScopedLogCapture quiet_;
    std::shared_ptr<ClockedLog> log_ = std::make_shared<ClockedLog>();
    std::filesystem::path dir_;
    double gameSeconds_ = 0;
};

TEST_F(AudioRun, TheStartButtonsPressIsHeardWhenTheLevelStarts) {
    const auto samples = Run(false, ContentWithSilent("quiet", {"Music"}));
    // The autoplayer's press on the start button is the frame in which the level starts playing.
    const auto started = log_->TimeOf("Playing");
    ASSERT_TRUE(started);
    const auto firstSound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
    ASSERT_NE(firstSound, samples.end());
    const double heardAt = static_cast<double>(firstSound - samples.begin()) / 44100;
    EXPECT_NEAR(heardAt, *started, 1.0 / 60 + 1e-3);
    EXPECT_GT(Peak(samples, heardAt, heardAt + 0.03), 0.3f);
    EXPECT_LT(Peak(samples, heardAt + 0.1, 1e9), 0.01f);  // nothing else plays yet

    // The file run's own account agrees with the file, to the sample.
    bool cued = false;
    for (const auto& [time, line] : log_->lines) {
        if (line.rfind("Audio: ButtonPress at ", 0) != 0) continue;
        EXPECT_NEAR(std::stod(line.substr(22)), heardAt, 1e-3) << line;
        cued = true;
    }
    EXPECT_TRUE(cued);
    // The whole run, then the ring-out of a sound asked for in its last frame at most.
    EXPECT_GE(static_cast<double>(samples.size()) / 44100, gameSeconds_ - 1e-3);
    EXPECT_LE(static_cast<double>(samples.size()) / 44100, gameSeconds_ + 3.0);
}

// A played level's file: the pour, the drops and the sting sound where the log says they started.
// A second run of the same level with a silent drop sound isolates the drops (the mix is a sum).
// Splashes of pieces that missed may sound at any moment, so both runs play them silent.
TEST_F(AudioRun, APlayedLevelSoundsItsPourDropsAndStingWhereTheLogSaysTheyStarted) {
    std::map<std::string, std::vector<double>> cues, cuesWithoutDrops;
    const std::vector<float> heard = RunPlayedLevel("heard", cues, ContentWithSilent("quiet", kSplashesAndMusic));
    const std::vector<float> noDrops =
        RunPlayedLevel("nodrops", cuesWithoutDrops, ContentWithSilent("quieter", {"Splash", "Splash2", "Splash3", "Music", "Drop"}));
    ASSERT_EQ(cues, cuesWithoutDrops) << "the same level played the same way";
    ASSERT_EQ(heard.size(), noDrops.size());
    for (const char* sound :
         {"ButtonPress", "PourTrickle", "Drop", "StarChime", "TapShake", "ReactionRise", "WinSting"})
        EXPECT_FALSE(cues[sound].empty()) << sound << " was never played";
    if (HasFailure()) return;

    // The pour: silence after the start button's sound until the trickle starts, then the pour heard.
    const double pour = cues["PourTrickle"].front();
    EXPECT_NEAR(FirstSound(heard, cues["ButtonPress"].front() + 0.2), pour, 1e-3);
    EXPECT_GT(Rms(noDrops, pour + 0.1, pour + 0.4), 0.01) << "the trickle alone";

    // The drops, alone in the difference: each starts where the log says, after the one before faded.
    std::vector<float> drops(heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) drops[i] = heard[i] - noDrops[i];
    const std::vector<double>& at = cues["Drop"];
    EXPECT_LT(Peak(drops, 0, at.front() - 1e-3), 1e-3f) << "nothing dropped before the first";
    for (double t : at) {
        EXPECT_LT(Peak(drops, t - 0.01, t - 1e-3), 0.03f) << "a drop at " << t;
        EXPECT_GT(Peak(drops, t, t + 0.02), 0.1f) << "a drop at " << t;
    }
    EXPECT_LT(Peak(drops, at.back() + 0.3, 1e9), 1e-3f) << "nothing dropped after the last";

    // The outcome: the win sting, out of silence, where the log says.
    const double sting = cues["WinSting"].front();
    EXPECT_LT(Peak(heard, sting - 0.3, sting - 1e-3), 1e-4f);
    EXPECT_NEAR(FirstSound(heard, sting - 0.3), sting, 1e-3);
    EXPECT_GT(Peak(heard, sting, sting + 0.5), 0.2f);
}

TEST_F(AudioRun, ALostLevelEndsOnTheFailStingOutOfSilenceAndChimesNoStar) {
    std::map<std::string, std::vector<double>> cues;
    // The spilled pieces' splashes are silent here, so that the sting's start is heard alone.
    const std::vector<float> heard =
        RunPlayedLevel("lost", cues, ContentWithSilent("quiet", kSplashesAndMusic), AppOptions::AutoplayStyle::Spill);
    EXPECT_FALSE(cues["Splash"].empty() && cues["Splash2"].empty() && cues["Splash3"].empty())
        << "the spilled pieces splashed";
    EXPECT_FALSE(cues["PourTrickle"].empty()) << "it poured";
    EXPECT_TRUE(cues["WinSting"].empty());
    EXPECT_TRUE(cues["StarChime"].empty());
    ASSERT_EQ(cues["FailSting"].size(), 1u);
    const double sting = cues["FailSting"].front();
    EXPECT_GT(sting, cues["PourTrickle"].back());
    EXPECT_LT(Peak(heard, sting - 0.3, sting - 1e-3), 1e-4f);
    EXPECT_NEAR(FirstSound(heard, sting - 0.3), sting, 1e-3);
    EXPECT_GT(Peak(heard, sting, sting + 0.5), 0.2f);
}

// The same level with and without its music: the difference is the music as it was mixed, ducked.
TEST_F(AudioRun, TheMusicPlaysUnderTheLevelAndDucksUnderItsLoudEffects) {
    std::map<std::string, std::vector<double>> cues, same;
    const std::vector<float> heard = RunPlayedLevel("heard", cues);
    const std::vector<float> without = RunPlayedLevel("nomusic", same, ContentWithSilent("quiet", {"Music"}));
    ASSERT_EQ(cues, same);
    ASSERT_EQ(heard.size(), without.size());
    std::vector<float> music(heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) music[i] = heard[i] - without[i];
    ASSERT_EQ(cues["Music"].size(), 1u);
    EXPECT_LT(cues["Music"].front(), 0.05) << "from the start";

    // While the tube slides in only the music plays: heard, and well under the effects.
    const double press = cues["ButtonPress"].front(), pour = cues["PourTrickle"].front();
    ASSERT_GT(pour - press, 1.2);
    EXPECT_GT(Rms(music, pour - 0.5, pour), 0.01);
    EXPECT_LT(Peak(without, press + 0.2, pour - 1e-3), 1e-4f) << "nothing else plays then";
    EXPECT_LT(Peak(music, 0, 1e9), 0.5f * Peak(without, 0, 1e9)) << "the loudest music is well under the loudest effect";
    // Ducked under the button's pop and the win sting, back up after them.
    const double sting = cues["WinSting"].front();
    EXPECT_LT(Rms(music, sting + 0.1, sting + 0.5), 0.7 * Rms(music, sting - 0.6, sting - 0.2))
        << "under the sting";
}

TEST_F(AudioRun, AMutedRunWritesAsLongAFileOfSilenceAndKeepsNoSetting) {
    const std::size_t heard = Run(false).size();
    const auto samples = Run(true);
    EXPECT_EQ(samples.size(), heard);
    EXPECT_EQ(Peak(samples, 0, 1e9), 0.0f);
    auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir_));
    EXPECT_FALSE(store->HasKey(engine::AudioSettings::kStoreKey));
}

TEST_F(AudioRun, AnAudioFileThatCannotBeWrittenStopsTheStartNamingIt) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = dir_.string();
    options.audioOut = (dir_ / "missing-folder" / "level.wav").string();
    Game game(options);
    try {
        game.Start();
        FAIL() << "started";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find(*options.audioOut), std::string::npos) << e.what();
    }
}

}  // namespace
