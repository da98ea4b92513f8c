#include "flow/SaveLoadSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

namespace {

using Tovani::SaveLoadSystem::Data;
using Tovani::SaveLoadSystem::SaveLoadSystem;

class SaveLoadSystemTest : public testing::Test {
protected:
    SaveLoadSystemTest() { SaveLoadSystem::gameData.reset(); }
    ~SaveLoadSystemTest() override { SaveLoadSystem::gameData.reset(); }

    engine::ScopedPlayerStore store_;
    engine::ScopedLogCapture log_;
};

TEST_F(SaveLoadSystemTest, EmptyStoreLoadsANewRecordWithoutWriting) {
    SaveLoadSystem::Load();
    ASSERT_TRUE(SaveLoadSystem::gameData.has_value());
    EXPECT_EQ(*SaveLoadSystem::gameData, (Data{0, 0}));
    EXPECT_FALSE(store_->HasKey("Save"));
}

TEST_F(SaveLoadSystemTest, LoadReadsAnyObjectKeepingZeroForMissingMembers) {
    struct Case {
        const char* stored;
        Data expected;
    };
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
        SaveLoadSystem::Load();
        ASSERT_TRUE(SaveLoadSystem::gameData.has_value());
        EXPECT_EQ(*SaveLoadSystem::gameData, c.expected);
        EXPECT_EQ(store_->GetString("Save"), c.stored) << "a readable record is not rewritten by Load";
    }
    EXPECT_TRUE(log_->Lines().empty());
}

TEST_F(SaveLoadSystemTest, SaveAndEarnMoneyStoreCompactJson) {
    SaveLoadSystem::Load();
    SaveLoadSystem::gameData->level = 1;  // what the game flow does after winning level 0
    SaveLoadSystem::Save();
    EXPECT_EQ(store_->GetString("Save"), R"({"level":1,"money":0})");

    SaveLoadSystem::gameData.reset();
    store_->DeleteKey("Save");
    SaveLoadSystem::Load();
    SaveLoadSystem::EarnMoney(5);
    EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":5})");
    SaveLoadSystem::EarnMoney(-2);
    EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":3})");
}

TEST_F(SaveLoadSystemTest, EarnMoneyClampsInsteadOfWrapping) {
    store_->SetString("Save", R"({"level":2,"money":2147483000})");
    SaveLoadSystem::Load();
    SaveLoadSystem::EarnMoney(1000);
    EXPECT_EQ(SaveLoadSystem::gameData->money, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store_->GetString("Save"), R"({"level":2,"money":2147483647})");
}

TEST_F(SaveLoadSystemTest, WithoutALoadedRecordNothingIsWritten) {
    SaveLoadSystem::Save();
    SaveLoadSystem::EarnMoney(5);
    EXPECT_FALSE(store_->HasKey("Save"));
    EXPECT_FALSE(SaveLoadSystem::gameData.has_value());
    EXPECT_EQ(log_->Lines().size(), 2u);
    EXPECT_TRUE(log_->AnyContaining("Cannot save: no record is loaded", engine::LogLevel::Error));
    EXPECT_TRUE(log_->AnyContaining("Cannot earn money: no record is loaded", engine::LogLevel::Error));
}

TEST_F(SaveLoadSystemTest, UnreadableTextIsKeptUnderABackupKeyAndANewRecordStarts) {
    const char* unreadable[] = {"not json at all", "[3,0]", R"({"level":"3","money":0})",
                                R"({"level":3,"money":0)", R"({"level":99999999999})"};
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        store_->DeleteKey("Save.corrupt");
        store_->SetString("Save", text);
        log_->Clear();

        SaveLoadSystem::Load();

        ASSERT_TRUE(SaveLoadSystem::gameData.has_value());
        EXPECT_EQ(*SaveLoadSystem::gameData, Data{});
        EXPECT_EQ(store_->GetString("Save.corrupt"), text);
        EXPECT_EQ(store_->GetString("Save"), R"({"level":0,"money":0})");
        ASSERT_EQ(log_->Lines().size(), 1u);
        EXPECT_EQ(log_->Lines()[0].level, engine::LogLevel::Error);
        const std::string& line = log_->Lines()[0].text;
        EXPECT_NE(line.find("under \"Save\""), std::string::npos) << line;
        EXPECT_NE(line.find("kept under \"Save.corrupt\""), std::string::npos) << line;
    }
}

TEST_F(SaveLoadSystemTest, AnOlderBackupIsNeverOverwritten) {
    store_->SetString("Save.corrupt", "older loss");
    std::vector<std::string> backups;
    for (const char* text : {"second loss", "third loss"}) {
        store_->SetString("Save", text);
        log_->Clear();
        SaveLoadSystem::Load();
        ASSERT_EQ(log_->Lines().size(), 1u);
        std::smatch match;
        const std::string& line = log_->Lines()[0].text;
        ASSERT_TRUE(std::regex_search(line, match, std::regex(R"("(Save\.corrupt\.[0-9][^"]*)\")"))) << line;
        backups.push_back(match[1]);
        EXPECT_EQ(store_->GetString(backups.back()), text);
    }
    EXPECT_NE(backups[0], backups[1]);
    EXPECT_EQ(store_->GetString("Save.corrupt"), "older loss");
}

TEST_F(SaveLoadSystemTest, LoadWithoutAStoreFailsAndLeavesTheRecordEmpty) {
    engine::ScopedPlayerStore none(nullptr);
    EXPECT_ANY_THROW(SaveLoadSystem::Load());
    EXPECT_FALSE(SaveLoadSystem::gameData.has_value());
}

}  // namespace
