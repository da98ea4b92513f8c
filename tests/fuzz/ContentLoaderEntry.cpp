/*
 * Turns a byte buffer into one content file and sends it through the loader for its kind. The file
 * goes into a scratch copy of the shipped content, made once per process and shared by all inputs,
 * while each call builds a new Runtime on that folder. The text is written under a fixed name,
 * replacing the previous input of that kind, then loaded, and a scene or template that loads is
 * also stepped. Since the folder outlives the call, a shipped file that an input replaces has to
 * be put back afterwards.
 */
#include "ContentLoaderEntry.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameTypes.h"
#include "app/LevelList.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/ContentService.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneModule.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

namespace fizz::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Frames as long as the game lets one be (1/3 s: 16 or 17 physics steps of 0.02 s each): about
// 300 steps, six seconds of a level, for few frames of the game's own code.
constexpr int kPhysicsFrames = 18;
constexpr float kPhysicsFrame = 1.0f / 3.0f;

// Owns the scratch folder and the original text of project.json. The constructor also does the
// setup that is needed once per process.
struct Sandbox {
    fs::path root;
    std::string projectText;

    Sandbox() {
        // /dev/shm is held in memory on Linux, which keeps a file write per input cheap. The
        // process id in the name keeps parallel fuzzers out of each other's folder.
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("fizz-fuzz-content-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would make the copy fail, as it
        // does not overwrite existing files.
        fs::remove_all(root);
        fs::copy(FIZZ_CONTENT_DIR, root, fs::copy_options::recursive);
        // An output stream does not create missing folders, so both must exist before the first
        // Write.
        fs::create_directories(root / "templates");
        fs::create_directories(root / "resources");
        std::ifstream in(root / "project.json", std::ios::binary);
        projectText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        RegisterAllTypes();
        engine::Log::SetConsoleEnabled(false);
    }
    ~Sandbox() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        fs::remove_all(root, ec);
    }

    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before a loader opens it.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << text;
    }
};

Sandbox& TheSandbox() {
    // Built on the first call and destroyed at normal process exit, which removes the folder.
    static Sandbox sandbox;
    return sandbox;
}

// A few frames of the created objects' own code (Awake, Start, Update) on the authored values,
// then a few hundred physics steps of what they built: Box2D's asserts are in reach.
void Run(engine::Runtime& rt) {
    rt.StepFrames(2, kFrame);
    rt.StepFrames(kPhysicsFrames, kPhysicsFrame);
}

}  // namespace

const char* ContentKindName(int kind) {
    // The order must match the switch in LoadContentText.
    static const char* names[kContentKinds] = {"scene",      "template", "resource",   "controller",
                                               "clip",       "levels",   "project"};
    return kind >= 0 && kind < kContentKinds ? names[kind] : "?";
}

int LoadContentText(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no kind to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    Sandbox& box = TheSandbox();
    // A first byte of 9 gives 9 % 7 = 2, a resource. An input of one byte is valid and stands for
    // an empty file.
    const int kind = data[0] % kContentKinds;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::Runtime rt(box.root);  // its own content cache and store: nothing of the last input is reused
    // A fixed seed, so that an input found once behaves the same when replayed.
    engine::Random::InitState(1);
    engine::PlayerStore::Set(engine::KeyValueStore::OpenInMemory());
    rt.Install<engine::PhysicsWorld>();  // reads the sandbox's project.json, as the game does
    rt.Install<engine::SceneModule>();
    rt.Install<engine::AnimationModule>();
    switch (kind) {
        case 0:
            box.Write("scenes/Fuzz.json", text);
            if (engine::SceneManager::LoadSceneNow("Fuzz")) Run(rt);
            break;
        case 1: {
            box.Write("templates/Fuzz.json", text);
            // A template is not loaded on its own here: a scene with a single object refers to it,
            // so it is built the way scenes build theirs.
            box.Write("scenes/FuzzHolder.json", R"({"objects": [{"template": "templates/Fuzz.json"}]})");
            if (engine::SceneManager::LoadSceneNow("FuzzHolder")) Run(rt);
            break;
        }
        case 2: {
            box.Write("resources/Fuzz.json", text);
            engine::Ref<engine::Object> resource = engine::Resources::Load<engine::Object>("Fuzz");
            // The cast gives null for a resource of another type or one that did not load; for
            // those, the load alone is the test.
            if (auto* t = dynamic_cast<engine::ObjectTemplate*>(resource.Get())) {
                engine::Instantiate(*t);
                Run(rt);
            }
            break;
        }
        case 3:
            box.Write("animations/Fuzz.controller.json", text);
            // Only the loader's own format error counts as a refusal. Other exceptions leave the
            // function and show up as a fault.
            try {
                engine::AnimationLibrary::LoadController("Fuzz");
            } catch (const engine::AnimationFormatException&) {
            }
            break;
        case 4:
            box.Write("animations/Fuzz.clip.json", text);
            try {
                engine::AnimationLibrary::LoadClip("Fuzz");
            } catch (const engine::AnimationFormatException&) {
            }
            break;
        case 5:
            box.Write("levels/Fuzz.json", text);
            try {
                LevelList::Read(box.root / "levels" / "Fuzz.json");
            } catch (const std::runtime_error&) {
            }
            break;
        case 6:
            box.Write("project.json", text);
            // The results are dropped; the calls are there to query the replaced project settings,
            // and a shipped scene is then played under them.
            engine::ProjectProblems();
            engine::Layers::NameToLayer("UI");
            engine::Tags::Exists("MainCamera");
            if (engine::SceneManager::LoadSceneNow("DemoLevel1")) Run(rt);
            // Later inputs install their physics from this file and must find the shipped text,
            // not this input.
            box.Write("project.json", box.projectText);
            break;
    }
    return 0;
}

}  // namespace fizz::fuzz
