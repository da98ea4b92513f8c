// fizz --record and --replay as whole runs: two autoplayed levels recorded once, then played again
// as they were, with one pointer event moved, cut short, stopped early, and with what does not fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/Game.h"
#include "app/play/ReplayedRun.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "engine/replay/Recording.h"
#include "engine/scene/Content.h"
#include "support/TempFolder.h"

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteRecording(const engine::Recording& rec, const std::filesystem::path& file) {
    engine::RecordingWriter writer(file, rec.header);
    for (const engine::FrameRecord& frame : rec.frames) writer.WriteFrame(frame);
    if (rec.finalSave) writer.Finish(*rec.finalSave);
}

// The game's own lines, without the run's framing ("Fizz: ...", "Replay: ...").
std::vector<std::string> GameLines(const engine::CaptureLogSink& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Fizz: ", 0) != 0 && line.text.rfind("Replay: ", 0) != 0)
            lines.push_back(line.text);
    return lines;
}

struct Replayed {
    int exit = 0;
    RunSummary summary;
};

class RecordReplay : public ::testing::Test {
protected:
    // Two played levels by the autoplayer, unseeded: whatever the clock gave is in the file.
    static void SetUpTestSuite() {
        dir_ = new fizz::test::ScratchDir;
        engine::ScopedLogCapture log;
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = 2;
        options.dataDir = (*dir_ / "data").string();
        options.record = Recorded().string();
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        recordExit_ = game.ExitCode();
        recordedFrames_ = game.Summary().frames;
        recordedLines_ = new std::vector<std::string>(GameLines(*log));
        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(*dir_ / "data"));
        savedRecord_ = new std::string(store->GetString("Save"));
    }
    static void TearDownTestSuite() {
        delete recordedLines_;
        delete savedRecord_;
        delete dir_;
    }
    static std::filesystem::path Recorded() { return *dir_ / "r.fizzrec"; }

    Replayed Replay(const std::filesystem::path& file, std::function<void(AppOptions&)> also = {}) {
        AppOptions options;
        options.headless = true;
        options.replay = file.string();
        if (also) also(options);
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        return {game.ExitCode(), game.Summary()};
    }
    // The replay refuses `file` before playing anything; the message it gives.
    std::string Refusal(const std::filesystem::path& file, std::function<void(AppOptions&)> also = {}) {
        try {
            Replay(file, also);
        } catch (const StartupError& e) {
            return e.what();
        }
        return "accepted";
    }

    static inline fizz::test::ScratchDir* dir_ = nullptr;
    static inline int recordExit_ = -1;
    static inline int recordedFrames_ = 0;
    static inline std::vector<std::string>* recordedLines_ = nullptr;
    static inline std::string* savedRecord_ = nullptr;
    fizz::test::ScratchDir scratch_;
    engine::ScopedLogCapture log_;
};

TEST_F(RecordReplay, TwoAutoplayedLevelsPlayAgainFrameForFrameToTheSameSave) {
    ASSERT_EQ(recordExit_, 0);
    ASSERT_EQ(*savedRecord_, R"({"level":2,"money":0})");
    const engine::Recording rec = engine::ReadRecording(Recorded());
    ASSERT_EQ(static_cast<int>(rec.frames.size()), recordedFrames_);
    EXPECT_EQ(rec.finalSave, *savedRecord_);
    // A frame's hash, its flags and a few readings: tens of bytes a frame at most, never a world.
    EXPECT_LT(std::filesystem::file_size(Recorded()), 24u * rec.frames.size());

    const Replayed run = Replay(Recorded());
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.summary.frames, recordedFrames_);
    EXPECT_EQ(run.summary.succeeded, 2);
    EXPECT_TRUE(log_->Contains("Replay: every frame matched (" + std::to_string(recordedFrames_) +
                               " frames); the saves are identical: " + *savedRecord_));
    // The game said the same things in the same order: outcomes, states, the level's own lines.
    EXPECT_EQ(GameLines(*log_), *recordedLines_);
    // The player's save was the recording's to read, never the replay's to write.
    auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(*dir_ / "data"));
    EXPECT_EQ(store->GetString("Save"), *savedRecord_);
}

TEST_F(RecordReplay, AMovedPointerIsReportedAtTheFirstFrameItChanges) {
    engine::Recording rec = engine::ReadRecording(Recorded());
    // Twenty frames into the autoplayer's pour (its second press; the first starts the level; it
    // presses as the tube comes to rest, which the intro ends soon after): a pointer move that
    // turns the tube further than it went.
    auto isMove = [](const engine::InputEvent& e) { return e.kind == engine::InputEvent::Kind::MouseMove; };
    auto isPress = [](const engine::InputEvent& e) {
        return e.kind == engine::InputEvent::Kind::MouseButton && e.down;
    };
    std::size_t changed = 0;
    for (int presses = 0; changed < rec.frames.size() && presses < 2; ++changed)
        presses += static_cast<int>(
            std::count_if(rec.frames[changed].events.begin(), rec.frames[changed].events.end(), isPress));
    changed += 19;
    ASSERT_LT(changed, rec.frames.size());
    ASSERT_TRUE(std::any_of(rec.frames[changed].events.begin(), rec.frames[changed].events.end(), isMove));
    for (auto& e : rec.frames[changed].events)
        if (isMove(e)) e.position.x += 60;
    const auto file = scratch_ / "moved.fizzrec";
    WriteRecording(rec, file);

    const Replayed run = Replay(file);
    EXPECT_EQ(run.exit, ReplayedRun::kDiffers);
    // The tube turns in the physics steps after the move: a frame or two later, never before.
    const int moved = static_cast<int>(changed) + 1, found = run.summary.frames;
    EXPECT_GE(found, moved);
    EXPECT_LE(found, moved + 3);
    EXPECT_TRUE(log_->Contains("Replay: frame " + std::to_string(found) + " of " +
                                   std::to_string(rec.frames.size()) + " differs from the recording " +
                                   file.string() + " (the " + std::to_string(found - 1) +
                                   " frames before it matched):",
                               engine::LogLevel::Error));
    EXPECT_TRUE(log_->AnyContaining("  the bodies' poses and velocities differ (hash recorded ",
                                    engine::LogLevel::Error));
}

TEST_F(RecordReplay, ACutRecordingPlaysUpToTheCutAndSaysSo) {
    const std::string bytes = ReadBytes(Recorded());
    const auto file = scratch_ / "cut.fizzrec";
    // Half way falls inside a record or, now and then, between two.
    std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::size_t whole = engine::ReadRecording(file).frames.size();
    ASSERT_GT(whole, 100u);

    const Replayed run = Replay(file);
    EXPECT_EQ(run.exit, ReplayedRun::kCutShort);
    EXPECT_EQ(run.summary.frames, static_cast<int>(whole));
    EXPECT_TRUE(log_->AnyContaining("Replay: every frame up to the cut matched (" + std::to_string(whole) +
                                        " frames), but " + file.string() + " is cut short: it ends ",
                                    engine::LogLevel::Error));
}

TEST_F(RecordReplay, UntilFrameStopsThereWithTheFramesBeforeItChecked) {
    const Replayed run = Replay(Recorded(), [](AppOptions& o) { o.untilFrame = 300; });
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.summary.frames, 300);
    EXPECT_TRUE(log_->Contains("Replay: frames 1 to 300 of " + std::to_string(recordedFrames_) +
                               " matched the recording; stopped at frame 300 as --until-frame asked"));
    // Past the end it stops at the end, as a whole replay.
    log_->Clear();
    EXPECT_EQ(Replay(Recorded(), [](AppOptions& o) { o.untilFrame = 1000000; }).exit, 0);
    EXPECT_TRUE(log_->AnyContaining("Replay: every frame matched", engine::LogLevel::Info));
}

TEST_F(RecordReplay, RecordingsThatDoNotFitThisBuildAreRefusedNamingWhat) {
    const std::string bytes = ReadBytes(Recorded());
    // Content with one level changed by a byte.
    const auto content = scratch_ / "content";
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "levels" / "main.json", std::ios::app) << "\n";
    // A digest of other facts, as another build would record.
    engine::Recording other = engine::ReadRecording(Recorded());
    other.header.facts.push_back("fizz");
    for (engine::FrameRecord& frame : other.frames) frame.facts.push_back(0);
    WriteRecording(other, scratch_ / "facts.fizzrec");
    std::string flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x20;
    std::ofstream(scratch_ / "flipped.fizzrec", std::ios::binary) << flipped;
    std::string version = bytes;
    version[8] = 9;
    std::ofstream(scratch_ / "version.fizzrec", std::ios::binary) << version;

    const std::string r = Recorded().string();
    struct Case {
        std::filesystem::path file;
        std::function<void(AppOptions&)> also;
        std::vector<std::string> says;
    } cases[] = {
        {Recorded(),
         [&](AppOptions& o) { o.contentDir = content.string(); },
         {r + " was recorded with other content (", ") than " + content.string() + " holds (",
          "): levels/main.json differs"}},
        {scratch_ / "facts.fizzrec",
         {},
         {"facts.fizzrec digests the world as [bodies, ",
          ", random generator, fizz]; this build digests [bodies, ",
          " (the recording comes from another build)"}},
        {scratch_ / "flipped.fizzrec",
         {},
         // The clock's readings make each recording's bytes differ: the flipped byte may break a
         // field before the checksum after it is read, and either is named as corruption.
         {"flipped.fizzrec is corrupt at byte "}},
        {scratch_ / "version.fizzrec",
         {},
         {"version.fizzrec is a recording of format version 9; this build plays version 1"}},
        {scratch_ / "missing.fizzrec",
         {},
         {"cannot read the recording " + (scratch_ / "missing.fizzrec").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string message = Refusal(c.file, c.also);
        for (const std::string& part : c.says) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_FALSE(log_->AnyContaining("Fizz: headless run", engine::LogLevel::Info));
    }
}

}  // namespace
