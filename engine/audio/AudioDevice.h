#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

// The platform's sound output, fed by a mixer from SDL's audio thread. Opening it starts SDL's
// audio subsystem on its own, beside (and without touching) the video one.
class AudioDevice {
public:
    // Opens the default output for mono floats at the mixer's rate (SDL converts to what the
    // hardware takes) and starts it. Null, and a logged warning, when there is none.
    static std::unique_ptr<AudioDevice> Open(Mixer& mixer);
    // Stops the callback (waiting for one that runs) before returning.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& DriverName() const { return driver_; }
    // Paused, the callback is not called: voices hold where they are and the output is silent.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

private:
    AudioDevice() = default;

    std::uint32_t device_ = 0;
    std::string driver_;
    bool paused_ = false;
};

}  // namespace engine
