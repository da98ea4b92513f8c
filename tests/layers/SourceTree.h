#pragma once
// Reading a source tree for the include checks: its files and the project headers they include.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fizz::test {

inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// The .h and .cpp files below root/folder, as paths relative to root, in order.
inline std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root, const std::string& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root / folder)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(std::filesystem::relative(e.path(), root));
    std::sort(files.begin(), files.end());
    return files;
}

// What `#include "..."` names in root/file, in file order. System and library headers use <...>.
inline std::vector<std::string> QuotedIncludes(const std::filesystem::path& root, const std::filesystem::path& file) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    std::ifstream in(root / file);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, kInclude)) out.push_back(m[1]);
    return out;
}

// One finding a line, for a failure message.
inline std::string Lines(const std::vector<std::string>& findings) {
    std::string all;
    for (const auto& f : findings) all += f + "\n";
    return all;
}

// A small source tree written to a temporary folder.
struct Tree {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fizz-layers-" + std::to_string(::getpid()));
    Tree() { std::filesystem::create_directories(root); }
    ~Tree() { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

}  // namespace fizz::test
