#pragma once
#include <filesystem>
#include <string>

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

// The one place that knows how the generator is called: the checkout's (or a copy's)
// tools/authoring/levels.py beside the content folder, writing that folder. A whole run, which
// rewrites only the files whose bytes change (a new or renamed level changes the list too).
engine::ContentGenerator LevelGenerator(const std::filesystem::path& contentRoot);

}  // namespace ContentWatch
