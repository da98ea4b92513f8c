#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/play/GameDigest.h"
#include "app/Options.h"
#include "engine/replay/SessionRecorder.h"

namespace engine {
class InputModule;
class Runtime;
}  // namespace engine

// fizz --record FILE: the session, written as it is played. The header holds what the run starts
// from (content, seed, the choices that shape play, screen, touch mode, the player's store), each
// frame what fed it (frame time, input, clock readings) and the digest of the world it left.
class RecordedRun {
public:
    // Once the store is open, the seed set and the modules installed, before the main scene loads.
    // Throws engine::ReplayError when the content cannot be read or the file not written.
    RecordedRun(const AppOptions& options, std::int32_t seed, engine::InputModule& input);

    void EndFrame(engine::Runtime& runtime, float seconds) { recorder_->EndFrame(runtime, seconds); }
    // The end record, with the saved record as the store holds it now.
    void Finish();
    // Before the runtime goes.
    void Detach() { recorder_->Detach(); }

    bool Failed() const { return recorder_->Failed(); }
    const std::string& Error() const { return recorder_->Error(); }
    std::int64_t Frames() const { return recorder_->Frames(); }

    // The program that records, as recordings name it: version, build type, compiler.
    static std::string BuildName();

private:
    GameDigest digest_;
    std::unique_ptr<engine::SessionRecorder> recorder_;
};
