/*
 * Starts the looping music voice whenever the component is enabled, and on disable fades it out
 * and drops the handle.
 */
#include "flow/BackgroundMusic.h"

#include "engine/audio/Audio.h"

void BackgroundMusic::OnEnable() {
    engine::VoiceParams params;
    params.volume = volume;
    params.loop = true;
    params.fadeInSeconds = fadeInSeconds;
    params.bus = engine::AudioBus::Music;
    voice_ = engine::Audio::Play(sound, params);
}

void BackgroundMusic::OnDisable() {
    voice_.Stop(fadeOutSeconds);
    voice_ = {};
}
