// The emitter as a scene file authors it.
#include "engine/fx/FxTypes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(FxTypes, SceneFileSetsTheEmitterFields) {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("fizz-fxtypes-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runtime reads it.
    std::ofstream(root / "project.json") << R"({"tags": ["Untagged"], "layers": ["Default"]})";
    std::ofstream(root / "scenes/Bubbles.json") << R"({"objects": [{"name": "Bubbles", "components": [
        {"type": "ParticleEmitter", "fields": {"duration": 2, "looping": false, "playOnAwake": true,
         "startLifetime": 1.5, "startSpeed": 0.5, "startSize": 0.1, "startColor": "#80C0FFFF",
         "rateOverTime": 10, "burstCount": 2, "gravityModifier": -0.1, "emissionEnabled": true,
         "maxParticles": 50, "shapeRadius": 0.2, "shapeAngle": 10}}]}]})";
    // Done before the scene loads, since the file refers to the emitter only by its type name.
    RegisterFxTypes();
    {
        ScopedLogCapture log;
        Runtime rt(root);
        rt.Install<SceneModule>();
        Scene* scene = SceneManager::LoadSceneNow("Bubbles");
        ASSERT_NE(scene, nullptr);
        auto* fx = scene->Root(0)->GetComponent<ParticleEmitter>();
        ASSERT_NE(fx, nullptr);
        EXPECT_FLOAT_EQ(fx->duration, 2);
        EXPECT_FALSE(fx->looping);
        EXPECT_FLOAT_EQ(fx->startLifetime, 1.5f);
        EXPECT_EQ(fx->maxParticles, 50);
        EXPECT_EQ(fx->burstCount, 2);
        // The colour's last two byte pairs are both FF, so blue reads as 255 / 255 = 1.
        EXPECT_NEAR(fx->startColor.b, 1, 1e-6f);
        EXPECT_TRUE(fx->IsPlaying());  // played when its object came alive
        rt.StepFrames(60, 1.0f / 60);
        // Sixty steps make one second, giving 2 + 10 * 1 = 12. None has expired, as each lives 1.5
        // seconds, and the limit of 50 is not reached.
        EXPECT_EQ(fx->ParticleCount(), 12u);  // the burst and 10 per second
    }
    fs::remove_all(root);
}
