/*
 * Converts gamepad buttons and axes to names and back, using the same two tables for both
 * directions.
 */
#include "engine/input/Gamepad.h"

#include <array>

namespace engine {

namespace {
// The order must follow the enum, as entry i names the enumerator of value i: "DPadUp" is entry
// 11.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtons = {
    "South",      "East",         "West",          "North",  "Back",     "Guide",    "Start",    "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadAxis::Count)> kAxes = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Exact, case-sensitive search whose index becomes the enum value: among the axes "RightX" gives
// 2, while "rightx" gives nothing.
template <typename E, std::size_t N>
std::optional<E> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view ToString(GamepadButton button) {
    auto i = static_cast<std::size_t>(button);
    // Count, or a negative value turned huge by the cast, gives an empty view.
    return i < kButtons.size() ? kButtons[i] : std::string_view{};
}

std::string_view ToString(GamepadAxis axis) {
    auto i = static_cast<std::size_t>(axis);
    return i < kAxes.size() ? kAxes[i] : std::string_view{};
}

std::optional<GamepadButton> GamepadButtonFromString(std::string_view name) {
    return Find<GamepadButton>(kButtons, name);
}

std::optional<GamepadAxis> GamepadAxisFromString(std::string_view name) {
    return Find<GamepadAxis>(kAxes, name);
}

}  // namespace engine
