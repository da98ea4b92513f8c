/*
 * Connects a mixer to the platform's default sound output, with SDL's audio thread pulling samples
 * through a callback. The callback holds a bare pointer to the mixer, so the mixer must outlive
 * the device. Each successful start of the audio subsystem is matched by one quit, either where
 * opening fails or in the destructor.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kBufferFrames = 512;  // about 12 ms at 44.1 kHz: short enough to feel immediate

// SDL counts bytes; with one channel a float is a whole frame, so 2048 bytes ask for 512 frames.
void Callback(void* userdata, Uint8* stream, int bytes) {
    static_cast<Mixer*>(userdata)->Render(reinterpret_cast<float*>(stream),
                                          bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound (cannot start SDL's audio: ") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        Log::Warning(std::string("Audio: no sound (cannot open a sound device: ") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->device_ = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "";
    // SDL opens a device paused, so the callback first runs after this call.
    SDL_PauseAudioDevice(id, 0);
    Log::Info("Audio: playing through " + device->driver_ + " at " + std::to_string(mixer.SampleRate()) +
              " Hz");
    return device;
}

void AudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
