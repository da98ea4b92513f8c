// The played levels' files against their descriptions: the shipped ones agree, and each hand edit
// that drifts is named with its file, object and both values.
#include "app/check/LevelDescriptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

using Json = nlohmann::json;

// Holds the level files against levels/descriptions.json through CheckLevelDescriptions, which
// returns the number of drifts and writes a line about each to the given stream. The shipped
// folder must give none, a copy with nine hand edits must give nine, and an empty folder must give
// none. The edits read a document, change it through references into it and write it back whole,
// so a reference has to be taken from the same document that is saved.
Json Read(const std::filesystem::path& file) {
    return Json::parse(std::ifstream(file));
}

void Write(const std::filesystem::path& file, const Json& j) {
    std::ofstream(file, std::ios::trunc) << j.dump();
}

// Searches one list only, not the children below it, and returns the first match by reference so
// that edits land in the caller's document.
Json& Named(Json& objects, const std::string& name) {
    for (Json& o : objects)
        if (o["name"] == name) return o;
    // A renamed object stops the test here, where returning nothing would leave an edit unmade.
    throw std::runtime_error("no object " + name);
}

TEST(LevelDescriptions, TheShippedLevelsAgreeWithTheirDescriptions) {
    std::ostringstream errors;
    EXPECT_EQ(CheckLevelDescriptions(FIZZ_CONTENT_DIR, errors), 0) << errors.str();
}

TEST(LevelDescriptions, EachHandEditThatDriftsIsNamed) {
    fizz::test::ScratchDir dir;
    const auto content = dir / "content";
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);

    Json balance = Read(content / "assets/Balance/Level2.json");
    balance["fields"]["_thirdStarThreshold"] = 0.5;
    Write(content / "assets/Balance/Level2.json", balance);

    Json scene = Read(content / "scenes/Level3.json");
    Json& tube = Named(scene["objects"], "Tube");
    tube["transform"]["position"] = {0.4, 0.9};
    Json& dark = Named(tube["children"], "Liquid0");  // the dark group
    // One erase and one new tag give two separate drifts. The group falls from 14 pieces to 13,
    // and index 0 afterwards is the piece that used to be second.
    dark["children"].erase(dark["children"].begin());
    dark["children"][0]["tag"] = "Liquid";
    Json& cup = Named(scene["objects"], "Cup");
    // Components are picked by position, so reordering them in the shipped scene means changing
    // these indices.
    cup["components"][1]["fields"]["reactions"] = {"ReactionRise"};
    // An open line down the left wall, along the floor and up the right one. The inner size
    // follows from it: 0.4 - (-0.4) = 0.8 wide and 2.3 high.
    Named(cup["children"], "CupWalls")["components"][0]["fields"]["points"] = {{-0.4, 2.3}, {-0.4, 0}, {0.4, 0}, {0.4, 2.3}};
    Named(scene["objects"], "LevelControl")["components"][0]["fields"]["maxTilt"] = 45;
    Write(content / "scenes/Level3.json", scene);

    std::filesystem::remove(content / "assets/Balance/Level4.json");
    Json list = Read(content / "levels/main.json");
    // Two entries change place but count as one drift, because the list is compared as a whole.
    std::swap(list["levelScenes"][0], list["levelScenes"][1]);
    Write(content / "levels/main.json", list);

    std::ostringstream errors;
    const int drifts = CheckLevelDescriptions(content, errors);
    const std::string text = errors.str();
    // The first two fragments stop short of the described value, so rebalancing those figures does
    // not break the test.
    for (const char* expected : {
             "assets/Balance/Level2.json: _thirdStarThreshold is 0.5 but levels/descriptions.json says 0.",
             "scenes/Level3.json: Tube position is [0.4,0.9] but",
             "scenes/Level3.json: Tube/Liquid0 pieces is 13 but levels/descriptions.json says 14",
             "scenes/Level3.json: Tube/Liquid0: 1 pieces are not tagged DarkLiquid",
             "scenes/Level3.json: Cup reactions is [\"ReactionRise\"] but levels/descriptions.json says "
             "[\"ReactionBurst\"]",
             "scenes/Level3.json: Cup inner size is [0.8,2.3] but levels/descriptions.json says [2.3,2.3]",
             "scenes/Level3.json: LevelControl maxTilt is 45 but levels/descriptions.json says 115",
             "assets/Balance/Level4.json: missing, though levels/descriptions.json describes it",
             "levels/main.json: levelScenes is [\"scenes/Level2.json\",\"scenes/Level1.json\",",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // As many as the edits above, so a drift reported twice or a sound field reported by mistake
    // fails here.
    EXPECT_EQ(drifts, 9) << text;
    EXPECT_NE(text.find("run python3 tools/authoring/levels.py"), std::string::npos);
}

TEST(LevelDescriptions, AFolderWithoutDescriptionsHasNothingToDriftFrom) {
    fizz::test::ScratchDir dir;
    std::ostringstream errors;
    EXPECT_EQ(CheckLevelDescriptions(dir.Path(), errors), 0);
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
