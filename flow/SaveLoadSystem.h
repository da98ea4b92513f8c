#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flow/Data.h"

namespace Tovani::SaveLoadSystem {

// Keeps the one saved record in memory and in the player store under "Save". The record and the
// state of a refused save are the current runtime's.
class SaveLoadSystem {
public:
    SaveLoadSystem() = delete;

    static constexpr std::string_view kSaveKey = "Save";
    // An unreadable or unplayable stored text is moved here (or to "Save.corrupt.<unix-time>" when
    // taken).
    static constexpr std::string_view kCorruptKey = "Save.corrupt";
    // Real seconds between two tries of a save the store refused.
    static constexpr float kRetrySeconds = 2.0f;

    // The record in memory: empty until Load has run. It belongs to the current runtime (without
    // one it stays empty).
    static std::optional<Data>& gameData();

    // Reads the record from the store; an empty store gives a new record. A text that cannot be read
    // as a record, or whose level cannot be played, is kept under a backup key, logged, and replaced
    // by a new record; a readable one keeps its money and the nearest playable level. A store that
    // cannot be read throws
    // StorageException and leaves gameData as it was, so nothing overwrites the player's file.
    static void Load();
    // Writes gameData under "Save"; false when no record is loaded (logged) or the store refused the
    // write. A refused save stays pending: the next Save or RetryPendingSave writes the record
    // again. Only the first failure of a row is logged, and the save that ends it.
    static bool Save();
    // Adds to money (clamped to the 32-bit range) and saves.
    static void EarnMoney(int32_t amount);

    // Whether the record in memory is newer than the stored one because a save failed.
    static bool SavePending();
    // Why the last save failed; empty while none is pending.
    static const std::string& SaveError();
    // Saves again when one is pending and kRetrySeconds of real time passed since the last try;
    // `realSeconds` is the caller's clock (the game flow gives the unscaled time each frame).
    static void RetryPendingSave(float realSeconds);
};

}  // namespace Tovani::SaveLoadSystem
