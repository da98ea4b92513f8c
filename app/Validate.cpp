/*
 * Checks a content folder and reports what is wrong with it on stderr, with exit code 0 for none
 * and 1 for some. RunValidate registers the types and one validator for each of three kinds of
 * content, then hands the folder to engine::ValidateContent. The validators here write a line for
 * each error to the stream they are given and return how many they found.
 */
#include "app/Validate.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/GameTypes.h"
#include "app/LevelList.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentValidator.h"
#include "engine/scene/SceneManager.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be read becomes empty text, which leaves the verdict to the parser.
    return engine::ReadTextFile(file).value_or("");
}

int ValidateAnimation(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors) {
    const std::string name = file.filename().string();
    auto endsWith = [&](std::string_view suffix) {
        // The size test comes first: for a name shorter than the suffix the subtraction would wrap
        // around to a huge position.
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    try {
        // The parsed result is dropped; what counts is whether parsing throws. One file gives at
        // most one error, and a file with neither ending passes.
        if (endsWith(".controller.json")) {
            engine::AnimationLibrary::ParseController(ReadFile(file), relPath);
        } else if (endsWith(".clip.json")) {
            engine::AnimationLibrary::ParseClip(ReadFile(file), relPath);
        }
        return 0;
    } catch (const std::exception& e) {
        errors << e.what() << "\n";
        return 1;
    }
}

// A level list names scene files that must exist and limits that must hold.
int ValidateLevelList(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors) {
    if (file.extension() != ".json") return 0;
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
        // Without a list the tests below would only report faults of the empty default, so the
        // read error stands alone.
        return count;
    }
    // The checks go on after a failure, to report all of a list's faults at once. An empty list
    // fails twice: here, and below because no index lies inside it.
    if (list.levelScenes.empty()) fail("levelScenes: needs at least one scene");
    for (std::size_t i = 0; i < list.levelScenes.size(); ++i) {
        const SceneReference& scene = list.levelScenes[i];
        // The scene must be found both ways, by its path in the content and by its name in the
        // scene manager.
        if (!engine::Content::Resolve(scene.scenePath) ||
            !engine::SceneManager::SceneExists(scene.SceneName()))
            fail("levelScenes[" + std::to_string(i) + "]: no scene file " + scene.scenePath);
    }
    if (list.loopBackIndex < 0 || list.loopBackIndex >= static_cast<int>(list.levelScenes.size()))
        fail("loopBackIndex: " + std::to_string(list.loopBackIndex) + " is outside the list");
    return count;
}

}  // namespace

int RunValidate(const AppOptions& options) {
    // Types and validators are registered before ValidateContent is called.
    RegisterAllTypes();
    engine::RegisterContentValidator("animations", ValidateAnimation);
    engine::RegisterContentValidator("levels", ValidateLevelList);
    engine::RegisterContentValidator("sounds", engine::ValidateSoundFile);
    const std::filesystem::path root =
        options.contentDir ? std::filesystem::path(*options.contentDir) : engine::Content::Root();
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "fizz: the content folder %s does not exist\n", root.string().c_str());
        return 1;
    }
    // The errors are gathered first and printed in one go, ahead of the line with their count.
    std::ostringstream errors;
    const int count = engine::ValidateContent(root, errors);
    std::fputs(errors.str().c_str(), stderr);
    if (count > 0) {
        std::fprintf(stderr, "fizz validate: %d error%s in %s\n", count, count == 1 ? "" : "s",
                     root.string().c_str());
        return 1;
    }
    std::printf("fizz validate: %s is sound\n", root.string().c_str());
    return 0;
}
