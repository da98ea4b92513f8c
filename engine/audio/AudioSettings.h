#pragma once
#include <tuple>

#include "engine/io/JsonRecord.h"

namespace engine {

// The player's sound settings, one JSON record under its own key of the key-value store.
struct AudioSettings {
    static constexpr const char* kStoreKey = "AudioSettings";

    float volume = 1;  // master volume, 0..1
    bool muted = false;
    float music = 0.8f;  // the music's own volume under the master, 0..1
    bool musicMuted = false;

    static constexpr auto Fields() {
        return std::make_tuple(Field("volume", &AudioSettings::volume), Field("muted", &AudioSettings::muted),
                               Field("music", &AudioSettings::music),
                               Field("musicMuted", &AudioSettings::musicMuted));
    }
};

}  // namespace engine
