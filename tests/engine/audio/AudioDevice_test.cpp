// The mixer behind SDL's own audio thread, through SDL's "disk" driver: it plays like a sound card,
// in real time, and writes what it was given to a file.
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/Log.h"

namespace {

// Points SDL at the disk driver for as long as it lives. It must be created before the device is
// opened, and its destructor removes both variables so that later tests in the process do not
// inherit them.
class DiskDriver {
public:
    explicit DiskDriver(const std::filesystem::path& file) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskDriver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

// Reads raw floats in the machine's own byte order until a full one is no longer available. A file
// that cannot be opened gives an empty result, which the sample count in the test then catches.
std::vector<float> ReadFloats(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> out;
    float f;
    while (in.read(reinterpret_cast<char*>(&f), sizeof f)) out.push_back(f);
    return out;
}

TEST(AudioDevice, TheCallbackPlaysWhatTheGameThreadAsksForUntilItEnds) {
    fizz::test::TempFolder dir;
    const auto file = dir.Path() / "device.raw";
    DiskDriver driver(file);
    engine::ScopedLogCapture log;
    engine::Mixer mixer(8000);
    // The sound has the mixer's own rate, so its 800 samples should come out one for one and can
    // be counted exactly.
    const engine::Sound beep("Beep", 8000, std::vector<float>(800, 0.5f));  // 0.1 s
    {
        auto device = engine::AudioDevice::Open(mixer);
        ASSERT_NE(device, nullptr) << (log->Lines().empty() ? "" : log->Lines().back().text);
        EXPECT_EQ(device->DriverName(), "disk");
        // Paused, nothing is played: the voice waits.
        device->SetPaused(true);
        // A voice counts as playing from the moment it is asked for, but as active only once the
        // mixing side has taken it up, so here IsPlaying is true while ActiveVoices is still 0.
        const engine::VoiceId voice = mixer.Play(beep);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(mixer.IsPlaying(voice));
        EXPECT_EQ(mixer.ActiveVoices(), 0);
        device->SetPaused(false);
        // The disk driver runs in real time, so the test polls; the deadline turns a stuck
        // callback into a failure and not a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }  // closed: the callback has stopped and the file is complete

    const auto samples = ReadFloats(file);
    int sounding = 0;
    for (float s : samples) {
        // Zeros are the silence around the beep, and their number depends on timing, so only the
        // sounding samples are checked and counted.
        if (s == 0.0f) continue;
        EXPECT_NEAR(s, 0.5f, 1e-6f);
        ++sounding;
    }
    EXPECT_EQ(sounding, 800);
}

TEST(AudioDevice, NoDeviceIsAWarningAndNoDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::ScopedLogCapture log;
    engine::Mixer mixer(8000);
    EXPECT_EQ(engine::AudioDevice::Open(mixer), nullptr);
    EXPECT_TRUE(log->AnyContaining("Audio: no sound (", engine::LogLevel::Warning));
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
