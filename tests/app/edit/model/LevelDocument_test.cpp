/*
 * Checks that a level document keeps the text it was read from and rewrites only what an edit
 * touches. The tests load the fixture text, edit it through EditHistory, which changes the
 * document itself, and compare Text() with the original. Comparing parsed JSON alone would miss
 * lost spacing or number spelling, so the checks look at raw text or at changed lines. The rest
 * covers saving, inserting a level, and refusing malformed input.
 */
#include "app/edit/model/LevelDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/edit/model/EditHistory.h"
#include "EditorFixture.h"

namespace {

namespace fs = std::filesystem;
using Json = LevelDocument::Json;

// getline drops the line ends, so a missing newline at the very end does not show here; the
// byte-for-byte comparisons catch that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `after` between what it shares with `before` at the start and at the end.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
    const auto a = Lines(before), b = Lines(after);
    // The tail may not reach back into the lines the head has taken. With A B before and A A B
    // after, head is 1 and tail stops at 1, leaving the added A; unbounded, tail would reach 2 and
    // the added line would vanish. Lines that were only deleted give an empty list.
    std::size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return std::vector<std::string>(b.begin() + static_cast<long>(head), b.end() - static_cast<long>(tail));
}

TEST(LevelDocument, UntouchedTextIsWrittenBackByteForByte) {
    LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
    EXPECT_EQ(doc.Text(), kDescriptions);  // odd spacing and "1.30" included
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.LevelCount(), 3);
    EXPECT_EQ(doc.Find("Level2"), 1);
    EXPECT_EQ(doc.Merged(2)["table"], "Warm");
    // Level3 gives its cup only a position, so `inner` comes from the defaults.
    EXPECT_EQ(doc.Merged(2)["cup"]["inner"], Json::parse("[2.6, 2.3]"));  // objects merge key by key
    EXPECT_EQ(doc.Merged(1)["groups"].size(), 2u);                        // lists replace
}

// Each edit must show in a diff as the lines of its own fields, nothing else.
TEST(LevelDocument, AnEditChangesOnlyTheLinesOfItsFields) {
    struct Case {
        const char* what;
        int level;
        const char* path;
        Json value;
        std::vector<std::string> lines;
    };
    // The lines hold the exact text expected, indentation included. A new last field also changes
    // the line before it, whose closing brace becomes a comma, so that case lists two lines. A
    // value equal to the default is dropped from the entry instead of written.
    const std::vector<Case> cases = {
        {"a nested value", 1, "/cup/position", Json::parse("[1.6, -3.6]"),
         {R"(     "cup": {"reactions": ["Rise", "Burst"], "position": [1.6, -3.6]},)"}},
        {"a star, the others kept as written", 0, "/balance/stars/1", 0.7,
         {R"(     "balance": {"minPerGroup": 80.56, "stars": [0.3538, 0.7, 0.9]}},)"}},
        {"a field the level did not have", 2, "/tube/maxTilt", 120,
         {R"(     "balance": {"minPerGroup": 70, "stars": [0.4, 0.7, 0.9]},)", R"(     "tube": {"maxTilt": 120}})"}},
        {"a field set back to its default", 0, "/tube/position", Json::parse("[-1.0, 0.9]"),
         {R"(     "tube": {"maxTilt": 110},)"}},
        {"a group's pieces, the oddly spaced group kept", 1, "/groups/0/pieces", 44,
         {R"(     "groups": [{"pieces": 44}, {"dark": true,  "pieces": 10}],)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, so the diff shows one edit and not the sum of those
        // before it.
        LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
        EditHistory history(doc);
        ASSERT_TRUE(history.Set(c.level, c.path, c.value));
        const std::string text = doc.Text();
        // The text must also parse to the level held in memory; a tidy diff alone would not prove
        // the value right.
        EXPECT_EQ(Json::parse(text)["levels"][c.level], doc.Level(c.level));
        EXPECT_EQ(ChangedLines(kDescriptions, text), c.lines);
    }
}

TEST(LevelDocument, ANewLevelTakesItsPlaceInTheFilesLayout) {
    LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
    EditHistory history(doc);
    // Inserting at 1 pushes Level2 to index 2, which the checks below rely on.
    history.Insert(1, Json::parse(R"({"name": "Level4", "groups": [{"pieces": 60}]})"));
    const std::string text = doc.Text();
    const Json written = Json::parse(text);
    ASSERT_EQ(written["levels"].size(), 4u);
    EXPECT_EQ(written["levels"][1]["name"], "Level4");
    EXPECT_EQ(written["levels"][2]["name"], "Level2");
    EXPECT_NE(text.find("    {\"name\": \"Level4\",\n     \"groups\": [{\"pieces\": 60}]},\n    {\"name\": \"Level2\""),
              std::string::npos)
        << text;
    // Level1 to Level4 are taken by now, the inserted one included.
    EXPECT_EQ(doc.FreshName(), "Level5");
    // Undone, nothing of it is left.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.Text(), kDescriptions);
}

TEST(LevelDocument, SavedFileReadsBackAndKeepsLayoutForTheNextSave) {
    // Owns the scratch folder, so it has to outlive each load and save below.
    const DescriptionsFile fixture;
    const fs::path& file = fixture.path;
    LevelDocument doc = LevelDocument::Load(file);
    EditHistory history(doc);
    // The trailing 0 picks x alone: Level3's cup goes from [1.7, -3.9] to [1.9, -3.9].
    history.Set(2, "/cup/position/0", 1.9);
    doc.Save(file);
    LevelDocument again = LevelDocument::Load(file);
    EXPECT_EQ(again.Merged(2)["cup"]["position"], Json::parse("[1.9, -3.9]"));
    EXPECT_EQ(again.Text(), doc.Text());
    EXPECT_FALSE(again.Modified());
    // Compared with the fixture text, not the first document, so the whole trip through the disk
    // may change just this line.
    EXPECT_EQ(ChangedLines(kDescriptions, again.Text()), std::vector<std::string>{R"(     "cup": {"position": [1.9, -3.9]},)"});
}

TEST(LevelDocument, RefusesFilesItCannotEditNamingThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"levels\": [", "not JSON"},
        {R"({"colourTables": {}, "levels": []})", "\"defaults\" must be an object"},
        {R"({"defaults": {}, "colourTables": {}, "levels": {}})", "\"levels\" must be a list"},
        {R"({"defaults": {}, "colourTables": {}, "levels": [{"groups": []}]})", "levels[0] has no \"name\""},
    };
    for (const auto& [text, why] : cases) {
        try {
            LevelDocument::FromText(text, "d.json");
            // Reached only if FromText returns, which means the bad text was taken.
            ADD_FAILURE() << "accepted " << text;
        } catch (const DocumentError& e) {
            // The name passed to FromText must lead the message, so a user can tell which file was
            // refused.
            EXPECT_NE(std::string(e.what()).find("d.json: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LevelDocument::Load("/nonexistent/descriptions.json"), DocumentError);
}

}  // namespace
