#pragma once
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Tovani {

// The pointer played with a game controller or the keyboard, which `Pointer` reads beside the
// mouse or finger, so the finger's gestures come from it unchanged.
//
// Circling: while the left stick is pushed, the pointer is held on a circle about the finger's
// pivot (the tube), in the stick's direction: circling the stick circles the pointer as a finger
// would. While an arrow key (or the d-pad's left or right) is held, the pointer travels along that
// circle at a steady pace: left anticlockwise, right clockwise. A press begins when the stick
// leaves its rest or the key goes down, and ends when it returns or is let go.
// Tapping: a face button, the space bar or Return is a tap: a press for one frame.
// Each press begins with a press on the focused button (the start and outcome screens), as the
// finger's first touch lands on the button that covers the screen.
//
// Installed after the input module, in the input phase.
class ControllerPointer : public engine::RuntimeModule {
public:
    static constexpr engine::Phase kPhase = engine::Phase::Input;
    static constexpr float kEngage = 0.5f;   // stick push that starts a press
    static constexpr float kRelease = 0.3f;  // ... and below which it ends
    // Of the screen width: with the finger's default rotation factor the tube turns about as far
    // as the stick.
    static constexpr float kRadius = 0.28f;
    static constexpr float kMaxStepDegrees = 15;        // of the pointer per frame: a flick still turns
    static constexpr float kKeyDegreesPerSecond = 120;  // of the pointer while an arrow key is held

    // The running runtime's, or null.
    static ControllerPointer* Find();

    void Run(engine::Runtime& runtime) override;

    bool Down() const { return down_; }  // a press began this frame
    bool Held() const { return held_; }  // circling
    bool Up() const { return up_; }      // a press ended this frame
    // Screen pixels, z = 0: on the circle while held, the circle's centre otherwise.
    engine::Vector3 Position() const;
    // The pointer's direction about the pivot, degrees anticlockwise from the right.
    float Angle() const { return angle_; }

private:
    void Begin();

    bool down_ = false, held_ = false, up_ = false;
    bool tapped_ = false;  // last frame was a tap: this frame it lets go
    bool byStick_ = false;
    float angle_ = 0;
    engine::Vector2 centre_;
    float radius_ = 0;
};

}  // namespace Tovani
