#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/PlatformEvents.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 deltaPosition;  // since the last frame
};

// One event queued for the next frame, as the platform, a scripted player or a replay gave it.
struct InputEvent {
    enum class Kind : std::uint8_t { Key, MouseButton, MouseMove, Touch, Pause, GamepadButton, GamepadAxis };
    Kind kind = Kind::Key;
    int code = 0;       // key code, mouse button, finger id, gamepad button or axis
    bool down = false;  // key or button down; for Pause: paused (true) or resumed
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{};  // screen pixels, origin at the bottom left
    float value = 0;     // a gamepad axis
};

// Sees each frame's queued events just before they become the frame's state, and may replace
// them: a recorder keeps them, a replay puts the recorded ones in their place.
class InputTap {
public:
    virtual ~InputTap() = default;
    // `events` in the order they came; `touchMode` as this frame plays it (see InputModule).
    virtual void OnFrameInput(std::vector<InputEvent>& events, bool& touchMode) = 0;
};

// Collects the platform's events between frames and turns them into this frame's state at the
// start of each frame. The display's event pump feeds it (as a listener); tests script it.
class InputModule : public RuntimeModule, public PlatformEventListener {
public:
    static constexpr Phase kPhase = Phase::Input;
    void Run(Runtime&) override;

    void QueueKey(KeyCode key, bool down);
    void QueueMouseButton(int button, bool down, Vector2 position);
    void QueueMouseMove(Vector2 position);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    // The application going to the background (true) or coming back: delivered to the runtime
    // (Runtime::SetApplicationPaused) in the next input phase, in order with the other events.
    // Going away lets go of everything held: the mouse buttons, the keys, the pad, and every finger
    // (cancelled, and deaf until it lifts), so that no press carries across a pause.
    void QueuePause(bool paused);
    void QueueEvent(const InputEvent& event) { pending_.push_back(event); }

    // At most one; it must outlive the module or be removed (nullptr).
    void SetTap(InputTap* tap) { tap_ = tap; }
    // Every connected game controller feeds the one gamepad state.
    void QueueGamepadButton(GamepadButton button, bool down);
    // Clamped to the axis's range; not a number counts as rest.
    void QueueGamepadAxis(GamepadAxis axis, float value);
    // A controller went away: its buttons come up and its sticks and triggers rest.
    void QueueGamepadRelease();

    struct FrameState {
        std::bitset<static_cast<std::size_t>(KeyCode::Count)> held, down, up;
        std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
        Vector2 mousePosition;
        std::vector<Touch> touches;
        std::bitset<static_cast<std::size_t>(GamepadButton::Count)> padHeld, padDown, padUp;
        std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> padAxes{};
    };
    const FrameState& State() const { return state_; }

    // Touch mode: the platform is a touch device, or the player asked to behave like one; with
    // no touch screen the left mouse button then plays finger 0. A finger event switches it on.
    bool TouchMode() const { return touchMode_; }
    void SetTouchMode(bool touch);

    // The platform's keys, mouse and fingers, in drawable pixels; what the GUI claimed is skipped.
    void OnPlatformEvent(const PlatformEvent& event, const Display& display, EventClaims& claims) override;

private:
    using Pending = InputEvent;
    void ReleaseEverything();
    void ApplyTouch(const Pending& p);
    // The platform's resize: reads where the mouse is now, then KeepHeldInPlace.
    void FollowResize(const Display& display);
    // `mouse` in the new drawable pixels.
    void KeepHeldInPlace(const Display& display, Vector2 mouse);
    // Touch mode's left button, pressed or let go at `p`: finger 0 begins or ends.
    void QueueMouseFinger(bool down, Vector2 p);

    std::vector<Pending> pending_;
    std::unordered_set<int> voidedFingers_;  // cancelled by a pause while down: ignored until they lift
    std::unordered_map<int, std::size_t> touchIndex_;  // this frame's touches by finger id
    InputTap* tap_ = nullptr;
    FrameState state_;
    bool touchMode_ = false;
    bool mouseFinger_ = false;  // touch mode without a touch device: finger 0 held by the mouse
    bool touchDevicesChecked_ = false;
    Vector2 drawableSize_{};  // the display's, as the positions queued so far have it
};

class Input {
public:
    static bool GetKeyDown(KeyCode key);  // went down during this frame
    static bool GetKey(KeyCode key);      // down during this frame
    static bool GetKeyUp(KeyCode key);    // went up during this frame
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);
    // The left stick as (x, y), y up, each -1..1; no dead zone is taken off.
    static Vector2 LeftStick();
    // Whether the platform is a touch device (or --touch asked to behave like one); false, and
    // not settable, without an input module.
    static bool TouchSupported();
    static void SetTouchSupported(bool supported);

    // The current runtime's input module; throws InvalidOperationException when none is
    // installed. Without one the queries above report no input at all.
    static InputModule& Module();
    static InputModule* Find();
};

}  // namespace engine
