#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TextFile.h"
#include "engine/input/Input.h"
#include "engine/replay/ContentIdentity.h"
#include "engine/replay/ReplayError.h"

namespace engine {

// What a session starts from. Everything here, with the frames, decides what the session does.
struct SessionHeader {
    std::string build;                                         // the program that recorded, for people
    std::vector<ContentFile> content;                          // the content folder, file by file
    std::int32_t seed = 0;                                     // of the global random generator
    std::vector<std::pair<std::string, std::string>> options;  // the run's choices that shape play
    int screenWidth = 0, screenHeight = 0;                     // pixels, at the start
    bool touchMode = false;                                    // at the start
    std::vector<std::pair<std::string, std::string>> store;    // the player's store at the start
    std::vector<std::string> facts;                            // names of the digest's facts

    const std::string* Option(const std::string& name) const;
};

// One frame as it was played, and the world it left.
struct FrameRecord {
    float seconds = 0;               // the real frame time the frame was stepped with
    std::vector<InputEvent> events;  // as the input phase took them in, in order
    bool touchMode = false;
    int screenWidth = 0, screenHeight = 0;
    std::vector<std::int64_t> clock;   // wall-clock readings (ms) the frame took, in order
    std::uint32_t hash = 0;            // the world digest after the frame
    std::vector<std::uint32_t> facts;  // one per header fact
};

// A recording read back whole.
struct Recording {
    SessionHeader header;
    std::vector<FrameRecord> frames;
    // Set when the session ended cleanly: the store's saved record then.
    std::optional<std::string> finalSave;
    // The file ends without its end record: the frames up to the cut are here, the rest is lost.
    bool cut = false;
    std::string cutReason;  // where and how it ends
};

// The file, as written and read here (numbers little-endian; "varint" is LEB128, "zigzag" a signed
// varint):
//   magic "FIZZREC\n", varint format version, varint header length, the header, u32 XXH32 of it;
//   then records. A frame record starts with a flags byte below 0x80:
//     0x01 frame time changed: f32      0x02 input events: varint count, events
//     0x04 clock readings: varint count, zigzag differences from the previous reading
//     0x08 facts changed: varint count, (varint index, varint value) pairs
//     0x10 screen changed: varint width, varint height      0x20 touch mode flipped
//   then the u32 world hash. Every 64 frames a checkpoint, 0x80 + u32 XXH32 of the bytes since the
//   previous one; at a clean end 0x81, varint frame count, the final save as a string, u32 XXH32.
//   An event is a head byte (kind in bits 0-2, down in bit 3, touch phase in bits 4-6, bit 7 set
//   when its position is two f32 rather than zigzag differences from the last whole-pixel
//   position) followed by a key code or button (varint) or a finger id (zigzag), then the position.
// RecordingFormat.md beside this header says the same with the reasons.
inline constexpr std::uint32_t kRecordingFormatVersion = 1;
inline constexpr int kCheckpointFrames = 64;

// Writes a session as it goes: the header at once, each frame flushed as it ends, so that a crash
// keeps every frame before it.
class RecordingWriter {
public:
    // Creates or replaces the file once its header is written whole (a kill before that leaves no
    // file); throws ReplayError naming it when it cannot.
    RecordingWriter(const std::filesystem::path& path, const SessionHeader& header);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Throws ReplayError when the file refuses the bytes; nothing more is written after that.
    void WriteFrame(const FrameRecord& frame);
    // The end record; the file is closed after it.
    void Finish(const std::string& finalSave);

    std::int64_t Frames() const { return frames_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    void Append(const std::string& bytes);

    std::filesystem::path path_;
    AtomicFile file_;  // the header is written beside the file and moved into place whole
    std::string block_;  // bytes since the last checkpoint
    std::int64_t frames_ = 0;
    FrameRecord previous_;
    std::int64_t lastClock_ = 0;
    std::int64_t lastX_ = 0, lastY_ = 0;
};

// The longest real frame time the game steps a frame with (the display caps a frame there; a
// headless run steps 1/60 s): a recording holding a longer one is corrupt.
inline constexpr float kMaxFrameSeconds = 1.0f / 3.0f;

// A recording read frame by frame. Opening checks the whole file (format, checksums, counts, its
// end) without keeping a frame; Next decodes the frames again one at a time, so that a replay holds
// the file's bytes and one frame, never the session expanded. Throws ReplayError naming the file
// and what does not match: not a recording, another format version, bytes that contradict the
// format or their checksum, a frame time the game never steps with. A file that merely ends early
// is no error: Cut() says so (a file cut before its header is an error that says it is cut short).
class RecordingReader {
public:
    static RecordingReader Open(const std::filesystem::path& path);
    // From bytes in memory; `name` stands for the file in messages.
    RecordingReader(std::string bytes, std::string name);

    const SessionHeader& Header() const { return header_; }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(frameCount_); }
    // Set when the session ended cleanly: the store's saved record then.
    const std::optional<std::string>& FinalSave() const { return finalSave_; }
    bool Cut() const { return cut_; }
    const std::string& CutReason() const { return cutReason_; }
    // The next frame into `frame`; false after the last one (or the cut).
    bool Next(FrameRecord& frame);
    void Rewind();

private:
    void Scan();
    bool Decode(FrameRecord& out);

    std::string bytes_;
    std::string name_;
    SessionHeader header_;
    std::size_t framesBegin_ = 0;
    std::size_t frameCount_ = 0;
    std::optional<std::string> finalSave_;
    bool cut_ = false;
    std::string cutReason_;
    // Where decoding is.
    std::size_t at_ = 0, recordStart_ = 0, blockStart_ = 0, blockFirstFrame_ = 1, decoded_ = 0;
    bool ended_ = false;
    FrameRecord state_;
    std::int64_t lastClock_ = 0, lastX_ = 0, lastY_ = 0;
};

// A whole recording expanded, for tools and tests of short sessions (see RecordingReader).
Recording ReadRecording(const std::filesystem::path& path);
Recording ParseRecording(const std::string& bytes, const std::string& name);
Recording ToRecording(RecordingReader reader);

}  // namespace engine
