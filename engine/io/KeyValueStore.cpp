#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Closes a connection that failed half-way through opening, then reports why.
[[noreturn]] void FailOpen(sqlite3* db, const std::string& path, std::string reason) {
    if (db) sqlite3_close_v2(db);
    throw StorageException("Cannot open the key-value store " + Quoted(path) + ": " + reason);
}

std::string Reason(sqlite3* db) {
    if (!db) return "out of memory";
    return sqlite3_errmsg(db);
}

void Exec(sqlite3* db, const std::string& path, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailOpen(db, path, Reason(db));
}

// Runs a one-row query and gives its first column as text.
std::string QueryText(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) FailOpen(db, path, Reason(db));
    std::string result;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text) result.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE) {
        std::string reason = Reason(db);
        sqlite3_finalize(stmt);
        FailOpen(db, path, reason);
    }
    sqlite3_finalize(stmt);
    return result;
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        FailOpen(db, path, Reason(db));
    return stmt;
}

// Leaves a shared statement ready for the next call whatever happens in between; the bound key and
// value are only borrowed for the duration of one call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    bool Bind(int index, std::string_view text) {
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_;
};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& path,
                                                   std::chrono::milliseconds busyTimeout) {
    // An absolute path also keeps a name such as ":memory:" or "file:..." from meaning something else.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) FailOpen(nullptr, path.string(), ec.message());
    const std::string name = full.string();
    if (full.has_parent_path()) {
        std::filesystem::create_directories(full.parent_path(), ec);
        if (ec) FailOpen(nullptr, name, "cannot create its folder: " + ec.message());
    }

    // Refused before SQLite opens it: reading a write-ahead database read-only would leave its
    // journal files beside it, read-only too, and they would refuse every later open even once the
    // player has made the file writable again.
    if (std::filesystem::exists(full, ec) && ::access(name.c_str(), W_OK) != 0 && errno == EACCES)
        FailOpen(nullptr, name, "the file is read-only");

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        FailOpen(db, name, Reason(db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));

    // Read before anything writes: a file that is not a database, or that we may not read, must be
    // refused while it is still exactly as the player left it.
    QueryText(db, name, "SELECT count(*) FROM sqlite_master");
    // SQLite quietly falls back to read-only for a file it may not write; every save would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) FailOpen(db, name, "the file is read-only");

    // The write-ahead journal with synchronous=FULL syncs once per commit, where the rollback
    // journal syncs four times: a save costs about a third (and far less under disk load) in the
    // frame where a level ends, equally durable, and a kill at any moment still leaves the old or
    // the new record. While the game runs the store is three files (-wal and -shm beside it); a
    // clean close folds them back into one. A file system without the shared memory WAL needs
    // (some network folders) keeps the rollback journal.
    std::string mode = QueryText(db, name, "PRAGMA journal_mode=WAL");
    if (mode != "wal") mode = QueryText(db, name, "PRAGMA journal_mode=DELETE");
    if (mode != "wal" && mode != "delete")
        FailOpen(db, name, "cannot use a journal that keeps saves whole (journal mode is " + mode + ")");
    Exec(db, name, "PRAGMA synchronous=FULL");
    Exec(db, name, kCreateTable);
    // Prove now that a write can go through (folder writable for the journal, no other writer holding
    // the lock) by rewriting one header field inside a transaction that is rolled back.
    Exec(db, name, "BEGIN IMMEDIATE");
    std::string version = QueryText(db, name, "PRAGMA user_version");
    std::string probe = "PRAGMA user_version=" + version;
    if (sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string reason = Reason(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        FailOpen(db, name, reason);
    }
    Exec(db, name, "ROLLBACK");

    return std::unique_ptr<KeyValueStore>(new KeyValueStore(name, db));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    const std::string name = ":memory:";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        FailOpen(db, name, Reason(db));
    sqlite3_extended_result_codes(db, 1);
    Exec(db, name, kCreateTable);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(name, db));
}

KeyValueStore::KeyValueStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {
    try {
        get_ = Prepare(db_, path_, "SELECT value FROM kv WHERE key = ?1");
        set_ = Prepare(db_, path_,
                       "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                       "excluded.value");
        has_ = Prepare(db_, path_, "SELECT 1 FROM kv WHERE key = ?1");
        delete_ = Prepare(db_, path_, "DELETE FROM kv WHERE key = ?1");
    } catch (...) {
        // The connection is already closed; finalizing lets SQLite free it.
        for (sqlite3_stmt* stmt : {get_, set_, has_, delete_}) sqlite3_finalize(stmt);
        throw;
    }
}

KeyValueStore::~KeyValueStore() {
    for (sqlite3_stmt* stmt : {get_, set_, has_, delete_}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void KeyValueStore::Fail(std::string_view action, std::string_view key) const {
    throw StorageException("Cannot " + std::string(action) + " " + Quoted(key) + " in the key-value store " +
                           Quoted(path_) + ": " + Reason(db_));
}

std::string KeyValueStore::GetString(std::string_view key) const {
    StatementUse use(get_);
    if (!use.Bind(1, key)) Fail("read", key);
    int rc = use.Step();
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) Fail("read", key);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    StatementUse use(set_);
    if (!use.Bind(1, key) || !use.Bind(2, value)) Fail("write", key);
    if (use.Step() != SQLITE_DONE) Fail("write", key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    StatementUse use(has_);
    if (!use.Bind(1, key)) Fail("read", key);
    int rc = use.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("read", key);
    return rc == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    StatementUse use(delete_);
    if (!use.Bind(1, key)) Fail("delete", key);
    if (use.Step() != SQLITE_DONE) Fail("delete", key);
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::Entries() const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK)
        Fail("list", "every key");
    std::vector<std::pair<std::string, std::string>> entries;
    auto text = [stmt](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) entries.emplace_back(text(0), text(1));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail("list", "every key");
    return entries;
}

}  // namespace engine
