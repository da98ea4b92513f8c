/*
 * Plays a recorded session back through the input tap, the wall clock and the screen size, and
 * holds the digest after each frame against the recorded one. The shared state is one decoded
 * frame, current_: OnFrameInput and ReadClock serve from it while the frame runs, and EndFrame
 * compares with it before decoding the next. Attach therefore comes before the first step, and one
 * EndFrame follows each step. The first difference ends the comparison for good.
 */
#include "engine/replay/SessionReplayer.h"

#include <cstdio>

#include "engine/core/Screen.h"

namespace engine {

namespace {

std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return "[" + out + "]";
}

std::string Hex(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

std::string Times(std::size_t n) {
    return n == 1 ? "once" : std::to_string(n) + " times";
}

}  // namespace

SessionReplayer::SessionReplayer(RecordingReader recording, DigestSource& digest, std::string name)
    : recording_(std::move(recording)), digest_(digest), name_(std::move(name)) {
    recording_.Rewind();
    // The first frame is decoded now, so that clock readings taken before the first step already
    // have a frame to come from.
    if (!Finished()) recording_.Next(current_);
    const std::vector<std::string> facts = digest_.FactNames();
    // EndFrame pairs facts by index, so the names must match in order as well as in content.
    if (facts != recording_.Header().facts)
        throw ReplayError(name_ + " digests the world as " + List(recording_.Header().facts) +
                          "; this build digests " + List(facts) +
                          " (the recording comes from another build)");
}

SessionReplayer::~SessionReplayer() {
    Detach();
    // Detach leaves the clock source in place; it is put back only here, and only if Attach
    // replaced it, since previousClock_ is unset until then.
    if (clockTaken_) WallClock::SetSource(previousClock_);
}

void SessionReplayer::Attach(InputModule& input) {
    Detach();
    input_ = &input;
    input.SetTap(this);
    input.SetTouchMode(recording_.Header().touchMode);
    Screen::SetSize(recording_.Header().screenWidth, recording_.Header().screenHeight);
    // Taken once: on a second Attach the current source is this replayer's own, and saving that
    // would lose the one to put back.
    if (!clockTaken_) {
        previousClock_ = WallClock::CurrentSource();
        WallClock::SetSource([this] { return ReadClock(); });
        clockTaken_ = true;
    }
}

void SessionReplayer::Detach() {
    if (input_) input_->SetTap(nullptr);
    input_ = nullptr;
}

const FrameRecord* SessionReplayer::Current() const {
    return Finished() ? nullptr : &current_;
}

float SessionReplayer::NextFrameSeconds() const {
    const FrameRecord* frame = Current();
    return frame ? frame->seconds : 0;
}

std::int64_t SessionReplayer::ReadClock() {
    // Readings before the first frame belong to it, as the recorder keeps them.
    const FrameRecord* frame = Current();
    // Once the recorded readings run out the last one is repeated: with two recorded, a third call
    // returns the second again, and EndFrame reports three reads against two.
    if (frame && clockReads_ < frame->clock.size()) lastReading_ = frame->clock[clockReads_];
    ++clockReads_;  // past the recorded ones: told at the frame's end
    return lastReading_;
}

void SessionReplayer::OnFrameInput(std::vector<InputEvent>& events, bool& touchMode) {
    const FrameRecord* frame = Current();
    if (!frame) {
        events.clear();
        return;
    }
    events = frame->events;
    touchMode = frame->touchMode;
    Screen::SetSize(frame->screenWidth, frame->screenHeight);
}

bool SessionReplayer::EndFrame(Runtime& runtime) {
    const FrameRecord* frame = Current();
    // After a difference nothing advances any more: played_ and current_ stay where they are.
    if (!frame || difference_) return false;
    const WorldDigest world = digest_.Take(runtime);
    ReplayDifference diff;
    diff.frame = played_ + 1;
    if (clockReads_ != frame->clock.size())
        diff.what.push_back("the wall clock was read " + Times(clockReads_) + ", in the recording " +
                            Times(frame->clock.size()));
    const std::vector<std::string> names = digest_.FactNames();
    for (std::size_t i = 0; i < names.size() && i < world.facts.size(); ++i) {
        if (world.facts[i] == frame->facts[i]) continue;
        diff.what.push_back(names[i] + ": recorded " + digest_.Describe(i, frame->facts[i]) + ", replayed " +
                            digest_.Describe(i, world.facts[i]));
    }
    if (world.hash != frame->hash)
        diff.what.push_back(digest_.HashCovers() + " differ (hash recorded " + Hex(frame->hash) +
                            ", replayed " + Hex(world.hash) + ")");
    // The texts in diff must be complete by here, because frame points at current_, which Next
    // overwrites.
    ++played_;
    clockReads_ = 0;
    if (!Finished()) recording_.Next(current_);
    if (diff.what.empty()) return true;
    difference_ = std::move(diff);
    return false;
}

}  // namespace engine
