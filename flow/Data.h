#pragma once
#include <cstdint>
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

}  // namespace Tovani::SaveLoadSystem
