/*
 * Gathers one FrameRecord per played frame and hands it to the RecordingWriter. The clock source
 * set by the constructor and the input tap fill frame_ while the frame runs; EndFrame then adds
 * the frame time and the digest, writes the record and empties it for the next. A ReplayError from
 * the writer ends in Fail, which drops the writer, while later frames are still gathered but no
 * longer written.
 */
#include "engine/replay/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine {

SessionRecorder::SessionRecorder(const std::filesystem::path& path, const SessionHeader& header,
                                 DigestSource& digest)
    : path_(path), writer_(std::make_unique<RecordingWriter>(path, header)), digest_(digest) {
    frame_.touchMode = header.touchMode;
    previousClock_ = WallClock::CurrentSource();
    // The source holds `this`, so the destructor has to put the old one back. An empty inner
    // source stands for the system clock.
    WallClock::SetSource([this, inner = previousClock_] {
        const std::int64_t reading = inner ? inner() : WallClock::SystemMilliseconds();
        frame_.clock.push_back(reading);
        return reading;
    });
}

SessionRecorder::~SessionRecorder() {
    Detach();
    WallClock::SetSource(previousClock_);
}

void SessionRecorder::Attach(InputModule& input) {
    Detach();
    input_ = &input;
    input.SetTap(this);
}

void SessionRecorder::Detach() {
    if (input_) input_->SetTap(nullptr);
    input_ = nullptr;
}

void SessionRecorder::OnFrameInput(std::vector<InputEvent>& events, bool& touchMode) {
    frame_.events = events;
    frame_.touchMode = touchMode;
    frame_.screenWidth = Screen::Width();
    frame_.screenHeight = Screen::Height();
    frameHasInput_ = true;
}

void SessionRecorder::EndFrame(Runtime& runtime, float seconds) {
    if (!frameHasInput_) {
        // No input module took this frame in: nothing was queued, the screen is as it stands.
        frame_.events.clear();
        frame_.screenWidth = Screen::Width();
        frame_.screenHeight = Screen::Height();
    }
    frame_.seconds = seconds;
    const WorldDigest world = digest_.Take(runtime);
    frame_.hash = world.hash;
    frame_.facts = world.facts;
    if (writer_) {
        try {
            writer_->WriteFrame(frame_);
        } catch (const ReplayError& e) {
            Fail(e.what());
        }
    }
    // Emptied at the frame's end and not at the next one's start, so a reading taken between two
    // frames goes to the later one.
    frame_.events.clear();
    frame_.clock.clear();
    frameHasInput_ = false;
}

void SessionRecorder::Finish(const std::string& finalSave) {
    if (!writer_) return;
    try {
        writer_->Finish(finalSave);
        // Taken before the writer goes: from then on Frames() answers from this copy.
        framesWritten_ = writer_->Frames();
        writer_.reset();
    } catch (const ReplayError& e) {
        Fail(e.what());
    }
}

void SessionRecorder::Fail(const std::string& why) {
    framesWritten_ = writer_ ? writer_->Frames() : framesWritten_;
    writer_.reset();
    error_ = why;
    Log::Error("Recording stopped after frame " + std::to_string(framesWritten_) + ": " + why);
}

}  // namespace engine
