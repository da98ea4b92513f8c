/*
 * Tests a string store backed by SQLite, in memory or in a file, and the per-run slot that holds
 * the player's store. Behaviour common to both kinds runs through one parameterised fixture, while
 * the file tests cover reopening, refusal of bad, read-only or locked paths, and survival of a
 * killed writer. The file tests share a pattern: work in a fresh temporary folder, let one store
 * close, then open the same path again to see what really reached the disk.
 */
#include "engine/io/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StorageException;

// Owns a uniquely named folder for its lifetime. Declare it before any store that uses it, so the
// store closes before the folder is deleted.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "fizz-kv-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and pattern then holds the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may leave the folder read-only, and its entries could not be removed then. Both
        // calls take an error code so that the destructor does not throw.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Gives an empty string when the file cannot be opened. Binary mode keeps the bytes exact for
// before and after comparisons.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The same contract on both kinds of store.
class KeyValueStoreContract : public testing::TestWithParam<bool> {
protected:
    // True selects the file store and false the in-memory one. The folder is a fixture member, so
    // it outlives the store held by the test body.
    std::unique_ptr<KeyValueStore> Make() {
        return GetParam() ? KeyValueStore::Open(dir_.Path() / "store.sqlite3")
                          : KeyValueStore::OpenInMemory();
    }
    TempDir dir_;
};

TEST_P(KeyValueStoreContract, ReadsWritesOverwritesAndDeletes) {
    auto store = Make();
    EXPECT_EQ(store->GetString("Save"), "");
    EXPECT_FALSE(store->HasKey("Save"));

    store->SetString("Save", "first");
    store->SetString("Save", "second");
    // GetString gives "" both for a missing key and for a stored empty value, so only HasKey can
    // tell them apart.
    store->SetString("Other", "");
    EXPECT_EQ(store->GetString("Save"), "second");
    EXPECT_TRUE(store->HasKey("Other")) << "an empty value is still a value";

    store->DeleteKey("Save");
    // Deleting a key that does not exist must be harmless.
    store->DeleteKey("Never written");
    EXPECT_FALSE(store->HasKey("Save"));
    EXPECT_EQ(store->GetString("Save"), "");
    EXPECT_TRUE(store->HasKey("Other"));
}

TEST_P(KeyValueStoreContract, KeysAndValuesAreTakenLiterally) {
    // Covers SQL quoting, wildcard characters, non-ASCII text and an embedded NUL. The last value
    // needs its explicit length, 6 + 1 + 5 = 12, because construction from the bare literal would
    // stop at the NUL after "before".
    const std::pair<std::string, std::string> entries[] = {
        {"'; DROP TABLE kv; --", "still here"},    {"Save\" OR 1=1 --", "{\"level\":3,\"money\":0}"},
        {"%_*?", "'quoted' \"double\""},           {"ключ", "値 \xF0\x9F\xA7\xAA"},
        {"nul", std::string("before\0after", 12)},
    };
    auto store = Make();
    // All entries are written before any is read, so a key that overwrote another would show up.
    for (const auto& [key, value] : entries) store->SetString(key, value);
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(store->GetString(key), value) << key;
    }
    EXPECT_FALSE(store->HasKey("%")) << "no pattern matching on keys";
    // "Save" is only the beginning of a stored key, so it must not be found.
    EXPECT_EQ(store->GetString("Save"), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "InMemory"; });

TEST(KeyValueStore, FileStoreCreatesItsFoldersAndKeepsValuesAcrossReopening) {
    TempDir dir;
    fs::path path = dir.Path() / "a" / "b" / "fizz.sqlite3";
    {
        auto store = KeyValueStore::Open(path);
        EXPECT_EQ(store->Path(), path.string());
        store->SetString("Save", "{\"level\":3,\"money\":0}");
        store->SetString("Gone", "x");
        store->DeleteKey("Gone");
    }
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(store->GetString("Save"), "{\"level\":3,\"money\":0}");
    EXPECT_FALSE(store->HasKey("Gone"));
}

TEST(KeyValueStore, InMemoryStoresAreSeparate) {
    auto a = KeyValueStore::OpenInMemory();
    auto b = KeyValueStore::OpenInMemory();
    a->SetString("Save", "a");
    EXPECT_EQ(b->GetString("Save"), "");
}

// Refusing must leave whatever is at the path exactly as it was: it may be the player's only copy.
TEST(KeyValueStore, UnopenablePathsAreClearErrorsAndStayUntouched) {
    struct Case {
        const char* name;
        // Puts the obstacle in place and returns the path to open; reason is a fragment the error
        // message must contain.
        std::function<fs::path(const fs::path& dir)> prepare;
        const char* reason;
    };
    const std::string notADatabase =
        "This is not a database, just a text someone left here.\n" + std::string(4096, 'x');
    const Case cases[] = {
        {"not a database",
         [&](const fs::path& dir) {
             WriteFile(dir / "fizz.sqlite3", notADatabase);
             return dir / "fizz.sqlite3";
         },
         "not a database"},
        {"a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "fizz.sqlite3");
             return dir / "fizz.sqlite3";
         },
         "unable to open"},
        {"folder blocked by a file",
         [](const fs::path& dir) {
             WriteFile(dir / "data", "a file where the folder should be");
             return dir / "data" / "fizz.sqlite3";
         },
         "cannot create its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = c.prepare(dir.Path());
        // When the path itself does not exist, the thing to protect is its parent. In the blocked
        // folder case that is the plain file "data", whose bytes are compared afterwards; a
        // directory has no bytes to compare, so before stays empty.
        fs::path existing = fs::exists(path) ? path : path.parent_path();
        std::string before = fs::is_regular_file(existing) ? ReadFile(existing) : "";
        try {
            KeyValueStore::Open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const StorageException& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        if (fs::is_regular_file(existing)) {
            EXPECT_EQ(ReadFile(existing), before);
        }
    }
}

// SQLite would open a read-only file read-only without a word, and a read-only folder only shows when
// the first save needs its journal: both must fail at start, not in the middle of a level.
TEST(KeyValueStore, StoresThatCannotBeWrittenAreRefusedAtOpen) {
    // Permission bits do not stop root, so the opens expected to fail would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    struct Case {
        const char* name;
        bool lockFolder;
        const char* reason;
    };
    for (const Case& c :
         {Case{"read-only file", false, "read-only"}, Case{"read-only folder", true, "readonly database"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = dir.Path() / "fizz.sqlite3";
        // The temporary store closes at the end of this statement, so the value is on disk before
        // write access is taken away.
        KeyValueStore::Open(path)->SetString("Save", "kept");
        fs::path locked = c.lockFolder ? dir.Path() : path;
        // Read permission still lets the test compare the bytes, and execute permission on a
        // folder is needed to reach the file inside it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        std::string before = ReadFile(path);
        try {
            KeyValueStore::Open(path);
            ADD_FAILURE() << "opened a store that cannot be written";
        } catch (const StorageException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(path), before);
        // Write access must come back before the last open, which shows that the refusal did not
        // cost the saved value.
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_EQ(KeyValueStore::Open(path)->GetString("Save"), "kept");
    }
}

TEST(KeyValueStore, FileLockedByAnotherWriterIsAClearErrorNotAFreshStart) {
    TempDir dir;
    fs::path path = dir.Path() / "fizz.sqlite3";
    KeyValueStore::Open(path)->SetString("Save", "kept");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections out until it ends, even those in the same
    // process.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        // The short wait keeps the test quick, as the lock is not released while Open is trying.
        KeyValueStore::Open(path, std::chrono::milliseconds(20));
        ADD_FAILURE() << "opened a locked store";
    } catch (const StorageException& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(KeyValueStore::Open(path)->GetString("Save"), "kept");
}

// Values big enough to span several database pages, each with its own length and filler, so a value
// put together from two writes cannot pass the check.
std::string MakeValue(int64_t counter) {
    size_t length = 60000 + static_cast<size_t>(counter * 7919 % 200000);
    std::string header = std::to_string(counter) + ":" + std::to_string(length) + ":";
    return header + std::string(length, static_cast<char>('a' + counter % 26));
}

// The counter of a complete value, or -2 when the value is torn.
int64_t CounterOf(const std::string& value) {
    if (value.empty()) return -1;
    size_t first = value.find(':');
    size_t second = value.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return -2;
    int64_t counter = std::atoll(value.substr(0, first).c_str());
    return MakeValue(counter) == value ? counter : -2;
}

// Rounds of a kill test: a short run in the suite; FIZZ_KILL_ROUNDS=1000 for a torture by hand.
int KillRounds(int usual) {
    const char* rounds = std::getenv("FIZZ_KILL_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : usual;
}

// Each round forks a writer, kills it at a random moment and compares the stored counter with the
// last one the writer reported through a pipe. The database carries over, so later rounds continue
// from the counter found there.
TEST(KeyValueStore, KilledWriterLeavesTheLastCommittedValueOrTheNextWhole) {
    TempDir dir;
    const fs::path path = dir.Path() / "fizz.sqlite3";
    const unsigned seed = std::random_device{}();
    // Shown with any failure, so that the same sequence of delays can be used again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 15000);

    int64_t lastAcknowledged = -1;
    const int rounds = KillRounds(20);
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent has no store open here, as the previous round's closed with its loop body.
        // SQLite connections must not be carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes as fast as it can, telling the parent each value it has been told is committed.
            close(fds[0]);
            try {
                auto store = KeyValueStore::Open(path);
                int64_t counter = CounterOf(store->GetString("value")) + 1;
                for (int i = 0; i < 100000; ++i, ++counter) {
                    store->SetString("value", MakeValue(counter));
                    // Sent only after SetString has returned, so a counter in the pipe stands for
                    // a finished commit.
                    if (write(fds[1], &counter, sizeof counter) != sizeof counter) _exit(3);
                }
            } catch (...) {
                // _exit ends the child without unwinding. Leaving the test normally would run the
                // child's copy of the TempDir destructor and delete the folder the parent is
                // using.
                _exit(2);
            }
            _exit(0);
        }
        // While the parent held this end open, the draining loop below would never see the end of
        // the pipe and would block.
        close(fds[1]);
        int64_t acknowledged = -1;
        // Blocks until the first commit, so at least one value is stored before the kill. If the
        // writer exits early, the read returns 0 bytes and the check fails.
        ASSERT_EQ(read(fds[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged))
            << "the writer failed before its first commit";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to be gone also means its file locks are released before the store
        // is reopened.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exit status " << status;
        // Writes of a few bytes to a pipe are atomic, so only whole counters arrive.
        int64_t next = 0;
        while (read(fds[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next)) acknowledged = next;
        close(fds[0]);
        lastAcknowledged = acknowledged;

        auto store = KeyValueStore::Open(path);
        int64_t stored = CounterOf(store->GetString("value"));
        ASSERT_NE(stored, -2) << "torn value after round " << round;
        // The write in flight at the kill may or may not have committed; every acknowledged one has.
        ASSERT_TRUE(stored == lastAcknowledged || stored == lastAcknowledged + 1)
            << "round " << round << ": stored " << stored << ", last acknowledged " << lastAcknowledged;
    }
}

TEST(PlayerStore, GetWithoutAnInstalledStoreIsAnErrorScopedStoresNestAndEachRunHasItsOwn) {
    EXPECT_THROW(engine::PlayerStore::Get(), engine::InvalidOperationException);
    EXPECT_THROW(engine::ScopedPlayerStore{}, engine::InvalidOperationException) << "installed in no run";
    {
        engine::Runtime run;
        ASSERT_FALSE(engine::PlayerStore::IsSet());
        EXPECT_THROW(engine::PlayerStore::Get(), engine::InvalidOperationException);
        {
            engine::ScopedPlayerStore outer;
            outer->SetString("Save", "outer");
            {
                // A nested scope starts with an empty store of its own and puts the outer one back
                // when it ends.
                engine::ScopedPlayerStore inner;
                EXPECT_EQ(engine::PlayerStore::Get()->GetString("Save"), "");
            }
            EXPECT_EQ(engine::PlayerStore::Get()->GetString("Save"), "outer");
        }
        EXPECT_FALSE(engine::PlayerStore::IsSet());
        // Left installed as the run ends, so that the next run can show it starts without one.
        engine::PlayerStore::Set(engine::KeyValueStore::OpenInMemory());
    }
    engine::Runtime next;
    EXPECT_FALSE(engine::PlayerStore::IsSet()) << "a run's store outlived it";
}

}  // namespace
