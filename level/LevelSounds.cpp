#include "level/LevelSounds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "flow/GameStateMachine.h"
#include "level/LevelControl.h"

using engine::Audio;

namespace {
constexpr float kDropVolume = 0.4f;
constexpr float kTapVolume = 0.7f;
constexpr float kChimeVolume = 0.6f;
constexpr float kStingVolume = 0.8f;
constexpr float kTrickleFadeIn = 0.05f;
constexpr float kTrickleFadeOut = 0.1f;
constexpr float kTimeSlack = 1e-4f;  // game seconds summed frame by frame are not exact
// Each star a step up a major chord: root, third, fifth.
constexpr std::array<float, 3> kChimePitch{1.0f, 1.2599f, 1.4983f};
}  // namespace

float LevelSounds::TrickleVolume(float piecesPerSecond) {
    if (!(piecesPerSecond >= kSilentFlow)) return 0;
    // A square root: a thin trickle is still heard, a thick pour is not much louder.
    return kLoudestTrickle * std::sqrt(std::min(1.0f, piecesPerSecond / kFullFlow));
}

LevelControl* LevelSounds::Level() const {
    return level_.Get();
}

void LevelSounds::Start() {
    level_ = GetComponent<LevelControl>();
    if (!level_) {
        engine::Log::Error("LevelSounds on '" + sceneObject().Name() +
                           "': there is no LevelControl beside it, so the level makes no sound");
        return;
    }
    if (const TubeBehavior* tube = level_->recipient.Get())
        if (const Unparent* mouth = tube->_unparent.Get()) mouthSeen_ = mouth->Count();
    if (const CupBehavior* cup = level_->CupBehavior.Get()) cupSeen_ = cup->count;
    flowSeen_ = GameStateMachine::CurrentState();
}

void LevelSounds::LateUpdate() {
    if (!Level()) return;
    const float now = engine::Time::Seconds();
    Pour(engine::Time::DeltaTime());
    Drops(now);
    Taps();
    Stars(now);
    Outcome();
}

void LevelSounds::OnDisable() {
    trickle_.Stop(kTrickleFadeOut);
    trickle_ = {};
}

void LevelSounds::Pour(float dt) {
    const TubeBehavior* tube = Level()->recipient.Get();
    const Unparent* mouth = tube ? tube->_unparent.Get() : nullptr;
    if (!mouth || !(dt > 0)) return;  // a paused frame holds the sound as it is
    const std::int32_t count = mouth->Count();
    const auto released = static_cast<float>(std::max(0, count - mouthSeen_));
    mouthSeen_ = count;
    flow_ += (released / dt - flow_) * (1 - std::exp(-dt / kFlowSmoothing));

    sinceReleased_ = released > 0 ? 0 : sinceReleased_ + dt;

    const float volume = TrickleVolume(flow_);
    if (sinceReleased_ < kTrickleStopAfter) {
        // A thicker stream sounds a little deeper.
        const float pitch = 1.05f - 0.1f * std::min(1.0f, flow_ / kFullFlow);
        if (!trickle_.IsPlaying()) {
            if (volume > 0) trickle_ = Audio::PlayLoop("PourTrickle", volume, pitch, kTrickleFadeIn);
        } else {
            trickle_.SetVolume(volume, dt);
            trickle_.SetPitch(pitch);
        }
    } else if (trickle_) {
        trickle_.Stop(kTrickleFadeOut);
        trickle_ = {};
    }
}

void LevelSounds::Drops(float now) {
    const CupBehavior* cup = Level()->CupBehavior.Get();
    if (!cup) return;
    const bool landed = cup->count > cupSeen_;
    cupSeen_ = cup->count;
    if (!landed) return;
    // As the cup's pulse: pieces landing faster than one a pulse give one drop a pulse.
    const PulseBehavior* pulse = cup->pulseBehavior.Get();
    const float interval = pulse && pulse->_duration > 0 ? pulse->_duration : kDropInterval;
    if (now - lastDrop_ + kTimeSlack < interval) return;  // a whole pulse since, give or take rounding
    lastDrop_ = now;
    // The fuller the cup, the higher the drop, as a glass being filled.
    Audio::Play("Drop", kDropVolume, 0.85f + 0.4f * cup->Fill());
}

void LevelSounds::Taps() {
    const CupBehavior* cup = Level()->CupBehavior.Get();
    if (!cup) return;
    const float shake = cup->ShakeAmount();
    // A tap adds a whole shake step; the drain between frames takes off far less.
    if (shake > shakeSeen_ + CupBehavior::shakePower / 2)
        Audio::Play("TapShake", kTapVolume, 0.95f + 0.25f * std::clamp(shake, 0.0f, 1.0f));
    shakeSeen_ = shake;

}

void LevelSounds::Stars(float now) {
    const auto stars = static_cast<int>(std::lround(Level()->LevelStars()));
    // Stars reached together chime one after the other, rising.
    if (chimesPlayed_ >= std::min<int>(stars, kChimePitch.size()) || now < nextChime_) return;
    Audio::Play("StarChime", kChimeVolume, kChimePitch[static_cast<std::size_t>(chimesPlayed_)]);
    ++chimesPlayed_;
    nextChime_ = now + kChimeGap;
}

void LevelSounds::Outcome() {
    const GameState state = GameStateMachine::CurrentState();
    if (state == flowSeen_) return;
    flowSeen_ = state;
    if (outcomeHeard_) return;
    if (state == GameState::Succeeded) Audio::Play("WinSting", kStingVolume);
    if (state == GameState::Failed) Audio::Play("FailSting", kStingVolume);
    outcomeHeard_ = state == GameState::Succeeded || state == GameState::Failed;
}
