#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/StorageException.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value store: text values by text key in one SQLite database (write-ahead
// journal, synchronous=FULL). Every write is its own durable transaction, so a crash or a kill at
// any moment leaves either the old value or the new one, never a mix. Main thread only.
// In the browser the same keys and values live in the page's local storage, one item a key
// (engine/io/web/KeyValueStore.cpp): a write replaces one item whole, and lasts across reloads and
// browser restarts.
class KeyValueStore {
public:
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{500};

    // Opens (creating it and its folders if needed) the database file at `path`.
    // Throws StorageException naming the path and SQLite's reason when the file cannot be read and
    // written as our database: not a database, a folder, locked by another process, read-only...
    // The file is never replaced or emptied in that case.
    // A lock held by another process is waited for up to `busyTimeout` before giving up.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path,
                                               std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
    // A private store that lives as long as the object, for tests.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The empty text for a missing key.
    std::string GetString(std::string_view key) const;
    // Written to permanent storage before returning.
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // Deleting a missing key does nothing.
    void DeleteKey(std::string_view key);
    // Every key with its value, keys in byte order.
    std::vector<std::pair<std::string, std::string>> Entries() const;

    // The absolute file path, or ":memory:".
    const std::string& Path() const { return path_; }

private:
    KeyValueStore(std::string path, sqlite3* db);
    [[noreturn]] void Fail(std::string_view action, std::string_view key) const;

    std::string path_;
    // The browser's backend: where this store's keys live in the page's storage (or its memory).
    std::string space_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

// The store the game's code reads and writes its records through: the current runtime's (without
// a runtime none can be installed). The app opens the file store at start; tests install an
// in-memory one.
class PlayerStore {
public:
    PlayerStore() = delete;
    static void Set(std::shared_ptr<KeyValueStore> store);
    // Throws InvalidOperationException when no store was installed: quietly running on a throwaway
    // store would lose every save of the session.
    static std::shared_ptr<KeyValueStore> Get();
    static bool IsSet();
};

// Installs a fresh in-memory player store in the current runtime for its lifetime and puts the
// previous one back after.
class ScopedPlayerStore {
public:
    ScopedPlayerStore();
    explicit ScopedPlayerStore(std::shared_ptr<KeyValueStore> store);
    ~ScopedPlayerStore();
    ScopedPlayerStore(const ScopedPlayerStore&) = delete;
    ScopedPlayerStore& operator=(const ScopedPlayerStore&) = delete;
    KeyValueStore& operator*() const { return *store_; }
    KeyValueStore* operator->() const { return store_.get(); }

private:
    std::shared_ptr<KeyValueStore> store_;
    std::shared_ptr<KeyValueStore> previous_;
};

}  // namespace engine
