#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes a mono 16-bit PCM WAV file as samples arrive. The sizes in the header are filled in by
// Close (or the destructor).
class WavWriter {
public:
    // Creates (or replaces) the file. Throws AudioException naming it when that fails.
    WavWriter(const std::filesystem::path& file, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Floats in [-1, 1] (clamped), rounded to 16 bits. After a write error, one logged error
    // names the file and later samples are dropped.
    void Write(std::span<const float> samples);
    // Finishes the header. False (and a logged error) when the file could not be completed.
    bool Close();

    std::int64_t SampleCount() const { return samples_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Failed(const std::string& what);

    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    int sampleRate_;
    std::int64_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace engine
