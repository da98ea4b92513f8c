/*
 * Forwards static sound calls to the AudioModule of the current runtime and holds no state of its
 * own. The Play forms that take plain numbers pack them into a VoiceParams and go through the last
 * Play, where the check for a missing module is made for them. Module() is asked anew on each
 * call, and the getters answer a default when it gives null.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioModule* Audio::Module() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->Module<AudioModule>() : nullptr;
}

Voice Audio::Play(std::string_view sound, float volume, float pitch) {
    VoiceParams params;
    params.volume = volume;
    params.pitch = pitch;
    return Play(sound, params);
}

Voice Audio::PlayLoop(std::string_view sound, float volume, float pitch, float fadeInSeconds) {
    VoiceParams params;
    params.volume = volume;
    params.pitch = pitch;
    params.loop = true;
    params.fadeInSeconds = fadeInSeconds;
    return Play(sound, params);
}

Voice Audio::Play(std::string_view sound, const VoiceParams& params) {
    AudioModule* audio = Module();
    return audio ? audio->Play(sound, params) : Voice{};
}

// Goes straight to the mixer, so it reaches the voices of both buses, music included; the kept
// settings do not change.
void Audio::StopAll(float fadeSeconds) {
    if (AudioModule* audio = Module()) audio->GetMixer().StopAll(fadeSeconds);
}

void Audio::SetMasterVolume(float volume) {
    if (AudioModule* audio = Module()) audio->SetMasterVolume(volume);
}

float Audio::MasterVolume() {
    AudioModule* audio = Module();
    return audio ? audio->MasterVolume() : 1.0f;
}

void Audio::SetMuted(bool muted) {
    if (AudioModule* audio = Module()) audio->SetMuted(muted);
}

bool Audio::IsMuted() {
    AudioModule* audio = Module();
    return audio && audio->IsMuted();
}

void Audio::ToggleMute() {
    if (AudioModule* audio = Module()) audio->ToggleMute();
}

void Audio::StepVolume(int steps) {
    if (AudioModule* audio = Module()) audio->StepMasterVolume(steps);
}

// Without a module this is 1, not the 0.8 that a new AudioSettings starts with.
float Audio::MusicVolume() {
    AudioModule* audio = Module();
    return audio ? audio->MusicVolume() : 1.0f;
}

void Audio::StepMusicVolume(int steps) {
    if (AudioModule* audio = Module()) audio->StepMusicVolume(steps);
}

void Audio::SetMusicMuted(bool muted) {
    if (AudioModule* audio = Module()) audio->SetMusicMuted(muted);
}

bool Audio::IsMusicMuted() {
    AudioModule* audio = Module();
    return audio && audio->IsMusicMuted();
}

}  // namespace engine
