/*
 * Checks the content cache and its file reads through the running runtime and on services built
 * directly on a root folder. Cached values live exactly as long as their service or its root:
 * ending the runtime or setting a new root drops them. Reads go through Stat, ReadText and
 * ReadJson, which report failure by a state or an error string that the caller passes in.
 */
#include "engine/core/ContentService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "support/TempFolder.h"

using engine::ContentService;
using engine::Runtime;

namespace {

TEST(ContentService, TwoRuntimesOneAfterTheOtherShareNoCachedContent) {
    const std::string key = "assets/Shared.json";
    std::weak_ptr<int> first;
    {
        Runtime a;
        // Current() has to be the service of the live runtime, or the store and the lookups below
        // would say nothing about what runtime a owns.
        ASSERT_EQ(&ContentService::Current(), &a.Content());
        auto value = std::make_shared<int>(7);
        // A weak pointer does not keep the value alive, so it can show after the block whether
        // anything still owns it.
        first = value;
        ContentService::Current().Store(key, std::move(value));
        EXPECT_EQ(*ContentService::Current().Find<int>(key), 7);
    }
    EXPECT_TRUE(first.expired()) << "what the first runtime loaded outlived it";
    Runtime b;
    EXPECT_EQ(ContentService::Current().Find<int>(key), nullptr);
    EXPECT_FALSE(b.Content().Contains(key));
}

TEST(ContentService, ANewRootDropsEverythingLoadedFromTheOldOne) {
    ContentService content("/a");
    content.Store("sprites/S.png", std::make_shared<int>(1));
    // nullptr carries no type to deduce, hence the explicit int. The entry has to count as cached
    // content here, and CachedCount() must reach 0 with it gone.
    content.Store<int>("shaders/Missing.glsl", nullptr);  // a remembered miss goes too
    content.SetRoot("/b");
    EXPECT_EQ(content.CachedCount(), 0u);
    EXPECT_EQ(content.Root(), "/b");
    EXPECT_EQ(content.Find<int>("sprites/S.png"), nullptr);
}

// What the file system cannot answer is a clear error naming the file, never an exception.
TEST(ContentService, UnreadablePathsGiveErrorsNamingTheFile) {
    fizz::test::ScratchDir dir;
    dir.Write("scenes/Main.json", "{}");
    std::filesystem::create_directories(dir / "scenes/Folder.json");
    // The link's target is relative to its own folder, so it points at itself and following it
    // never ends.
    std::filesystem::create_symlink("Loop.json", dir / "scenes/Loop.json");
    ContentService content(dir.Path());
    // With its ending the name has 305 characters, more than the usual limit of 255 for one path
    // component.
    const std::string longName = "scenes/" + std::string(300, 'x') + ".json";
    const std::string root = dir.Path().string();
    // An empty error marks the row whose read must succeed; the loop derives the expected
    // has_value() from it. The row with a zero byte gives its length of 8, because a string built
    // from the bare literal would end after the "a".
    struct Case {
        std::string path;
        ContentService::FileState state;
        std::string error;
    } cases[] = {
        {"scenes/Main.json", ContentService::FileState::File, ""},
        {"scenes/Nope.json", ContentService::FileState::Missing, "scenes/Nope.json: file not found in " + root},
        {"scenes/Main.json/x", ContentService::FileState::Missing, "scenes/Main.json/x: file not found in " + root},
        {"scenes/Folder.json", ContentService::FileState::NotAFile, "scenes/Folder.json: not a file"},
        {"scenes/Loop.json", ContentService::FileState::Unreachable,
         "scenes/Loop.json: cannot be read (Too many levels of symbolic links)"},
        {longName, ContentService::FileState::Unreachable, longName + ": cannot be read (File name too long)"},
        {"../x.json", ContentService::FileState::Unreachable, "'../x.json': not a path inside the content folder"},
        {std::string("a\0b.json", 8), ContentService::FileState::Unreachable,
         "'a\\x00b.json': not a path inside the content folder"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content.Stat(c.path), c.state) << c.path;
        std::string error;
        auto text = content.ReadText(c.path, error);
        EXPECT_EQ(text.has_value(), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error);
    }
    if (::geteuid() != 0) {  // root may search any folder
        // Write permission alone does not allow looking up names inside a folder, so even a
        // readable file in it is out of reach.
        std::filesystem::permissions(dir / "scenes", std::filesystem::perms::owner_write);
        std::string error;
        EXPECT_FALSE(content.ReadText("scenes/Main.json", error));
        EXPECT_EQ(error, "scenes/Main.json: cannot be read (Permission denied)");
        // Restores the rights, without which this user could not delete the folder's contents
        // either.
        std::filesystem::permissions(dir / "scenes", std::filesystem::perms::owner_all);
    }
}

TEST(ContentService, AJsonFileErrorNamesTheFileLineAndField) {
    fizz::test::ScratchDir dir;
    dir.Write("project.json", "{\"tags\": [\"Untagged\"],\n \"layers\": [1e999]}");
    ContentService content(dir.Path());
    std::string error;
    nlohmann::json doc;
    EXPECT_FALSE(content.ReadJson("project.json", doc, error));
    EXPECT_EQ(error, "project.json: number out of range at line 2, column 13, field 'layers[0]': 1e999");
}

}  // namespace
