#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/SpscRing.h"

namespace engine {

class Sound;

// Which of the mix's two groups a voice plays in: the effects, or the music that sits under them.
enum class AudioBus : std::uint8_t { Effects = 0, Music = 1 };

// How a voice starts.
struct VoiceParams {
    float volume = 1;         // linear gain, 0..1
    float pitch = 1;          // playback rate: 2 is an octave up and half as long
    bool loop = false;        // plays until stopped
    float fadeInSeconds = 0;  // from silence to `volume`
    float delaySeconds = 0;   // silence before it starts, from the start of the next Render
    AudioBus bus = AudioBus::Effects;
};

using VoiceId = std::uint32_t;  // 0 is no voice

// Mixes up to kVoices sounds into one mono float stream.
//
// Two threads: the game thread starts and changes voices, the audio thread (SDL's callback, or the
// game thread itself when rendering to a file) calls Render. Everything the game asks for travels
// through a lock-free ring and takes effect at the start of the next Render, in the order asked;
// Render never allocates, locks or waits, and the sounds it plays must outlive the mixer.
// The music voices are summed apart, times the music volume, and ducked while the effects sound:
// a follower of the effects' loudness pulls the music down quickly and lets it back slowly. The
// sum of both, times the master volume, is clamped to [-1, 1].
class Mixer {
public:
    static constexpr int kVoices = 32;
    static constexpr std::size_t kCommandCapacity = 1024;
    static constexpr float kMasterRampSeconds =
        0.01f;  // master volume and mute glide this long, so never click
    static constexpr float kMinPitch = 1.0f / 16.0f;
    static constexpr float kMaxPitch = 16.0f;
    static constexpr float kMaxDelaySeconds = 2.0f;
    // Ducking: effects at kDuckFullAt (peak level) and above take the music down by kDuckDepth.
    static constexpr float kDuckDepth = 0.6f;  // about -8 dB
    static constexpr float kDuckFullAt = 0.15f;
    static constexpr float kDuckAttackSeconds = 0.03f;
    static constexpr float kDuckReleaseSeconds = 0.5f;
    static constexpr float kLevelReleaseSeconds = 0.12f;  // how long the follower holds an effect's peak

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // --- game thread ---
    // A new voice. With every voice busy it takes the place of the oldest one that does not loop
    // (or is dropped when all loop). 0, and a warning, when the ring is full.
    VoiceId Play(const Sound& sound, const VoiceParams& params = {});
    VoiceId Play(const Sound&& sound, const VoiceParams& params = {}) = delete;  // would dangle
    // Glides from the current volume to `volume` in `fadeSeconds` (0: at once). Ignored once stopping.
    void SetVolume(VoiceId voice, float volume, float fadeSeconds = 0);
    void SetPitch(VoiceId voice, float pitch);
    // Fades out over `fadeSeconds`, then frees the voice (0: at once).
    void Stop(VoiceId voice, float fadeSeconds = 0);
    void StopAll(float fadeSeconds = 0);
    // Fades out only the voices that loop (the one-shots play to their end).
    void StopLoops(float fadeSeconds = 0);
    // Asked to play and not yet ended (a voice waiting in the ring counts as playing).
    bool IsPlaying(VoiceId voice) const;
    // Voices sounding as the last Render left them.
    int ActiveVoices() const;
    // Some voice sounds or is on its way.
    bool Busy() const { return ActiveVoices() > 0 || IsPlaying(nextId_ - 1); }

    // Applied on the audio thread with a short glide; never lost, even with the ring full.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool Muted() const { return muted_.load(std::memory_order_relaxed); }
    // The music group's own volume and switch, under the master volume; glided as it is.
    void SetMusicVolume(float volume);
    float MusicVolume() const { return musicVolume_.load(std::memory_order_relaxed); }
    void SetMusicMuted(bool muted) { musicMuted_.store(muted, std::memory_order_relaxed); }
    bool MusicMuted() const { return musicMuted_.load(std::memory_order_relaxed); }
    // The gain the ducking left the music at after the last Render (1: not ducked).
    float MusicDuck() const { return duckShown_.load(std::memory_order_relaxed); }

    // --- audio thread ---
    // Writes `frames` mono samples.
    void Render(float* out, int frames);

private:
    enum class CommandKind : std::uint8_t { Play, SetVolume, SetPitch, Stop, StopAll, StopLoops };
    struct Command {
        CommandKind kind = CommandKind::Play;
        bool loop = false;
        VoiceId voice = 0;
        const Sound* sound = nullptr;
        float volume = 0;
        float pitch = 1;
        float seconds = 0;
        float delay = 0;
        AudioBus bus = AudioBus::Effects;
    };
    struct Voice {
        VoiceId id = 0;  // 0: free
        const Sound* sound = nullptr;
        const float* samples = nullptr;
        std::int64_t length = 0;
        double position = 0;  // in the sound's samples
        double step = 1;      // sound samples per output sample
        float gain = 0;
        float target = 0;
        float gainStep = 0;
        std::int64_t rampLeft = 0;  // output samples until `gain` reaches `target`
        bool loop = false;
        bool stopping = false;
        AudioBus bus = AudioBus::Effects;
        std::int64_t waitLeft = 0;  // output samples of silence before it starts
        std::uint64_t order = 0;    // start order, for giving up the oldest
    };

    bool Send(const Command& command);
    void Apply(const Command& command);
    void StartVoice(const Command& command);
    void Ramp(Voice& voice, float target, float seconds) const;
    void Free(int slot);
    void Release(int slot, float fadeSeconds);
    int Slot(VoiceId voice) const;
    void MixVoice(int slot, float* out, int frames);
    void RenderBlock(float* out, int frames);
    static void Glide(float& gain, float target, float step);

    const int sampleRate_;
    SpscRing<Command, kCommandCapacity> commands_;
    VoiceId nextId_ = 1;  // game thread
    bool warnedFull_ = false;

    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<VoiceId>::is_always_lock_free);
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<bool> muted_{false};
    std::atomic<float> musicVolume_{1.0f};
    std::atomic<bool> musicMuted_{false};
    std::atomic<float> duckShown_{1.0f};
    // What the game thread may see of the audio thread's voices.
    std::array<std::atomic<VoiceId>, kVoices> slotIds_{};
    std::atomic<VoiceId> lastStarted_{0};  // the newest Play the audio thread has taken

    // Audio thread only.
    std::array<Voice, kVoices> voices_{};
    std::uint64_t playOrder_ = 0;
    float masterGain_ = 1.0f;
    float musicGain_ = 1.0f;
    float effectsLevel_ = 0;  // the follower of the effects' peaks
    float duck_ = 1.0f;
    bool rendered_ = false;
    static constexpr int kBlock = 512;  // Render works in blocks this long: its buffers are fixed
    std::array<float, kBlock> music_{};
};

}  // namespace engine
