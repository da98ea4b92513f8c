#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "engine/core/TextFile.h"

namespace engine {

// Writes a mono 16-bit PCM WAV file as samples arrive, into a temporary file beside it: Close
// fills in the header's sizes and moves it into place. A file that could not be written whole is
// never left behind (the destructor without a successful Close removes it).
class WavWriter {
public:
    // Starts the file (it replaces one of that name only at Close). Throws AudioException naming it
    // when that fails.
    WavWriter(const std::filesystem::path& file, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Floats in [-1, 1] (clamped), rounded to 16 bits. After a write error, one logged error
    // names the file and later samples are dropped.
    void Write(std::span<const float> samples);
    // Finishes the header and moves the file into place. False (and a logged error) when the file
    // could not be completed; nothing is then left of it.
    bool Close();
    bool Failed() const { return failed_; }

    std::int64_t SampleCount() const { return samples_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Failed(const std::string& what);

    std::filesystem::path file_;
    AtomicFile out_;
    int sampleRate_;
    std::int64_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace engine
