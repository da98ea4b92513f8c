#pragma once
#include <filesystem>

#include "engine/scene/ContentReloader.h"

namespace engine {
class Runtime;
}

// Hot reload in a running game: the content folder is watched, and what changes is taken in (see
// engine::ContentReloader) with the shaders, the sounds and the level descriptions, whose files
// the level generator writes.
namespace ContentWatch {

// Installs the reloader, to run before the scene module; nullptr (and a warning) when the folder
// cannot be watched.
engine::ContentReloader* Install(engine::Runtime& runtime);
// Once the main scene has loaded: a changed level restarts through the game flow (`gameFlow`;
// a run of one scene makes it again as it stands), the errors show on screen.
void Attach(engine::ContentReloader& reloader, bool gameFlow);

// tools/authoring/levels.py writes the content folder beside it, so only a folder named content
// with the tools beside it (a checkout, or a copy of one) can have its descriptions regenerated.
engine::ContentGenerator LevelGenerator(const std::filesystem::path& contentRoot);

}  // namespace ContentWatch
