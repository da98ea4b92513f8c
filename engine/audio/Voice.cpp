/*
 * Forwards each call to the mixer of the current audio module, looked up anew every time, so a
 * handle carries only an id and holds no pointer that could dangle once the module is gone.
 */
#include "engine/audio/Voice.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"

namespace engine {

bool Voice::IsPlaying() const {
    AudioModule* audio = Audio::Module();
    return audio && audio->GetMixer().IsPlaying(id_);
}

void Voice::SetVolume(float volume, float fadeSeconds) const {
    if (AudioModule* audio = Audio::Module()) audio->GetMixer().SetVolume(id_, volume, fadeSeconds);
}

void Voice::SetPitch(float pitch) const {
    if (AudioModule* audio = Audio::Module()) audio->GetMixer().SetPitch(id_, pitch);
}

void Voice::Stop(float fadeSeconds) const {
    if (AudioModule* audio = Audio::Module()) audio->GetMixer().Stop(id_, fadeSeconds);
}

}  // namespace engine
