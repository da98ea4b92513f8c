// No header includes itself through others, and no two folders need each other: a file pair X.h and
// X.cpp counts as one unit, and units of different folders never depend on each other both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layers/SourceTree.h"

namespace fs = std::filesystem;
using fizz::test::QuotedIncludes;
using fizz::test::SourceFiles;
using fizz::test::Split;
using fizz::test::Tree;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// The project file an include names: from the root, from tests/ (the tests' include folder), or
// beside the including file; empty for a library header.
std::string Resolve(const fs::path& root, const fs::path& from, const std::string& header) {
    for (const fs::path& candidate : {fs::path(header), fs::path("tests") / header, from.parent_path() / header})
        if (fs::is_regular_file(root / candidate)) return candidate.lexically_normal().generic_string();
    return {};
}

Graph FileGraph(const fs::path& root, const std::vector<std::string>& folders) {
    Graph g;
    for (const std::string& folder : folders)
        for (const fs::path& rel : SourceFiles(root, folder)) {
            auto& edges = g[rel.generic_string()];
            for (const std::string& header : QuotedIncludes(root, rel))
                if (std::string file = Resolve(root, rel, header); !file.empty()) edges.insert(file);
        }
    return g;
}

// The strongly connected parts of more than one node (Tarjan), each sorted, in order.
std::vector<std::vector<std::string>> Cycles(const Graph& g) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = g.find(v); it != g.end())
            for (const std::string& w : it->second) {
                if (w == v) continue;
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> part;
        for (std::string w; w != v;) {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.push_back(w);
        }
        if (part.size() > 1) out.push_back(part);
    };
    for (const auto& [v, edges] : g)
        if (!index.count(v)) visit(v);
    for (auto& part : out) std::sort(part.begin(), part.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string all;
    for (const auto& p : parts) all += (all.empty() ? "" : ", ") + p;
    return all;
}

// The folder a file counts in: engine/<layer> and app/<part> (app's own files: app), otherwise its
// top folder; detail/ belongs to the folder around it.
std::string FolderOf(const std::string& rel) {
    const auto parts = Split(rel, '/');
    if ((parts[0] == "engine" || parts[0] == "app" || parts[0] == "tests") && parts.size() > 2)
        return parts[0] + "/" + parts[1];
    return parts[0];
}

// "<files> include each other" and "<units> depend on each other across folders", in order.
std::vector<std::string> IncludeCycles(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    const Graph files = FileGraph(root, folders);
    for (const auto& part : Cycles(files)) out.push_back(Join(part) + " include each other");
    Graph units;
    auto unit = [](const std::string& file) { return file.substr(0, file.rfind('.')); };
    for (const auto& [file, edges] : files) {
        auto& to = units[unit(file)];
        for (const std::string& e : edges) to.insert(unit(e));
    }
    for (const auto& part : Cycles(units)) {
        std::set<std::string> spanned;
        for (const auto& u : part) spanned.insert(FolderOf(u));
        if (spanned.size() > 1) out.push_back(Join(part) + " depend on each other across folders");
    }
    return out;
}

TEST(IncludeCycles, EachCycleOfHeadersAndEachFolderCrossingOneIsNamed) {
    Tree t;
    // Headers that include each other.
    t.Write("engine/core/A.h", "#include \"engine/core/B.h\"\n");
    t.Write("engine/core/B.h", "#include \"engine/core/detail/C.h\"\n");
    t.Write("engine/core/detail/C.h", "#include \"engine/core/A.h\"\n#include <vector>\n");
    // Sources of one folder that use each other's headers: a unit cycle inside the folder, allowed.
    t.Write("flow/Game.h", "");
    t.Write("flow/Game.cpp", "#include \"flow/Game.h\"\n#include \"flow/Level.h\"\n");
    t.Write("flow/Level.h", "");
    t.Write("flow/Level.cpp", "#include \"flow/Level.h\"\n#include \"flow/Game.h\"\n");
    // Across folders, through a sibling include: not allowed.
    t.Write("app/Game.h", "");
    t.Write("app/Game.cpp", "#include \"app/Game.h\"\n#include \"app/check/Check.h\"\n");
    t.Write("app/check/Check.h", "");
    t.Write("app/check/Check.cpp", "#include \"Check.h\"\n#include \"app/Game.h\"\n");
    t.Write("app/main.cpp", "#include \"app/Game.h\"\n#include \"app/check/Check.h\"\n");
    EXPECT_EQ(IncludeCycles(t.root, {"engine", "flow", "app"}),
              (std::vector<std::string>{
                  "engine/core/A.h, engine/core/B.h, engine/core/detail/C.h include each other",
                  "app/Game, app/check/Check depend on each other across folders",
              }));
}

TEST(IncludeCycles, TheTreeHasNone) {
    std::vector<std::string> folders = {"engine", "app", "tests", "bench"};
    for (const auto& layer : Split(FIZZ_GAME_LAYERS, ',')) folders.push_back(layer);
    for (const auto& folder : folders) EXPECT_TRUE(fs::is_directory(fs::path(FIZZ_SOURCE_DIR) / folder)) << folder;
    const auto found = IncludeCycles(FIZZ_SOURCE_DIR, folders);
    EXPECT_TRUE(found.empty()) << fizz::test::Lines(found);
}

}  // namespace
