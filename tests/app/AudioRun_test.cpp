// `fizz --headless --autoplay --audio-out FILE.wav`: the file holds what the run would have played,
// where the game says it happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/Game.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"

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
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("fizz-audio-run-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        engine::Log::AddSink(log_);
    }
    void TearDown() override {
        engine::Log::RemoveSink(log_);
        std::filesystem::remove_all(dir_);
    }

    std::vector<float> Run(bool mute) {
        AppOptions options;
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
    const auto samples = Run(false);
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
