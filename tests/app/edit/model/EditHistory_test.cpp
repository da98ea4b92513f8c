#include "app/edit/model/EditHistory.h"

#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using Json = LevelDocument::Json;

class EditHistoryTest : public ::testing::Test {
protected:
    LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
    EditHistory history{doc};
};

TEST_F(EditHistoryTest, UndoAndRedoWalkEveryKindOfEditBackAndForth) {
    const std::string original = doc.Text();
    ASSERT_TRUE(history.Set(0, "/balance/stars", Json::parse("[0.3, 0.6, 0.8]")));
    ASSERT_TRUE(history.Remove(2, "/splash/ledges/0"));
    history.Insert(3, Json::parse(R"({"name": "Level4", "groups": [{"pieces": 5}]})"));
    ASSERT_TRUE(history.Set(3, "/groups/1", Json::parse(R"({"pieces": 7, "dark": true})")));  // one past the end
    const std::string edited = doc.Text();
    const int revision = history.Revision();

    while (history.Undo()) {
    }
    EXPECT_EQ(doc.Text(), original);
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(history.CanUndo());
    while (history.Redo()) {
    }
    EXPECT_EQ(doc.Text(), edited);
    EXPECT_EQ(doc.Level(3)["groups"].size(), 2u);
    EXPECT_EQ(doc.Merged(2)["splash"]["ledges"], Json::array());
    EXPECT_GT(history.Revision(), revision);  // what shows the document sees undo and redo as changes
    EXPECT_EQ(history.LastLevel(), 3);
}

TEST_F(EditHistoryTest, ADragIsOneStepAndANewEditDropsWhatCouldBeRedone) {
    for (double x : {1.81, 1.85, 1.9}) history.Set(0, "/cup/position", Json::array({x, -3.9}), true);
    history.Set(0, "/cup/inner", Json::parse("[2.0, 2.3]"), true);  // another field: a step of its own
    EXPECT_EQ(doc.Merged(0)["cup"]["position"][0], 1.9);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.Merged(0)["cup"]["position"][0], 1.8);  // back past the whole drag
    EXPECT_FALSE(history.CanUndo());

    ASSERT_TRUE(history.Redo());
    // After an undo or redo a drag starts a step of its own, even on the same field.
    history.Set(0, "/cup/position", Json::array({2.5, -3.9}), true);
    EXPECT_FALSE(history.CanRedo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.Merged(0)["cup"]["position"][0], 1.9);
}

TEST_F(EditHistoryTest, EditsThatChangeNothingAndPathsThatDoNotFitAreNoSteps) {
    EXPECT_FALSE(history.Set(0, "/cup/inner", Json::parse("[2.3, 2.3]")));  // what it says already
    EXPECT_FALSE(history.Set(0, "/camera/pitch", 30));                     // what the defaults say
    EXPECT_FALSE(history.Remove(0, "/camera"));                            // not there
    EXPECT_THROW(history.Set(0, "/groups/5/pieces", 3), DocumentError);     // past the list's end
    EXPECT_THROW(history.Set(0, "cup", 3), DocumentError);                  // not a path
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(doc.Modified());
}

}  // namespace
