#pragma once
#include <tuple>

#include "engine/io/JsonRecord.h"

namespace engine {

// The player's sound setting, one JSON record under its own key of the key-value store.
struct AudioSettings {
    static constexpr const char* kStoreKey = "AudioSettings";

    float volume = 1;  // master volume, 0..1
    bool muted = false;

    static constexpr auto Fields() {
        return std::make_tuple(Field("volume", &AudioSettings::volume),
                               Field("muted", &AudioSettings::muted));
    }
};

}  // namespace engine
