#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace engine::detail {

// "scenes/<name>.json"
std::string SceneFile(std::string_view name);
// A plain file name (no folders, nothing that could leave the content folder).
bool IsSceneName(std::string_view name);
// Parses, checks and creates a scene that is not live yet (no lifecycle calls ran). nullptr when
// faulty: the errors go to `errors` when given, else to the log; nothing is left behind.
Scene* BuildScene(Runtime& rt, const std::string& name, std::vector<std::string>* errors = nullptr);
// The same within a session that outlives the call: the validator checks each file once for all
// the files it loads. Only this load's errors are reported.
class LoadSession;
Scene* BuildScene(Runtime& rt, const std::string& name, LoadSession& session,
                  std::vector<std::string>* errors);

}  // namespace engine::detail
