// The played levels' files against the manifest their generator wrote: the shipped ones agree, and a
// hand edit, a lost file, descriptions changed without regenerating, or a damaged manifest are each
// named with the file and what to do.
#include "app/check/LevelManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs CheckLevelManifest over the shipped folder, over copies with a single fault each and over
// an empty folder. Append makes the smallest possible edit: a space or line break after a JSON
// document leaves it valid, so only a comparison with what the manifest recorded can notice it.
void Append(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text;
}

TEST(LevelManifest, TheShippedLevelsAreWhatTheGeneratorWrote) {
    std::ostringstream errors;
    EXPECT_EQ(CheckLevelManifest(FIZZ_CONTENT_DIR, errors), 0) << errors.str();
}

TEST(LevelManifest, EachFaultIsNamedWithItsFile) {
    // The fault is made by a function on the copied folder, since some cases edit a file and
    // others remove one.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        const char* expected;
    };
    // The descriptions count as an input of the generator, so changing them is reported once,
    // against their own file, and not against every level file made from them.
    const Case cases[] = {
        {"a generated scene edited by hand", [](const fs::path& c) { Append(c / "scenes/Level3.json", " "); },
         "scenes/Level3.json: differs from what the generator wrote (levels/manifest.txt): a hand edit is "
         "lost at "
         "the next regeneration; change levels/descriptions.json instead and run python3 "
         "tools/authoring/levels.py"},
        {"a generated picture edited", [](const fs::path& c) { Append(c / "sprites/Splash.png", "x"); },
         "sprites/Splash.png: differs from what the generator wrote"},
        {"a generated balance lost", [](const fs::path& c) { fs::remove(c / "assets/Balance/Level4.json"); },
         "assets/Balance/Level4.json: missing, though levels/manifest.txt lists it; run python3 "
         "tools/authoring/levels.py"},
        {"descriptions changed since",
         [](const fs::path& c) { Append(c / "levels/descriptions.json", "\n"); },
         "levels/descriptions.json: changed since the generator wrote the level files (levels/manifest.txt); "
         "run "
         "python3 tools/authoring/levels.py"},
        {"the manifest lost, the descriptions kept",
         [](const fs::path& c) { fs::remove(c / "levels/manifest.txt"); },
         "levels/manifest.txt: missing, though levels/descriptions.json describes levels"},
        {"a line that is no entry",
         [](const fs::path& c) { Append(c / "levels/manifest.txt", "file 12 x\n"); }, "levels/manifest.txt:"},
        {"a path out of the folder",
         [](const fs::path& c) {
             // The 64 characters fill the entry's second field, so the line has the shape of an
             // entry and it is the path that gets refused.
             Append(c / "levels/manifest.txt", "file " + std::string(64, 'a') + " ../project.json\n");
         },
         "'../project.json' is not a path inside the content folder"},
    };
    for (const Case& k : cases) {
        // Puts the case's name into any failure below, which the shared expectations could not
        // tell apart otherwise.
        SCOPED_TRACE(k.what);
        fizz::test::ScratchDir dir;
        const fs::path content = dir / "content";
        // A new copy for each case, so that no fault is still there when the next one is checked.
        fs::copy(FIZZ_CONTENT_DIR, content, fs::copy_options::recursive);
        k.change(content);
        std::ostringstream errors;
        // The exit value is the same for all the faults; the text is what tells them apart.
        EXPECT_EQ(CheckLevelManifest(content, errors), 1) << errors.str();
        EXPECT_NE(errors.str().find(k.expected), std::string::npos) << errors.str();
    }
}

TEST(LevelManifest, AFolderWithoutDescriptionsOrManifestHasNothingToCompare) {
    // With both files absent there is nothing to check. A manifest missing beside kept
    // descriptions is a fault, as the case above shows.
    fizz::test::ScratchDir dir;
    std::ostringstream errors;
    EXPECT_EQ(CheckLevelManifest(dir.Path(), errors), 0);
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
