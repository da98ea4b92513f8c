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

}  // namespace engine
