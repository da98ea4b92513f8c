/*
 * Carries out the validate command: it registers the types and the validators per folder, paints
 * the liquids first if asked to, then adds up the errors of the content walk, the manifest check
 * and the main scene. Their messages gather in one stream and go to stderr together, followed by
 * the verdict. The local validators fit animations and level lists to the form the engine's
 * registry expects, writing their errors and returning how many there were.
 */
#include "app/check/Validate.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <iostream>
#include <sstream>

#include "app/Game.h"
#include "app/GameTypes.h"
#include "app/check/LevelManifest.h"
#include "app/LevelList.h"
#include "app/Outputs.h"
#include "app/check/PaintLiquids.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/ContentService.h"
#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentValidator.h"
#include "engine/scene/SceneManager.h"

namespace {

// The generator's input and its record of the colours the game drew: not lists.
constexpr const char* kGeneratorFiles[] = {"levels/descriptions.json", "levels/colours.json"};

// Controllers and clips load as the game loads them: through the content service of the
// validated folder, by name.
int ValidateAnimation(const std::filesystem::path&, const std::string& relPath, std::ostream& errors) {
    // Cuts the folder and the suffix off: "animations/Cup.clip.json" with ".clip.json" gives
    // "Cup". The length is tested first so that the subtraction below cannot wrap around.
    auto nameWithout = [&](std::string_view suffix) -> std::optional<std::string> {
        const std::string_view prefix = "animations/";
        if (relPath.size() < prefix.size() + suffix.size() || !relPath.starts_with(prefix) ||
            !relPath.ends_with(suffix))
            return std::nullopt;
        return relPath.substr(prefix.size(), relPath.size() - prefix.size() - suffix.size());
    };
    try {
        if (auto name = nameWithout(".controller.json")) {
            engine::AnimationLibrary::LoadController(*name);
        } else if (auto clip = nameWithout(".clip.json")) {
            engine::AnimationLibrary::LoadClip(*clip);
        }
        // A file with neither suffix is not loaded and counts as no error.
        return 0;
    } catch (const std::exception& e) {
        // The loaders report by throwing, so a file gives at most one error here, however much is
        // wrong in it.
        errors << e.what() << "\n";
        return 1;
    }
}

// A level list names scene files that must exist and limits that must hold.
int ValidateLevelList(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors) {
    if (file.extension() != ".json") return 0;
    for (const char* generatorFile : kGeneratorFiles)
        if (relPath == generatorFile) return 0;
    int count = 0;
    auto fail = [&](const std::string& what) {
        errors << relPath << ": " << what << "\n";
        ++count;
    };
    LevelList list;
    try {
        list = LevelList::Read(file);
    } catch (const std::runtime_error& e) {
        fail(e.what());
        // Without a list the checks below have nothing to look at, so a file that cannot be read
        // gives this one error.
        return count;
    }
    if (list.levelScenes.empty()) fail("levelScenes: needs at least one scene");
    for (std::size_t i = 0; i < list.levelScenes.size(); ++i) {
        const SceneReference& scene = list.levelScenes[i];
        // Both lookups must succeed: the path has to resolve in the content folder, and the scene
        // manager has to know the scene by its name.
        if (!engine::Content::Resolve(scene.scenePath) ||
            !engine::SceneManager::SceneExists(scene.SceneName()))
            fail("levelScenes[" + std::to_string(i) + "]: no scene file " + scene.scenePath);
    }
    // The size is cast to int so that the comparison is signed. An empty list fails here as well,
    // since no index lies inside it, and so gives two errors.
    if (list.loopBackIndex < 0 || list.loopBackIndex >= static_cast<int>(list.levelScenes.size()))
        fail("loopBackIndex: " + std::to_string(list.loopBackIndex) + " is outside the list");
    return count;
}

}  // namespace

int RunValidate(const AppOptions& options) {
    RegisterAllTypes();
    // Registered before the painting as well as the validation, because both go through
    // ValidateContent.
    engine::RegisterContentValidator("animations", ValidateAnimation);
    engine::RegisterContentValidator("levels", ValidateLevelList);
    engine::RegisterContentValidator("sounds", engine::ValidateSoundFile);
    const std::filesystem::path root =
        options.contentDir ? std::filesystem::path(*options.contentDir) : engine::ContentService::DefaultRoot();
    if (auto fault = ContentFolderFault(root)) {
        std::fprintf(stderr, "fizz: %s\n", fault->c_str());
        return 1;
    }
    std::ostringstream errors;
    // The exit code depends on this number alone, so whatever writes to `errors` must also add to
    // it.
    int count = 0;
    // Painting comes first so that the validation reads the scene files with their new colours.
    // The manifest check likewise hashes the files as they stand after painting.
    if (options.fix) {
        std::ostringstream painted;
        count += PaintLiquidGroups(root, painted, errors);
        std::fputs(painted.str().c_str(), stdout);
    }
    count += engine::ValidateContent(root, errors);
    count += CheckLevelManifest(root, errors);
    // The game starts with the main scene: a folder without it cannot be played.
    const std::string mainScene = std::string("scenes/") + Game::kMainScene + ".json";
    std::string why;
    switch (engine::ContentService(root).Stat(mainScene, &why)) {
        case engine::ContentService::FileState::File:
            break;
        case engine::ContentService::FileState::Unreachable:
            errors << mainScene << ": the main scene cannot be read (" << why << ")\n";
            ++count;
            break;
        // A folder or anything else that is not a file under this name is told as missing too.
        default:
            errors << mainScene << ": missing: the game starts with the main scene\n";
            ++count;
            break;
    }
    std::fputs(errors.str().c_str(), stderr);
    if (count > 0) {
        std::fprintf(stderr, "fizz validate: %d error%s in %s\n", count, count == 1 ? "" : "s",
                     root.string().c_str());
        return 1;
    }
    std::printf("fizz validate: %s is sound\n", root.string().c_str());
    return 0;
}
