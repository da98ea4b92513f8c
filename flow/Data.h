#pragma once
#include <cstdint>
#include <limits>
#include <tuple>

#include "engine/io/JsonRecord.h"

namespace Tovani::SaveLoadSystem {

// The player's progress, stored as {"level":3,"money":0}.
struct Data {
    int32_t level = 0;  // 0-based number of the level to play next
    int32_t money = 0;

    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("level", &Data::level), engine::Field("money", &Data::money));
    }

    bool operator==(const Data&) const = default;
};

// The levels the game can play: from 0 to one below the largest 32-bit number, so that the
// 1-based number the HUD shows still fits. Winning the last one stays there.
inline constexpr int32_t kFirstLevel = 0;
inline constexpr int32_t kLastLevel = std::numeric_limits<int32_t>::max() - 1;
constexpr bool IsPlayableLevel(int32_t level) {
    return level >= kFirstLevel && level <= kLastLevel;
}

}  // namespace Tovani::SaveLoadSystem
