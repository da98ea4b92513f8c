#pragma once
#include <tuple>

#include "engine/io/JsonRecord.h"

// The player's choices besides the sound (which the audio module keeps under "AudioSettings"), as
// one JSON record under its own key of the player store: {"haptics":true,"colorBlind":false}.
// Each run reads them once, the first time they are asked for (the game flow asks as it starts);
// a value that cannot be read keeps its default and is said in the log, the others are kept, and
// the stored text stays until the player changes a setting. Kept by the runtime, per run.
struct PlayerSettings {
    static constexpr const char* kStoreKey = "PlayerSettings";

    bool haptics = true;      // vibration (on a desktop, a game controller's rumble)
    bool colorBlind = false;  // colour-blind-safe liquid colour tables

    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("haptics", &PlayerSettings::haptics),
                               engine::Field("colorBlind", &PlayerSettings::colorBlind));
    }

    // This run's settings; reading them the first time also switches the haptics service.
    static const PlayerSettings& Current();
    // Each change is applied and kept at once.
    static void SetHaptics(bool on);
    static void SetColorBlind(bool on);
};
