/*
 * Ties the sound bank, the mixer and one output together, and keeps the player's settings in step
 * with the mixer. Play queues a voice in the mixer; what is heard is made later, by the device's
 * callback or, without a device, by RenderUntil at the end of each frame. There clock_ says how
 * far the sound should reach and rendered_ how far it has. The setters pass a change to the mixer
 * and store it; Finish ends a file run and refuses new voices from then on.
 */
#include "engine/audio/AudioModule.h"

#include "engine/core/StopSignal.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/KeptRecord.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Content.h"

namespace engine {

namespace {

// The most samples rendered in one go; chunk_ is exactly this long, so RenderUntil must not ask
// for more.
constexpr int kChunkFrames = 1024;

std::string Percent(float volume) {
    return std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

}  // namespace

AudioModule::AudioModule(AudioOptions options)
    : options_(std::move(options)),
      bank_(options_.sounds ? *options_.sounds : Content::Root() / "sounds"),
      mixer_(options_.sampleRate),
      chunk_(kChunkFrames) {
    // The settings reach the mixer before an output is opened: its first block takes them over at
    // once instead of gliding to them.
    LoadSettings();
    mixer_.SetMasterVolume(settings_.volume);
    // startMuted goes to the mixer alone. settings_.muted keeps the stored choice, so saving
    // another setting during this run does not store the mute.
    mixer_.SetMuted(settings_.muted || options_.startMuted);
    mixer_.SetMusicVolume(settings_.music);
    mixer_.SetMusicMuted(settings_.musicMuted);
    bank_.LoadAll();
    switch (options_.output) {
        case AudioOptions::Output::File:
            writer_ = std::make_unique<WavWriter>(options_.file, mixer_.SampleRate());
            Log::Info("Audio: rendering to " + options_.file.string() + (IsMuted() ? " (muted)" : ""));
            break;
        case AudioOptions::Output::Device:
            device_ = AudioDevice::Open(mixer_);
            break;
        case AudioOptions::Output::Silent:
            break;
    }
}

AudioModule::~AudioModule() {
    Finish();
}

void AudioModule::LoadSettings() {
    if (!options_.store) return;
    settings_ = ReadKeptRecord<AudioSettings>(*options_.store, AudioSettings::kStoreKey,
                                              "Audio: the kept sound setting", "playing at full volume");
    auto inRange = [&](float& volume, const char* member) {
        // Written so that NaN fails the test too. A kept 1.5 becomes 1, -0.2 becomes 0, and a
        // value that is not finite becomes full volume.
        if (volume >= 0.0f && volume <= 1.0f) return;
        Log::Warning(std::string("Audio: the kept sound setting \"") + AudioSettings::kStoreKey + "\" has " + member +
                     " " + ToText(volume) + ", outside 0..1");
        volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    };
    inRange(settings_.volume, "volume");
    inRange(settings_.music, "music");
}

void AudioModule::SaveSettings() {
    if (!options_.store) return;
    try {
        options_.store->SetString(AudioSettings::kStoreKey, RecordToJson(settings_));
    } catch (const std::exception& e) {
        // A store that throws costs only the keeping: the new value already holds for this run.
        Log::Error(std::string("Audio: cannot keep the sound setting: ") + e.what());
    }
}

void AudioModule::SetMasterVolume(float volume) {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (volume == settings_.volume) return;
    settings_.volume = volume;
    mixer_.SetMasterVolume(volume);
    SaveSettings();
}

void AudioModule::SetMuted(bool muted) {
    // Compared with the kept choice, not with what the mixer does. After startMuted over a kept
    // "not muted", SetMuted(false) turns the sound on and writes nothing.
    const bool changed = muted != settings_.muted;
    mixer_.SetMuted(muted);
    settings_.muted = muted;
    if (changed) SaveSettings();
}

void AudioModule::ToggleMute() {
    SetMuted(!IsMuted());
    Log::Info(IsMuted() ? "Audio: muted" : "Audio: sound on");
}

namespace {
float Stepped(float volume, int steps) {
    // Rounds to the nearest tenth before stepping, so an odd value falls into line: 0.73 one step
    // up is 7 + 1 tenths, 0.8. The result may leave 0..1; the setters clamp it.
    const long tenths = std::lround(volume * AudioModule::kVolumeSteps) + steps;
    return static_cast<float>(tenths) / AudioModule::kVolumeSteps;
}
}  // namespace

void AudioModule::StepMasterVolume(int steps) {
    SetMasterVolume(Stepped(settings_.volume, steps));
    Log::Info("Audio: volume " + Percent(settings_.volume) + (IsMuted() ? " (muted)" : ""));
}

void AudioModule::StepMusicVolume(int steps) {
    SetMusicVolume(Stepped(settings_.music, steps));
    Log::Info("Audio: music " + Percent(settings_.music) + (IsMusicMuted() ? " (off)" : ""));
}

void AudioModule::SetMusicVolume(float volume) {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (volume == settings_.music) return;
    settings_.music = volume;
    mixer_.SetMusicVolume(volume);
    SaveSettings();
}

void AudioModule::SetMusicMuted(bool muted) {
    mixer_.SetMusicMuted(muted);
    if (muted == settings_.musicMuted) return;
    settings_.musicMuted = muted;
    SaveSettings();
}

Voice AudioModule::Play(std::string_view sound, const VoiceParams& params) {
    const Sound* found = bank_.Find(sound);
    if (!found) return {};
    return Play(*found, params);
}

Voice AudioModule::Play(const Sound& sound, const VoiceParams& params) {
    if (finished_) return {};
    const VoiceId id = mixer_.Play(sound, params);
    // Nothing has been rendered for the current frame yet, so RenderedSeconds() is where the voice
    // will start in the file, apart from any delay it was given.
    if (id != 0 && writer_)
        Log::Info("Audio: " + sound.Name() + " at " + ToFixed(RenderedSeconds(), 3) + " s");
    return Voice(id);
}

void AudioModule::RenderUntil(double seconds) {
    // The target is counted from the start of the run, not added up per frame, so rounding does
    // not build up. At 44100 Hz, 0.1 s is 4410 samples: four chunks of 1024 and one of 314. A time
    // already reached renders nothing.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * mixer_.SampleRate()));
    while (rendered_ < target) {
        // A stop request ends a long render (a frame of many seconds) where it is.
        if (StopSignal::Requested()) return;
        const int frames = static_cast<int>(std::min<std::int64_t>(target - rendered_, kChunkFrames));
        mixer_.Render(chunk_.data(), frames);
        if (writer_) writer_->Write({chunk_.data(), static_cast<std::size_t>(frames)});
        rendered_ += frames;
    }
}

void AudioModule::Run(Runtime& runtime) {
    // The frame is over: mix it, with what it asked for from its start on.
    clock_ += Time::UnscaledDeltaTime();
    if (!device_ && !finished_) RenderUntil(clock_);
    // A game sent to the background (minimised, focus lost) falls silent where it is, and goes on
    // from there when it comes back.
    if (device_) device_->SetPaused(runtime.ApplicationPaused());
    // KeyCode::None switches a key off. The keys are read after the frame's mix, so without a
    // device a change is first heard in the next frame.
    auto pressed = [](KeyCode key) { return key != KeyCode::None && Input::GetKeyDown(key); };
    if (pressed(options_.muteKey)) ToggleMute();
    const int steps = (pressed(options_.volumeUpKey) ? 1 : 0) - (pressed(options_.volumeDownKey) ? 1 : 0);
    if (steps != 0) StepMasterVolume(steps);
}

bool AudioModule::FileFailed() const {
    return writer_ && writer_->Failed();
}

void AudioModule::Finish() {
    if (finished_) return;
    // Set before any rendering, so that Play refuses new voices during the ring-out and a second
    // call returns at once.
    finished_ = true;
    if (device_ || !writer_) return;
    try {
        RenderUntil(clock_);
        // Only queued here; the next Render takes it. Without it a loop would keep the mixer busy
        // for the whole tail.
        mixer_.StopLoops(kLoopFadeSeconds);
        const double end = clock_ + kTailSeconds;
        // Steps of 10 ms end the file shortly after the last voice does. The time moves on even
        // when a stop request makes RenderUntil return early, so the loop ends after about 300
        // steps at most.
        for (double at = clock_; mixer_.Busy() && at < end;) {
            at = std::min(end, at + 0.01);
            RenderUntil(at);
        }
        if (writer_->Close())
            Log::Info("Audio: wrote " + ToFixed(RenderedSeconds(), 2) + " s of sound to " +
                      options_.file.string());
    } catch (const std::exception& e) {
        Log::Error(std::string("Audio: cannot finish the audio file: ") + e.what());
    }
}

}  // namespace engine
