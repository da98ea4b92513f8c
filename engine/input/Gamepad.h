#pragma once
#include <optional>
#include <string_view>

namespace engine {

// A game controller's buttons by where they sit, independent of the controller's make (the
// south face button is A on one pad and a cross on another).
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Sticks run -1..1 with y up; triggers run 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

std::string_view ToString(GamepadButton button);
std::string_view ToString(GamepadAxis axis);
// The button or axis named `name` ("South", "LeftX"); nothing for an unknown name.
std::optional<GamepadButton> GamepadButtonFromString(std::string_view name);
std::optional<GamepadAxis> GamepadAxisFromString(std::string_view name);

}  // namespace engine
