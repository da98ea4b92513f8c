/*
 * Streams float samples to disk as 16-bit PCM when their final count is not yet known. The
 * constructor writes a header with zero sizes, Write appends samples and counts them, and Close
 * goes back to write the real header before committing the file. The first failure sets failed_
 * and abandons the output, after which Write does nothing and Close reports false.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/audio/AudioException.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::int64_t kHeaderBytes = 44;
// RIFF sizes are 32-bit: past this the file would lie about its length.
constexpr std::int64_t kMaxSamples = (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) / 2;

// Writes the low byte first whatever the machine's byte order, as WAV requires. The pointer is a
// reference, so successive Put calls fill the header in order.
void Put16(std::uint8_t*& p, std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v & 0xff);
    *p++ = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t*& p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

void PutTag(std::uint8_t*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

std::array<std::uint8_t, kHeaderBytes> Header(int sampleRate, std::int64_t samples) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    std::uint8_t* p = h.data();
    const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
    PutTag(p, "RIFF");
    // A RIFF size leaves out the 8 bytes of its own tag and size field: 44 - 8 = 36, plus the
    // data.
    Put32(p, 36 + dataBytes);
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 16);
    Put16(p, 1);  // integer PCM
    Put16(p, 1);  // mono
    Put32(p, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, at 2 bytes a sample: 44100 Hz gives 88200.
    Put32(p, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(p, 2);
    Put16(p, 16);
    PutTag(p, "data");
    Put32(p, dataBytes);
    return h;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int sampleRate)
    : file_(file), sampleRate_(sampleRate) {
    std::string error;
    // Holds the first 44 bytes so that samples land behind them; Close overwrites it with a header
    // of the same length.
    const auto header = Header(sampleRate_, 0);
    if (!out_.Open(file, error) ||
        !out_.Write({reinterpret_cast<const char*>(header.data()), header.size()}, error))
        throw AudioException("cannot create the audio file " + file.string() + ": " + error);
}

WavWriter::~WavWriter() {
    // Finishes a file that is still open. The result is lost here, so a caller that must know
    // whether the file was completed calls Close itself.
    Close();
}

void WavWriter::Failed(const std::string& what) {
    if (!failed_) Log::Error("Audio: cannot write the audio file " + file_.string() + ": " + what);
    failed_ = true;
    out_.Abandon();  // the part written is no file anyone could use
}

void WavWriter::Write(std::span<const float> samples) {
    if (!out_.IsOpen() || failed_ || samples.empty()) return;
    // Tested before anything is written. A block that would pass the limit is refused whole, and
    // the file is abandoned with it.
    if (samples_ + static_cast<std::int64_t>(samples.size()) > kMaxSamples) {
        Failed("it reached the largest size a WAV file can have; the rest is not written");
        return;
    }
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5 gives
        // 16383.5, rounded to 16384.
        const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        bytes[2 * i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xff);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_.Handle()) != bytes.size()) {
        Failed(std::strerror(errno));
        return;
    }
    // Counted only after the full block was written, since the header's sizes come from this
    // number.
    samples_ += static_cast<std::int64_t>(samples.size());
}

bool WavWriter::Close() {
    // A repeated call, or the destructor after Close, returns the recorded outcome without writing
    // again.
    if (!out_.IsOpen()) return !failed_;
    const auto header = Header(sampleRate_, samples_);
    std::string error;
    // The flush brings out errors of buffered samples before the header claims them.
    if (std::fflush(out_.Handle()) != 0 || std::fseek(out_.Handle(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), out_.Handle()) != header.size()) {
        Failed(std::strerror(errno));
        return false;
    }
    if (!out_.Commit(error)) Failed(error);
    return !failed_;
}

}  // namespace engine
