#pragma once
#include <string_view>

#include "engine/audio/Voice.h"

namespace engine {

class AudioModule;

// The game's way to sound: sounds by name from content/sounds/ through the running runtime's
// AudioModule. Without one (logic tests, tools) every call does nothing and Play gives an empty
// Voice. Game thread only.
class Audio {
public:
    Audio() = delete;

    // A one-shot: `volume` 0..1, `pitch` the playback rate.
    static Voice Play(std::string_view sound, float volume = 1, float pitch = 1);
    // A voice that plays until stopped, rising from silence over `fadeInSeconds`.
    static Voice PlayLoop(std::string_view sound, float volume = 1, float pitch = 1, float fadeInSeconds = 0);
    static Voice Play(std::string_view sound, const VoiceParams& params);
    static void StopAll(float fadeSeconds = 0);

    // The player's settings, kept in the store across runs.
    static void SetMasterVolume(float volume);
    static float MasterVolume();
    static void SetMuted(bool muted);
    static bool IsMuted();
    static void ToggleMute();
    // Whole tenths up or down, as the volume keys do.
    static void StepVolume(int steps);
    static void SetMusicMuted(bool muted);
    static bool IsMusicMuted();
    static float MusicVolume();
    static void StepMusicVolume(int steps);

    // The running runtime's audio, or null.
    static AudioModule* Module();
};

}  // namespace engine
