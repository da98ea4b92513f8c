#pragma once
#include <cstdint>
#include <deque>

#include "app/play/PlayerProfile.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"

class TovaniButton;
class TubeBehavior;
class GamePlayView;
class UISystem;

// How the scripted player pours: toward the cup for three stars, away from it to lose, or circling
// clockwise round and round whatever the tube does, as a new player told to circle does.
enum class AutoplayStyle { Aim, Spill, Circle };

// A scripted player for demos and tests. It plays through the same input a person's mouse (or
// finger) gives, and looks only at what a person sees: the buttons, the tube and the cup on the
// screen, the fill and tap bars. It presses the start button and keeps the press, circles the
// pointer around the tube once the tube is in place until it has turned far enough to pour (further
// when the fill bar stops rising), lets go when the tube leaves, taps while the tap bar shows, and
// taps the outcome view. It waits a little before each button, as a person would.
//
// With a person's profile it plays the same way through a person's limits: it reacts late, sees the
// tube and the bar as they were a moment ago, corrects the turn now and then rather than every
// frame, misjudges the angle it means, over- and under-turns, pauses, and taps in an uneven rhythm.
// Its draws come from its own seed, never from the game's generator.
class AutoplayModule : public engine::RuntimeModule {
public:
    static constexpr engine::Phase kPhase = engine::Phase::FrameEnd;
    explicit AutoplayModule(bool touch, AutoplayStyle style = AutoplayStyle::Aim, PlayerProfile profile = {},
                            std::uint32_t seed = 1)
        : touch_(touch), style_(style), profile_(std::move(profile)), dice_(seed) {}
    void Run(engine::Runtime& runtime) override;
    int Taps() const { return taps_; }

    // An outcome card takes no press before it has been shown this long (game seconds).
    static constexpr float kCardGuardSeconds = 0.8f;

private:
    struct Pour {
        engine::Vector2 centre;  // the tube on the screen, which the pointer circles
        float radius = 0;        // pixels
        float angle = 0;         // of the pointer about the centre, degrees
        float target = 0;        // the pointer angle the hand is heading for
        float goal = 0;          // how far the tube is to turn, degrees (clockwise negative)
        float misjudged = 0;     // the angle meant less the goal
        float gain = 1;          // turned over meant, this level
        float bestFill = 0;      // the fill bar at its highest
        float roseAt = 0;        // when it last rose (the player's clock)
        float nextCorrection = 0;
        float pausedUntil = 0;
    };
    // The tube and the fill bar as the player saw them at a moment.
    struct Sight {
        float time, tilt, fill;
    };

    UISystem* Ui() const;
    TovaniButton* Button() const;
    TubeBehavior* Tube(engine::Runtime& runtime);
    GamePlayView* Hud() const;
    bool TubeInPlace(float dt);
    void PlayLevel(float dt);
    void Circle(float dt);
    void Correct();
    const Sight& SeenAt(float time, const Sight** before) const;
    void TapCup(float dt);
    // How long to look at a button before pressing it.
    float WaitBefore(bool outcome);
    engine::Vector2 PointerOnCircle() const;

    void Press(engine::Vector2 at);
    void MoveTo(engine::Vector2 at);
    void Release(engine::Vector2 at);

    mutable engine::Ref<UISystem> ui_;  // found once, not searched for every frame
    bool touch_;
    AutoplayStyle style_;
    PlayerProfile profile_;
    PlayerDice dice_;
    float clock_ = 0;  // game seconds since the player began
    bool pressed_ = false;
    bool holding_ = false;  // a press kept for the pour
    engine::Vector2 pressedAt_;
    const void* seen_ = nullptr;  // the button being waited on; identity only
    float seenFor_ = 0;
    float waitFor_ = 0;
    int taps_ = 0;

    engine::Ref<TubeBehavior> tube_;
    engine::Vector2 tubeSeenAt_;  // the tube on the screen last frame
    float tubeStillFor_ = 0;
    float pourIn_ = -1;  // the tube is in place: the pour begins after this reaction
    bool pouring_ = false;
    bool poured_ = false;  // this level's pour is over
    Pour pour_;
    std::deque<Sight> sights_;
    float sinceTap_ = 0;
    float tapWait_ = -1;
};
