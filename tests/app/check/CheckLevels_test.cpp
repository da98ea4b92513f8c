// `fizz check-levels`: the rules a shipped level keeps, and the command over a content folder with one
// level that cannot be won.
#include "app/check/CheckLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

// Checks the judging of levels from the inside out: first the rules on hand-made runs, then the
// curve over a made-up list of levels, then the table and JSON, and last the whole command on
// content folders. Judge looks at one level's aim and spill runs, JudgeCurve at the player
// profiles of the whole list, and both leave their findings in the level's problems, which the two
// reports print. The cases start from sound data and break one thing, so an unexpected extra
// problem fails them too.
LevelRun Won3() {
    LevelRun r;
    r.ended = r.won = true;
    r.stars = 3;
    return r;
}

// Ended without being won: the sound result for a spill run and a broken one for an aim run. The
// stars keep their default, which the aim case below overrides to show that the message prints the
// count.
LevelRun Lost() {
    LevelRun r;
    r.ended = true;
    return r;
}

// The problems are compared as a whole list, so a case also fails on a second message or on a
// different order.
struct JudgeCase {
    const char* what;
    LevelRun aim, spill;
    std::vector<std::string> problems;
};

TEST(CheckLevels, JudgeNamesEveryBrokenRuleAndPassesASoundLevel) {
    LevelRun twoStars = Won3();
    twoStars.stars = 2;
    // The same run that is sound for the aiming player is the fault here, since the spilling
    // player has to lose.
    LevelRun spillWon = Won3();
    LevelRun leaked = Lost();
    leaked.leftTheWorld = 3;
    // Neither ended nor won. It must give only the missing outcome and not also a complaint about
    // its stars.
    LevelRun endless;
    // This run has not ended either, yet only the crash is expected: an error takes the place of
    // the outcome message.
    LevelRun broken;
    broken.error = "the run crashed (signal 11)";
    // One star on a lost run is enough to show that the text carries the run's own number and the
    // word lost.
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
        // Judge takes its input from the level and writes its answer back into it, so each case
        // builds a new LevelCheck.
        Judge(level);
        EXPECT_EQ(level.problems, c.problems) << c.what;
    }
}

TEST(CheckLevels, TheTableAndTheJsonCarryEachLevelsFiguresAndTheVerdict) {
    // The index counts from zero while the text counts from one: index 1 is printed as level 2.
    // The trailing empty braces are the profiles, and the problems stay empty until Judge runs.
    LevelCheck good{0, "Level1", Won3(), Lost(), {}};
    // A third decimal that has to be rounded: 7.345 is expected as 7.35 in the JSON, while 12.25
    // below passes through unchanged.
    good.aim.gameSeconds = 7.345;
    good.spill.spilled = 60;
    good.spill.maxFrameMs = 12.25;
    LevelCheck bad{1, "Level2", Won3(), Won3(), {}};
    // The reports show what is already in problems, so both levels are judged before either report
    // is made.
    Judge(good);
    Judge(bad);
    const std::string table = CheckTable({good, bad});
    EXPECT_NE(table.find("Level1"), std::string::npos) << table;
    EXPECT_NE(table.find("level 2 (Level2): spill: won with 3 stars; it must be losable"), std::string::npos) << table;
    EXPECT_NE(table.find("1 of 2 levels fail"), std::string::npos) << table;

    const auto doc = nlohmann::json::parse(CheckJson({good, bad}));
    ASSERT_EQ(doc["levels"].size(), 2u);
    // One failing level makes the whole document fail, though the first level keeps its own pass.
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

// A list of 30 levels whose profiles follow the curve: casual makes three stars nearly always at first
// and in about half of its attempts at the end, loses more block by block; skilled makes three stars.
std::vector<LevelCheck> SoundCurve() {
    // Judge must find nothing in these levels, so that whatever a curve case reports comes from
    // the profiles.
    std::vector<LevelCheck> levels(30);
    for (int i = 0; i < 30; ++i) {
        LevelCheck& l = levels[static_cast<std::size_t>(i)];
        l.index = i;
        l.scene = "Level" + std::to_string(i + 1);
        l.aim = Won3();
        l.spill = Lost();
        // One value for each block of ten levels, 2%, 8% and 15%, so the block averages rise and
        // all stay under the 25% limit.
        const double lost = i < 10 ? 0.02 : i < 20 ? 0.08 : 0.15;
        // Levels 1-5 get 95%, above the 90% asked of them; levels 6-20 get 70%; levels 21-30 get
        // 45%, the middle of the 30%-60% band.
        const double three = i < 5 ? 0.95 : i < 20 ? 0.7 : 0.45;
        ProfileShares casual;
        casual.attempts = 20;
        casual.stars = {lost, 0.05, 0.95 - lost - three, three};
        casual.lost = lost;
        ProfileShares skilled;
        skilled.attempts = 20;
        // Slot n holds the share of attempts that made n stars, so three stars is the last slot:
        // 90%, above the 80% asked of the skilled player.
        skilled.stars = {0, 0, 0.1, 0.9};
        l.profiles = {{"casual", casual}, {"skilled", skilled}};
    }
    return levels;
}

// One edit to a sound list and the complete set of problems it must cause. The edit gets the list
// by reference, and each case gets a list of its own, so nothing carries over to the next.
struct CurveCase {
    const char* what;
    std::function<void(std::vector<LevelCheck>&)> change;
    std::vector<std::string> problems;  // "level N: problem"
};

TEST(CheckLevels, TheCurveNamesEachRuleBrokenAndPassesASoundList) {
    // Takes the level's number as the messages print it, from one, and turns it into an index. The
    // return type has to be written out: a deduced one would return a copy, and the edits in the
    // cases would be lost.
    auto casual = [](std::vector<LevelCheck>& l, int level) -> ProfileShares& {
        return l[static_cast<std::size_t>(level - 1)].profiles["casual"];
    };
    // The values sit just past one limit and clear of the others. Losing 30% at level 14 lifts the
    // average of levels 11-20 from 8% to 10.2%, still below the 15% of the last block, so only the
    // limit for a single level is broken.
    const CurveCase cases[] = {
        {"sound", [](auto&) {}, {}},
        {"skilled short of three stars",
         [](auto& l) { l[11].profiles["skilled"].stars = {0, 0, 0.25, 0.75}; },
         {"level 12: skilled: three stars on 75% of its attempts, under 80%"}},
        {"an early level too hard", [&](auto& l) { casual(l, 3).stars[3] = 0.85; },
         {"level 3: casual: three stars on 85% of its attempts, under the 90% of the first 5 levels"}},
        {"a late level too hard", [&](auto& l) { casual(l, 25).stars[3] = 0.25; },
         {"level 25: casual: three stars on 25% of its attempts, outside the 30%-60% of the last 10 levels"}},
        {"a late level too easy", [&](auto& l) { casual(l, 30).stars[3] = 0.65; },
         {"level 30: casual: three stars on 65% of its attempts, outside the 30%-60% of the last 10 levels"}},
        {"too many losses", [&](auto& l) { casual(l, 14).lost = 0.3; },
         {"level 14: casual: lost 30% of its attempts, over 25%"}},
        {"losses falling",
         [&](auto& l) {
             // The 5% is below the 8% of the middle block but above the 2% of the first, so only
             // the fall from block to block is reported. The star shares stay as they were, which
             // keeps the three-star rules quiet.
             for (int i = 21; i <= 30; ++i) casual(l, i).lost = 0.05;
         },
         {"level 21: casual: its losses over levels 21-30 average 5%, down from 8% over levels 11-20: they must "
          "rise along the list"}},
        {"losses flat",
         [&](auto& l) {
             // With 4% everywhere no block falls below the one before it. What breaks is the other
             // half of the rule, that the last block must lie above the first.
             for (int i = 1; i <= 30; ++i) casual(l, i).lost = 0.04;
         },
         {"level 21: casual: its losses over levels 21-30 average 4%, not above the 4% over levels 1-10: they "
          "must rise along the list"}},
        {"attempts that could not be played",
         [&](auto& l) {
             // The shares are left sound, so attempts that failed to run count as a problem in
             // themselves, and the first error's text is quoted with their number.
             casual(l, 8).errors = 2;
             casual(l, 8).firstError = "the run crashed (signal 11)";
         },
         {"level 8: casual: 2 attempts could not be played (the run crashed (signal 11))"}},
    };
    for (const CurveCase& c : cases) {
        std::vector<LevelCheck> levels = SoundCurve();
        c.change(levels);
        // Every level is judged alone before the curve is, so the collected list holds the
        // findings of both steps.
        for (LevelCheck& l : levels) Judge(l);
        JudgeCurve(levels);
        std::vector<std::string> problems;
        // Flattened in list order with the level's number in front, so a problem put on the wrong
        // level fails the case as well.
        for (const LevelCheck& l : levels)
            for (const std::string& p : l.problems) problems.push_back("level " + std::to_string(l.index + 1) + ": " + p);
        EXPECT_EQ(problems, c.problems) << c.what;
    }
}

TEST(CheckLevels, TheProfilesSharesReachTheTableAndTheJson) {
    // Three playable attempts and one crash. Finish turns the sums into shares and averages over
    // the three only: stars 1/3 and 2/3, game seconds (8 + 4 + 8) / 3 = 6.67, spilled pieces 40 /
    // 3 = 13.3.
    ProfileShares shares;
    LevelRun three = Won3();
    three.gameSeconds = 8;
    three.caught = 70;
    LevelRun lost = Lost();
    lost.gameSeconds = 4;
    lost.spilled = 40;
    LevelRun broken;
    broken.error = "the run crashed (signal 6)";
    shares.Add(three, 0);
    // The second argument is the attempt's slot, and the slots are filled out of order here, as
    // attempts run in parallel may finish. The caught list must still come out in slot order.
    shares.Add(lost, 2);
    shares.Add(three, 1);
    shares.Add(broken, 3);
    shares.Finish();
    // This level is never judged, so its problems are given as empty; only the figures matter
    // here.
    LevelCheck level{0, "Level1", Won3(), Lost(), {{"casual", shares}}, {}};
    const auto doc = nlohmann::json::parse(CheckJson({level}));
    const auto& casual = doc["levels"][0]["profiles"]["casual"];
    // The crashed attempt is counted under errors and left out of attempts, so it cannot pull the
    // shares down.
    EXPECT_EQ(casual["attempts"], 3);
    EXPECT_EQ(casual["stars"], nlohmann::json::parse("[0.3333, 0, 0, 0.6667]"));
    EXPECT_EQ(casual["lost"], 0.3333);
    EXPECT_DOUBLE_EQ(casual["gameSeconds"].get<double>(), 6.67);
    EXPECT_DOUBLE_EQ(casual["spilled"].get<double>(), 13.3);
    EXPECT_EQ(casual["errors"], 1);
    // Slot 2 caught nothing and reads 0, while the crashed slot 3 reads -1, which keeps an attempt
    // without a result apart from a poor one.
    EXPECT_EQ(casual["caught"], nlohmann::json::parse("[70, 70, 0, -1]"));
    const std::string table = CheckTable({level});
    // The spaces are part of the match, so this pins the column widths as well as the rounding to
    // whole percents.
    EXPECT_NE(table.find("|        3  33%   0%   0%  67%   33%   6.67    13.3"), std::string::npos) << table;
}

struct CommandOutcome {
    int code;
    std::string out, err;
};

// Runs the command in-process with its report sent to the given JSON file. Without a level name
// the whole list is played.
CommandOutcome Check(const std::filesystem::path& content, const std::filesystem::path& json, int jobs,
                     std::optional<std::string> level = {}) {
    AppOptions options;
    options.level = std::move(level);
    options.command = AppOptions::Command::CheckLevels;
    options.contentDir = content.string();
    options.json = json.string();
    options.jobs = jobs;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunCheckLevels(options);
    // Each fetch also ends the capture of its stream, so both are needed before Check can be
    // called again.
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

// The shipped levels with one balance asset made unwinnable: its cup would need far more pieces
// than its tube holds. Every level is still played, by both players, in parallel.
TEST(CheckLevels, ALevelTheAimingPlayerCannotWinFailsTheRunAndTheOthersStillPass) {
    fizz::test::ScratchDir dir;
    const auto content = dir / "content";
    // The edit is made in a copy, because other tests read the shipped folder.
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto balance = content / "assets" / "Balance" / "Level2.json";
    nlohmann::json asset = nlohmann::json::parse(std::ifstream(balance));
    // Indexing a JSON object adds a key that is not there, so a name unlike the asset's own would
    // leave the level winnable without any complaint at this line.
    asset["fields"]["_minAmoutPerTube"] = 500;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(balance, std::ios::trunc) << asset.dump();

    const CommandOutcome o = Check(content, dir / "out.json", 4);
    EXPECT_EQ(o.code, 1) << o.out << o.err;
    EXPECT_NE(o.out.find("level 2 (Level2): aim: lost with 0 stars, not three"), std::string::npos) << o.out;
    // The report is written even though the run fails, and it covers the levels that passed.
    const auto doc = nlohmann::json::parse(std::ifstream(dir / "out.json"));
    // Without a second level the loop below could pass having seen no sound one.
    ASSERT_GE(doc["levels"].size(), 2u);
    for (const auto& level : doc["levels"]) {
        const bool broken = level["scene"] == "Level2";
        EXPECT_EQ(level["pass"].get<bool>(), !broken) << level.dump();
        // Asked of the broken level too: its spill run is still lost and its aim run still keeps
        // every piece in the world, so the one change shows up only as a missed win.
        EXPECT_EQ(level["spill"]["won"], false) << level.dump();
        EXPECT_EQ(level["aim"]["leftTheWorld"], 0) << level.dump();
        if (!broken) {
            // The pieces are counted where they went: a spilt pour is on the floor, a won one in the cup.
            EXPECT_GT(level["spill"]["spilled"].get<int>(), 0) << level.dump();
            EXPECT_EQ(level["aim"]["stars"], 3) << level.dump();
            EXPECT_GT(level["aim"]["caught"].get<int>(), 0) << level.dump();
        }
    }
}

// The editor proves one level: only it is played, judged at its place in the list.
TEST(CheckLevels, OneLevelOfTheListIsPlayedAloneOrNamedWhenItIsNotThere) {
    fizz::test::ScratchDir dir;
    // More jobs than levels is allowed.
    const CommandOutcome one = Check(FIZZ_CONTENT_DIR, dir / "one.json", 2, "Level3");
    EXPECT_EQ(one.code, 0) << one.out << one.err;
    const auto doc = nlohmann::json::parse(std::ifstream(dir / "one.json"));
    ASSERT_EQ(doc["levels"].size(), 1u) << doc.dump();
    EXPECT_EQ(doc["levels"][0]["scene"], "Level3");
    // The index stays the level's place in the full list, not its place in this one-entry report.
    EXPECT_EQ(doc["levels"][0]["index"], 2);
    EXPECT_EQ(doc["levels"][0]["aim"]["stars"], 3);

    // An unknown name stops the command before it reports: the exit code is 1 and no JSON file
    // appears, unlike a run whose level fails.
    const CommandOutcome none = Check(FIZZ_CONTENT_DIR, dir / "none.json", 1, "Level999");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("--level Level999 is not in the level list"), std::string::npos) << none.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "none.json"));
}

TEST(CheckLevels, AContentFolderWithoutAGameIsNamedAndFails) {
    fizz::test::ScratchDir dir;
    // The folder is never created, so the failure comes from opening the content and again leaves
    // no report.
    const CommandOutcome o = Check(dir / "nowhere", dir / "out.json", 1);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("fizz check-levels: "), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
}

}  // namespace
