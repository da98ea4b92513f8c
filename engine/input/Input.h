#pragma once
#include <array>
#include <bitset>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 deltaPosition;  // since the last frame
};

// Collects the platform's events between frames and turns them into this frame's state at the
// start of each frame. The window layer feeds it; tests script it.
class InputModule : public RuntimeModule {
public:
    void OnFrameBegin(Runtime&) override;

    void QueueKey(KeyCode key, bool down);
    void QueueMouseButton(int button, bool down, Vector2 position);
    void QueueMouseMove(Vector2 position);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);

    struct FrameState {
        std::bitset<static_cast<std::size_t>(KeyCode::Count)> held, down, up;
        std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
        Vector2 mousePosition;
        std::vector<Touch> touches;
    };
    const FrameState& State() const { return state_; }

private:
    struct Pending {
        enum class Kind { Key, MouseButton, MouseMove, Touch } kind = Kind::Key;
        int code = 0;
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Vector2 position{};
    };
    std::vector<Pending> pending_;
    FrameState state_;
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
    // Whether the platform is a touch device (or --touch asked to behave like one).
    static bool TouchSupported();
    static void SetTouchSupported(bool supported);

    // The current runtime's input module, added on first use.
    static InputModule& Module();
};

}  // namespace engine
