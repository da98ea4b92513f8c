#pragma once
#include <string>
#include <vector>

#include "engine/scene/ContentReloader.h"

// The scene layer's part of hot reload. Internal to engine/scene.
namespace engine::detail {

// A changed data asset, template or resource: checked with everything it refers to and, when the
// game holds it, given the new values in place (its identity stays, so every reference sees them).
ReloadResult ReloadSharedFile(const std::string& relPath);
// A changed scene file: checked; the reloader makes the loaded scenes of it again.
ReloadResult CheckSceneFile(const std::string& relPath);
// Why the scene file does not load (nothing when it does); nothing is created.
std::vector<std::string> SceneFileProblems(const std::string& relPath);

}  // namespace engine::detail
