#pragma once
#include <cstdint>
#include <deque>

#include "app/play/PlayerProfile.h"
#include "app/play/StreamWatch.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"

class TovaniButton;
class TubeBehavior;
class CupBehavior;
class GamePlayView;
class UISystem;

// How the scripted player pours: toward the cup for three stars, away from it to lose, or circling
// clockwise round and round whatever the tube does, as a new player told to circle does.
enum class AutoplayStyle { Aim, Spill, Circle };

// A scripted player for demos and tests. It plays through the same input a person's mouse (or
// finger) gives, and looks only at what a person sees: the buttons, the tube, the liquid in it and
// the pieces falling out of it, the cup on the screen, the fill and tap bars. It presses the start
// button and keeps the press, and once the tube is in place circles the pointer around it: it tips
// the tube toward the cup, slower as the liquid nears the mouth, until the stream is seen; then it
// watches where the stream falls past the cup's rim and turns the tube more or less to bring it to
// the cup's middle, learning from each move how far the stream follows; when nothing comes out it
// tips further. It lets go when the tube leaves, taps while the tap bar shows, and taps the outcome
// view. It waits a little before each button, as a person would.
//
// With a person's profile it plays the same way through a person's limits: it reacts late, acts on
// what it saw a moment ago, corrects now and then rather than every frame, misjudges where the
// stream lands, over- and under-turns, pauses, and taps in an uneven rhythm. Its draws come from its
// own seed, never from the game's generator. The spilling player turns the tube away from the cup
// and further whenever the fill bar stalls; the circler goes round and round whatever happens.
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
        engine::Vector2 fromCup; // and where it stood from the cup
        float radius = 0;        // pixels
        float angle = 0;         // of the pointer about the centre, degrees
        float target = 0;        // the pointer angle the hand is heading for
        float dir = -1;          // the way the tube is tipped: -1 clockwise (its mouth goes right)
        float goal = 0;          // the spilling player's turn aimed at, degrees (anticlockwise positive)
        float startTilt = 0;     // the tube's turn when the finger went down
        float startAngle = 0;    // and the pointer's
        bool approaching = true; // tipping until the stream is seen
        float gain = 1;          // turned over meant, this level
        float slope = 0;         // pixels the stream is expected to move away per degree further
        float slopeUnit = 0;     // what a player expects at first
        bool judged = false;     // a landing was judged at...
        float judgedTilt = 0;    // ...this turn of the tube...
        float judgedBeyond = 0;  // ...this far beyond the cup's middle, pixels
        float settledAt = 0;     // the hand's last move ended: pieces out since show where it pours
        bool moving = false;     // a move is under way, or its end not yet seen
        float stoppedAt = 0;     // when the hand came to rest
        float bestFill = 0;      // the fill bar at its highest (the spilling player's only guide)
        float roseAt = 0;        // when it last rose (the player's clock)
        float nextCorrection = 0;
        float pausedUntil = 0;
    };
    // The tube as the player saw it at a moment.
    struct Sight {
        float time, tilt, angle, fill;  // angle: of the pointer
    };

    UISystem* Ui() const;
    TovaniButton* Button() const;
    TubeBehavior* Tube(engine::Runtime& runtime);
    GamePlayView* Hud() const;
    bool TubeInPlace(float dt);
    void PlayLevel(float dt);
    void Circle(float dt);
    float Decide(float seen);
    void Learn(float tilt, float beyond);
    const Sight& SeenAt(float time) const;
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
    float clock_ = 0;  // game seconds since the level being played began
    bool pressed_ = false;
    bool holding_ = false;  // a press kept for the pour
    engine::Vector2 pressedAt_;
    const void* seen_ = nullptr;  // the button being waited on; identity only
    float seenFor_ = 0;
    float waitFor_ = 0;
    int taps_ = 0;

    engine::Ref<TubeBehavior> tube_;
    engine::Ref<CupBehavior> cup_;
    StreamWatch watch_;
    engine::Vector2 tubeSeenAt_;  // the tube on the screen last frame
    engine::Vector2 tubeFromCup_; // and from the cup
    float tubeStillFor_ = 0;
    float pourIn_ = -1;  // the tube is in place: the pour begins after this reaction
    bool pouring_ = false;
    bool poured_ = false;  // this level's pour is over
    Pour pour_;
    std::deque<Sight> sights_;
    float sinceTap_ = 0;
    float tapWait_ = -1;
};
