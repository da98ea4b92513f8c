#pragma once
#include <cstdint>

#include "engine/audio/Voice.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "flow/GameState.h"

class LevelControl;

// What a level sounds like. It only listens to what the level already does:
// - the pour's trickle, a loop whose loudness follows the pieces leaving the tube's mouth per
//   second (silence once they stop);
// - a soft drop for a piece landing in the cup, at most one per cup pulse, higher as it fills;
// - the shake of each tap and a chime for each star mark reached (the reaction's sound is its
//   effect's own, ReactionEffect);
// - the win or fail sting when the game shows the outcome.
// The level adds it beside itself; it needs the level's tube (with its mouth) and cup.
class LevelSounds : public engine::Component {
public:
    static constexpr float kFullFlow = 60;            // pieces a second that pour at full loudness
    static constexpr float kFlowSmoothing = 0.1f;     // seconds: how quickly the trickle follows
    static constexpr float kSilentFlow = 0.5f;        // pieces a second heard as nothing
    static constexpr float kTrickleStopAfter = 0.4f;  // seconds without a piece before the loop ends
    static constexpr float kDropInterval = 0.15f;     // without a pulse on the cup
    static constexpr float kChimeGap = 0.15f;         // between chimes of stars reached together
    static constexpr float kLoudestTrickle = 0.7f;

    // The trickle's loudness for a flow of `piecesPerSecond` (0..1).
    static float TrickleVolume(float piecesPerSecond);
    // Pieces a second leaving the mouth, smoothed.
    float Flow() const { return flow_; }
    bool Trickling() const { return trickle_.IsPlaying(); }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Pour(float dt);
    void Drops(float now);
    void Taps();
    void Stars(float now);
    void Outcome();

    LevelControl* Level() const;

    engine::Ref<LevelControl> level_;
    engine::Voice trickle_;
    std::int32_t mouthSeen_ = 0;
    std::int32_t cupSeen_ = 0;
    float shakeSeen_ = 0;
    int chimesPlayed_ = 0;
    float nextChime_ = 0;
    float flow_ = 0;
    float sinceReleased_ = 0;
    float lastDrop_ = -1e9f;
    GameState flowSeen_ = GameState::Initial;
    bool outcomeHeard_ = false;
};
