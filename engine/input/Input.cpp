/*
 * Turns queued platform events into one snapshot per frame, which the static Input queries read.
 * The Queue functions only append to pending_; Run takes the whole batch, clears the one-frame
 * edges, applies the events in arrival order and then passes pauses on to the runtime. A queued
 * event is therefore invisible to queries until the next Run. touchIndex_ maps finger ids to
 * places in state_.touches and is rebuilt in each Run, while voidedFingers_ lasts across frames
 * and holds the fingers a pause cancelled.
 */
#include "engine/input/Input.h"

#include <unordered_map>

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"

namespace engine {

void InputModule::SetTouchMode(bool touch) {
    touchMode_ = touch;
    mouseFinger_ = false;
}

void InputModule::KeepHeldInPlace(const Display& display, Vector2 mouse) {
    const Vector2 now{static_cast<float>(display.DrawableWidth()), static_cast<float>(display.DrawableHeight())};
    const Vector2 was = drawableSize_;
    drawableSize_ = now;
    // Without an earlier size there is no ratio to scale by, and an unchanged size needs no moves.
    // The new size has been stored by now either way.
    if (was.x <= 0 || was.y <= 0 || (was.x == now.x && was.y == now.y)) return;
    // What is held stays under the same spot of the window: positions read before are in the old
    // pixels, and the platform sends no move for a pointer that did not move.
    QueueMouseMove(mouse);
    for (const Touch& t : state_.touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Vector2 at = t.position;
        // A position still in the queue is newer than the one in state_, and the last one queued
        // wins.
        for (const Pending& p : pending_)
            if (p.kind == Pending::Kind::Touch && p.code == t.fingerId) at = p.position;
        // Each axis scales on its own: when 800x600 becomes 1600x900, a finger at (400, 300) moves
        // to (800, 450).
        QueueTouch(t.fingerId, TouchPhase::Moved, {at.x * now.x / was.x, at.y * now.y / was.y});
    }
}

void InputModule::QueueKey(KeyCode key, bool down) {
    Pending p;
    p.kind = Pending::Kind::Key;
    p.code = static_cast<int>(key);
    p.down = down;
    pending_.push_back(p);
}

void InputModule::QueueMouseButton(int button, bool down, Vector2 position) {
    Pending p;
    p.kind = Pending::Kind::MouseButton;
    p.code = button;
    p.down = down;
    p.position = position;
    pending_.push_back(p);
}

void InputModule::QueueMouseMove(Vector2 position) {
    Pending p;
    p.kind = Pending::Kind::MouseMove;
    p.position = position;
    pending_.push_back(p);
}

void InputModule::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Pending p;
    p.kind = Pending::Kind::Touch;
    p.code = fingerId;
    p.phase = phase;
    p.position = position;
    pending_.push_back(p);
}

// A pause travels in the same queue as the input, with `down` carrying the paused flag, so its
// place among the other events is kept.
void InputModule::QueuePause(bool paused) {
    Pending p;
    p.kind = Pending::Kind::Pause;
    p.down = paused;
    pending_.push_back(p);
}

void InputModule::QueueGamepadButton(GamepadButton button, bool down) {
    Pending p;
    p.kind = Pending::Kind::GamepadButton;
    p.code = static_cast<int>(button);
    p.down = down;
    pending_.push_back(p);
}

void InputModule::QueueGamepadAxis(GamepadAxis axis, float value) {
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    Pending p;
    p.kind = Pending::Kind::GamepadAxis;
    p.code = static_cast<int>(axis);
    // NaN is replaced first because std::clamp would let it through. A trigger at -0.3 becomes 0,
    // while a stick keeps -0.3.
    p.value = std::isnan(value) ? 0.0f : std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    pending_.push_back(p);
}

// Queues a release for every button and a zero for every axis without checking what is held; Run
// raises no up edge for a button that was not down.
void InputModule::QueueGamepadRelease() {
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        QueueGamepadButton(static_cast<GamepadButton>(b), false);
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) QueueGamepadAxis(static_cast<GamepadAxis>(a), 0);
}

void InputModule::Run(Runtime& runtime) {
    // Taken out first: what the pause callbacks queue belongs to the next frame.
    std::vector<Pending> events;
    events.swap(pending_);
    // The tap sees the batch before any of it is applied to state_.
    if (tap_) tap_->OnFrameInput(events, touchMode_);
    // Down and up edges last a single frame, so they are cleared here, while the held sets carry
    // over.
    state_.down.reset();
    state_.up.reset();
    state_.mouseDown = {};
    state_.mouseUp = {};
    state_.padDown.reset();
    state_.padUp.reset();
    // Touches that ended last frame are gone; the rest are stationary unless an event moves them.
    std::erase_if(state_.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : state_.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<bool> pauses;
    // Each finger found by its id at once: a frame may bring many thousands of touch events.
    touchIndex_.clear();
    touchIndex_.reserve(state_.touches.size());
    // Built after the erase above, which shifts places. From here on touches are only appended, so
    // the stored places stay valid through the batch.
    for (std::size_t i = 0; i < state_.touches.size(); ++i) touchIndex_.emplace(state_.touches[i].fingerId, i);
    for (const auto& p : events) {
        switch (p.kind) {
            case Pending::Kind::Key: {
                auto i = static_cast<std::size_t>(p.code);
                // A negative code turns into a huge unsigned number, so this one comparison
                // rejects both ends.
                if (i >= state_.held.size()) break;
                // Edges need a change of state, so a repeated press of a held key gives no second
                // down. A press and release in one batch set both down and up and leave the key
                // not held.
                if (p.down && !state_.held[i]) state_.down[i] = true;
                if (!p.down && state_.held[i]) state_.up[i] = true;
                state_.held[i] = p.down;
                break;
            }
            case Pending::Kind::MouseButton: {
                if (p.code < 0 || p.code > 2) break;
                auto i = static_cast<std::size_t>(p.code);
                // A button event carries its own position, so a click is read where it happened
                // even without a preceding move.
                state_.mousePosition = p.position;
                if (p.down && !state_.mouseHeld[i]) state_.mouseDown[i] = true;
                if (!p.down && state_.mouseHeld[i]) state_.mouseUp[i] = true;
                state_.mouseHeld[i] = p.down;
                break;
            }
            case Pending::Kind::GamepadButton: {
                auto i = static_cast<std::size_t>(p.code);
                if (i >= state_.padHeld.size()) break;
                if (p.down && !state_.padHeld[i]) state_.padDown[i] = true;
                if (!p.down && state_.padHeld[i]) state_.padUp[i] = true;
                state_.padHeld[i] = p.down;
                break;
            }
            case Pending::Kind::GamepadAxis: {
                auto i = static_cast<std::size_t>(p.code);
                if (i < state_.padAxes.size()) state_.padAxes[i] = p.value;
                break;
            }
            case Pending::Kind::MouseMove:
                state_.mousePosition = p.position;
                break;
            case Pending::Kind::Touch:
                ApplyTouch(p);
                break;
            case Pending::Kind::Pause:
                // The release happens at the pause's place in the batch: earlier presses are let
                // go, and events after it still apply. Resuming releases nothing.
                if (p.down) ReleaseEverything();
                pauses.push_back(p.down);
                break;
        }
    }
    // After the frame's state is built, so that pause callbacks read this frame's input.
    for (bool paused : pauses) runtime.SetApplicationPaused(paused);
}

// Applies one touch event to the snapshot. Run must have built touchIndex_ first, since the
// finger's place is looked up there.
void InputModule::ApplyTouch(const Pending& p) {
    const bool lifts = p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;
    if (auto v = voidedFingers_.find(p.code); v != voidedFingers_.end()) {
        // A finger held through a pause plays no part until it lifts; touching again is a new press.
        if (p.phase != TouchPhase::Began) {
            if (lifts) voidedFingers_.erase(v);
            return;
        }
        voidedFingers_.erase(v);
    }
    const auto found = touchIndex_.find(p.code);
    if (found == touchIndex_.end()) {
        // The current size is the place push_back is about to fill: with two touches listed, the
        // new one gets place 2.
        touchIndex_.emplace(p.code, state_.touches.size());
        state_.touches.push_back({p.code, TouchPhase::Began, p.position, {}});
        return;
    }
    Touch* it = &state_.touches[found->second];
    // Moves within a frame add up, and the old position is needed before it is overwritten: 10 to
    // 14 to 20 gives 4 + 6 = 10.
    it->deltaPosition += p.position - it->position;
    it->position = p.position;
    // A touch that began this frame keeps saying so until the next frame.
    if (it->phase != TouchPhase::Began || lifts) it->phase = p.phase;
}

// Lets go of all held input when a pause is applied. The up edges are derived from the held sets,
// so each loop must run before its set is cleared.
void InputModule::ReleaseEverything() {
    for (std::size_t i = 0; i < state_.held.size(); ++i)
        if (state_.held[i]) state_.up[i] = true;
    state_.held.reset();
    for (std::size_t b = 0; b < state_.mouseHeld.size(); ++b)
        if (state_.mouseHeld[b]) state_.mouseUp[b] = true;
    state_.mouseHeld = {};
    for (std::size_t b = 0; b < state_.padHeld.size(); ++b)
        if (state_.padHeld[b]) state_.padUp[b] = true;
    state_.padHeld.reset();
    state_.padAxes = {};
    for (Touch& t : state_.touches) {
        // A finger that has already lifted must not be voided: its id would wait in voidedFingers_
        // for a lift that has been and gone.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Canceled;
        voidedFingers_.insert(t.fingerId);
    }
    // The mouse playing finger 0 lets go too: the next press begins a new finger.
    mouseFinger_ = false;
}

InputModule* Input::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Module<InputModule>() : nullptr;
}

InputModule& Input::Module() {
    // For callers that need the module itself. The queries below use Find() instead and so do not
    // throw when it is absent.
    if (InputModule* m = Find()) return *m;
    throw InvalidOperationException(Runtime::Current()
                                        ? "engine::Input: the runtime has no input module installed"
                                        : "engine::Input needs a running engine::Runtime");
}

namespace {
const InputModule::FrameState& State() {
    // Static because a reference to it is returned. Without a runtime or module, queries read this
    // untouched snapshot.
    static const InputModule::FrameState none;
    InputModule* m = Input::Find();
    return m ? m->State() : none;
}
// The same 0 to 2 range that Run accepts. Callers test it first, so a bad number never becomes an
// array index.
bool ValidButton(int b) {
    return b >= 0 && b <= 2;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    return State().down[static_cast<std::size_t>(key)];
}
bool Input::GetKey(KeyCode key) {
    return State().held[static_cast<std::size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return State().up[static_cast<std::size_t>(key)];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && State().mouseDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && State().mouseHeld[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && State().mouseUp[static_cast<std::size_t>(b)];
}
Vector2 Input::MousePosition() {
    return State().mousePosition;
}
int Input::TouchCount() {
    return static_cast<int>(State().touches.size());
}

// `index` is a place in this frame's list, not a finger id. Places can shift between frames as
// ended touches are removed, so follow a finger by its fingerId.
Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw ArgumentOutOfRangeException("Touch index out of range: " + std::to_string(index));
    return t[static_cast<std::size_t>(index)];
}

namespace {
template <std::size_t N>
bool Bit(const std::bitset<N>& bits, GamepadButton b) {
    // A value outside the set, such as GamepadButton::Count or a negative cast, reads as not
    // pressed.
    const auto i = static_cast<std::size_t>(b);
    return i < N && bits[i];
}
}  // namespace

bool Input::GetGamepadButtonDown(GamepadButton b) {
    return Bit(State().padDown, b);
}
bool Input::GetGamepadButton(GamepadButton b) {
    return Bit(State().padHeld, b);
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
    return Bit(State().padUp, b);
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < State().padAxes.size() ? State().padAxes[i] : 0.0f;
}
Vector2 Input::LeftStick() {
    return {GetGamepadAxis(GamepadAxis::LeftX), GetGamepadAxis(GamepadAxis::LeftY)};
}

bool Input::TouchSupported() {
    // Reports the mode last set on the module, and false when there is none; the hardware is not
    // asked.
    InputModule* m = Find();
    return m && m->TouchMode();
}
void Input::SetTouchSupported(bool supported) {
    if (InputModule* m = Find()) m->SetTouchMode(supported);
}

void InputModule::QueueMouseFinger(bool down, Vector2 p) {
    // The flag lets only changes through: a second press or a stray release queues nothing. After
    // a pause has cleared it, the late release of the mouse is dropped, and the next press queues
    // a Began that also takes finger 0 out of voidedFingers_.
    if (down && !mouseFinger_) {
        mouseFinger_ = true;
        QueueTouch(0, TouchPhase::Began, p);
    } else if (!down && mouseFinger_) {
        mouseFinger_ = false;
        QueueTouch(0, TouchPhase::Ended, p);
    }
}

}  // namespace engine
