/*
 * Turns requests from the game thread into one stream of samples. The public calls clean their
 * numbers and push a Command into the ring; Render takes out all that wait, applies them to the
 * voices, then mixes in blocks: effects into the output buffer, music into its own, joined at the
 * end with ducking and master volume. The voices belong to the audio thread alone, and the game
 * thread sees them only through slotIds_ and lastStarted_. Volumes and mutes skip the ring as
 * atomics that each block reads afresh.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Sound.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

float ClampVolume(float volume) {
    // NaN has to go before the clamp, which would let it through because its comparisons are
    // false. A volume that is not finite becomes silence.
    return std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
}

float ClampPitch(float pitch) {
    // The lower limit is above zero, so a voice always moves forward through its sound.
    return std::clamp(Finite(pitch, 1.0f), Mixer::kMinPitch, Mixer::kMaxPitch);
}

float ClampSeconds(float seconds) {
    return std::max(Finite(seconds, 0.0f), 0.0f);
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate < Sound::kMinRate || sampleRate > Sound::kMaxRate)
        throw ArgumentOutOfRangeException("a mixer cannot run at " + std::to_string(sampleRate) + " Hz");
}

// --- game thread ---

bool Mixer::Send(const Command& command) {
    if (commands_.Push(command)) {
        // Re-arms the warning, so each stretch of a full ring is reported once and not for every
        // lost request.
        warnedFull_ = false;
        return true;
    }
    if (!warnedFull_) {
        warnedFull_ = true;
        Log::Warning("Audio: the mixer is not keeping up; sound requests are being dropped");
    }
    return false;
}

VoiceId Mixer::Play(const Sound& sound, const VoiceParams& params) {
    Command c;
    c.kind = CommandKind::Play;
    c.voice = nextId_;
    c.sound = &sound;
    c.volume = ClampVolume(params.volume);
    c.pitch = ClampPitch(params.pitch);
    c.loop = params.loop;
    c.seconds = ClampSeconds(params.fadeInSeconds);
    c.delay = std::min(ClampSeconds(params.delaySeconds), kMaxDelaySeconds);
    c.bus = params.bus;
    // An id is used up only when the command got into the ring, so the ids the audio thread takes
    // follow one another without gaps. IsPlaying relies on that order.
    if (!Send(c)) return 0;
    // After the largest id the count wraps; 0 is skipped because it means no voice.
    if (++nextId_ == 0) nextId_ = 1;
    return c.voice;
}

void Mixer::SetVolume(VoiceId voice, float volume, float fadeSeconds) {
    if (voice == 0) return;
    Command c;
    c.kind = CommandKind::SetVolume;
    c.voice = voice;
    c.volume = ClampVolume(volume);
    c.seconds = ClampSeconds(fadeSeconds);
    Send(c);
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
    if (voice == 0) return;
    Command c;
    c.kind = CommandKind::SetPitch;
    c.voice = voice;
    c.pitch = ClampPitch(pitch);
    Send(c);
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
    if (voice == 0) return;
    Command c;
    c.kind = CommandKind::Stop;
    c.voice = voice;
    c.seconds = ClampSeconds(fadeSeconds);
    Send(c);
}

void Mixer::StopAll(float fadeSeconds) {
    Command c;
    c.kind = CommandKind::StopAll;
    c.seconds = ClampSeconds(fadeSeconds);
    Send(c);
}

void Mixer::StopLoops(float fadeSeconds) {
    Command c;
    c.kind = CommandKind::StopLoops;
    c.seconds = ClampSeconds(fadeSeconds);
    Send(c);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    // Ids grow by one per Play: one the audio thread has not taken yet is still on its way.
    const VoiceId taken = lastStarted_.load(std::memory_order_acquire);
    // The signed difference keeps the order right across the wrap: voice 3 against a taken
    // 0xFFFFFFFE gives 5, still on its way. lastStarted_ is read before the slots because
    // StartVoice writes them the other way round; a voice seen as taken therefore already has its
    // slot published.
    if (static_cast<std::int32_t>(voice - taken) > 0) return true;
    for (const auto& id : slotIds_)
        if (id.load(std::memory_order_acquire) == voice) return true;
    return false;
}

int Mixer::ActiveVoices() const {
    int count = 0;
    for (const auto& id : slotIds_)
        if (id.load(std::memory_order_acquire) != 0) ++count;
    return count;
}

void Mixer::SetMasterVolume(float volume) {
    masterVolume_.store(ClampVolume(volume), std::memory_order_relaxed);
}

void Mixer::SetMusicVolume(float volume) {
    musicVolume_.store(ClampVolume(volume), std::memory_order_relaxed);
}

// --- audio thread ---

int Mixer::Slot(VoiceId voice) const {
    // Slot(0) finds a free slot, since free voices have id 0.
    for (int i = 0; i < kVoices; ++i)
        if (voices_[i].id == voice) return i;
    return -1;
}

void Mixer::Free(int slot) {
    voices_[slot] = Voice{};
    slotIds_[slot].store(0, std::memory_order_release);
}

void Mixer::Release(int slot, float fadeSeconds) {
    if (fadeSeconds <= 0) {
        Free(slot);
        return;
    }
    // From here on SetVolume leaves the voice alone, so a fade-out cannot be turned back up;
    // SetPitch still works.
    voices_[slot].stopping = true;
    Ramp(voices_[slot], 0, fadeSeconds);
}

void Mixer::Ramp(Voice& v, float target, float seconds) const {
    v.target = target;
    v.rampLeft = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * sampleRate_));
    if (v.rampLeft <= 0) {
        v.gain = target;
        v.gainStep = 0;
        v.rampLeft = 0;
    } else {
        // MixVoice counts back from the target with this step: from 0 to 1 in 4 samples the step
        // is 0.25 and the gain goes 0.25, 0.5, 0.75, 1. A new ramp starts from the current gain,
        // so a fade cut short by another does not jump.
        v.gainStep = (target - v.gain) / static_cast<float>(v.rampLeft);
    }
}

void Mixer::StartVoice(const Command& c) {
    int slot = Slot(0);
    if (slot < 0) {
        // Every voice busy: the oldest one-shot gives way; loops are kept, they are the backdrop.
        for (int i = 0; i < kVoices; ++i) {
            if (voices_[i].loop) continue;
            if (slot < 0 || voices_[i].order < voices_[slot].order) slot = i;
        }
    }
    if (slot >= 0) {
        Voice& v = voices_[slot];
        v = Voice{};
        v.id = c.voice;
        v.sound = c.sound;
        v.samples = c.sound->Samples().data();
        v.length = static_cast<std::int64_t>(c.sound->Samples().size());
        // A 22050 Hz sound in a 44100 Hz mixer moves 0.5 samples per output sample at pitch 1, and
        // 1 at pitch 2.
        v.step = static_cast<double>(c.pitch) * c.sound->SampleRate() / sampleRate_;
        v.loop = c.loop;
        v.bus = c.bus;
        v.waitLeft = static_cast<std::int64_t>(std::llround(static_cast<double>(c.delay) * sampleRate_));
        v.order = ++playOrder_;
        v.gain = 0;
        Ramp(v, c.volume, c.seconds);
        // Published before lastStarted_, or IsPlaying could find the voice taken but in no slot
        // and call it ended. In a slot taken over, this also ends the old voice's id.
        slotIds_[slot].store(c.voice, std::memory_order_release);
    }
    // Also done when every slot loops and the request was dropped; otherwise its id would count as
    // on its way.
    lastStarted_.store(c.voice, std::memory_order_release);
}

void Mixer::Apply(const Command& c) {
    switch (c.kind) {
        case CommandKind::Play:
            StartVoice(c);
            return;
        case CommandKind::StopAll:
        case CommandKind::StopLoops:
            // These two commands name no voice, so they are handled before the lookup by id below.
            for (int i = 0; i < kVoices; ++i) {
                if (voices_[i].id == 0 || (c.kind == CommandKind::StopLoops && !voices_[i].loop)) continue;
                Release(i, c.seconds);
            }
            return;
        default:
            break;
    }
    const int slot = Slot(c.voice);
    if (slot < 0) return;  // ended already
    Voice& v = voices_[slot];
    switch (c.kind) {
        case CommandKind::SetVolume:
            if (!v.stopping) Ramp(v, c.volume, c.seconds);
            break;
        case CommandKind::SetPitch:
            v.step = static_cast<double>(c.pitch) * v.sound->SampleRate() / sampleRate_;
            break;
        case CommandKind::Stop:
            Release(slot, c.seconds);
            break;
        default:
            break;
    }
}

void Mixer::MixVoice(int slot, float* out, int frames) {
    Voice& v = voices_[slot];
    const float* s = v.samples;
    const std::int64_t n = v.length;
    const double length = static_cast<double>(n);
    int i = 0;
    // The delay passes without touching position or ramp, so a fade-in begins only once it is
    // over.
    if (v.waitLeft > 0) {
        const auto wait = static_cast<int>(std::min<std::int64_t>(v.waitLeft, frames));
        v.waitLeft -= wait;
        i = wait;
    }
    for (; i < frames; ++i) {
        // Checked before reading, so i0 stays inside the sound. A one-shot frees its slot when the
        // first sample past its end is asked for, which may be in the next block.
        if (v.position >= length) {
            if (!v.loop) {
                Free(slot);
                return;
            }
            // The remainder keeps the fraction, so a loop does not drift: 100.5 in a sound of 100
            // samples goes on at 0.5. One step may also be longer than a short loop.
            v.position = std::fmod(v.position, length);
        }
        // Linear interpolation between neighbours; a loop's last sample leads into its first.
        const auto i0 = static_cast<std::int64_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        const float a = s[i0];
        // A one-shot's last sample leads towards silence. At position 2.25, between samples 0.4
        // and 0.8, the result is 0.5.
        const float b = i0 + 1 < n ? s[i0 + 1] : (v.loop ? s[0] : 0.0f);
        out[i] += (a + (b - a) * frac) * v.gain;

        if (v.rampLeft > 0) {
            // From the target back, so that long glides do not gather rounding errors.
            v.gain = v.target - v.gainStep * static_cast<float>(--v.rampLeft);
            if (v.rampLeft == 0) {
                v.gain = v.target;
                if (v.stopping) {
                    Free(slot);
                    return;
                }
            }
        }
        v.position += v.step;
    }
}

void Mixer::Glide(float& gain, float target, float step) {
    if (gain != target) gain = gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    Command c;
    while (commands_.Pop(c)) Apply(c);
    // 1300 frames become blocks of 512, 512 and 276, since music_ holds no more than kBlock
    // samples. Commands were all applied above, so none takes effect between blocks.
    for (int done = 0; done < frames; done += kBlock) RenderBlock(out + done, std::min(kBlock, frames - done));
    duckShown_.store(duck_, std::memory_order_relaxed);
}

void Mixer::RenderBlock(float* out, int frames) {
    // MixVoice adds to what is there, so both buffers must start at zero.
    std::fill(out, out + frames, 0.0f);
    std::fill(music_.begin(), music_.begin() + frames, 0.0f);
    for (int i = 0; i < kVoices; ++i)
        if (voices_[i].id != 0) MixVoice(i, voices_[i].bus == AudioBus::Music ? music_.data() : out, frames);

    const float target =
        muted_.load(std::memory_order_relaxed) ? 0.0f : masterVolume_.load(std::memory_order_relaxed);
    const float musicTarget =
        musicMuted_.load(std::memory_order_relaxed) ? 0.0f : musicVolume_.load(std::memory_order_relaxed);
    if (!rendered_) {
        masterGain_ = target;  // nothing was heard yet, so nothing to glide from
        musicGain_ = musicTarget;
        rendered_ = true;
    }
    const float rate = static_cast<float>(sampleRate_);
    // The step for a full move from 0 to 1: 441 samples at 44100 Hz. A change of half the range
    // takes half as long.
    const float glide = 1.0f / (kMasterRampSeconds * rate);
    // Per-sample decay: after kLevelReleaseSeconds without a new peak the level is down to about
    // 37%.
    const float levelFall = std::exp(-1.0f / (kLevelReleaseSeconds * rate));
    // These rates are for a move of a whole 1.0. The deepest duck moves 0.6, so it takes 0.018 s
    // down and 0.3 s back up.
    const float duckDown = 1.0f / (kDuckAttackSeconds * rate), duckUp = 1.0f / (kDuckReleaseSeconds * rate);
    for (int i = 0; i < frames; ++i) {
        Glide(masterGain_, target, glide);
        Glide(musicGain_, musicTarget, glide);
        // The effects' peak, held a moment: a drop's gap between waves does not let the music up.
        effectsLevel_ = std::max(std::fabs(out[i]), effectsLevel_ * levelFall);
        // A level of 0.075, half of kDuckFullAt, aims at 0.7; from 0.15 on it aims at 0.4. The
        // level is taken before the master gain, so ducking is the same at every master volume.
        const float duckTarget = 1.0f - kDuckDepth * std::min(1.0f, effectsLevel_ / kDuckFullAt);
        duck_ = duckTarget < duck_ ? std::max(duckTarget, duck_ - duckDown) : std::min(duckTarget, duck_ + duckUp);
        out[i] = std::clamp((out[i] + music_[static_cast<std::size_t>(i)] * musicGain_ * duck_) * masterGain_, -1.0f, 1.0f);
    }
}

}  // namespace engine
