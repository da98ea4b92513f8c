// WAV files in the browser, which has no SDL to read them: RIFF with PCM samples of 8, 16, 24 or
// 32 bits or 32-bit floats, any number of channels, averaged to mono floats at the file's own
// rate (the mixer resamples), scaled as SDL scales them on the desktop.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioException.h"
#include "engine/audio/Sound.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
    throw AudioException("the sound file " + file.string() + " " + why);
}

// Builds the value from the highest address down, so neither the host's byte order nor the
// alignment of `p` matters: bytes 0x44 0xAC give 0xAC44, 44100. The caller must have checked that
// `bytes` bytes, at most 4, can be read.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Integers are divided by half their range, so they land from -1 to just below 1; floats pass
// unscaled and may lie outside that. `bits` must be checked beforehand, since the default case
// takes any other width as 32.
float Sample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives 0.9921875.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(Le(p, 2))) / 32768.0f;
        case 24:
            // Shifting up puts the 24-bit sign at bit 31 and shifting back spreads it: 0xFFFFFF
            // becomes 0xFFFFFF00, which is -256, then -1.
            return static_cast<float>(static_cast<std::int32_t>(Le(p, 3) << 8) >> 8) / 8388608.0f;
        default:
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(Le(p, 4))) / 2147483648.0);
    }
}

}  // namespace

Sound Sound::LoadWav(const std::filesystem::path& file, std::string name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) Fail(file, "does not exist");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) Fail(file, "cannot be read: " + ec.message());
    // Checked before the read, so an oversized file is refused without its bytes being held in
    // memory.
    if (size > kMaxFileBytes)
        Fail(file, "is " + std::to_string(size) + " bytes, more than a sound may have (" +
                       std::to_string(kMaxFileBytes) + ")");
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that could not be opened has its fail bit set without the end bit, and would
    // otherwise pass for an empty file.
    if (!in.eof() && in.fail()) Fail(file, "cannot be read");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        Fail(file, "is not a WAV file this game can read: no RIFF WAVE header");

    int channels = 0, rate = 0, bits = 0;
    bool isFloat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t length = Le(chunk + 4, 4);
        // The length is only the file's claim. With 1044 bytes, a chunk at 36 claiming 5000 has
        // 1044 - 36 - 8 = 1000, so a cut-off data chunk still plays what is there.
        const std::size_t available = std::min(length, bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            // Offsets count from the chunk's id, so the body starts at 8; the sub-format at 32
            // therefore needs 26 bytes of body.
            const std::uint32_t format = Le(chunk + 8, 2);
            channels = static_cast<int>(Le(chunk + 10, 2));
            rate = static_cast<int>(Le(chunk + 12, 4));
            bits = static_cast<int>(Le(chunk + 22, 2));
            // WAVE_FORMAT_EXTENSIBLE names its format in the first two bytes of its sub-format.
            const std::uint32_t kind = format == 0xFFFE && available >= 26 ? Le(chunk + 32, 2) : format;
            if (kind != 1 && kind != 3) Fail(file, "is not a WAV file this game can read: format " + std::to_string(kind));
            isFloat = kind == 3;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = available;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one padding byte that its
        // length leaves out.
        at += 8 + length + (length & 1);
    }
    if (channels <= 0 || bits <= 0) Fail(file, "is not a WAV file this game can read: no format chunk");
    // From here on bits / 8 is exact and the frame size below cannot be zero.
    if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Fail(file, "has a sample format that cannot be converted: " + std::to_string(bits) + "-bit samples");
    if (rate < kMinRate || rate > kMaxRate)
        Fail(file, "has a sample rate of " + std::to_string(rate) + " Hz, outside " + std::to_string(kMinRate) + ".." +
                       std::to_string(kMaxRate));
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    if (!data || dataBytes < frameBytes) Fail(file, "has no samples");

    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, 4 a frame, give 2
    // samples.
    std::vector<float> samples(dataBytes / frameBytes);
    for (std::size_t f = 0; f < samples.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += Sample(data + f * frameBytes + static_cast<std::size_t>(c) * static_cast<std::size_t>(bits / 8), bits,
                          isFloat);
        samples[f] = sum / static_cast<float>(channels);
    }
    return Sound(std::move(name), rate, std::move(samples));
}

}  // namespace engine
