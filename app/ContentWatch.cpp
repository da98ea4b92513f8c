/*
 * Sets up hot reloading in two steps. Install opens a watcher on the content root and hands it to
 * a reloader in the runtime, along with the shader and sound kinds and the level generator. Attach
 * later gives that reloader its scene handler and creates the error line, so it can only follow an
 * Install that did not return nullptr.
 */
#include "app/ContentWatch.h"

#include "engine/audio/SoundReload.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/FileWatcher.h"
#include "engine/render/ContentErrorLine.h"
#include "engine/render/ShaderReload.h"
#include "engine/scene/Content.h"
#include "flow/GameStateMachine.h"

namespace ContentWatch {

namespace fs = std::filesystem;

engine::ContentGenerator LevelGenerator(const fs::path& contentRoot) {
    std::error_code ec;
    // parent_path needs the resolved form: an existing folder given as content from /game becomes
    // /game/content, so the script is sought at /game/tools/authoring/levels.py.
    const fs::path root = fs::weakly_canonical(contentRoot, ec);
    const fs::path script = root.parent_path() / "tools" / "authoring" / "levels.py";
    engine::ContentGenerator generator;
    generator.source = "levels/descriptions.json";
    generator.command = {"python3", script.string(), "--content", root.string()};
    // New colours are drawn by this very game, not by whichever build the script would find.
    if (const fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec)
        generator.command.insert(generator.command.end(), {"--fizz", self.string()});
    generator.folder = root.parent_path();
    // A missing script does not stop the set-up: the generator is still returned, with the reason
    // in unavailable.
    if (!fs::is_regular_file(script, ec))
        generator.unavailable = root.string() + " has no generator beside it (" + script.string() + ")";
    return generator;
}

engine::ContentReloader* Install(engine::Runtime& runtime) {
    std::string error;
    std::unique_ptr<engine::FileWatcher> watcher = engine::FileWatcher::Open(engine::Content::Root(), error);
    if (!watcher) {
        engine::Log::Warning("Fizz: content changes are not taken in while the game runs: " + error);
        return nullptr;
    }
    auto& reloader = runtime.Install<engine::ContentReloader>(std::move(watcher));
    reloader.AddKind(engine::ShaderReloadKind());
    reloader.AddKind(engine::SoundReloadKind());
    reloader.AddGenerator(LevelGenerator(engine::Content::Root()));
    engine::Log::Info("Fizz: watching " + engine::Content::Root().string() +
                      " and taking in what changes (--no-watch turns it off)");
    return &reloader;
}

void Attach(engine::ContentReloader& reloader, bool gameFlow) {
    if (gameFlow) reloader.SetSceneHandler([](engine::Scene& scene) { return GameStateMachine::RestartLevel(scene); });
    engine::SceneObject* line = engine::SceneObject::Create("Content errors");
    // The line is created only here, not by any scene, so it has to outlast the scene that is
    // loaded now.
    engine::KeepAlive(line);
    line->AddComponent<engine::ContentErrorLine>();
}

}  // namespace ContentWatch
