#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/replay/Recording.h"
#include "engine/replay/WorldDigest.h"

namespace engine {

class Runtime;

// Records a session as it is played: the input phase's events of each frame (the input tap), the
// wall-clock readings, the frame times and the digest of the world after each frame. The file is
// written as the frames end; a failed write stops the recording, never the game.
class SessionRecorder : public InputTap {
public:
    // Writes the header at once (throws ReplayError naming the file) and takes the wall clock:
    // every reading from now on is kept, those before the first frame with the first frame.
    SessionRecorder(const std::filesystem::path& path, const SessionHeader& header, DigestSource& digest);
    // Puts the wall clock back and leaves the input module (Detach).
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Takes each frame's input from `input`, which must outlive the recorder or be left by Detach.
    void Attach(InputModule& input);
    void Detach();

    // After each Runtime::Step(seconds).
    void EndFrame(Runtime& runtime, float seconds);
    // The clean end: the store's saved record as it stands. No frame follows.
    void Finish(const std::string& finalSave);

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    std::int64_t Frames() const { return writer_ ? writer_->Frames() : framesWritten_; }
    const std::filesystem::path& Path() const { return path_; }

    void OnFrameInput(std::vector<InputEvent>& events, bool& touchMode) override;

private:
    void Fail(const std::string& why);

    std::filesystem::path path_;
    std::unique_ptr<RecordingWriter> writer_;
    DigestSource& digest_;
    InputModule* input_ = nullptr;
    WallClock::Source previousClock_;
    FrameRecord frame_;  // the frame being played
    bool frameHasInput_ = false;
    std::int64_t framesWritten_ = 0;
    std::string error_;
};

}  // namespace engine
