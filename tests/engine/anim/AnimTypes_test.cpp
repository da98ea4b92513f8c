// The controller as the scene loader builds it: fields from a scene file, its controller file found
// under the content root, and animation events reaching methods registered for authored events.
#include "engine/anim/AnimTypes.h"
#include "engine/scene/Content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AnimTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Counts how often the clip's event reaches it. The method has to be registered under "Ping", the
// text the clip's event gives as its function.
class Pinged : public Component {
public:
    int pings = 0;
    void Ping() { ++pings; }
};

struct RegisteredContent : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("fizz-animtypes-" + std::to_string(::getpid()));

    // The folders come first, because an ofstream does not create missing directories. Both
    // registrations are done before any test loads the scene, which names its component types as
    // text.
    RegisteredContent() {
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "animations");
        Write("project.json", R"({"tags": ["Untagged"], "layers": ["Default"]})");
        Write("animations/Ping.controller.json", R"({"states": [{"name": "A", "clip": "Ping"}]})");
        Write("animations/Ping.clip.json", R"({"length": 1, "events": [{"time": 0.5, "function": "Ping"}],
            "curves": [{"component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 4]]}]})");
        Write("scenes/Anim.json", R"({"objects": [{"name": "Dancer", "components": [
            {"type": "AnimTestPinged"},
            {"type": "AnimationController", "fields": {"controller": "Ping", "speed": 2}}]}]})");
        RegisterAnimTypes();
        TypeRegistry::Global().Component<Pinged>("AnimTestPinged").Method("Ping", &Pinged::Ping);
    }
    ~RegisteredContent() override { fs::remove_all(root); }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
};

}  // namespace

TEST_F(RegisteredContent, SceneFileControllerPlaysAndCallsAuthoredMethods) {
    ScopedLogCapture log;
    fizz::test::AnimRuntime rt(root);
    Scene* scene = SceneManager::LoadSceneNow("Anim");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 1u);
    SceneObject* dancer = scene->Root(0);
    auto* anim = dancer->GetComponent<AnimationController>();
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->speed, 2);
    ASSERT_NE(anim->Controller(), nullptr);
    EXPECT_EQ(anim->Controller()->name, "Ping");

    // 16 frames at speed 2 bring the clip to at most 16 / 60 * 2 = 0.533 s, just beyond the event
    // at 0.5. The curve runs from 0 to 4 over one second, so x is then about 2.13, which the
    // tolerance of 0.2 around 2 allows.
    rt.StepFrames(16, 1.0f / 60);  // just past 0.25 s at speed 2: past the event at the clip's middle
    EXPECT_EQ(dancer->GetComponent<Pinged>()->pings, 1);
    EXPECT_NEAR(dancer->transform().LocalPosition().x, 2, 0.2f);
    // Another two seconds of clip time run well past its end. The clip does not loop, so the event
    // must not fire again and x rests on the last key, 4.
    rt.StepFrames(60, 1.0f / 60);
    EXPECT_EQ(dancer->GetComponent<Pinged>()->pings, 1);
    EXPECT_FLOAT_EQ(dancer->transform().LocalPosition().x, 4);
    for (const auto& line : log->Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}
