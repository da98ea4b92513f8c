#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Voice.h"
#include "engine/core/RuntimeModule.h"
#include "engine/input/KeyCode.h"

namespace engine {

class AudioDevice;
class KeyValueStore;
class WavWriter;

struct AudioOptions {
    enum class Output {
        Silent,  // nothing is opened; the mix is still made, in step with the frames, and dropped
        Device,  // the platform's sound output (silent, with a warning, when there is none)
        File,    // a WAV file, in step with the frames: what would have been heard, sample for sample
    };
    Output output = Output::Silent;
    std::filesystem::path file;  // for Output::File
    int sampleRate = 44100;
    bool startMuted = false;                      // this run only: the kept setting stays as it was
    std::shared_ptr<KeyValueStore> store;         // where the setting is kept; null: not kept
    std::optional<std::filesystem::path> sounds;  // default: the content folder's sounds/
    KeyCode muteKey = KeyCode::M;
    KeyCode volumeDownKey = KeyCode::Minus;
    KeyCode volumeUpKey = KeyCode::Equals;
};

// The runtime's sound: the sound bank, the mixer and its output, the player's volume setting and
// the keys that change it. Without a device the mix is rendered on the game thread at the end of
// each frame (the audio phase), covering that frame, so a sound asked for in a frame starts where
// that frame starts in the file. A file run logs each sound it starts ("Audio: Drop at 1.250 s"). While the
// application is paused the device falls silent and its voices hold.
class AudioModule : public RuntimeModule {
public:
    static constexpr int kVolumeSteps = 10;          // the volume keys move in tenths
    static constexpr float kTailSeconds = 3.0f;      // a file run lets one-shots ring out this long at most
    static constexpr float kLoopFadeSeconds = 0.1f;  // ... and fades its loops

    // Throws AudioException when the output file cannot be created.
    explicit AudioModule(AudioOptions options);
    // Finish(), then closes the output.
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    static constexpr Phase kPhase = Phase::Audio;
    // At the end of each frame: the keys, the pause, and (without a device) the frame's mix.
    void Run(Runtime& runtime) override;

    // A sound by name; an empty Voice when it cannot be read (said once) or the mixer is full.
    Voice Play(std::string_view sound, const VoiceParams& params = {});
    // A sound made in code; it must outlive the module.
    Voice Play(const Sound& sound, const VoiceParams& params = {});
    Voice Play(const Sound&& sound, const VoiceParams& params = {}) = delete;  // would dangle

    void SetMasterVolume(float volume);
    float MasterVolume() const { return settings_.volume; }
    void SetMuted(bool muted);
    bool IsMuted() const { return mixer_.Muted(); }
    // Said in the log ("Audio: muted", "Audio: sound on"): the M key and the sound button.
    void ToggleMute();
    // Whole tenths up (positive) or down, so that ten steps always reach silence or full volume;
    // said in the log ("Audio: volume 70%"). The volume keys and the settings panel.
    void StepMasterVolume(int steps);
    // The music's own volume and switch (voices played on AudioBus::Music), kept with the rest.
    void SetMusicVolume(float volume);
    float MusicVolume() const { return settings_.music; }
    void StepMusicVolume(int steps);
    void SetMusicMuted(bool muted);
    bool IsMusicMuted() const { return settings_.musicMuted; }

    // A file run: renders what the last frame asked for and the ring-out, and completes the file.
    // Later frames are not rendered. Safe to call twice.
    void Finish();

    AudioOptions::Output Output() const { return options_.output; }
    // A file run whose file could not be written whole (the log says why; nothing is left of it).
    bool FileFailed() const;
    bool HasDevice() const { return device_ != nullptr; }
    // Seconds of sound mixed on the game thread so far (0 with a device).
    double RenderedSeconds() const { return static_cast<double>(rendered_) / mixer_.SampleRate(); }
    Mixer& GetMixer() { return mixer_; }
    SoundBank& Sounds() { return bank_; }

private:
    void LoadSettings();
    void SaveSettings();
    void RenderUntil(double seconds);

    AudioOptions options_;
    SoundBank bank_;
    Mixer mixer_;
    AudioSettings settings_;
    std::unique_ptr<WavWriter> writer_;
    std::unique_ptr<AudioDevice> device_;  // last: stopped first, before what its callback reads
    std::vector<float> chunk_;
    double clock_ = 0;           // real seconds of the frames run
    std::int64_t rendered_ = 0;  // samples mixed on the game thread
    bool finished_ = false;
};

}  // namespace engine
