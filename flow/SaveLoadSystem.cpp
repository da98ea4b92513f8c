#include "flow/SaveLoadSystem.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"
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
    key += "." + std::to_string(engine::WallClock::NowMilliseconds() / 1000);
    std::string candidate = key;
    for (int n = 2; store.HasKey(candidate); ++n) candidate = key + "." + std::to_string(n);
    return candidate;
}

struct SaveState {
    bool pending = false;
    std::string error;
    int failures = 0;        // in the current row of failed saves
    float lastTry = -1e30f;  // the caller's real seconds
};
struct RunRecord {
    std::optional<Data> record;
    SaveState save;
};
SaveState& State() {
    return engine::CurrentState<RunRecord>().save;
}

}  // namespace

std::optional<Data>& SaveLoadSystem::gameData() {
    return engine::CurrentState<RunRecord>().record;
}

void SaveLoadSystem::Load() {
    State() = SaveState{};
    auto store = engine::PlayerStore::Get();
    std::string text = store->GetString(kSaveKey);
    if (text.empty()) {
        gameData() = Data{};
        return;
    }
    Data fresh;
    std::string problem, outcome = "a new record is started";
    try {
        Data read = engine::RecordFromJson<Data>(text);
        if (IsPlayableLevel(read.level)) {
            gameData() = read;
            return;
        }
        // Play goes on from the nearest level there is, with the money the record holds.
        fresh = Data{std::clamp(read.level, kFirstLevel, kLastLevel), read.money};
        problem = "holds the level " + std::to_string(read.level) + ", which cannot be played (levels run from " +
                  std::to_string(kFirstLevel) + " to " + std::to_string(kLastLevel) + ")";
        outcome = "play goes on from level " + std::to_string(fresh.level);
    } catch (const engine::JsonRecordException& e) {
        problem = "cannot be read (" + std::string(e.what()) + ")";
    }
    // The text is the player's lost progress: keep it where a person can recover it, then go on.
    // Storage errors from here on propagate before anything replaces "Save".
    std::string backup =
        store->GetString(kCorruptKey) == text ? std::string(kCorruptKey) : FreeBackupKey(*store);
    store->SetString(backup, text);
    engine::Log::Error("The saved record under " + Quoted(kSaveKey) + " " + problem + "; its text is kept under " +
                       Quoted(backup) + " and " + outcome);
    gameData() = fresh;
    // Saved at once so that the next start does not find the same text and back it up again.
    Save();
}

bool SaveLoadSystem::Save() {
    if (!gameData()) {
        engine::Log::Error("Cannot save: no record is loaded (SaveLoadSystem.Load has not run)");
        return false;
    }
    SaveState& s = State();
    std::string text = engine::RecordToJson(*gameData());
    try {
        engine::PlayerStore::Get()->SetString(kSaveKey, text);
    } catch (const engine::StorageException& e) {
        // A full disk fails every save: one line says so, not one per level.
        if (!s.pending) engine::Log::Error(std::string("Cannot save the record: ") + e.what());
        s.pending = true;
        s.error = e.what();
        ++s.failures;
        return false;
    }
    if (s.pending)
        engine::Log::Info("The record is saved again, after " + std::to_string(s.failures) +
                          (s.failures == 1 ? " failed save" : " failed saves"));
    s = SaveState{false, {}, 0, s.lastTry};
    return true;
}

void SaveLoadSystem::EarnMoney(int32_t amount) {
    if (!gameData()) {
        engine::Log::Error("Cannot earn money: no record is loaded (SaveLoadSystem.Load has not run)");
        return;
    }
    // Clamped rather than wrapped: a wrap would turn a rich player's money negative.
    int64_t sum = int64_t{gameData()->money} + amount;
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    gameData()->money = static_cast<int32_t>(sum);
    Save();
}

bool SaveLoadSystem::SavePending() {
    return State().pending;
}

const std::string& SaveLoadSystem::SaveError() {
    return State().error;
}

void SaveLoadSystem::RetryPendingSave(float realSeconds) {
    SaveState& s = State();
    if (!s.pending || realSeconds - s.lastTry < kRetrySeconds) return;
    s.lastTry = realSeconds;
    Save();
}

}  // namespace Tovani::SaveLoadSystem
