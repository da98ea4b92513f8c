#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/replay/Recording.h"
#include "engine/replay/WorldDigest.h"

namespace engine {

class Runtime;

// Where a replay first left its recording: the 1-based frame and what differs, one line each.
struct ReplayDifference {
    std::int64_t frame = 0;
    std::vector<std::string> what;
};

// Plays a recording again: each frame's recorded input replaces what the input phase queued (the
// live platform and any scripted player go unheard), the wall clock hands back the recorded
// readings, the screen takes the recorded size, and after each frame the world's digest is held
// against the recorded one.
class SessionReplayer : public InputTap {
public:
    // Throws ReplayError when the recording digests other facts than `digest` does (another build).
    SessionReplayer(RecordingReader recording, DigestSource& digest, std::string name);
    // Puts the wall clock back and leaves the input module.
    ~SessionReplayer() override;
    SessionReplayer(const SessionReplayer&) = delete;
    SessionReplayer& operator=(const SessionReplayer&) = delete;

    // Feeds `input` (which must outlive the replayer or be left by Detach), takes the wall clock and
    // sets the screen to the recorded size. Before anything of the session runs.
    void Attach(InputModule& input);
    void Detach();

    const RecordingReader& Source() const { return recording_; }
    // Frames played so far; the next one is FramesPlayed() + 1.
    std::int64_t FramesPlayed() const { return played_; }
    std::int64_t FramesRecorded() const { return recording_.FrameCount(); }
    bool Finished() const { return played_ >= FramesRecorded(); }
    // The real frame time to step the next frame with.
    float NextFrameSeconds() const;
    // After Runtime::Step(NextFrameSeconds()): false, with Difference() set, when the world or the
    // clock readings differ from the recording's.
    bool EndFrame(Runtime& runtime);
    const std::optional<ReplayDifference>& Difference() const { return difference_; }

    void OnFrameInput(std::vector<InputEvent>& events, bool& touchMode) override;

private:
    const FrameRecord* Current() const;
    std::int64_t ReadClock();

    RecordingReader recording_;
    FrameRecord current_;  // the frame being played, decoded as it comes
    DigestSource& digest_;
    std::string name_;
    InputModule* input_ = nullptr;
    bool clockTaken_ = false;
    WallClock::Source previousClock_;
    std::int64_t played_ = 0;
    std::size_t clockReads_ = 0;  // in the frame being played
    std::int64_t lastReading_ = 0;
    std::optional<ReplayDifference> difference_;
};

}  // namespace engine
