/*
 * Builds small content folders on disk and checks that hashing them gives a sorted list of files,
 * that two lists compare as readable differences, and that one identity stands for the whole list.
 * The first test starts from two equal folders, changes one and then adds documentation to both,
 * so later checks build on the folder state left by earlier ones. The second checks that a missing
 * folder throws a ReplayError naming its path.
 */
#include "engine/replay/ContentIdentity.h"

#include <gtest/gtest.h>

#include "engine/replay/ReplayError.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

TEST(ContentIdentity, NamesEveryFileThatSetsTwoFoldersApart) {
    fizz::test::ScratchDir a, b;
    for (auto* dir : {&a, &b}) {
        dir->Write("scenes/Main.json", "{}");
        dir->Write("scenes/Level1.json", "{\"objects\":[]}");
        dir->Write("project.json", "{}");
    }
    const auto same = HashContentFolder(a.Path());
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0].path, "project.json");  // sorted, '/' between parts
    EXPECT_EQ(same[2].path, "scenes/Main.json");
    EXPECT_TRUE(ContentDifferences(same, HashContentFolder(b.Path())).empty());
    EXPECT_EQ(ContentId(same), ContentId(HashContentFolder(b.Path())));

    // One space, one removed file and one added file give the three kinds of difference, and the
    // expected list keeps them in path order.
    b.Write("scenes/Level1.json", "{\"objects\":[] }");  // one space more
    std::filesystem::remove(b / "project.json");
    b.Write("sprites/New.png", "x");
    const auto other = HashContentFolder(b.Path());
    EXPECT_EQ(ContentDifferences(same, other),
              (std::vector<std::string>{"project.json is missing here", "scenes/Level1.json differs",
                                        "sprites/New.png is not in the recording"}));
    EXPECT_NE(ContentId(same), ContentId(other));

    // Documentation is listed, but a README written or changed since sets nothing apart.
    a.Write("README.md", "the folder");
    b.Write("README.md", "the folder, described better");
    b.Write("shaders/README.md", "the shader files");
    EXPECT_EQ(ContentDifferences(HashContentFolder(a.Path()), HashContentFolder(b.Path())),
              ContentDifferences(same, other));
}

TEST(ContentIdentity, AFolderThatCannotBeReadIsNamed) {
    fizz::test::ScratchDir dir;
    try {
        HashContentFolder(dir / "nowhere");
        ADD_FAILURE() << "hashed a missing folder";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the content folder " + (dir / "nowhere").string()),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
