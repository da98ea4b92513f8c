/*
 * Holds the haptics and colour-blind choices in the runtime's state and writes them to the player
 * store as one record. Current and both setters go through Read, which loads the record on first
 * use, so a setter changes one field of what was loaded and Keep writes the whole record back.
 */
#include "ui/PlayerSettings.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/KeptRecord.h"
#include "engine/io/KeyValueStore.h"
#include "engine/services/Haptics.h"

namespace {

struct KeptSettings {
    PlayerSettings settings;
    bool read = false;
};

// Without a runtime (a tool, a logic test) the settings are the defaults and nothing is kept.
KeptSettings* Kept() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->State<KeptSettings>() : nullptr;
}

KeptSettings* Read() {
    KeptSettings* kept = Kept();
    if (!kept || kept->read) return kept;
    // Set before the store is looked at, so loading is tried once per run; the player store has to
    // be set before the first call that gets here.
    kept->read = true;
    if (engine::PlayerStore::IsSet())
        kept->settings =
            engine::ReadKeptRecord<PlayerSettings>(*engine::PlayerStore::Get(), PlayerSettings::kStoreKey,
                                                   "Settings: the kept setting", "the defaults apply");
    engine::Haptics::SetEnabled(kept->settings.haptics);
    return kept;
}

// A failed write is logged and goes no further: the change still holds for this run.
void Keep(const PlayerSettings& settings) {
    if (!engine::PlayerStore::IsSet()) return;
    try {
        engine::PlayerStore::Get()->SetString(PlayerSettings::kStoreKey, engine::RecordToJson(settings));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Settings: cannot keep the setting: ") + e.what());
    }
}

}  // namespace

const PlayerSettings& PlayerSettings::Current() {
    static const PlayerSettings kDefaults;
    const KeptSettings* kept = Read();
    return kept ? kept->settings : kDefaults;
}

void PlayerSettings::SetHaptics(bool on) {
    KeptSettings* kept = Read();
    if (!kept) return;
    // Comes before the equality test, so the service is switched even when the kept value already
    // matches.
    engine::Haptics::SetEnabled(on);
    if (kept->settings.haptics == on) return;
    kept->settings.haptics = on;
    Keep(kept->settings);
}

void PlayerSettings::SetColorBlind(bool on) {
    KeptSettings* kept = Read();
    if (!kept || kept->settings.colorBlind == on) return;
    kept->settings.colorBlind = on;
    Keep(kept->settings);
}
