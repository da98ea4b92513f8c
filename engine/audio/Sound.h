#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: mono float samples in [-1, 1] at the rate it was recorded at. Immutable once
// made, so the audio thread may read it while the game thread holds it.
class Sound {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // sound effects, not music
    static constexpr int kMinRate = 4000;
    static constexpr int kMaxRate = 192000;

    // Throws ArgumentException for an empty sound or a rate outside [kMinRate, kMaxRate].
    Sound(std::string name, int sampleRate, std::vector<float> samples);

    // Reads a WAV file (integer PCM, float, ADPCM, any number of channels, mixed down to mono).
    // Throws AudioException naming the file: missing, too large, not a WAV SDL can read, empty.
    static Sound LoadWav(const std::filesystem::path& file, std::string name);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    std::span<const float> Samples() const { return samples_; }
    double Seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace engine
