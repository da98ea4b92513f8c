#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Layer names of content/project.json (layers 0-31).
class Layers {
public:
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or a number outside 0-31.
    static std::string LayerToName(int layer);
};

// Tag names of content/project.json.
class Tags {
public:
    static bool Exists(std::string_view tag);
    static std::vector<std::string> All();
};

// What is wrong with the current content's project.json, one line per problem naming the file and
// the field; empty when it is sound. Where it is faulty, the defaults stand in for what it lacks,
// and a game start refuses to go on.
std::vector<std::string> ProjectProblems();

}  // namespace engine
