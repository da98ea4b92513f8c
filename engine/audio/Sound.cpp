/*
 * Turns a WAV file into a checked block of mono floats. LoadWav tests the file's size before SDL
 * parses it, then the rate, converts the data and hands the floats to the constructor. The
 * constructor runs for sounds from any source, so the limits on length, rate and sample values are
 * enforced there. Failures found while loading throw AudioException, while bad constructor
 * arguments throw ArgumentException.
 */
#include "engine/audio/Sound.h"

#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/audio/AudioException.h"
#include "engine/core/Exceptions.h"

namespace engine {

namespace {

#if !defined(__EMSCRIPTEN__)
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
    throw AudioException("the sound file " + file.string() + " " + why);
}

// Frees SDL's buffer on every way out of LoadWav, including the throws in Fail. SDL_FreeWAV
// accepts null, so a failed load needs no special case.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};
#endif

}  // namespace

Sound::Sound(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    // The checks read the members because the parameters have already been moved from.
    if (samples_.empty()) throw ArgumentException("the sound \"" + name_ + "\" has no samples");
    if (sampleRate_ < kMinRate || sampleRate_ > kMaxRate)
        throw ArgumentException("the sound \"" + name_ + "\" has a sample rate of " +
                                std::to_string(sampleRate_) + " Hz, outside " + std::to_string(kMinRate) +
                                ".." + std::to_string(kMaxRate));
    // Out-of-range or not-a-number samples would ride through the mix into the output.
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

#if !defined(__EMSCRIPTEN__)
// The browser reads WAV files itself (engine/audio/web/WavFile.cpp): it has no SDL.
Sound Sound::LoadWav(const std::filesystem::path& file, std::string name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) Fail(file, "does not exist");
    // Checked before SDL_LoadWAV, which reads the whole file into memory. A file of exactly
    // kMaxFileBytes still passes.
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec) Fail(file, "cannot be read: " + ec.message());
    if (bytes > kMaxFileBytes)
        Fail(file, "is " + std::to_string(bytes) + " bytes, more than a sound may have (" +
                       std::to_string(kMaxFileBytes) + ")");

    SDL_AudioSpec format{};
    WavBuffer wav;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &wav.data, &length))
        Fail(file, std::string("is not a WAV file this game can read: ") + SDL_GetError());
    if (length == 0 || !wav.data) Fail(file, "has no samples");
    // The constructor checks the rate too, but its message names only the sound; this one names
    // the file.
    if (format.freq < kMinRate || format.freq > kMaxRate)
        Fail(file, "has a sample rate of " + std::to_string(format.freq) + " Hz, outside " +
                       std::to_string(kMinRate) + ".." + std::to_string(kMaxRate));

    // SDL turns whatever the file holds into mono floats at the file's own rate; the mixer resamples.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1, format.freq) < 0)
        Fail(file, std::string("has a sample format that cannot be converted: ") + SDL_GetError());
    cvt.len = static_cast<int>(length);
    // SDL converts in place, so the buffer must hold the largest stage, not just the input: 500
    // mono 16-bit samples are 1000 bytes going in and 2000 bytes as floats.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), wav.data, length);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        Fail(file, std::string("has samples that cannot be converted: ") + SDL_GetError());
    // SDL_ConvertAudio is what sets len_cvt; when no conversion is needed, the loaded bytes are
    // already the result.
    const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;

    // The division drops a trailing partial float, so 10 bytes give 2 samples and the copy below
    // takes 8 bytes.
    std::vector<float> samples(outBytes / sizeof(float));
    if (samples.empty()) Fail(file, "has no samples");
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return Sound(std::move(name), format.freq, std::move(samples));
}
#endif

}  // namespace engine
