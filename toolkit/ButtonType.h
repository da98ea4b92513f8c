/*
 * Selects which phase of a key press a watcher reacts to.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace Tovani {

enum class ButtonType : std::int32_t { Down = 0, Hold = 1, Up = 2 };

std::string_view ToString(ButtonType type);

}  // namespace Tovani
