#pragma once
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// Checks one file of a folder the scene layer does not own (animations, shaders ...): writes one
// line per error to `errors` and returns how many it wrote. `relPath` is relative to the root.
using ContentFileValidator =
    std::function<int(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors)>;

// Lets another part validate every file under <root>/<folder>/ (registering again replaces it).
void RegisterContentValidator(std::string folder, ContentFileValidator validator);
void UnregisterContentValidator(const std::string& folder);

// Loads every file under `root` the way the game would: project.json, scenes/, templates/, assets/
// and resources/, plus the folders with a registered validator. Runs OnValidate on every component
// and data asset of the files that load. Writes each error on its own line, naming the file, the
// object and the field, and returns the number of errors (0: the content is sound). Nothing of the
// running game is touched: it uses its own runtime, and the content root and the loaded assets are
// put back as they were afterwards.
int ValidateContent(const std::filesystem::path& root, std::ostream& errors);

// Called for each scene file that loads, after its components' OnValidate ran, with its root
// objects (never live: nothing woke). Authoring tools read what OnValidate changed from them.
using ValidatedSceneHook =
    std::function<void(const std::string& relPath, const std::vector<SceneObject*>& roots)>;
int ValidateContent(const std::filesystem::path& root, std::ostream& errors, const ValidatedSceneHook& afterScene);

}  // namespace engine
