#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "flow/Data.h"

namespace Tovani::SaveLoadSystem {

// Keeps the one saved record in memory and in the player store under "Save".
class SaveLoadSystem {
public:
    SaveLoadSystem() = delete;

    static constexpr std::string_view kSaveKey = "Save";
    // An unreadable stored text is moved here (or to "Save.corrupt.<unix-time>" when taken).
    static constexpr std::string_view kCorruptKey = "Save.corrupt";

    // Empty until Load has run.
    static inline std::optional<Data> gameData;

    // Reads the record from the store; an empty store gives a new record. A text that cannot be read as
    // a record is kept under a backup key, logged, and replaced by a new record. A store that cannot be
    // read throws StorageException and leaves gameData as it was, so nothing overwrites the player's file.
    static void Load();
    // Writes gameData under "Save". With no record loaded it logs an error and writes nothing; a store
    // that refuses the write is logged too, and the record stays in memory for the next save.
    static void Save();
    // Adds to money (clamped to the 32-bit range) and saves.
    static void EarnMoney(int32_t amount);
};

}  // namespace Tovani::SaveLoadSystem
