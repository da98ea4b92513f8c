#pragma once
#include <cstdint>
#include <string_view>

// The stages of one level, walked once and forward only.
enum class LevelState : std::int32_t {
    Intro = 0,
    Active = 1,
    Outro = 2,
    Tapping = 3,
    Reaction = 4,
};

std::string_view ToString(LevelState state);
