/*
 * Writes a play session to a compact binary file and reads it back. The file is a magic text, a
 * version, a checksummed header, then a record per frame, with checkpoint records that checksum
 * the frames before them and an end record holding the final save. A frame record stores little
 * beyond what changed since the frame before, so writer and reader carry the same running state
 * and must update it in the same order. The reader decodes the whole file once when constructed,
 * then rewinds for Next. A file cut short still plays up to its last whole frame, while a corrupt
 * one throws.
 */
#include "engine/replay/Recording.h"

#include <xxhash.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/BitCast.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextFile.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {

constexpr char kMagic[] = "FIZZREC\n";
// Without the terminator, which is not written to the file.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
// Both record kinds have the high bit set, which lies outside kKnownFlags, so the first byte of a
// record tells them from a frame's flags.
constexpr std::uint8_t kCheckpoint = 0x80;
constexpr std::uint8_t kEnd = 0x81;
enum FrameFlag : std::uint8_t {
    kTime = 0x01,
    kEvents = 0x02,
    kClock = 0x04,
    kFacts = 0x08,
    kScreen = 0x10,
    kTouch = 0x20,
    kKnownFlags = 0x3F,
};
// In the head byte of an input event: two plain floats follow instead of whole-pixel differences.
constexpr std::uint8_t kRawPosition = 0x80;
// Limits that no session reaches; past them a count is taken for garbage, not for a huge session.
constexpr std::uint64_t kMaxRecordingBytes = 1ull << 30;
constexpr float kWholePixelLimit = 16777216.0f;  // 2^24: every whole float below it is exact
constexpr std::uint64_t kCountLimit = 1u << 20;  // of content files, clock readings, ...
// SDL's event queue holds at most 65,535 events: no frame of input brings more.
constexpr std::uint64_t kMaxEventsPerFrame = 1u << 16;
constexpr std::uint64_t kTextLimit = 1u << 26;   // a stored value may be long

std::uint32_t Checksum(const std::string& bytes) {
    return XXH32(bytes.data(), bytes.size(), 0);
}

// --- writing ---

class Bytes {
public:
    void U8(std::uint8_t v) { out_ += static_cast<char>(v); }
    // Low byte first, by shifts, so the file does not depend on the machine's byte order.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float v) { U32(engine::BitCast<std::uint32_t>(v)); }
    // Seven bits per byte, lowest group first, with the high bit set while more follow: 300
    // becomes AC 02, and values below 128 take one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1,
    // -2 become 0, 1, 2, 3, and -64 to 63 fit in one byte. The shift of v by 63 gives all ones for
    // a negative value and zero otherwise.
    void Zigzag(std::int64_t v) {
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void String(const std::string& s) {
        Varint(s.size());
        out_ += s;
    }
    std::string& Out() { return out_; }

private:
    std::string out_;
};

// Clock readings are stored as differences that wrap around 64 bits, so that any two readings
// (the extremes too) round-trip exactly and no sum or difference overflows.
std::int64_t WrappedDifference(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
// Undoes WrappedDifference. From the largest 64-bit value to the smallest the stored difference is
// 1, and adding 1 to the largest wraps back to the smallest.
std::int64_t WrappedSum(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Whether a coordinate survives the trip through an integer. Negative zero does not, as it would
// come back as plain zero, so it is stored as a float like 1.5 or an infinity. The limit itself is
// excluded, matching the bounds in ReadPosition.
bool WholePixel(float v) {
    return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < kWholePixelLimit &&
           !(v == 0 && std::signbit(v));
}

// ParseHeader reads these fields in the same order and encoding, so a change here needs its
// counterpart there. The reader accepts one format version, so a changed layout also needs a new
// kRecordingFormatVersion.
std::string HeaderBytes(const SessionHeader& h) {
    Bytes b;
    b.String(h.build);
    b.Varint(h.content.size());
    for (const ContentFile& f : h.content) {
        b.String(f.path);
        b.U64(f.hash);
    }
    b.Zigzag(h.seed);
    b.Varint(h.options.size());
    for (const auto& [name, value] : h.options) {
        b.String(name);
        b.String(value);
    }
    // The sizes must be 1 to 1000000, or Reader::Size refuses the header later. A negative one
    // would turn into a huge unsigned number.
    b.Varint(static_cast<std::uint64_t>(h.screenWidth));
    b.Varint(static_cast<std::uint64_t>(h.screenHeight));
    b.U8(h.touchMode ? 1 : 0);
    b.Varint(h.store.size());
    for (const auto& [key, value] : h.store) {
        b.String(key);
        b.String(value);
    }
    b.Varint(h.facts.size());
    for (const std::string& name : h.facts) b.String(name);
    return std::move(b.Out());
}

// --- reading ---

// Thrown inside the parser: `cut` when the bytes end before the record does.
struct Stop {
    // Decides what Scan does with a bad frame record: a cut keeps the frames before it, anything
    // else rejects the whole recording.
    bool cut;
    std::string what;
};

// Reads forward through the range from begin up to, but not including, end. It refers to the
// caller's bytes, which must outlive it, and keeps its own position, so a caller that stops
// halfway has lost nothing until it copies At() back.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin), end_(end) {}
    std::size_t At() const { return at_; }
    bool Done() const { return at_ >= end_; }
    std::uint8_t U8() {
        if (at_ >= end_) throw Stop{true, "the file ends inside a record"};
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
        return v;
    }
    float F32() { return engine::BitCast<float>(U32()); }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = U8();
            // The tenth byte has room for one last bit. Anything above 1 would either overflow 64
            // bits or announce an eleventh byte, so this also bounds the loop.
            if (shift == 63 && byte > 1) throw Stop{false, "a number longer than 64 bits"};
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
    }
    std::int64_t Zigzag() {
        const std::uint64_t v = Varint();
        // The second term is zero for an even v and all ones for an odd one, worked out unsigned
        // to avoid overflow: 3 gives 1 with its bits flipped, which is -2.
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    // A count of things each at least `minBytes` long. Past `limit` it is garbage; more than the
    // bytes left can hold means the file was cut inside them.
    std::size_t Count(std::size_t minBytes, const char* what, std::uint64_t limit = kCountLimit) {
        const std::uint64_t n = Varint();
        // Tested before the bytes left, so that an absurd count is reported as corruption and not
        // as a cut file.
        if (n > limit)
            throw Stop{false, std::string("a count of ") + what + " (" + std::to_string(n) +
                                  ") beyond what a recording holds"};
        // Runs before the caller resizes anything, which ties the memory requested to the bytes
        // really present: with 80 bytes left and at least 9 per item, a count of 9 already throws.
        if (n > (end_ - at_) / std::max<std::size_t>(minBytes, 1))
            throw Stop{true, "the file ends inside a record"};
        return static_cast<std::size_t>(n);
    }
    std::uint32_t U32Value(const char* what) {
        const std::uint64_t v = Varint();
        if (v > std::numeric_limits<std::uint32_t>::max())
            throw Stop{false, std::string(what) + " " + std::to_string(v) + " out of range"};
        return static_cast<std::uint32_t>(v);
    }
    // Zero is refused along with sizes above a million, and the result fits an int.
    int Size(const char* what) {
        const std::uint64_t v = Varint();
        if (v == 0 || v > 1000000)
            throw Stop{false, std::string(what) + " " + std::to_string(v) + " out of range"};
        return static_cast<int>(v);
    }
    std::string String() {
        const std::size_t n = Count(1, "text bytes", kTextLimit);
        // Count has made sure that n bytes remain, so neither the copy nor the new position passes
        // the end.
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }

private:
    const std::string& bytes_;
    std::size_t at_;
    std::size_t end_;
};

SessionHeader ParseHeader(Reader& r) {
    SessionHeader h;
    h.build = r.String();
    // At least nine bytes each: one for the length of the path and eight for the hash.
    h.content.resize(r.Count(9, "content files"));
    for (ContentFile& f : h.content) {
        f.path = r.String();
        f.hash = r.U64();
    }
    const std::int64_t seed = r.Zigzag();
    if (seed < std::numeric_limits<std::int32_t>::min() || seed > std::numeric_limits<std::int32_t>::max())
        throw Stop{false, "the seed " + std::to_string(seed) + " is out of range"};
    h.seed = static_cast<std::int32_t>(seed);
    // At least two bytes each, the lengths of two empty strings.
    h.options.resize(r.Count(2, "options"));
    for (auto& [name, value] : h.options) {
        name = r.String();
        value = r.String();
    }
    h.screenWidth = r.Size("the screen width");
    h.screenHeight = r.Size("the screen height");
    const std::uint8_t touch = r.U8();
    if (touch > 1) throw Stop{false, "the touch mode " + std::to_string(touch) + " is neither 0 nor 1"};
    h.touchMode = touch == 1;
    h.store.resize(r.Count(2, "stored values"));
    for (auto& [key, value] : h.store) {
        key = r.String();
        value = r.String();
    }
    h.facts.resize(r.Count(1, "facts"));
    for (std::string& name : h.facts) name = r.String();
    // The reader given here ends where the header does, so leftover bytes mean that the stated
    // length and the fields disagree.
    if (!r.Done()) throw Stop{false, "the header is longer than its contents"};
    return h;
}

// The last whole-pixel position, from which the next one is measured. Mouse and touch events share
// it.
struct PositionState {
    std::int64_t x = 0, y = 0;
};

Vector2 ReadPosition(Reader& r, bool raw, PositionState& last) {
    // A raw position leaves `last` alone, just as the writer leaves lastX_ and lastY_; otherwise
    // the next difference would start from the wrong point.
    if (raw) {
        const float x = r.F32();
        const float y = r.F32();
        return {x, y};
    }
    std::int64_t x = 0, y = 0;
    // The differences come from the file and can be any 64-bit number, so the sums are checked for
    // overflow before their range is. The short-circuit also fixes the order: x is read before y.
    if (__builtin_add_overflow(last.x, r.Zigzag(), &x) || __builtin_add_overflow(last.y, r.Zigzag(), &y))
        throw Stop{false, "a position beyond the whole-pixel range"};
    if (x <= -16777216 || x >= 16777216 || y <= -16777216 || y >= 16777216)
        throw Stop{false, "a position beyond the whole-pixel range"};
    last = {x, y};
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The head byte holds the kind in bits 0 to 2, the down state in bit 3, the touch phase in bits 4
// to 6 and the raw position mark in bit 7. What follows depends on the kind and must match the
// order in WriteFrame: code first, then position or axis value.
InputEvent ReadEvent(Reader& r, PositionState& last) {
    const std::uint8_t head = r.U8();
    InputEvent e;
    const int kind = head & 0x07;
    const bool raw = head & kRawPosition;
    e.down = head & 0x08;
    const int phase = (head >> 4) & 0x07;
    // Relies on GamepadAxis having the highest value among the kinds, and three bits are all the
    // room a kind has.
    if (kind > static_cast<int>(InputEvent::Kind::GamepadAxis))
        throw Stop{false, "an input event of unknown kind " + std::to_string(kind)};
    e.kind = static_cast<InputEvent::Kind>(kind);
    if (e.kind != InputEvent::Kind::Touch && phase != 0)
        throw Stop{false, "an input event with a touch phase that is no touch"};
    switch (e.kind) {
        case InputEvent::Kind::Key: {
            const std::uint64_t code = r.Varint();
            if (code >= static_cast<std::uint64_t>(KeyCode::Count))
                throw Stop{false, "a key event of unknown key " + std::to_string(code)};
            e.code = static_cast<int>(code);
            break;
        }
        case InputEvent::Kind::MouseButton: {
            const std::uint64_t button = r.Varint();
            if (button > 2) throw Stop{false, "a mouse event of unknown button " + std::to_string(button)};
            e.code = static_cast<int>(button);
            e.position = ReadPosition(r, raw, last);
            break;
        }
        case InputEvent::Kind::MouseMove:
            e.position = ReadPosition(r, raw, last);
            break;
        case InputEvent::Kind::Touch: {
            if (phase > static_cast<int>(TouchPhase::Canceled))
                throw Stop{false, "a touch of unknown phase " + std::to_string(phase)};
            e.phase = static_cast<TouchPhase>(phase);
            const std::int64_t finger = r.Zigzag();
            // Finger ids may be negative, hence the signed encoding, but they must fit the int
            // they are stored in.
            if (finger < std::numeric_limits<int>::min() || finger > std::numeric_limits<int>::max())
                throw Stop{false, "a finger id out of range"};
            e.code = static_cast<int>(finger);
            e.position = ReadPosition(r, raw, last);
            break;
        }
        case InputEvent::Kind::Pause:
            break;
        case InputEvent::Kind::GamepadButton: {
            const std::uint64_t button = r.Varint();
            if (button >= static_cast<std::uint64_t>(GamepadButton::Count))
                throw Stop{false, "a gamepad event of unknown button " + std::to_string(button)};
            e.code = static_cast<int>(button);
            break;
        }
        case InputEvent::Kind::GamepadAxis: {
            const std::uint64_t axis = r.Varint();
            if (axis >= static_cast<std::uint64_t>(GamepadAxis::Count))
                throw Stop{false, "a gamepad event of unknown axis " + std::to_string(axis)};
            e.code = static_cast<int>(axis);
            e.value = r.F32();
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // as well.
            if (!(e.value >= -1.0f && e.value <= 1.0f))
                throw Stop{false, "a gamepad axis value outside -1..1"};
            break;
        }
    }
    return e;
}

}  // namespace

// The first option of that name wins. The pointer leads into `options` and holds as long as that
// list is unchanged; null means the option is absent.
const std::string* SessionHeader::Option(const std::string& name) const {
    for (const auto& [key, value] : options)
        if (key == name) return &value;
    return nullptr;
}

// --- RecordingWriter ---

RecordingWriter::RecordingWriter(const std::filesystem::path& path, const SessionHeader& header)
    : path_(path) {
    std::string error;
    if (!file_.Open(path, error)) throw ReplayError("the recording: " + error);
    // The first frame is compared with the header's values, so it stores just what differs from
    // them. Rewind gives the reader the same starting point.
    previous_.touchMode = header.touchMode;
    previous_.screenWidth = header.screenWidth;
    previous_.screenHeight = header.screenHeight;
    previous_.facts.assign(header.facts.size(), 0);
    const std::string body = HeaderBytes(header);
    Bytes b;
    b.Out().append(kMagic, kMagicSize);
    b.Varint(kRecordingFormatVersion);
    // The length lets the reader find and verify the checksum before it parses any field of the
    // header.
    b.Varint(body.size());
    b.Out() += body;
    b.U32(Checksum(body));
    Append(b.Out());
    // Comes after the complete header has been written and flushed, since the reader refuses a
    // file without one.
    if (!file_.Publish(error)) throw ReplayError("the recording: " + error);
}

RecordingWriter::~RecordingWriter() = default;

void RecordingWriter::Append(const std::string& bytes) {
    std::FILE* f = file_.Handle();
    if (!f) throw ReplayError("the recording " + path_.string() + " is closed");
    // Flushed per record: what the process wrote survives it, whatever ends it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
        // Copied at once, because closing the file may change errno.
        const int reason = errno;
        std::string ignored;
        file_.Close(ignored);
        throw ReplayError("cannot write the recording " + path_.string() + ": " + std::strerror(reason));
    }
}

void RecordingWriter::WriteFrame(const FrameRecord& frame) {
    // Facts are stored by their index in the header's list, so a frame of another size could not
    // be told apart from its changes.
    if (frame.facts.size() != previous_.facts.size())
        throw ReplayError("the recording " + path_.string() + ": a frame with " +
                          std::to_string(frame.facts.size()) + " facts where the header names " +
                          std::to_string(previous_.facts.size()));
    Bytes b;
    std::uint8_t flags = 0;
    // Compares bits and not values, so that 0 and -0 count as different and the replay gets the
    // exact time.
    const bool timeChanged =
        engine::BitCast<std::uint32_t>(frame.seconds) != engine::BitCast<std::uint32_t>(previous_.seconds);
    if (timeChanged) flags |= kTime;
    if (!frame.events.empty()) flags |= kEvents;
    if (!frame.clock.empty()) flags |= kClock;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < frame.facts.size(); ++i)
        if (frame.facts[i] != previous_.facts[i]) changed.push_back(i);
    if (!changed.empty()) flags |= kFacts;
    const bool screenChanged =
        frame.screenWidth != previous_.screenWidth || frame.screenHeight != previous_.screenHeight;
    if (screenChanged) flags |= kScreen;
    // The flag is the whole message: the reader flips its touch mode when it sees it, so nothing
    // more is written for it.
    if (frame.touchMode != previous_.touchMode) flags |= kTouch;
    // A frame in which nothing happens takes five bytes: these flags, all zero, and the four of
    // the hash.
    b.U8(flags);
    if (timeChanged) b.F32(frame.seconds);
    if (!frame.events.empty()) {
        b.Varint(frame.events.size());
        for (const InputEvent& e : frame.events) {
            const bool positioned = e.kind == InputEvent::Kind::MouseButton ||
                                    e.kind == InputEvent::Kind::MouseMove ||
                                    e.kind == InputEvent::Kind::Touch;
            // One mark covers both coordinates: at (3, 4.5) the 3 is stored as a float too.
            const bool raw = positioned && !(WholePixel(e.position.x) && WholePixel(e.position.y));
            std::uint8_t head = static_cast<std::uint8_t>(e.kind);
            // For the other kinds `down` is dropped, and it reads back as false.
            if (e.down && (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::MouseButton ||
                           e.kind == InputEvent::Kind::Pause || e.kind == InputEvent::Kind::GamepadButton))
                head |= 0x08;
            if (e.kind == InputEvent::Kind::Touch)
                head |= static_cast<std::uint8_t>(static_cast<int>(e.phase) << 4);
            if (raw) head |= kRawPosition;
            b.U8(head);
            switch (e.kind) {
                case InputEvent::Kind::Key:
                case InputEvent::Kind::MouseButton:
                case InputEvent::Kind::GamepadButton:
                    b.Varint(static_cast<std::uint64_t>(e.code));
                    break;
                case InputEvent::Kind::GamepadAxis:
                    b.Varint(static_cast<std::uint64_t>(e.code));
                    b.F32(e.value);
                    break;
                case InputEvent::Kind::Touch:
                    b.Zigzag(e.code);
                    break;
                case InputEvent::Kind::MouseMove:
                case InputEvent::Kind::Pause:
                    break;
            }
            if (!positioned) continue;
            if (raw) {
                b.F32(e.position.x);
                b.F32(e.position.y);
            } else {
                // Exact, as WholePixel has ruled out fractions and values too large.
                const auto x = static_cast<std::int64_t>(e.position.x),
                           y = static_cast<std::int64_t>(e.position.y);
                // Going from (100, 200) to (103, 198) stores 3 and -2, two bytes in all. The last
                // position carries over from event to event and from frame to frame.
                b.Zigzag(x - lastX_);
                b.Zigzag(y - lastY_);
                lastX_ = x;
                lastY_ = y;
            }
        }
    }
    if (!frame.clock.empty()) {
        b.Varint(frame.clock.size());
        for (std::int64_t reading : frame.clock) {
            // Measured from the reading before, even when that one belongs to an earlier frame.
            b.Zigzag(WrappedDifference(reading, lastClock_));
            lastClock_ = reading;
        }
    }
    if (!changed.empty()) {
        b.Varint(changed.size());
        for (std::size_t i : changed) {
            // Pairs of index and new value: a fact that kept its value costs nothing.
            b.Varint(i);
            b.Varint(frame.facts[i]);
        }
    }
    if (screenChanged) {
        b.Varint(static_cast<std::uint64_t>(frame.screenWidth));
        b.Varint(static_cast<std::uint64_t>(frame.screenHeight));
    }
    b.U32(frame.hash);
    // Collects the bytes since the last checksum, for the next one to cover.
    block_ += b.Out();
    // frames_ does not count this frame yet, hence the 1: the first checkpoint follows frame
    // number kCheckpointFrames.
    const bool checkpoint = (frames_ + 1) % kCheckpointFrames == 0;
    if (checkpoint) {
        b.U8(kCheckpoint);
        // The checkpoint's own kind byte is part of the sum, because Decode sums up to the start
        // of the checksum. It therefore goes into both buffers before the sum is taken.
        block_ += static_cast<char>(kCheckpoint);
        b.U32(Checksum(block_));
    }
    Append(b.Out());
    if (checkpoint) block_.clear();
    ++frames_;
    // Updated last, since the comparisons above need the old values. Events and clock readings are
    // left out, as they are written in full for the frame they belong to.
    previous_.seconds = frame.seconds;
    previous_.touchMode = frame.touchMode;
    previous_.screenWidth = frame.screenWidth;
    previous_.screenHeight = frame.screenHeight;
    previous_.facts = frame.facts;
}

// Writes the end record, whose presence tells the reader that the session was not cut short, and
// closes the file. Its checksum covers the frames since the last checkpoint, or just this record
// if a checkpoint came right before. The frame count lets Decode verify that none is missing.
void RecordingWriter::Finish(const std::string& finalSave) {
    Bytes b;
    b.U8(kEnd);
    b.Varint(static_cast<std::uint64_t>(frames_));
    b.String(finalSave);
    block_ += b.Out();
    b.U32(Checksum(block_));
    block_.clear();
    Append(b.Out());
    std::string error;
    if (!file_.Close(error)) throw ReplayError("the recording: " + error);
}

// --- reading ---

RecordingReader RecordingReader::Open(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> bytes = ReadFile(path, kMaxRecordingBytes, error);
    if (!bytes) throw ReplayError("cannot read the recording " + error);
    return RecordingReader(std::move(*bytes), path.string());
}

RecordingReader::RecordingReader(std::string bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {
    // A file that holds just the start of the magic, "FIZZ" for instance, or nothing at all, is a
    // recording that was cut, not some other kind of file.
    if (bytes_.size() < kMagicSize && bytes_.compare(0, bytes_.size(), kMagic, bytes_.size()) == 0)
        throw ReplayError(name_ + " is cut short: it ends before its header" +
                              std::string(bytes_.empty() ? " (it is empty)" : ""),
                          true);
    if (bytes_.size() < kMagicSize || bytes_.compare(0, kMagicSize, kMagic) != 0)
        throw ReplayError(name_ + " is not a Fizz recording (it does not start with \"FIZZREC\")");
    std::size_t headerBegin = 0, headerEnd = 0;
    try {
        Reader top(bytes_, kMagicSize, bytes_.size());
        const std::uint64_t version = top.Varint();
        // Comes before the length, as what follows the version is known for this format version
        // alone.
        if (version != kRecordingFormatVersion)
            throw ReplayError(name_ + " is a recording of format version " + std::to_string(version) +
                              "; this build plays version " + std::to_string(kRecordingFormatVersion));
        const std::uint64_t length = top.Varint();
        // Compared by subtraction: adding a huge length to the position could overflow and pass.
        if (length > bytes_.size() - top.At()) throw Stop{true, "the file ends inside its header"};
        headerBegin = top.At();
        headerEnd = headerBegin + static_cast<std::size_t>(length);
        Reader after(bytes_, headerEnd, bytes_.size());
        if (after.U32() != Checksum(bytes_.substr(headerBegin, static_cast<std::size_t>(length))))
            throw Stop{false, "its header does not match its checksum"};
    } catch (const Stop& stop) {
        // Without a whole header there is nothing to play.
        throw ReplayError(name_ + " is " + (stop.cut ? "cut short" : "corrupt") + ": " + stop.what, stop.cut);
    }
    try {
        // Limited to the header's own bytes, so that a bad length inside it cannot reach into the
        // frames.
        Reader header(bytes_, headerBegin, headerEnd);
        header_ = ParseHeader(header);
    } catch (const Stop& stop) {
        // Its checksum held, so the writer itself broke the format.
        throw ReplayError(name_ + " is corrupt: its header holds " + stop.what);
    }
    // Skips the four bytes of the header's checksum.
    framesBegin_ = headerEnd + 4;
    Scan();
}

// Resets everything that carries over from frame to frame, to the values the first record was
// measured against. The results of Scan, such as the frame count, the final save and the cut
// reason, are kept.
void RecordingReader::Rewind() {
    at_ = framesBegin_;
    state_ = FrameRecord{};
    state_.touchMode = header_.touchMode;
    state_.screenWidth = header_.screenWidth;
    state_.screenHeight = header_.screenHeight;
    state_.facts.assign(header_.facts.size(), 0);
    lastClock_ = 0;
    lastX_ = lastY_ = 0;
    blockStart_ = at_;
    blockFirstFrame_ = 1;
    decoded_ = 0;
    ended_ = false;
}

void RecordingReader::Scan() {
    // Every byte is checked once here, keeping nothing of the frames; Next decodes them again.
    Rewind();
    FrameRecord frame;
    try {
        // Ends on the end record, or where the bytes run out exactly between two records. The
        // second case leaves finalSave_ unset and is a cut as well.
        while (Decode(frame)) {
        }
        if (!finalSave_) {
            cut_ = true;
            cutReason_ = "it ends after frame " + std::to_string(decoded_) + " without its end record";
        }
    } catch (const Stop& stop) {
        const std::size_t recordStart = recordStart_;
        // Corruption rejects the recording even if many good frames came first, while a record
        // broken off by the end of the file costs that record alone.
        if (!stop.cut)
            throw ReplayError(name_ + " is corrupt at byte " + std::to_string(recordStart) + " (frame " +
                              std::to_string(decoded_ + 1) + "): " + stop.what);
        cut_ = true;
        cutReason_ = "it ends inside the record of frame " + std::to_string(decoded_ + 1) + " (byte " +
                     std::to_string(recordStart) + " of " + std::to_string(bytes_.size()) + ")";
    }
    // Counts the whole frames, which is as far as Next will go. In a cut file this includes those
    // after its last checkpoint.
    frameCount_ = decoded_;
    Rewind();
}

bool RecordingReader::Next(FrameRecord& frame) {
    if (decoded_ >= frameCount_) return false;
    try {
        return Decode(frame);
    } catch (const Stop&) {
        return false;  // the scan found the bytes sound up to here: unreachable
    }
}

// Reads on from at_ until one frame is complete, passing over checkpoints on the way, and returns
// false when no frame is left. Stop is thrown for a bad record; at_ then still points to its
// start, but state_ may be half updated, so decoding cannot simply go on without Rewind.
bool RecordingReader::Decode(FrameRecord& out) {
    Reader r(bytes_, at_, bytes_.size());
    while (!r.Done() && !ended_) {
        const std::size_t recordStart = r.At();
        recordStart_ = recordStart;
        const std::uint8_t flags = r.U8();
        // Must come before the test for unknown flags, which would refuse both of these kinds.
        if (flags == kCheckpoint || flags == kEnd) {
            std::uint64_t frames = 0;
            std::string save;
            if (flags == kEnd) {
                frames = r.Varint();
                save = r.String();
            }
            // The sum covers everything from blockStart_ up to here, including this record's kind
            // byte and, in an end record, the frame count and the save.
            const std::size_t checked = r.At();
            const std::uint32_t sum = r.U32();
            if (sum != XXH32(bytes_.data() + blockStart_, checked - blockStart_, 0))
                throw Stop{false, "frames " + std::to_string(blockFirstFrame_) + " to " +
                                      std::to_string(decoded_) + " (bytes " + std::to_string(blockStart_) +
                                      " to " + std::to_string(checked) + ") do not match their checksum"};
            blockStart_ = r.At();
            blockFirstFrame_ = decoded_ + 1;
            if (flags == kEnd) {
                if (frames != decoded_)
                    throw Stop{false, "the end record counts " + std::to_string(frames) + " frames where " +
                                          std::to_string(decoded_) + " came before it"};
                if (!r.Done()) throw Stop{false, "bytes follow the end record"};
                // Set after the checksum, the count and the end of the file have all been
                // verified, so that Scan can take its presence as proof of a complete recording.
                finalSave_ = std::move(save);
                ended_ = true;
            }
            at_ = r.At();
            continue;
        }
        if (flags & ~kKnownFlags) throw Stop{false, "a record of unknown kind " + std::to_string(flags)};
        // Still holds the frame before, so fields without a flag keep their values. Events and
        // clock readings belong to a single frame and are cleared.
        FrameRecord& f = state_;
        f.events.clear();
        f.clock.clear();
        if (flags & kTime) f.seconds = r.F32();
        // What the live game steps with: its frames are capped, and a longer one would make the
        // replay render, mix and step for as long as it says.
        if (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > kMaxFrameSeconds)
            throw Stop{false, "a frame time of " + ToText(f.seconds) + " s, outside the 0 to 1/3 s the game plays"};
        if (flags & kEvents) {
            f.events.resize(r.Count(1, "input events", kMaxEventsPerFrame));
            // Positions continue from the frame before; the copy is written back once all events
            // are read.
            PositionState last{lastX_, lastY_};
            for (InputEvent& e : f.events) e = ReadEvent(r, last);
            lastX_ = last.x;
            lastY_ = last.y;
        }
        if (flags & kClock) {
            f.clock.resize(r.Count(1, "clock readings"));
            // The sum uses the old lastClock_ before it is replaced, so each reading becomes the
            // base of the next.
            for (std::int64_t& reading : f.clock) reading = lastClock_ = WrappedSum(lastClock_, r.Zigzag());
        }
        if (flags & kFacts) {
            // No more changes than there are facts, at two bytes or more each: an index and a
            // value.
            const std::size_t n = r.Count(2, "changed facts", f.facts.size());
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t index = r.Varint();
                if (index >= f.facts.size())
                    throw Stop{false, "fact " + std::to_string(index) + " where the header names " +
                                          std::to_string(f.facts.size())};
                f.facts[static_cast<std::size_t>(index)] = r.U32Value("a fact's value");
            }
        }
        if (flags & kScreen) {
            f.screenWidth = r.Size("the screen width");
            f.screenHeight = r.Size("the screen height");
        }
        if (flags & kTouch) f.touchMode = !f.touchMode;
        f.hash = r.U32();
        // The position moves on once the record is complete, and the frame counts from here.
        at_ = r.At();
        ++decoded_;
        // The caller gets a full frame, with the unchanged values filled in from the ones before.
        out = f;
        return true;
    }
    return false;
}

Recording ReadRecording(const std::filesystem::path& path) {
    return ToRecording(RecordingReader::Open(path));
}

// The name appears in error messages and is not opened as a file.
Recording ParseRecording(const std::string& bytes, const std::string& name) {
    return ToRecording(RecordingReader(bytes, name));
}

Recording ToRecording(RecordingReader reader) {
    Recording rec;
    rec.header = reader.Header();
    // The scan has already counted the frames, so the vector does not have to grow while they are
    // copied.
    rec.frames.reserve(static_cast<std::size_t>(reader.FrameCount()));
    for (FrameRecord f; reader.Next(f);) rec.frames.push_back(f);
    // Known since the reader was constructed, as are the cut state and its reason, so they do not
    // depend on the loop above.
    rec.finalSave = reader.FinalSave();
    rec.cut = reader.Cut();
    rec.cutReason = reader.CutReason();
    return rec;
}

}  // namespace engine
