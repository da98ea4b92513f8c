#pragma once
#include "engine/core/Object.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"

#include "engine/core/Object.h"

class TovaniButton;
class TubeBehavior;
class GamePlayView;
class UISystem;

// How the scripted player pours: toward the cup for three stars, or away from it to lose.
enum class AutoplayStyle { Aim, Spill };

// A scripted player for demos and tests. It plays through the same input a person's mouse (or
// finger) gives, and looks only at what a person sees: the buttons, the tube and the cup on the
// screen, the fill and tap bars. It presses the start button and keeps the press, circles the
// pointer around the tube once the tube is in place until it has turned far enough to pour (further
// when the fill bar stops rising), lets go when the tube leaves, taps while the tap bar shows, and
// taps the outcome view. It waits a little before each button, as a person would.
class AutoplayModule : public engine::RuntimeModule {
public:
    static constexpr engine::Phase kPhase = engine::Phase::FrameEnd;
    explicit AutoplayModule(bool touch, AutoplayStyle style = AutoplayStyle::Aim)
        : touch_(touch), style_(style) {}
    void Run(engine::Runtime& runtime) override;
    int Taps() const { return taps_; }

    static constexpr float kReactionSeconds = 0.1f;  // game seconds a button is seen before its tap
    static constexpr float kOutcomeSeconds = 1.2f;   // an outcome is looked at (its stars pop in) first
    static constexpr float kTapInterval = 0.12f;     // game seconds between taps on the cup

private:
    struct Pour {
        engine::Vector2 centre;  // the tube on the screen, which the pointer circles
        float radius = 0;        // pixels
        float angle = 0;         // of the pointer about the centre, degrees
        float goal = 0;          // how far the tube is to turn, degrees (clockwise negative)
        float bestFill = 0;      // the fill bar at its highest
        float sinceRise = 0;     // game seconds since it last rose
        float lastTilt = 0;      // the tube's turn last frame
    };

    UISystem* Ui() const;
    TovaniButton* Button() const;
    TubeBehavior* Tube(engine::Runtime& runtime);
    GamePlayView* Hud() const;
    bool TubeInPlace(float dt);
    void PlayLevel(float dt);
    void Circle(float dt);
    void TapCup(float dt);
    engine::Vector2 PointerOnCircle() const;

    void Press(engine::Vector2 at);
    void MoveTo(engine::Vector2 at);
    void Release(engine::Vector2 at);

    mutable engine::Ref<UISystem> ui_;  // found once, not searched for every frame
    bool touch_;
    AutoplayStyle style_;
    bool pressed_ = false;
    bool holding_ = false;  // a press kept for the pour
    engine::Vector2 pressedAt_;
    const void* seen_ = nullptr;  // the button being waited on; identity only
    float seenFor_ = 0;
    int taps_ = 0;

    engine::Ref<TubeBehavior> tube_;
    engine::Vector2 tubeSeenAt_;  // the tube on the screen last frame
    float tubeStillFor_ = 0;
    bool pouring_ = false;
    bool poured_ = false;  // this level's pour is over
    Pour pour_;
    float sinceTap_ = 0;
};
