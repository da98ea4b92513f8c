#include "RecordingEntry.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StopSignal.h"
#include "engine/core/TextFile.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/replay/Recording.h"
#include "engine/ui/EventSystem.h"

namespace fizz::fuzz {

namespace fs = std::filesystem;

namespace {

// Hands each frame's recorded input to the input phase, as the replayer does.
class FrameTap : public engine::InputTap {
public:
    const engine::FrameRecord* frame = nullptr;
    void OnFrameInput(std::vector<engine::InputEvent>& events, bool& touchMode) override {
        if (!frame) return;
        events = frame->events;
        touchMode = frame->touchMode;
    }
};

struct Quiet {
    Quiet() { engine::Log::SetConsoleEnabled(false); }
};

}  // namespace

std::string SoundRecordingHeader() {
    static const std::string header = [] {
        const fs::path file = fs::temp_directory_path() / ("fizz-fuzz-header-" + std::to_string(::getpid()));
        engine::SessionHeader h;
        h.build = "fuzz";
        h.screenWidth = 540;
        h.screenHeight = 960;
        h.facts = {"state", "count"};
        { engine::RecordingWriter writer(file, h); }
        std::string bytes = engine::ReadTextFile(file, 1u << 20).value_or("");
        std::error_code ec;
        fs::remove(file, ec);
        return bytes;
    }();
    return header;
}

int ReplayRecordingBytes(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("FIZZREC\n", 0) != 0) bytes = SoundRecordingHeader() + bytes;
    try {
        engine::RecordingReader reader(std::move(bytes), "fuzz.fizzrec");
        engine::Runtime rt;
        auto& input = rt.Install<engine::InputModule>();
        FrameTap tap;
        input.SetTap(&tap);
        rt.Install<engine::EventSystem>();
        rt.Install<engine::PhysicsWorld>(engine::PhysicsSettings{});
        // Silent: the mix is made in step with the frames and dropped. No sounds are loaded (a
        // fresh bank per input would be most of the time spent); the mix of nothing still runs.
        engine::AudioOptions audio;
        audio.sounds = fs::temp_directory_path() / "fizz-fuzz-no-sounds";
        rt.Install<engine::AudioModule>(audio);
        engine::FrameRecord frame;
        std::size_t reads = 0;
        engine::WallClock::SetSource([&] {
            const std::int64_t reading = reads < frame.clock.size() ? frame.clock[reads] : 0;
            ++reads;
            return reading;
        });
        for (int played = 0; played < kMaxFramesPlayed && reader.Next(frame); ++played) {
            tap.frame = &frame;
            reads = 0;
            rt.Step(frame.seconds);
            if (engine::StopSignal::Requested()) break;
        }
        input.SetTap(nullptr);
        engine::WallClock::SetSource({});
    } catch (const engine::ReplayError&) {
        // Refused with a message: what a damaged file should get.
        engine::WallClock::SetSource({});
    }
    return 0;
}

}  // namespace fizz::fuzz
