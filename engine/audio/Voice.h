#pragma once
#include "engine/audio/Mixer.h"

namespace engine {

// A handle on a sound that was started: keep it to change or stop a loop. Cheap to copy; empty when
// nothing was started. Every call goes to the running runtime's audio and does nothing without one.
class Voice {
public:
    Voice() = default;
    explicit Voice(VoiceId id) : id_(id) {}

    VoiceId Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    bool IsPlaying() const;
    // Glides to `volume` (0..1) in `fadeSeconds` real seconds.
    void SetVolume(float volume, float fadeSeconds = 0) const;
    void SetPitch(float pitch) const;
    // Fades out over `fadeSeconds` real seconds, then ends.
    void Stop(float fadeSeconds = 0) const;

private:
    VoiceId id_ = 0;
};

}  // namespace engine
