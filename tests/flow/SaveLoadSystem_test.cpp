/*
 * Checks how the player's record, a level and an amount of money, travels between memory and the
 * JSON text under the store's "Save" key. Nearly every test follows one path: put text in the
 * store, call Load, then compare the record, the stored text and the captured log. The functions
 * under test are static and work on the state of the current engine::Runtime, so a Runtime has to
 * exist before they are called, and Load has to come before a save can succeed. The later tests
 * use a real database file, because only there can a second holder lock out a write.
 */
#include "flow/SaveLoadSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/KeyValueStore.h"
#include "support/StoreLock.h"
#include "support/TempFolder.h"

namespace {

using Tovani::SaveLoadSystem::Data;
using Tovani::SaveLoadSystem::SaveLoadSystem;

// A new fixture is built for each test, so no record, key or log line carries over. Members are
// built top down and destroyed in reverse, so the run exists before the store and the log capture
// and outlives both.
class SaveLoadSystemTest : public testing::Test {
protected:
    engine::Runtime run_;  // whose record and store these are
    engine::ScopedPlayerStore store_;
    engine::ScopedLogCapture log_;
};

TEST_F(SaveLoadSystemTest, EmptyStoreLoadsANewRecordWithoutWriting) {
    SaveLoadSystem::Load();
    ASSERT_TRUE(SaveLoadSystem::gameData().has_value());
    EXPECT_EQ(*SaveLoadSystem::gameData(), (Data{0, 0}));
    // A new record exists in memory only; the key appears with the first save.
    EXPECT_FALSE(store_->HasKey("Save"));
}

TEST_F(SaveLoadSystemTest, LoadReadsAnyObjectKeepingZeroForMissingMembers) {
    struct Case {
        const char* stored;
        Data expected;
    };
    // Data lists level first, then money. The fourth case shows that member order does not matter
    // and that an unknown member is skipped rather than refused.
    const Case cases[] = {
        {R"({"level":3,"money":0})", {3, 0}},
        {R"({"level":4})", {4, 0}},
        {R"({"money":9})", {0, 9}},
        {R"({ "extra": [true], "money": 2, "level": 7 })", {7, 2}},
        {"{}", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store_->SetString("Save", c.stored);
        // Load runs again without a reset in between, so each pass also shows that it replaces the
        // record of the pass before.
        SaveLoadSystem::Load();
        ASSERT_TRUE(SaveLoadSystem::gameData().has_value());
        EXPECT_EQ(*SaveLoadSystem::gameData(), c.expected);
        EXPECT_EQ(store_->GetString("Save"), c.stored) << "a readable record is not rewritten by Load";
    }
    // Checked after the loop, so one line logged for any of the cases fails the test.
    EXPECT_TRUE(log_->Lines().empty());
}

TEST_F(SaveLoadSystemTest, SaveAndEarnMoneyStoreCompactJson) {
    SaveLoadSystem::Load();
    SaveLoadSystem::gameData()->level = 1;  // what the game flow does after winning level 0
    SaveLoadSystem::Save();
    EXPECT_EQ(store_->GetString("Save"), R"({"level":1,"money":0})");

    // Both the record and the key have to go: with the key left in place, Load would read level 1
    // back and the texts below would not start from zero.
    SaveLoadSystem::gameData().reset();
    store_->DeleteKey("Save");
    SaveLoadSystem::Load();
    SaveLoadSystem::EarnMoney(5);
    EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":5})");
    // A negative amount is taken off: 5 - 2 leaves 3. Each call also writes the store, with no
    // separate Save.
    SaveLoadSystem::EarnMoney(-2);
    EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":3})");
}

TEST_F(SaveLoadSystemTest, EarnMoneyClampsInsteadOfWrapping) {
    // 2147483000 + 1000 is 2147484000, which is 353 more than an int32_t can hold, so the sum has
    // to stop at 2147483647 both in memory and in the stored text.
    store_->SetString("Save", R"({"level":2,"money":2147483000})");
    SaveLoadSystem::Load();
    SaveLoadSystem::EarnMoney(1000);
    EXPECT_EQ(SaveLoadSystem::gameData()->money, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store_->GetString("Save"), R"({"level":2,"money":2147483647})");
}

TEST_F(SaveLoadSystemTest, WithoutALoadedRecordNothingIsWritten) {
    // Load is deliberately not called. Each of the two calls must log one error, leave the store
    // untouched and not create a record on the quiet.
    SaveLoadSystem::Save();
    SaveLoadSystem::EarnMoney(5);
    EXPECT_FALSE(store_->HasKey("Save"));
    EXPECT_FALSE(SaveLoadSystem::gameData().has_value());
    EXPECT_EQ(log_->Lines().size(), 2u);
    EXPECT_TRUE(log_->AnyContaining("Cannot save: no record is loaded", engine::LogLevel::Error));
    EXPECT_TRUE(log_->AnyContaining("Cannot earn money: no record is loaded", engine::LogLevel::Error));
}

TEST_F(SaveLoadSystemTest, UnreadableTextIsKeptUnderABackupKeyAndANewRecordStarts) {
    // Covers text that is not JSON, JSON that is not an object, a member of the wrong type, a
    // missing closing brace, and numbers too large for an integer or even for a double.
    const std::string unreadable[] = {
        "not json at all", "[3,0]", R"({"level":"3","money":0})", R"({"level":3,"money":0)",
        R"({"level":99999999999})", R"({"level":1e999,"money":0})", R"({"money":-1e999})",
        std::string(100000, '[') + std::string(100000, ']')};  // nesting that once overflowed the stack
    for (const std::string& text : unreadable) {
        // Cut to 40 characters because the last text is 200000 long and would flood a failure
        // message.
        SCOPED_TRACE(text.substr(0, 40));
        // The backup of the previous pass has to be removed, since an occupied "Save.corrupt" is
        // not overwritten and this text would land under another key.
        store_->DeleteKey("Save.corrupt");
        store_->SetString("Save", text);
        log_->Clear();

        SaveLoadSystem::Load();

        ASSERT_TRUE(SaveLoadSystem::gameData().has_value());
        EXPECT_EQ(*SaveLoadSystem::gameData(), Data{});
        EXPECT_EQ(store_->GetString("Save.corrupt"), text);
        // Unlike the load from an empty store, this one writes the new record at once, so the
        // unreadable text is no longer under "Save".
        EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":0})");
        // An ASSERT, because the lines below index the first entry.
        ASSERT_EQ(log_->Lines().size(), 1u);
        EXPECT_EQ(log_->Lines()[0].level, engine::LogLevel::Error);
        const std::string& line = log_->Lines()[0].text;
        EXPECT_NE(line.find("under \"Save\""), std::string::npos) << line;
        EXPECT_NE(line.find("kept under \"Save.corrupt\""), std::string::npos) << line;
    }
}

TEST_F(SaveLoadSystemTest, AnOutOfRangeNumberNamesItsMember) {
    store_->SetString("Save", R"({"level":1e999,"money":0})");
    SaveLoadSystem::Load();
    EXPECT_TRUE(log_->Contains("The saved record under \"Save\" cannot be read (member \"level\": the number "
                               "1e999 is out of range); its text is kept under \"Save.corrupt\" and a new record "
                               "is started",
                               engine::LogLevel::Error));
}

// A level the game cannot play would stop every start: it is kept aside like an unreadable text,
// and play goes on from the nearest playable level with the money the record holds.
TEST_F(SaveLoadSystemTest, AnUnplayableLevelIsKeptAsideAndPlayGoesOnFromTheNearestOne) {
    struct Case {
        const char* text;
        Data loaded;
        const char* saved;
    } cases[] = {{R"({"level":-1,"money":7})", {0, 7}, R"({"level":0,"money":7})"},
                 {R"({"level":-5,"money":7})", {0, 7}, R"({"level":0,"money":7})"},
                 {R"({"level":-2147483648,"money":7})", {0, 7}, R"({"level":0,"money":7})"},
                 {R"({"level":2147483647,"money":7})", {2147483646, 7}, R"({"level":2147483646,"money":7})"}};
    for (const Case& c : cases) {
        const char* text = c.text;
        SCOPED_TRACE(text);
        store_->DeleteKey("Save.corrupt");
        store_->SetString("Save", text);
        log_->Clear();
        SaveLoadSystem::Load();
        EXPECT_EQ(*SaveLoadSystem::gameData(), c.loaded);
        EXPECT_EQ(store_->GetString("Save.corrupt"), text);
        EXPECT_EQ(store_->GetString("Save"), c.saved);
        EXPECT_TRUE(log_->AnyContaining("which cannot be played (levels run from 0 to 2147483646); its text is kept "
                                        "under \"Save.corrupt\" and play goes on from level " +
                                            std::to_string(c.loaded.level),
                                        engine::LogLevel::Error));
    }
    // The bound itself is included: this level must come back unchanged.
    store_->SetString("Save", R"({"level":2147483646,"money":0})");  // the last one plays
    SaveLoadSystem::Load();
    EXPECT_EQ(SaveLoadSystem::gameData()->level, 2147483646);
}

TEST_F(SaveLoadSystemTest, AnOlderBackupIsNeverOverwritten) {
    // With the plain backup name taken, Load has to find another one for each text below.
    store_->SetString("Save.corrupt", "older loss");
    std::vector<std::string> backups;
    for (const char* text : {"second loss", "third loss"}) {
        store_->SetString("Save", text);
        log_->Clear();
        SaveLoadSystem::Load();
        ASSERT_EQ(log_->Lines().size(), 1u);
        std::smatch match;
        const std::string& line = log_->Lines()[0].text;
        // Captures the quoted key name, which must go on with a digit after "Save.corrupt.". The
        // backslash before the last quote is needed: a bare parenthesis and quote there would end
        // the raw string early.
        ASSERT_TRUE(std::regex_search(line, match, std::regex(R"("(Save\.corrupt\.[0-9][^"]*)\")"))) << line;
        // The match only points into the log line, so the name is copied out before the next pass
        // clears the log.
        backups.push_back(match[1]);
        EXPECT_EQ(store_->GetString(backups.back()), text);
    }
    // Two losses in quick succession must still get different names, or the second would replace
    // the first.
    EXPECT_NE(backups[0], backups[1]);
    EXPECT_EQ(store_->GetString("Save.corrupt"), "older loss");
}

TEST_F(SaveLoadSystemTest, LoadWithoutAStoreFailsAndLeavesTheRecordEmpty) {
    // Replaces the fixture's store with none for the length of this test.
    engine::ScopedPlayerStore none(nullptr);
    EXPECT_ANY_THROW(SaveLoadSystem::Load());
    EXPECT_FALSE(SaveLoadSystem::gameData().has_value());
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// A store that refuses writes (another program holds the file; a full disk behaves the same).
TEST(SaveLoadSystemFailures, ARefusedSaveStaysPendingIsLoggedOnceAndGoesThroughWhenRetried) {
    fizz::test::ScratchDir dir;
    const auto file = dir / "fizz.sqlite3";
    // The test keeps its own pointer to the store, so it can read back what was written without
    // going through the code under test.
    std::shared_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(file, 5ms);
    engine::Runtime run;
    engine::ScopedPlayerStore installed(store);
    engine::ScopedLogCapture log;
    SaveLoadSystem::Load();
    {
        fizz::test::StoreWriteLock lock(file);
        for (int level = 1; level <= 5; ++level) {
            // Each pass changes the record while the save before it is still pending; only the
            // last level, 5, is expected in the store at the end.
            SaveLoadSystem::gameData()->level = level;
            EXPECT_FALSE(SaveLoadSystem::Save());
        }
        EXPECT_TRUE(SaveLoadSystem::SavePending());
        EXPECT_NE(SaveLoadSystem::SaveError().find("database is locked"), std::string::npos)
            << SaveLoadSystem::SaveError();
        SaveLoadSystem::RetryPendingSave(10.0f);  // tried, refused again
        // The attempt at 10.0 failed, so the next one has to wait. The calls at 11.0 and 11.5 come
        // too early, and the one at 12.5 is late enough.
        SaveLoadSystem::RetryPendingSave(11.0f);  // too soon to try
    }
    int failures = 0;
    // rfind with position 0 matches only at the start of the line, so this adds 1 for each line
    // with that prefix.
    for (const auto& line : log->Lines()) failures += line.text.rfind("Cannot save the record: ", 0) == 0;
    EXPECT_EQ(failures, 1) << "one line for a row of failures, not one per save";
    // The lock is gone by now, yet nothing is written: the waiting time holds the save back, not
    // the store.
    SaveLoadSystem::RetryPendingSave(11.5f);
    EXPECT_TRUE(SaveLoadSystem::SavePending());
    EXPECT_EQ(store->GetString("Save"), "");
    SaveLoadSystem::RetryPendingSave(12.5f);
    EXPECT_FALSE(SaveLoadSystem::SavePending());
    EXPECT_EQ(SaveLoadSystem::SaveError(), "");
    EXPECT_EQ(store->GetString("Save"), R"({"level":5,"money":0})");
    // Six is the five Save calls plus the retry at 10.0; the calls that came too early made no
    // attempt and are not counted.
    EXPECT_TRUE(log->Contains("The record is saved again, after 6 failed saves", engine::LogLevel::Info));
}

// The next run starts with no record and no save left pending by the last one.
TEST(SaveLoadSystemFailures, ARecordAndAPendingSaveGoWithTheirRun) {
    fizz::test::ScratchDir dir;
    const auto file = dir / "fizz.sqlite3";
    {
        engine::Runtime run;
        engine::ScopedLogCapture log;
        engine::PlayerStore::Set(engine::KeyValueStore::Open(file, 5ms));
        SaveLoadSystem::Load();
        fizz::test::StoreWriteLock lock(file);
        SaveLoadSystem::gameData()->level = 4;
        EXPECT_FALSE(SaveLoadSystem::Save());
        // The block must be left with a save pending, or the checks below would prove nothing. The
        // lock is released first and the run ends last, with no retry called in between.
        ASSERT_TRUE(SaveLoadSystem::SavePending());
    }
    // Load is not called in this run, so anything found here could only have come from the last
    // one.
    engine::Runtime next;
    EXPECT_FALSE(SaveLoadSystem::gameData().has_value());
    EXPECT_FALSE(SaveLoadSystem::SavePending());
    EXPECT_EQ(SaveLoadSystem::SaveError(), "");
}

}  // namespace
