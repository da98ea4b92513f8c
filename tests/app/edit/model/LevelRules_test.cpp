/*
 * Checks the rules a level must meet before it may be saved. LevelProblems returns messages that
 * start with the path of the faulty field, and SaveIfValid writes the file only when there are
 * none, putting the level's name before each message. Faults are made by editing a valid fixture
 * level through EditHistory, and the shipped descriptions must pass the same rules.
 */
#include "app/edit/model/LevelRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/edit/model/EditHistory.h"
#include "EditorFixture.h"

namespace {

namespace fs = std::filesystem;
using Json = LevelDocument::Json;

TEST(LevelRules, EachFaultIsNamedByItsField) {
    struct Case {
        const char* path;
        Json value;
        const char* problem;
    };
    // Each problem is matched as part of the first message, so the field path and the start of the
    // reason count, not the full wording.
    const std::vector<Case> cases = {
        {"/name", "../Main", "name: '../Main' must be"},
        {"/name", "Level2", "name: 'Level2' is also level 2"},
        {"/groups", Json::array(), "groups: needs at least one group"},
        {"/groups/0/pieces", 0, "groups/0/pieces: 0 is outside"},
        {"/groups/0/pieces", 2.5, "groups/0/pieces: must be a whole number"},
        {"/groups/0/colour", "#FFFFFF", "groups/0/colour: \"#FFFFFF\" is not in the table Bright"},
        {"/table", "Gold", "table: \"Gold\" is no colour table"},
        {"/balance/stars", Json::parse("[0.5, 0.4, 0.9]"), "balance/stars: [0.5,0.4,0.9] must rise"},
        {"/balance/stars/2", 1.2, "balance/stars/2: 1.2 is outside (0, 1]"},
        {"/balance/stars", Json::parse("[0.5, 0.9]"), "balance/stars: must be three"},
        {"/cup/inner/0", 0.5, "cup/inner/0: 0.5 is outside [0.9, 20]"},
        {"/cup/reactions", Json::parse(R"(["Rise", "Boil"])"), "cup/reactions: \"Boil\" is no reaction"},
        {"/tube/maxTilt", 20, "tube/maxTilt: 20 is less than the arrival angle 25"},
        {"/tube/position", Json::parse("[1, \"x\"]"), "tube/position/1: must be a number"},
        {"/splash/ledges", Json::parse(R"([{"position": [0, -2], "width": -1}])"), "splash/ledges/0/width: -1 is outside"},
        {"/background", "blue", "background: \"blue\" is no #RRGGBB colour"},
        {"/camera/pitch", 95, "camera/pitch: 95 is outside [0, 89]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
        EditHistory history(doc);
        // Level1 allows a tilt of 110, so an angle of 25 is still valid; it is there for the
        // maxTilt case, where 20 falls below it.
        history.Set(0, "/tube/angle", 25);
        // The level must be faultless before the case's edit, or an older problem could pass for
        // the one expected.
        ASSERT_TRUE(LevelProblems(doc, 0).empty());
        history.Set(0, c.path, c.value);
        const auto problems = LevelProblems(doc, 0);
        // Stops here on an empty list, since front() below needs an element.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
}

TEST(LevelRules, AnInvalidLevelIsNeverSavedAndAValidOneIs) {
    const DescriptionsFile fixture;
    const fs::path& file = fixture.path;
    LevelDocument doc = LevelDocument::Load(file);
    EditHistory history(doc);
    // 0.95 is above the second star's 0.6303, so the three no longer rise.
    history.Set(1, "/balance/stars/0", 0.95);
    const auto problems = SaveIfValid(doc, file);
    ASSERT_EQ(problems.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(problems[0].rfind("Level2 balance/stars: ", 0), 0u) << problems[0];
    std::stringstream onDisk;
    onDisk << std::ifstream(file).rdbuf();
    // The refused save must leave the file as it was, byte for byte.
    EXPECT_EQ(onDisk.str(), kDescriptions);

    // Undo brings back 0.3593; then 0.5 still lies below 0.6303, so the save goes through.
    history.Undo();
    history.Set(1, "/balance/stars/0", 0.5);
    EXPECT_TRUE(SaveIfValid(doc, file).empty());
    // Loaded anew, so the value comes from the disk and not from the edited document.
    EXPECT_EQ(LevelDocument::Load(file).Merged(1)["balance"]["stars"][0], 0.5);
}

// The shipped file is what the editor meets: read and written back unchanged, every level passing.
TEST(LevelRules, TheShippedLevelsPassAndRoundTrip) {
    const fs::path file = fs::path(FIZZ_CONTENT_DIR) / "levels" / "descriptions.json";
    LevelDocument doc = LevelDocument::Load(file);
    std::stringstream onDisk;
    onDisk << std::ifstream(file).rdbuf();
    EXPECT_EQ(doc.Text(), onDisk.str());
    for (int i = 0; i < doc.LevelCount(); ++i) {
        const auto problems = LevelProblems(doc, i);
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << doc.Name(i) << ": " << problems.front();
    }
}

}  // namespace
