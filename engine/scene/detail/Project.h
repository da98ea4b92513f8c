#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::detail {

// content/project.json: the tag names and the names of layers 0-31.
struct ProjectSettings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;

    static ProjectSettings Defaults();
    // Reads the file; problems go to `errors` and the defaults fill in what could not be read.
    static ProjectSettings Read(const std::filesystem::path& file, std::vector<std::string>& errors);
};

// The settings of the current content root, read once (errors are logged).
const ProjectSettings& Project();

}  // namespace engine::detail
