#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class ContentService;
}

namespace engine::detail {

// content/project.json: the tag names and the names of layers 0-31.
struct ProjectSettings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;

    static ProjectSettings Defaults();
    // Reads the file of that content; problems go to `errors` and the defaults fill in what could
    // not be read.
    static ProjectSettings Read(const ContentService& content, std::vector<std::string>& errors,
                                const std::string& file = "project.json");
};

// A section of project.json that a higher layer reads ("physics"): it checks the section of the
// file's text, given the names of layers 0-31, and adds one line per problem to `errors`.
using ProjectSectionCheck = void (*)(const std::string& projectText, const std::array<std::string, 32>& layers,
                                     std::vector<std::string>& errors);
// Registering a key again replaces its check.
void RegisterProjectSection(const std::string& key, ProjectSectionCheck check);

// The settings of the current content, read once per root (errors are logged).
const ProjectSettings& Project();

}  // namespace engine::detail
