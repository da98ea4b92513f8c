#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/KeyValueStore.h"

namespace engine {

// Reads a player's kept record (a setting) from `store` under `key`; an absent key gives the
// defaults. A member that cannot be read keeps its default and the rest is kept; each fault is a
// warning naming `what` ("Audio: the kept sound setting"), the key, the text and the member, and
// `fallback` ("playing at full volume") says what the player gets when none of it can be read, so
// is a store that cannot be read. Nothing is written back: the text stays until it is changed.
template <JsonRecord R>
R ReadKeptRecord(const KeyValueStore& store, std::string_view key, std::string_view what,
                 std::string_view fallback) {
    const std::string named = std::string(what) + " \"" + std::string(key) + "\"";
    std::string text;
    try {
        if (!store.HasKey(key)) return R{};
        text = store.GetString(key);
    } catch (const std::exception& e) {
        Log::Warning(named + " cannot be read: " + e.what() + "; " + std::string(fallback) +
                     " until it is changed");
        return R{};
    }
    std::vector<JsonRecordException> dropped;
    R record = RecordFromJsonKeepingTheRest<R>(text, dropped);
    for (const JsonRecordException& e : dropped)
        Log::Warning(
            named + " (" + text + ") cannot be read: " + e.what() + "; " +
            (e.Member().empty() ? std::string(fallback) : "\"" + e.Member() + "\" keeps its default") +
            " until it is changed");
    return record;
}

}  // namespace engine
