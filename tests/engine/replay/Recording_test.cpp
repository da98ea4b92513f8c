// The recording file: what goes in comes back bit for bit, a cut file plays up to the cut, and a
// damaged one is refused with the fault named.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/input/KeyCode.h"
#include "engine/replay/Recording.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// The seed is negative and one stored value is empty, so sign and zero length have to survive the
// file too. The two fact names go with the two facts that the frames below carry; change them
// together.
SessionHeader Header() {
    SessionHeader h;
    h.build = "fizz test";
    h.content = {{"levels/main.json", 0x1122334455667788ull}, {"scenes/Main.json", 42}};
    h.seed = -123456;
    h.options = {{"demo-levels", "1"}};
    h.screenWidth = 540;
    h.screenHeight = 960;
    h.touchMode = false;
    h.store = {{"Save", "{\"level\":1,\"money\":0}"}, {"Sound", ""}};
    h.facts = {"state", "count"};
    return h;
}

InputEvent Event(InputEvent::Kind kind, int code, bool down, Vector2 at,
                 TouchPhase phase = TouchPhase::Began) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    e.down = down;
    e.position = at;
    e.phase = phase;
    return e;
}

// Frames that use every part of the format: whole and fractional positions, -0, every touch
// phase, pauses, gamepad buttons and axes, clock readings going back, facts and screen changing and changing back.
std::vector<FrameRecord> Frames(int count) {
    std::vector<FrameRecord> frames;
    for (int i = 0; i < count; ++i) {
        FrameRecord f;
        f.seconds = i % 7 == 3 ? 0.0312f : 1.0f / 60.0f;
        f.screenWidth = i >= 50 && i < 60 ? 1080 : 540;
        f.screenHeight = i >= 50 && i < 60 ? 1920 : 960;
        f.touchMode = i >= 20 && i < 30;
        f.facts = {static_cast<std::uint32_t>(i / 10), i % 5 == 0 ? 0xFFFFFFFFu : 7u};
        f.hash = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
        if (i % 4 == 1) {
            f.events.push_back(Event(InputEvent::Kind::MouseMove, 0, false, {100.0f + i, 900.0f - i}));
            // -0 equals 0 under ==, so only the bitwise comparison in ExpectSame can tell whether
            // the sign was kept.
            f.events.push_back(Event(InputEvent::Kind::MouseMove, 0, false, {151.31415f * i, -0.0f}));
            f.events.push_back(Event(InputEvent::Kind::MouseButton, i % 3, i % 8 == 1, {3e7f, 12.5f}));
        }
        // i = 2, 11, 20, 29 and 38 give touch phases 2, 1, 0, 4 and 3, so 39 frames are enough to
        // reach all five values of i % 5. At i = 29 both groups apply and the frame carries eight
        // events.
        if (i % 9 == 2) {
            f.events.push_back(Event(InputEvent::Kind::Key, static_cast<int>(KeyCode::Count) - 1, true, {}));
            f.events.push_back(
                Event(InputEvent::Kind::Touch, -7, false, {0.5f, 0}, static_cast<TouchPhase>(i % 5)));
            f.events.push_back(Event(InputEvent::Kind::Pause, 0, i % 2 == 0, {}));
            f.events.push_back(Event(InputEvent::Kind::GamepadButton,
                                     static_cast<int>(GamepadButton::Count) - 1, i % 2 == 1, {}));
            InputEvent axis = Event(InputEvent::Kind::GamepadAxis, static_cast<int>(GamepadAxis::Count) - 1, false, {});
            axis.value = -0.6180339f;
            f.events.push_back(axis);
        }
        if (i % 11 == 0)
            f.clock = {1766534400123 + i, 1766534400000 + i};  // the second earlier than the first
        frames.push_back(f);
    }
    return frames;
}

// Compares two frames field by field, with floats compared as bits so that -0 and 0 differ and a
// NaN would equal itself. The ASSERT on the event count ends this helper alone, before the loop
// could index past the shorter list; the calling test goes on.
void ExpectSame(const FrameRecord& a, const FrameRecord& b, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.seconds), std::bit_cast<std::uint32_t>(b.seconds));
    EXPECT_EQ(a.touchMode, b.touchMode);
    EXPECT_EQ(a.screenWidth, b.screenWidth);
    EXPECT_EQ(a.screenHeight, b.screenHeight);
    EXPECT_EQ(a.clock, b.clock);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.facts, b.facts);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const InputEvent &x = a.events[i], &y = b.events[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.code, y.code);
        EXPECT_EQ(x.down, y.down);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.value), std::bit_cast<std::uint32_t>(y.value));
        if (x.kind == InputEvent::Kind::Touch) {
            EXPECT_EQ(x.phase, y.phase);
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.position.x), std::bit_cast<std::uint32_t>(y.position.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.position.y), std::bit_cast<std::uint32_t>(y.position.y));
    }
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds one recording file in a folder of its own, and the byte offsets that the tests use to cut
// it, damage it or predict the position in an error message.
class RecordingTest : public ::testing::Test {
protected:
    // Writes `frames` and, when `finish`, the end record; remembers where each frame's record ends.
    std::string Write(const std::vector<FrameRecord>& frames, bool finish = true) {
        RecordingWriter writer(file_, Header());
        headerEnd_ = std::filesystem::file_size(file_);
        ends_.clear();
        for (const FrameRecord& f : frames) {
            writer.WriteFrame(f);
            // Measuring here depends on WriteFrame leaving its bytes in the file before it
            // returns. With a checkpoint after frame 64, ends_[63] already includes the
            // checkpoint.
            ends_.push_back(std::filesystem::file_size(file_));
        }
        if (finish) writer.Finish("{\"level\":2,\"money\":0}");
        return ReadBytes(file_);
    }

    fizz::test::ScratchDir dir_;
    std::filesystem::path file_ = dir_ / "r.fizzrec";
    std::uintmax_t headerEnd_ = 0;
    std::vector<std::uintmax_t> ends_;  // byte after each frame's record (and its checkpoint)
};

// A checkpoint follows every 64 frames, so 150 frames make 64 + 64 + 22. The sizes are asserted
// equal first, so the comparing loop cannot run past either list.
TEST_F(RecordingTest, EverythingWrittenComesBackBitForBit) {
    const auto frames = Frames(150);  // two checkpoints and a part block
    Write(frames);
    const Recording rec = ReadRecording(file_);
    const SessionHeader h = Header();
    EXPECT_EQ(rec.header.build, h.build);
    EXPECT_EQ(rec.header.content, h.content);
    EXPECT_EQ(rec.header.seed, h.seed);
    EXPECT_EQ(rec.header.options, h.options);
    EXPECT_EQ(rec.header.store, h.store);
    EXPECT_EQ(rec.header.facts, h.facts);
    EXPECT_EQ(rec.header.screenWidth, 540);
    ASSERT_EQ(rec.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) ExpectSame(frames[i], rec.frames[i], static_cast<int>(i));
    EXPECT_FALSE(rec.cut);
    EXPECT_EQ(rec.finalSave, "{\"level\":2,\"money\":0}");
}

// Ten frames stay below the 64 after which a checkpoint would add bytes to a frame's measured
// size. Only the hash differs from frame to frame, so the five bytes have to hold it and whatever
// marks the record.
TEST_F(RecordingTest, AFrameWhereOnlyTheWorldMovedCostsFiveBytes) {
    FrameRecord quiet;
    quiet.seconds = 1.0f / 60.0f;
    quiet.screenWidth = 540;
    quiet.screenHeight = 960;
    quiet.facts = {3, 4};
    std::vector<FrameRecord> frames(10, quiet);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i].hash = static_cast<std::uint32_t>(i * 7919);
    Write(frames, false);
    for (std::size_t i = 2; i < frames.size(); ++i)
        EXPECT_EQ(ends_[i] - ends_[i - 1], 5u) << "frame " << i + 1;
}

// Tries each prefix of the file, from no bytes to all but the last. Below headerEnd_ parsing must
// throw; from there on it must succeed, with cut set and no final save, even when only the last
// byte of the end record is missing. The frames returned are then checked against the offsets
// Write noted.
TEST_F(RecordingTest, AFileCutAnywherePlaysEveryWholeFrameBeforeTheCut) {
    const auto frames = Frames(140);
    const std::string bytes = Write(frames);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::string cut = bytes.substr(0, size);
        if (size < headerEnd_) {
            EXPECT_THROW(ParseRecording(cut, "r.fizzrec"), ReplayError) << "cut at " << size;
            continue;
        }
        Recording rec;
        ASSERT_NO_THROW(rec = ParseRecording(cut, "r.fizzrec")) << "cut at " << size;
        ASSERT_TRUE(rec.cut) << "cut at " << size;
        EXPECT_FALSE(rec.finalSave);
        // Every frame whose record ends before the cut, and no other.
        std::size_t whole = 0;
        while (whole < ends_.size() && ends_[whole] <= size) ++whole;
        // ends_ counts a checkpoint as part of the frame before it. A cut inside the checkpoint
        // after frame 64 gives whole = 63, although the record of frame 64 is there in full, so 64
        // frames are right too.
        ASSERT_GE(rec.frames.size(), whole) << "cut at " << size;
        ASSERT_LE(rec.frames.size(), whole + 1) << "cut at " << size;  // a frame whose checkpoint is cut off
        if (!rec.frames.empty())
            ExpectSame(frames[rec.frames.size() - 1], rec.frames.back(),
                       static_cast<int>(rec.frames.size() - 1));
    }
}

TEST_F(RecordingTest, WhatIsWrittenStaysReadableWhileTheSessionGoesOn) {
    RecordingWriter writer(file_, Header());
    for (const FrameRecord& f : Frames(10)) writer.WriteFrame(f);
    // No end record yet, as after a crash: the ten frames are there.
    const Recording rec = ReadRecording(file_);
    EXPECT_EQ(rec.frames.size(), 10u);
    EXPECT_TRUE(rec.cut);
    EXPECT_EQ(rec.cutReason, "it ends after frame 10 without its end record");
}

// Each case copies the good file, changes bytes and expects the full message. Apart from the
// appended byte, the damage keeps the length, so the offsets noted by Write stay valid in the bad
// copy. Positions in the messages are where the faulty record starts, not the exact byte changed.
TEST_F(RecordingTest, DamagedFilesAreRefusedWithTheFaultNamed) {
    const std::string good = Write(Frames(100));
    const std::size_t frame2 = static_cast<std::size_t>(ends_[0]);  // the record of frame 2 starts here
    const std::size_t frame3 = static_cast<std::size_t>(ends_[1]);
    // The hash closes a frame's record, so frame6end - 2 lies inside it. The record can still be
    // read, and the flip shows only at the checkpoint after frame 64: its five bytes start at
    // ends_[63] - 5, the position the message gives.
    const std::size_t frame6end = static_cast<std::size_t>(ends_[5]);
    struct Case {
        const char* what;
        // Changes the copy in place. The event count case writes FF FF 7F, seven bits to a byte
        // with the lowest first: 127 + 127 * 128 + 127 * 16384 = 2097151, the number in its
        // message.
        std::function<void(std::string&)> damage;
        // The version case expects the version to be named rather than a checksum mismatch, so
        // that another format is told apart from damage.
        std::string message;
    } cases[] = {
        {"another file", [](std::string& b) { b.replace(0, 4, "PNG!"); },
         "r.fizzrec is not a Fizz recording (it does not start with \"FIZZREC\")"},
        {"another version", [](std::string& b) { b[8] = 2; },
         "r.fizzrec is a recording of format version 2; this build plays version 1"},
        {"a header byte", [](std::string& b) { b[20] ^= 0x10; },
         "r.fizzrec is corrupt: its header does not match its checksum"},
        {"a hash byte", [&](std::string& b) { b[frame6end - 2] ^= 0x01; },
         "r.fizzrec is corrupt at byte " + std::to_string(ends_[63] - 5) +
             " (frame 65): frames 1 to 64 (bytes " + std::to_string(headerEnd_) + " to " +
             std::to_string(ends_[63] - 4) + ") do not match their checksum"},
        {"a record kind", [&](std::string& b) { b[frame3] = 0x40; },
         "r.fizzrec is corrupt at byte " + std::to_string(frame3) +
             " (frame 3): a record of unknown kind 64"},
        // Frame 2 holds events (see Frames): the head of its first one, turned into kind 7.
        {"an event kind", [&](std::string& b) { b[frame2 + 2] = static_cast<char>(0x07); },
         "r.fizzrec is corrupt at byte " + std::to_string(frame2) +
             " (frame 2): an input event of unknown kind 7"},
        {"an event count", [&](std::string& b) { b.replace(frame2 + 1, 3, "\xFF\xFF\x7F"); },
         "r.fizzrec is corrupt at byte " + std::to_string(frame2) +
             " (frame 2): a count of input events (2097151) beyond what a recording holds"},
        {"a byte after the end", [](std::string& b) { b += '\0'; },
         "r.fizzrec is corrupt at byte " + std::to_string(good.size() - 28) +
             " (frame 101): bytes follow the end record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        c.damage(bad);
        try {
            ParseRecording(bad, "r.fizzrec");
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Values the live game never records: refused as corrupt before anything is played, since a
// replay would step, render and mix for as long as they say.
TEST_F(RecordingTest, WhatTheGameNeverRecordsIsCorrupt) {
    auto frame = [](float seconds, std::size_t events = 0) {
        FrameRecord f;
        f.seconds = seconds;
        f.screenWidth = 540;
        f.screenHeight = 960;
        f.facts = {0, 0};
        f.events.assign(events, Event(InputEvent::Kind::Key, static_cast<int>(KeyCode::Space), true, {}));
        return f;
    };
    const std::string corrupt = "r.fizzrec is corrupt at byte ";
    struct Case {
        const char* what;
        // Goes in as frame 2 behind a valid frame, so the fault has to be reported at ends_[0],
        // where frame 1 ends.
        FrameRecord second;
        std::string message;  // after "at byte N (frame 2): "
    } cases[] = {
        {"a million seconds", frame(1e6f), "a frame time of 1000000 s, outside the 0 to 1/3 s the game plays"},
        {"just over a third", frame(std::nextafter(1.0f / 3.0f, 1.0f)), "a frame time of 0.3333334 s, outside"},
        {"a negative time", frame(-0.01f), "a frame time of -0.01 s, outside"},
        {"no number", frame(std::nanf("")), "a frame time of NaN s, outside"},
        {"more events than input holds", frame(1.0f / 60, 65537),
         "a count of input events (65537) beyond what a recording holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Write({frame(1.0f / 60), c.second});
        try {
            // The writer takes such values as they are; the reader's constructor must refuse them,
            // before a single Next.
            RecordingReader reader(bytes, "r.fizzrec");
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(corrupt + std::to_string(ends_[0]) + " (frame 2): " + c.message, 0), 0u) << what;
            EXPECT_FALSE(e.CutShort());
        }
    }
    // The edges the game does reach.
    const std::string edges = Write({frame(1.0f / 3.0f, 65536), frame(0)});
    // 1/3 s, 0 s and 65536 events are accepted, where the next float above 1/3 and 65537 events
    // were refused: the limits themselves belong to the range.
    EXPECT_EQ(RecordingReader(edges, "r.fizzrec").FrameCount(), 2);
}

// From the largest to the smallest value the difference is 2^64 - 1, more than a signed 64-bit
// number holds, so readings stored as differences would have to wrap around. Reading both frames
// into one record also shows that Next replaces the old list instead of adding to it.
TEST_F(RecordingTest, ClockReadingsAtTheExtremesComeBackExactly) {
    FrameRecord f;
    f.seconds = 1.0f / 60;
    f.screenWidth = 540;
    f.screenHeight = 960;
    f.facts = {0, 0};
    f.clock = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), 0, -1,
               std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    Write({f, f});
    RecordingReader reader = RecordingReader::Open(file_);
    FrameRecord back;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.Next(back));
        EXPECT_EQ(back.clock, f.clock);
    }
    EXPECT_FALSE(reader.Next(back));
}

// FIZZ is a correct beginning of the signature, so it counts as cut short, where the PNG! case
// above is another file altogether.
TEST_F(RecordingTest, AFileEndingBeforeItsHeaderIsCutShort) {
    for (const std::string& bytes : {std::string(), std::string("FIZZ")}) {
        try {
            RecordingReader reader(bytes, "r.fizzrec");
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            EXPECT_TRUE(e.CutShort()) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("r.fizzrec is cut short: it ends before its header", 0), 0u);
        }
    }
}

// Plays the file twice. The second pass gives the same frames only if Rewind also resets what the
// reader carries from one frame to the next, and not just its position.
TEST_F(RecordingTest, TheReaderHandsOutTheFramesOneAtATime) {
    const auto frames = Frames(150);
    Write(frames, false);
    RecordingReader reader = RecordingReader::Open(file_);
    EXPECT_EQ(reader.FrameCount(), 150);
    EXPECT_TRUE(reader.Cut());
    for (int pass = 0; pass < 2; ++pass) {
        FrameRecord f;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(reader.Next(f));
            ExpectSame(frames[i], f, static_cast<int>(i));
        }
        EXPECT_FALSE(reader.Next(f));
        reader.Rewind();
    }
}

}  // namespace
