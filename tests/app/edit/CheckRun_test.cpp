/*
 * Fills a LevelCheck by hand, turns it into text with CheckJson, parses that and gives it to
 * ReadVerdict, so a field the two sides spell differently shows up here.
 */
#include "app/edit/CheckRun.h"

#include <gtest/gtest.h>

#include "app/check/CheckLevels.h"

namespace {

// The editor reads what the checker writes: the report comes from the checker's own writer.
TEST(CheckRun, TheVerdictIsReadFromTheCheckersReport) {
    LevelCheck level;
    level.index = 4;
    level.scene = "Level5";
    level.aim.ended = level.aim.won = true;
    level.aim.stars = 3;
    level.aim.gameSeconds = 17.85;
    // `won` is not set, so an ended attempt without a win must read back as "lost".
    level.spill.ended = true;
    LevelRun won = level.aim, lost = level.spill;
    ProfileShares& casual = level.profiles["casual"];
    casual.Add(won, 0);
    casual.Add(lost, 1);
    // Shares are read after Finish: one win with three stars and one loss give 0.5 in stars[3],
    // 0.5 in stars[0] and 0.5 lost.
    casual.Finish();
    level.problems = {"casual: lost 50% of its attempts, over 25%"};
    const auto report = nlohmann::json::parse(CheckJson({level}));

    std::string error;
    const auto verdict = ReadVerdict(report, "Level5", error);
    ASSERT_TRUE(verdict) << error;
    EXPECT_EQ(verdict->aim.result, "won");
    EXPECT_EQ(verdict->aim.stars, 3);
    EXPECT_DOUBLE_EQ(verdict->aim.gameSeconds, 17.85);
    EXPECT_EQ(verdict->spill.result, "lost");
    ASSERT_EQ(verdict->profiles.count("casual"), 1u);
    const LevelVerdict::Profile& p = verdict->profiles.at("casual");
    EXPECT_EQ(p.attempts, 2);
    EXPECT_DOUBLE_EQ(p.stars[0], 0.5);
    EXPECT_DOUBLE_EQ(p.stars[3], 0.5);
    EXPECT_DOUBLE_EQ(p.lost, 0.5);
    EXPECT_FALSE(verdict->pass);
    EXPECT_EQ(verdict->problems, level.problems);

    // A level the report lacks gives no verdict and a message with its name.
    EXPECT_FALSE(ReadVerdict(report, "Level6", error));
    EXPECT_EQ(error, "the checker's report says nothing of Level6");
    EXPECT_FALSE(ReadVerdict(nlohmann::json::array(), "Level5", error));
}

}  // namespace
