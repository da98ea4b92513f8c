// Every #include under engine/ names its own layer or one below it (cmake/EngineLayers.cmake),
// and nothing of the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "a//b" gives {a, b} and an empty string gives an empty list.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// "<file> includes <header>: <why>" for each include that breaks the rules, in file order.
std::vector<std::string> LayerViolations(const fs::path& root, const std::vector<std::string>& layers) {
    // A layer's rank is its index in the list, lowest layer first; -1 means the folder is not
    // listed.
    auto rank = [&](const std::string& folder) -> int {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i] == folder) return static_cast<int>(i);
        return -1;
    };
    // Project-relative includes only: system and library headers use <...> or have no folder of ours.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root / "engine"))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    // Directory iteration has no fixed order; sorting gives the reports one that the test can
    // compare exactly.
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const fs::path& file : files) {
        const fs::path rel = fs::relative(file, root);
        // The second path component is the layer: engine/core/Ok.h gives "core". A file placed
        // directly in engine/ gives its own file name, which has no rank and is therefore
        // reported.
        const std::string own = rel.begin()->string() == "engine" ? std::next(rel.begin())->string() : "";
        const int ownRank = rank(own);
        // Without a rank there is nothing to compare with, so the file is reported once and its
        // includes are not looked at.
        if (ownRank < 0) {
            out.push_back(rel.generic_string() + ": engine/" + own + " is not in the layer list");
            continue;
        }
        std::ifstream in(file);
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string header = m[1];
            const auto parts = Split(header, '/');
            if (parts.size() < 2) continue;  // a sibling file or a library header
            const std::string top = parts[0];
            if (top != "engine") {
                // A top folder that exists under the root belongs to the project, hence to the
                // game. One that doesn't, such as nlohmann/, is taken for a library and passes.
                if (fs::exists(root / top))
                    out.push_back(rel.generic_string() + " includes " + header +
                                  ": the engine uses no game folder");
                continue;
            }
            const int theirs = rank(parts[1]);
            // With core, ui, render as 0, 1, 2, core including render is 2 > 0 and is reported,
            // while render including ui is 1 < 2 and passes. An unlisted folder has rank -1, which
            // the first comparison would let through, so it is tested separately.
            if (theirs > ownRank || theirs < 0)
                out.push_back(rel.generic_string() + " includes " + header + ": engine/" + own +
                              " may use only its own layer and those below it");
        }
    }
    return out;
}

// A small source tree written to a temporary folder.
struct Tree {
    // The process id keeps test processes running at the same time in separate trees.
    fs::path root = fs::temp_directory_path() / ("fizz-layers-" + std::to_string(::getpid()));
    Tree() { fs::create_directories(root); }
    ~Tree() { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

}  // namespace

// Runs the checker on a tree with known faults, so that a clean result on the real sources means
// something. The expected list is in sorted path order, and the files that obey the rules must not
// appear in it.
TEST(Layering, EachUpwardOrGameIncludeIsNamedAndEverythingElsePasses) {
    Tree t;
    // The file's content is irrelevant; it makes flow/ exist under the root, which is what marks
    // the include in Game.cpp as a game folder.
    t.Write("flow/GameState.h", "");
    t.Write("engine/core/Ok.h",
            "#include <vector>\n#include \"engine/core/Other.h\"\n#include \"Local.h\"\n");
    // The spaces around the # check that the pattern accepts each spelling the preprocessor does
    // here.
    t.Write("engine/core/Up.cpp", "#include \"engine/core/Ok.h\"\n  #  include \"engine/render/Camera.h\"\n");
    t.Write("engine/render/Game.cpp", "#include \"engine/core/Ok.h\"\n#include \"flow/GameState.h\"\n");
    t.Write("engine/render/Fine.cpp", "#include \"engine/ui/Canvas.h\"\n#include \"nlohmann/json.hpp\"\n");
    t.Write("engine/ui/Sideways.h", "#include \"engine/render/Camera.h\"\n");
    // The extra folder is missing from the list passed below, so the file is reported though it
    // includes nothing.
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
    // A list that was empty or split on the wrong separator would flood the output with a report
    // for file after file; the assertion stops the test before that.
    ASSERT_GT(layers.size(), 5u);
    const auto found = LayerViolations(FIZZ_SOURCE_DIR, layers);
    // Joined into one message, so a single failing run shows all the violations.
    std::string all;
    for (const auto& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}
