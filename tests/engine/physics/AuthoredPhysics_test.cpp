// Bodies and colliders authored in a scene file, with the project's physics settings.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerLog.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"

using namespace engine;

namespace {

// Gives each test its own runtime over the same physics content folder, and captures the log so
// that a test can check the lines the engine writes.
class AuthoredPhysicsTest : public ::testing::Test {
protected:
    AuthoredPhysicsTest() {
        RegisterPhysicsTypes();
        // Attached before the runtime exists, so messages logged while the project and its modules
        // start are captured too.
        Log::AddSink(log);
        Log::SetConsoleEnabled(false);
        runtime = std::make_unique<Runtime>(std::string(FIZZ_TEST_DATA_DIR) + "/content/physics");
        runtime->Install<SceneModule>();
        world = &runtime->Install<PhysicsWorld>();  // reads this project.json
    }
    ~AuthoredPhysicsTest() override {
        // The runtime goes first, while the sink is attached and the console is off, so teardown
        // messages stay out of the test output. The console setting outlives the fixture and has
        // to be put back.
        runtime.reset();
        Log::RemoveSink(log);
        Log::SetConsoleEnabled(true);
    }
    // Looks at root objects only: the first match wins, and the name of a child gives null.
    SceneObject* Find(Scene* scene, const std::string& name) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            if (scene->Root(i)->Name() == name) return scene->Root(i);
        return nullptr;
    }

    std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
    std::unique_ptr<Runtime> runtime;
    PhysicsWorld* world = nullptr;
};

}  // namespace

TEST_F(AuthoredPhysicsTest, ASceneFilesBodiesAndCollidersSimulateAsAuthored) {
    Scene* scene = SceneManager::LoadSceneNow("Drop");
    ASSERT_NE(scene, nullptr);
    SceneObject* drop = Find(scene, "Drop");
    SceneObject* ghost = Find(scene, "Ghost");
    SceneObject* lift = Find(scene, "Lift");
    // One step is enough for the mass to be worked out from the collider. It is read now because
    // Ghost is switched off later in the run.
    runtime->StepFrames(1, 0.02f);
    EXPECT_NEAR(ghost->GetComponent<Body>()->Mass(), 0.5f, 1e-4f) << "0.5 x 0.5 at density 2";
    runtime->StepSeconds(3, 0.02f);

    auto* body = drop->GetComponent<Body>();
    EXPECT_FLOAT_EQ(body->Mass(), 3);
    EXPECT_TRUE(body->bullet);
    EXPECT_FALSE(body->IsSleeping()) << "canSleep: false";
    EXPECT_NEAR(drop->transform().Position().y, 0.5f, 0.03f)
        << "a 0.25 radius scaled by 2, resting on the line";
    EXPECT_LT(ghost->transform().Position().y, -5.0f) << "its layer collides with nothing";
    EXPECT_EQ(lift->transform().Position(), Vector3(3, 1, 0)) << "kinematic, no velocity: stays";
    EXPECT_EQ(Find(scene, "Gate")->GetComponent<TriggerLog>()->Count(), 1);
    EXPECT_TRUE(log->Contains("Trigger 'Gate': 'Drop' entered (1)", LogLevel::Info));

    EXPECT_FALSE(ghost->ActiveSelf()) << "left the project's world bounds";
    // The expected text stops after "-20." because the decimals depend on how far past the bound
    // the last step carried the body.
    EXPECT_TRUE(log->AnyContaining("'Ghost' left the world at (1, -20.", LogLevel::Warning));
}

TEST_F(AuthoredPhysicsTest, AFaultyValueIsNamedWithItsFileObjectAndField) {
    // One faulty field refuses the whole scene: the load gives null, not a scene with a default in
    // its place.
    EXPECT_EQ(SceneManager::LoadSceneNow("BadBodyType"), nullptr);
    EXPECT_TRUE(
        log->AnyContaining("scenes/BadBodyType.json: object 'Drop', component 'Body', field 'bodyType': "
                           "expected one of BodyType (Dynamic, Kinematic, Static), got the text \"Floaty\"",
                           LogLevel::Error))
        << (log->Lines().empty() ? "" : log->Lines().front().text);
}
