// Every #include under engine/ names its own layer or one below it (cmake/EngineLayers.cmake),
// and nothing of the game; every #include of a game folder names the engine, its own folder or one
// below it (cmake/GameLayers.cmake), and nothing of app/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/SourceTree.h"

namespace fs = std::filesystem;
using fizz::test::Lines;
using fizz::test::QuotedIncludes;
using fizz::test::SourceFiles;
using fizz::test::Split;
using fizz::test::Tree;

namespace {

// The position in the bottom-first list is the rank, so a higher number means a higher layer: in
// {"core", "ui", "render"}, ui has 1. A folder not in the list gets -1, which both checks below
// must handle apart from the comparison, because -1 is lower than each real rank and would
// otherwise pass as an allowed include.
int Rank(const std::vector<std::string>& layers, const std::string& folder) {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == folder) return static_cast<int>(i);
    return -1;
}

// "<file> includes <header>: <why>" for each include that breaks the rules, in file order.
std::vector<std::string> LayerViolations(const fs::path& root, const std::vector<std::string>& layers) {
    std::vector<std::string> out;
    for (const fs::path& rel : SourceFiles(root, "engine")) {
        // Paths come back relative to the root and begin with engine, so the second component is
        // the layer. For a file directly in engine/ it is the file's own name, which the rank
        // check then reports as unlisted.
        const std::string own = std::next(rel.begin())->string();
        const int ownRank = Rank(layers, own);
        // Without a rank of its own the file has nothing to compare with, so it gets this one
        // finding and its includes are not read.
        if (ownRank < 0) {
            out.push_back(rel.generic_string() + ": engine/" + own + " is not in the layer list");
            continue;
        }
        for (const std::string& header : QuotedIncludes(root, rel)) {
            const auto parts = Split(header, '/');
            if (parts.size() < 2) continue;  // a sibling file or a library header
            const std::string top = parts[0];
            if (top != "engine") {
                // A folder of that name under the root marks the header as the project's own; a
                // library prefix such as nlohmann/ has none there and passes.
                if (fs::exists(root / top))
                    out.push_back(rel.generic_string() + " includes " + header +
                                  ": the engine uses no game folder");
                continue;
            }
            const int theirs = Rank(layers, parts[1]);
            // An equal rank is the file's own layer and passes. The test for a negative rank
            // catches an engine folder missing from the list.
            if (theirs > ownRank || theirs < 0)
                out.push_back(rel.generic_string() + " includes " + header + ": engine/" + own +
                              " may use only its own layer and those below it");
        }
    }
    return out;
}

// The same for the game folders, `layers` bottom first: each may include the engine, itself and
// the folders before it; what else of the project it names (app/, tests/) is a violation.
std::vector<std::string> GameLayerViolations(const fs::path& root, const std::vector<std::string>& layers) {
    std::vector<std::string> out;
    // The index doubles as the folder's rank, and findings come out in layer order, not sorted by
    // path across folders.
    for (std::size_t own = 0; own < layers.size(); ++own) {
        for (const fs::path& rel : SourceFiles(root, layers[own])) {
            for (const std::string& header : QuotedIncludes(root, rel)) {
                const auto parts = Split(header, '/');
                if (parts.size() < 2 || parts[0] == "engine") continue;
                const int theirs = Rank(layers, parts[0]);
                if (theirs >= 0 && theirs <= static_cast<int>(own)) continue;
                // The cast keeps the comparison signed: against an unsigned index, -1 would turn
                // into a huge value and an include of app/ would get the message about game
                // folders. With the cast, unlisted folders fall to the branch below, which reports
                // them only if they exist under the root.
                if (theirs > static_cast<int>(own))
                    out.push_back(rel.generic_string() + " includes " + header + ": " + layers[own] +
                                  "/ may use only the engine, itself and the game folders below it");
                else if (fs::exists(root / parts[0]))
                    out.push_back(rel.generic_string() + " includes " + header + ": the game uses nothing of " +
                                  parts[0] + "/");
            }
        }
    }
    return out;
}

}  // namespace

TEST(Layering, EachUpwardOrGameIncludeIsNamedAndEverythingElsePasses) {
    Tree t;
    t.Write("flow/GameState.h", "");
    t.Write("engine/core/Ok.h",
            "#include <vector>\n#include \"engine/core/Other.h\"\n#include \"Local.h\"\n");
    // The blanks before and after the # make sure that an include written this way is still found.
    t.Write("engine/core/Up.cpp", "#include \"engine/core/Ok.h\"\n  #  include \"engine/render/Camera.h\"\n");
    t.Write("engine/render/Game.cpp", "#include \"engine/core/Ok.h\"\n#include \"flow/GameState.h\"\n");
    // Both pass: ui ranks below render, and nothing named nlohmann exists in the tree. Canvas.h is
    // never written, since the rank is taken from the include's text alone.
    t.Write("engine/render/Fine.cpp", "#include \"engine/ui/Canvas.h\"\n#include \"nlohmann/json.hpp\"\n");
    t.Write("engine/ui/Sideways.h", "#include \"engine/render/Camera.h\"\n");
    // An empty file is enough, as the layer is checked before any include.
    t.Write("engine/extra/Lost.h", "");
    const auto found = LayerViolations(t.root, {"core", "ui", "render"});
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  "engine/core/Up.cpp includes engine/render/Camera.h: engine/core may use only its own "
                  "layer and those below it",
                  "engine/extra/Lost.h: engine/extra is not in the layer list",
                  "engine/render/Game.cpp includes flow/GameState.h: the engine uses no game folder",
                  "engine/ui/Sideways.h includes engine/render/Camera.h: engine/ui may use only its own "
                  "layer and those below it",
              }));
}

TEST(Layering, TheEngineKeepsItsLayers) {
    const auto layers = Split(FIZZ_ENGINE_LAYERS, ',');
    // Stops here on a cut-down list, which would otherwise show up as findings against the files
    // of the layers it lost.
    ASSERT_GT(layers.size(), 5u);
    const auto found = LayerViolations(FIZZ_SOURCE_DIR, layers);
    EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(Layering, EachGameIncludeOfALaterFolderOrOfTheAppIsNamed) {
    Tree t;
    // This file and the next put app/ and tests/ on disk, which is what makes includes of them
    // count as the project's.
    t.Write("app/Game.h", "");
    t.Write("tests/support/Recorder.h", "");
    t.Write("toolkit/FSM.h", "#include \"engine/core/Log.h\"\n#include \"toolkit/Other.h\"\n");
    t.Write("toolkit/Up.cpp", "#include \"flow/GameState.h\"\n#include \"Local.h\"\n");
    t.Write("flow/GameState.h", "#include \"toolkit/FSM.h\"\n#include <vector>\n");
    t.Write("flow/Game.cpp", "#include \"app/Game.h\"\n#include \"nlohmann/json.hpp\"\n");
    t.Write("level/Cup.cpp", "#include \"flow/GameState.h\"\n#include \"tests/support/Recorder.h\"\n");
    EXPECT_EQ(GameLayerViolations(t.root, {"toolkit", "flow", "level"}),
              (std::vector<std::string>{
                  "toolkit/Up.cpp includes flow/GameState.h: toolkit/ may use only the engine, itself and the "
                  "game folders below it",
                  "flow/Game.cpp includes app/Game.h: the game uses nothing of app/",
                  "level/Cup.cpp includes tests/support/Recorder.h: the game uses nothing of tests/",
              }));
}

TEST(Layering, TheGameKeepsItsLayers) {
    const auto layers = Split(FIZZ_GAME_LAYERS, ',');
    // The list drives the loop over the folders, so an empty one would find nothing and let the
    // test pass.
    ASSERT_GT(layers.size(), 5u);
    // A folder that is listed but gone yields no files and no findings, so its absence has to be
    // tested here.
    for (const auto& folder : layers) EXPECT_TRUE(fs::is_directory(fs::path(FIZZ_SOURCE_DIR) / folder)) << folder;
    const auto found = GameLayerViolations(FIZZ_SOURCE_DIR, layers);
    EXPECT_TRUE(found.empty()) << Lines(found);
}
