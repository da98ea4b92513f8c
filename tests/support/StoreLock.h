#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace fizz::test {

// Holds the write lock of a database file as another program would (a backup tool, a stuck
// process): every write of a store on that file fails once its busy timeout runs out, as writes
// fail on a full disk, while reads still work.
class StoreWriteLock {
public:
    explicit StoreWriteLock(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot lock " + file.string());
        }
    }
    ~StoreWriteLock() { Release(); }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace fizz::test
