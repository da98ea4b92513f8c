#pragma once
#include <cstdint>
#include <string_view>

// Why a level was lost, as the fail card tells it.
enum class LevelFailReason : std::int32_t {
    None = 0,                 // not told (a level that ends some other way)
    FirstStarOutOfReach = 1,  // what was left in the tube could no longer reach the first star
    TubeEmpty = 2,            // the tube ran empty before the first star
};

std::string_view ToString(LevelFailReason reason);
