#include "flow/SaveLoadSystem.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/KeyValueStore.h"

namespace Tovani::SaveLoadSystem {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A free backup key that never replaces an older backup: the player may have lost progress twice.
std::string FreeBackupKey(engine::KeyValueStore& store) {
    std::string key(SaveLoadSystem::kCorruptKey);
    if (!store.HasKey(key)) return key;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    key += "." + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    std::string candidate = key;
    for (int n = 2; store.HasKey(candidate); ++n) candidate = key + "." + std::to_string(n);
    return candidate;
}

}  // namespace

void SaveLoadSystem::Load() {
    auto store = engine::PlayerStore::Get();
    std::string text = store->GetString(kSaveKey);
    if (text.empty()) {
        gameData = Data{};
        return;
    }
    try {
        gameData = engine::RecordFromJson<Data>(text);
        return;
    } catch (const engine::JsonRecordException& e) {
        // The text is the player's lost progress: keep it where a person can recover it, then go on.
        // Storage errors from here on propagate before anything replaces "Save".
        std::string backup =
            store->GetString(kCorruptKey) == text ? std::string(kCorruptKey) : FreeBackupKey(*store);
        store->SetString(backup, text);
        engine::Log::Error("The saved record under " + Quoted(kSaveKey) + " cannot be read (" + e.what() +
                           "); its text is kept under " + Quoted(backup) + " and a new record is started");
    }
    gameData = Data{};
    // Saved at once so that the next start does not find the same text and back it up again.
    Save();
}

void SaveLoadSystem::Save() {
    if (!gameData) {
        engine::Log::Error("Cannot save: no record is loaded (SaveLoadSystem.Load has not run)");
        return;
    }
    std::string text = engine::RecordToJson(*gameData);
    try {
        engine::PlayerStore::Get()->SetString(kSaveKey, text);
    } catch (const engine::StorageException& e) {
        engine::Log::Error(std::string("Cannot save the record: ") + e.what());
    }
}

void SaveLoadSystem::EarnMoney(int32_t amount) {
    if (!gameData) {
        engine::Log::Error("Cannot earn money: no record is loaded (SaveLoadSystem.Load has not run)");
        return;
    }
    // Clamped rather than wrapped: a wrap would turn a rich player's money negative.
    int64_t sum = int64_t{gameData->money} + amount;
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    gameData->money = static_cast<int32_t>(sum);
    Save();
}

}  // namespace Tovani::SaveLoadSystem
