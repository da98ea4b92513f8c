/*
 * Defines the phases of the game flow, with fixed 32-bit integer values.
 */
#pragma once
#include <cstdint>
#include <string_view>

enum class GameState : std::int32_t {
    Initial = 0,
    Loading = 1,
    Starting = 2,
    Playing = 3,
    Paused = 4,
    Failed = 5,
    Succeeded = 6,
};

std::string_view ToString(GameState state);
