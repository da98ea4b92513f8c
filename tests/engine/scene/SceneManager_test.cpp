/*
 * Drives scene loads, unloads and active-scene changes through the frame loop and checks in which
 * frame their effects show. Requests made through the manager are queued and finish during a later
 * runtime.Step, while LoadSceneNow finishes at once and serves mostly as set-up. The fixture's
 * sceneLoaded listener records each notification in loaded and also checks the state of the new
 * objects at that moment. A small component makes requests from inside Update, where timing
 * differs from a request made between frames.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneTestTypes.h"
#include "support/Modules.h"

using namespace engine;
using fizz::test::TestOther;
using fizz::test::TestProbe;

namespace {

// Requests a load or an unload from inside its Update, as game code does.
class Requester : public Component {
public:
    // An empty string, like a null unload, means that nothing is asked for. Tests fill these in
    // between two steps.
    std::string load;
    Scene* unload = nullptr;
    std::function<void()> completed;
    void Update() override {
        // The exchange empties the field as it passes the value on, so the request is made once
        // and not again in each following frame.
        if (!load.empty()) SceneManager::LoadSceneAdditive(std::exchange(load, ""));
        // Cleared before the call for the same reason. A second request for the same scene would
        // be refused.
        if (unload) SceneManager::UnloadSceneAsync(std::exchange(unload, nullptr), completed);
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        TestProbe::awakeOrder.clear();
        // Added after the runtime has started and before any test code, so it sees every scene a
        // test loads. It captures the fixture by pointer.
        SceneManager::sceneLoaded.Add([this](Scene& s, LoadSceneMode m) {
            loaded.emplace_back(s.Name(), m);
            // Objects are created and enabled before the notification, not started.
            for (SceneObject* root : s.Roots()) {
                for (std::size_t i = 0; i < root->ComponentCount(); ++i) {
                    Component* c = root->ComponentAt(i);
                    if (c == &root->transform()) continue;
                    // This holds for the components on the root objects, so the scenes loaded here
                    // must have their roots switched on. Children are not looked at.
                    EXPECT_TRUE(c->IsActiveAndEnabled()) << root->Name();
                    EXPECT_FALSE(c->HasStarted()) << root->Name();
                }
            }
        });
    }

    ScopedLogCapture log;
    fizz::test::HeadlessRuntime runtime{std::string(FIZZ_TEST_DATA_DIR) + "/content/good"};
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
};

TEST_F(SceneManagerTest, AdditiveLoadCompletesInTheFrameLoopThenNotifiesBeforeTheFirstFrame) {
    Scene* first = runtime.ActiveScene();
    // True means accepted, not loaded: until the next step the scene cannot be found by name and
    // counts as one pending operation.
    ASSERT_TRUE(SceneManager::LoadSceneAdditive("LevelA"));
    EXPECT_EQ(SceneManager::GetSceneByName("LevelA"), nullptr);
    EXPECT_EQ(SceneManager::PendingOperations(), 1u);
    EXPECT_TRUE(loaded.empty());

    runtime.Step(0.016f);
    Scene* level = SceneManager::GetSceneByName("LevelA");
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], std::make_pair(std::string("LevelA"), LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetActiveScene(), first);  // additive leaves the active scene alone
    auto* marker = level->Root(0)->GetComponent<TestOther>();
    EXPECT_FALSE(marker->HasStarted());
    // The step before loaded the scene and notified; this one starts its components. A listener
    // can therefore still set them up before Start.
    runtime.Step(0.016f);
    EXPECT_TRUE(marker->HasStarted());
    // The scene that was active at the beginning and LevelA. The keep-alive scene is not counted.
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
}

TEST_F(SceneManagerTest, ALoadAskedForDuringUpdateCompletesAfterThatUpdateAndStartsNextFrame) {
    auto* requester = SceneObject::Create("Requester")->AddComponent<Requester>();
    runtime.Step(0.016f);  // Start
    requester->load = "LevelB";
    // The number of the frame that makes the request. Finding it unchanged after the step shows
    // that request and load share one frame.
    const auto frame = Time::FrameCount() + 1;
    runtime.Step(0.016f);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Time::FrameCount(), frame);
    Scene* level = SceneManager::GetSceneByName("LevelB");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->Root(0)->GetComponent<TestOther>()->HasStarted());
    runtime.Step(0.016f);
    EXPECT_TRUE(level->Root(0)->GetComponent<TestOther>()->HasStarted());
}

TEST_F(SceneManagerTest, UnloadCompletesInALaterFrameThenCallsItsCompletionOnce) {
    Scene* level = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(level, nullptr);
    // Taken now, because level must not be dereferenced once the scene is gone.
    const int handle = level->Handle();
    // A Ref turns false when its object is destroyed, so it can be tested after the unload, unlike
    // a plain pointer.
    Ref<SceneObject> root(level->Root(0));

    auto* requester = SceneObject::Create("Requester")->AddComponent<Requester>();
    runtime.Step(0.016f);
    int completed = 0;
    requester->completed = [&] { ++completed; };
    requester->unload = level;
    runtime.Step(0.016f);  // asked for in this frame's Update: not finished in it
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(root);
    // Lookup stops at the request, although the objects live on until the next step, as root
    // shows.
    EXPECT_EQ(SceneManager::GetSceneByHandle(handle), nullptr);  // no longer counts as loaded
    EXPECT_FALSE(SceneManager::SetActiveScene(level));
    EXPECT_FALSE(SceneManager::UnloadSceneAsync(level));  // already on its way out

    runtime.Step(0.016f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(root);
    EXPECT_EQ(runtime.FindScene(handle), nullptr);
    // One more frame, to show that the completion is not called again.
    runtime.Step(0.016f);
    EXPECT_EQ(completed, 1);
}

TEST_F(SceneManagerTest, ActiveSceneTakesNewObjectsAndOnlyLoadedScenesQualify) {
    Scene* level = SceneManager::LoadSceneNow("LevelA");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(SceneManager::SetActiveScene(level));
    EXPECT_EQ(SceneObject::Create("Spawned")->GetScene(), level);
    EXPECT_FALSE(SceneManager::SetActiveScene(nullptr));
    // The keep-alive scene cannot be unloaded, and an unknown handle is refused with a logged
    // error.
    EXPECT_FALSE(SceneManager::UnloadSceneAsync(SceneManager::KeepAliveScene()));
    EXPECT_FALSE(SceneManager::UnloadSceneAsync(987654));
    EXPECT_TRUE(log->AnyContaining("no scene has the handle 987654", LogLevel::Error));

    // Unloading the active scene hands the role to another loaded scene.
    ASSERT_TRUE(SceneManager::UnloadSceneAsync(level));
    runtime.Step(0.016f);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_NE(SceneManager::GetActiveScene()->Name(), "LevelA");
}

TEST_F(SceneManagerTest, SingleLoadReplacesEverySceneButTheKeepAliveOne) {
    auto* kept = SceneObject::Create("Kept");
    KeepAlive(kept);
    // Leaves two ordinary scenes for the single load to replace, so removing just the active one
    // would not be enough.
    ASSERT_NE(SceneManager::LoadSceneNow("LevelA"), nullptr);
    ASSERT_TRUE(SceneManager::LoadScene("LevelB", LoadSceneMode::Single));
    runtime.Step(0.016f);
    ASSERT_EQ(SceneManager::LoadedScenes().size(), 1u);
    EXPECT_EQ(SceneManager::LoadedScenes()[0]->Name(), "LevelB");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "LevelB");
    // Reading kept is valid only because KeepAlive moved it out of the scene that the load
    // removed.
    EXPECT_EQ(kept->GetScene(), SceneManager::KeepAliveScene());
    EXPECT_EQ(loaded.back(), std::make_pair(std::string("LevelB"), LoadSceneMode::Single));
}

TEST_F(SceneManagerTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    int after = 0;
    // Added before the counting listener, so a count of 1 shows that the calls went on past the
    // exception. The id is kept for removing it later.
    auto id = SceneManager::sceneLoaded.Add([](Scene&, LoadSceneMode) { throw std::runtime_error("boom"); });
    SceneManager::sceneLoaded.Add([&](Scene&, LoadSceneMode) { ++after; });
    ASSERT_NE(SceneManager::LoadSceneNow("LevelA"), nullptr);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log->AnyContaining("boom", LogLevel::Error));

    SceneManager::sceneLoaded.Remove(id);
    log->Clear();
    ASSERT_NE(SceneManager::LoadSceneNow("LevelB"), nullptr);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(log->AnyContaining("boom", LogLevel::Error));
    // The fixture's own listener and the counting one remain.
    EXPECT_EQ(SceneManager::sceneLoaded.Count(), 2u);
}

}  // namespace
