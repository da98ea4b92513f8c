// `fizz check-levels`: the rules a shipped level keeps, and the command over a content folder with one
// level that cannot be won.
#include "app/check/CheckLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

LevelRun Won3() {
    LevelRun r;
    r.ended = r.won = true;
    r.stars = 3;
    return r;
}

LevelRun Lost() {
    LevelRun r;
    r.ended = true;
    return r;
}

struct JudgeCase {
    const char* what;
    LevelRun aim, spill;
    std::vector<std::string> problems;
};

TEST(CheckLevels, JudgeNamesEveryBrokenRuleAndPassesASoundLevel) {
    LevelRun twoStars = Won3();
    twoStars.stars = 2;
    LevelRun spillWon = Won3();
    LevelRun leaked = Lost();
    leaked.leftTheWorld = 3;
    LevelRun endless;
    LevelRun broken;
    broken.error = "the run crashed (signal 11)";
    LevelRun aimLost = Lost();
    aimLost.stars = 1;
    const JudgeCase cases[] = {
        {"sound", Won3(), Lost(), {}},
        {"two stars", twoStars, Lost(), {"aim: won with 2 stars, not three"}},
        {"aim lost", aimLost, Lost(), {"aim: lost with 1 stars, not three"}},
        {"spill won", Won3(), spillWon, {"spill: won with 3 stars; it must be losable"}},
        {"pieces out", Won3(), leaked, {"spill: 3 pieces left the world"}},
        {"no outcome", endless, Lost(), {"aim: no outcome within 240 game seconds"}},
        {"crash", Won3(), broken, {"spill: the run crashed (signal 11)"}},
    };
    for (const JudgeCase& c : cases) {
        LevelCheck level;
        level.scene = "Level9";
        level.aim = c.aim;
        level.spill = c.spill;
        Judge(level);
        EXPECT_EQ(level.problems, c.problems) << c.what;
    }
}

TEST(CheckLevels, TheTableAndTheJsonCarryEachLevelsFiguresAndTheVerdict) {
    LevelCheck good{0, "Level1", Won3(), Lost(), {}};
    good.aim.gameSeconds = 7.345;
    good.spill.spilled = 60;
    good.spill.maxFrameMs = 12.25;
    LevelCheck bad{1, "Level2", Won3(), Won3(), {}};
    Judge(good);
    Judge(bad);
    const std::string table = CheckTable({good, bad});
    EXPECT_NE(table.find("Level1"), std::string::npos) << table;
    EXPECT_NE(table.find("level 2 (Level2): spill: won with 3 stars; it must be losable"), std::string::npos) << table;
    EXPECT_NE(table.find("1 of 2 levels fail"), std::string::npos) << table;

    const auto doc = nlohmann::json::parse(CheckJson({good, bad}));
    ASSERT_EQ(doc["levels"].size(), 2u);
    EXPECT_FALSE(doc["pass"].get<bool>());
    const auto& first = doc["levels"][0];
    EXPECT_EQ(first["scene"], "Level1");
    EXPECT_TRUE(first["pass"].get<bool>());
    EXPECT_EQ(first["aim"]["stars"], 3);
    EXPECT_DOUBLE_EQ(first["aim"]["gameSeconds"].get<double>(), 7.35);
    EXPECT_EQ(first["spill"]["spilled"], 60);
    EXPECT_EQ(first["spill"]["leftTheWorld"], 0);
    EXPECT_DOUBLE_EQ(first["spill"]["maxFrameMs"].get<double>(), 12.25);
    EXPECT_FALSE(doc["levels"][1]["pass"].get<bool>());
    EXPECT_EQ(doc["levels"][1]["problems"].size(), 1u);
}

struct CommandOutcome {
    int code;
    std::string out, err;
};

CommandOutcome Check(const std::filesystem::path& content, const std::filesystem::path& json, int jobs) {
    AppOptions options;
    options.command = AppOptions::Command::CheckLevels;
    options.contentDir = content.string();
    options.json = json.string();
    options.jobs = jobs;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunCheckLevels(options);
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

// The shipped levels with one balance asset made unwinnable: its cup would need far more pieces
// than its tube holds. Every level is still played, by both players, in parallel.
TEST(CheckLevels, ALevelTheAimingPlayerCannotWinFailsTheRunAndTheOthersStillPass) {
    fizz::test::ScratchDir dir;
    const auto content = dir / "content";
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto balance = content / "assets" / "Balance" / "Level2.json";
    nlohmann::json asset = nlohmann::json::parse(std::ifstream(balance));
    asset["fields"]["_minAmoutPerTube"] = 500;
    std::ofstream(balance, std::ios::trunc) << asset.dump();

    const CommandOutcome o = Check(content, dir / "out.json", 4);
    EXPECT_EQ(o.code, 1) << o.out << o.err;
    EXPECT_NE(o.out.find("level 2 (Level2): aim: lost with 0 stars, not three"), std::string::npos) << o.out;
    const auto doc = nlohmann::json::parse(std::ifstream(dir / "out.json"));
    ASSERT_GE(doc["levels"].size(), 2u);
    for (const auto& level : doc["levels"]) {
        const bool broken = level["scene"] == "Level2";
        EXPECT_EQ(level["pass"].get<bool>(), !broken) << level.dump();
        EXPECT_EQ(level["spill"]["won"], false) << level.dump();
        EXPECT_EQ(level["aim"]["leftTheWorld"], 0) << level.dump();
        if (!broken) {
            EXPECT_EQ(level["aim"]["stars"], 3) << level.dump();
        }
    }
}

TEST(CheckLevels, AContentFolderWithoutAGameIsNamedAndFails) {
    fizz::test::ScratchDir dir;
    const CommandOutcome o = Check(dir / "nowhere", dir / "out.json", 1);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("fizz check-levels: "), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
}

}  // namespace
