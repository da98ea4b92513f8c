/*
 * Builds small WAV files in memory and puts them on disk for tests. Pcm16 and Float32 turn samples
 * into little-endian bytes, WavBytes sets a 44-byte header in front of them, and TempFolder::Write
 * stores the result and returns its path. The header fields are taken from the arguments
 * unchecked, so a test can also describe a file that a loader must refuse. A TempFolder has to
 * outlive the use of its files, because its destructor deletes them.
 */
#pragma once
// WAV files written byte by byte for the loader tests, in a folder of their own.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fizz::test {

// Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
inline void Append16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

inline void AppendTag(std::vector<std::uint8_t>& b, const char* tag) {
    // Byte by byte: g++ 12 warns falsely (-Wstringop-overflow) on inserting the range at -O3.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A whole RIFF/WAVE file: `format` 1 is integer PCM, 3 is IEEE float.
inline std::vector<std::uint8_t> WavBytes(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                                          std::uint16_t bits, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b;
    AppendTag(b, "RIFF");
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of data chunk
    // header make 36, and then the samples.
    Append32(b, static_cast<std::uint32_t>(36 + data.size()));
    AppendTag(b, "WAVE");
    AppendTag(b, "fmt ");
    Append32(b, 16);
    Append16(b, format);
    Append16(b, channels);
    Append32(b, rate);
    // Bytes per second: 22050 Hz, one channel and 16 bits give 44100.
    Append32(b, rate * channels * bits / 8);
    Append16(b, static_cast<std::uint16_t>(channels * bits / 8));
    Append16(b, bits);
    AppendTag(b, "data");
    Append32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b;
    // The cast keeps the bit pattern, so -32768 becomes 0x8000.
    for (auto s : samples) Append16(b, static_cast<std::uint16_t>(s));
    return b;
}

inline std::vector<std::uint8_t> Float32(const std::vector<float>& samples) {
    std::vector<std::uint8_t> b;
    for (float s : samples) {
        std::uint32_t bits;
        // Copies the float's bits as they are; a cast would convert the value to an integer
        // instead.
        std::memcpy(&bits, &s, 4);
        Append32(b, bits);
    }
    return b;
}

// A fresh folder under the temporary folder, named after the running test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // This is null when no test is running, so a TempFolder must be created inside a test, not
        // as a global.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("fizz-audio-") + info->test_suite_name() + "-" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise create nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        // Clears what an interrupted run may have left behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // A copy would delete the folder while the other object was still using it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Replaces a file of the same name. Subfolders in the name must exist already. The stream
    // closes on return, so the caller can read the file at once.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace fizz::test
