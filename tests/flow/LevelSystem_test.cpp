/*
 * Tests how a level number becomes a scene: first straight through the list, then through a repeat
 * pool that is shuffled anew for each pass. SetLevel chooses the level and prepares the pass's
 * order, CurrentSceneIndex reads the scene from it, and Win and Lose move the level on. The later
 * tests load and unload real scenes, which finish as the runtime steps and are reported through
 * events. Shared state is the captured log, the marker journal and the global random generator,
 * which some tests seed on purpose.
 */
#include "flow/LevelSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "flow/FlowTypes.h"
#include "flow/Data.h"
#include "flow/GameManager.h"
#include "support/Modules.h"

using namespace engine;

namespace {

// Placed in every level scene of the fixtures: notes when it woke and started.
class TestLevelMarker : public Component {
public:
    // Shared by all markers and kept between tests, so SetUp has to clear it.
    static inline std::vector<std::string> journal;
    void Awake() override { journal.push_back(sceneObject().Name() + ".Awake"); }
    void OnEnable() override { journal.push_back(sceneObject().Name() + ".OnEnable"); }
    void Start() override { journal.push_back(sceneObject().Name() + ".Start"); }
    void OnDestroy() override { journal.push_back(sceneObject().Name() + ".OnDestroy"); }
};

class LevelSystemTest : public ::testing::Test {
protected:
    // Runs after the runtime member is built and before the test loads a scene, so the types named
    // in the scene files are known by then.
    void SetUp() override {
        RegisterFlowTypes();
        TypeRegistry::Global().Component<TestLevelMarker>("TestLevelMarker");
        TestLevelMarker::journal.clear();
    }

    // A level system over scenes L0..L(count-1), created with its authored fields set.
    LevelSystem* MakeLevels(int count, int loopBack, bool loop = true, bool progressOnLose = false) {
        auto* o = SceneObject::Create("Levels");
        // Kept inactive while the fields are filled in, so that the component wakes with its whole
        // list and not with an empty one.
        o->SetActive(false);
        auto* ls = o->AddComponent<LevelSystem>();
        for (int i = 0; i < count; ++i)
            ls->levelScenes.push_back(SceneReference{"scenes/L" + std::to_string(i) + ".json"});
        ls->loopBackIndex = loopBack;
        ls->loop = loop;
        ls->progressOnLose = progressOnLose;
        o->SetActive(true);
        return ls;
    }

    // Not a plain query: it leaves the system on the level asked for.
    static int IndexOf(LevelSystem* ls, int level) {
        ls->SetLevel(level);
        return ls->CurrentSceneIndex();
    }

    // Declared before the runtime, so it captures from the runtime's start and is destroyed after
    // it.
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime runtime{std::string(FIZZ_TEST_DATA_DIR) + "/content/flow"};
};

TEST_F(LevelSystemTest, SceneNamesAreTheFileNamesWithoutFoldersOrExtension) {
    auto* o = SceneObject::Create("Levels");
    o->SetActive(false);
    auto* ls = o->AddComponent<LevelSystem>();
    // Both kinds of slash end a folder, and only the last extension is cut: "Level 2.scene.json"
    // becomes "Level 2.scene". A name with neither stays as it is.
    ls->levelScenes = {SceneReference{"scenes/Level1.json"},
                       SceneReference{"Levels\\Deep/Level 2.scene.json"}, SceneReference{"Plain"}};
    o->SetActive(true);
    EXPECT_EQ(ls->scenes, (std::vector<std::string>{"Level1", "Level 2.scene", "Plain"}));
    // The derived names go into a list of their own; the authored path is unchanged.
    EXPECT_EQ(std::string(ls->levelScenes[0]), "scenes/Level1.json");
}

TEST_F(LevelSystemTest, LevelIndexAndPassFollowTheListThenTheRepeatPool) {
    LevelSystem* ls = MakeLevels(10, 3);
    struct Case {
        int level;
        int pass;
    };
    // Ten scenes looping back to 3 leave a pool of 7, so the pass is (level - 3) / 7 rounded down:
    // 10 and 16 give 1, 17 and 23 give 2, and 700 gives 697 / 7 = 99.
    for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{16, 1}, Case{17, 2}, Case{23, 2},
                          Case{24, 3}, Case{700, 99}}) {
        ls->SetLevel(c.level);
        EXPECT_EQ(ls->CurrentLevelVariation(), c.pass) << c.level;
        int index = ls->CurrentSceneIndex();
        if (c.level < 10) {
            EXPECT_EQ(index, c.level);
        } else {
            EXPECT_GE(index, 3) << c.level;
            EXPECT_LT(index, 10) << c.level;
            // The pass starts at position level mod 7 of its order and wraps round.
            EXPECT_EQ(index, ls->shuffledScenes[static_cast<std::size_t>(c.level % 7)]) << c.level;
        }
    }
}

TEST_F(LevelSystemTest, EveryRepeatSceneOncePerPassInAnOrderFixedByThePass) {
    LevelSystem* ls = MakeLevels(10, 3);
    std::vector<std::vector<int>> passes;
    for (int pass = 1; pass <= 6; ++pass) {
        // The first level of the pass: 10 for pass 1, 17 for pass 2.
        int first = 3 + 7 * pass;
        std::vector<int> order;
        for (int level = first; level < first + 7; ++level) order.push_back(IndexOf(ls, level));
        std::set<int> distinct(order.begin(), order.end());
        // Seven levels giving seven distinct scenes means that none is left out and none comes
        // twice.
        EXPECT_EQ(distinct, (std::set<int>{3, 4, 5, 6, 7, 8, 9})) << "pass " << pass;
        passes.push_back(order);
    }
    // Shuffled: not every pass plays the same order.
    EXPECT_TRUE(
        std::any_of(passes.begin(), passes.end(), [&](const auto& o) { return o != passes.front(); }));

    // Another run (a fresh system, other draws in between) maps each level to the same scene.
    auto* restarted = MakeLevels(10, 3);
    // Disturbs the global generator, to show that a pass's order depends on the pass number and
    // not on the generator's state at the time.
    Random::InitState(12345);
    Random::Range(0, 100);
    for (int pass = 1; pass <= 6; ++pass)
        for (int k = 0; k < 7; ++k) {
            int level = 3 + 7 * pass + k;
            EXPECT_EQ(IndexOf(restarted, level),
                      passes[static_cast<std::size_t>(pass - 1)][static_cast<std::size_t>(k)])
                << level;
        }
}

TEST_F(LevelSystemTest, ALevelReachedByWinningMapsAsAfterARestart) {
    // One system walks there by winning, the other jumps to each level by SetLevel; both must
    // agree.
    LevelSystem* ls = MakeLevels(10, 3);
    LevelSystem* fresh = MakeLevels(10, 3);
    ls->SetLevel(16);  // the last level of pass 1
    // The first win already crosses from pass 1 into pass 2. Passes 3, 4 and 5 begin at 24, 31 and
    // 38, so the walk crosses four borders in all.
    for (int level = 17; level < 40; ++level) {
        EXPECT_EQ(ls->Win(), level);
        EXPECT_EQ(ls->CurrentSceneIndex(), IndexOf(fresh, level)) << level;
    }
}

TEST_F(LevelSystemTest, IndexOfARepeatedLevelWritesTheRepeatOrderToTheLog) {
    LevelSystem* ls = MakeLevels(4, 1);
    ls->SetLevel(2);
    log->Clear();
    // Level 2 is still inside the list of four, so no repeat order is used and nothing is written.
    ls->CurrentSceneIndex();
    EXPECT_TRUE(log->Lines().empty());

    // Level 5 lies in the repeat pool of scenes 1 to 3, in pass (5 - 1) / 3 = 1. The log is
    // cleared after SetLevel, so the one line counted comes from the index query.
    ls->SetLevel(5);
    log->Clear();
    ls->CurrentSceneIndex();
    ASSERT_EQ(log->Lines().size(), 1u);
    std::string expected;
    // Each entry is followed by a comma and a space, the last one too.
    for (int i : ls->shuffledScenes) expected += std::to_string(i) + ", ";
    EXPECT_EQ(log->Lines()[0].text, expected);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Info);
}

TEST_F(LevelSystemTest, WinAndLoseFollowLoopAndProgressOnLose) {
    struct Case {
        bool loop;
        bool progressOnLose;
        int start;
        bool win;
        // Both the returned level and the one stored afterwards.
        int expected;
        // Whether the event is raised. It is raised for a win at the last index as well, although
        // the level stays at 3.
        bool progressed;
    };
    for (const Case& c : {
             Case{true, false, 3, true, 4, true},    // past the end of the list when looping
             Case{false, false, 3, true, 3, true},   // kept at the last index otherwise
             Case{false, false, 1, true, 2, true},   //
             Case{false, false, 7, true, 3, true},   // an old stored level beyond the end is clamped back
             Case{true, false, 2, false, 2, false},  // a loss keeps the level
             Case{true, true, 2, false, 3, true},    // unless losing progresses too
             Case{false, true, 3, false, 3, true},   //
         }) {
        // A new system for each case, so no level or listener carries over.
        LevelSystem* ls = MakeLevels(4, 1, c.loop, c.progressOnLose);
        std::vector<int> progressed;
        ls->OnProgressed.Add([&](std::int32_t level) { progressed.push_back(level); });
        ls->SetLevel(c.start);
        int result = c.win ? ls->Win() : ls->Lose();
        EXPECT_EQ(result, c.expected) << c.loop << c.progressOnLose << c.start << c.win;
        EXPECT_EQ(ls->CurrentLevel(), c.expected);
        EXPECT_EQ(progressed, c.progressed ? std::vector<int>{c.expected} : std::vector<int>{});
    }
}

TEST_F(LevelSystemTest, AStoredLevelBeyondTheListMapsIntoTheRepeatPoolEvenWithoutLoop) {
    // Without looping, Win and Lose stop at the last index, but a level set directly still goes
    // through the pool, here scenes 2 and 3.
    LevelSystem* ls = MakeLevels(4, 2, false);
    for (int level : {4, 5, 9, 1000}) {
        int index = IndexOf(ls, level);
        EXPECT_GE(index, 2) << level;
        EXPECT_LT(index, 4) << level;
    }
}

// The order of a pass as taking the drawn entry out of the pool list makes it.
std::vector<std::int32_t> ListShuffle(int count, int loopBack, int pass) {
    // Seeds the global generator with the pass number. The orders can only match if the level
    // system seeds and draws in the same way.
    Random::InitState(pass);
    std::vector<std::int32_t> pool, order;
    for (int i = loopBack; i < count; ++i) pool.push_back(i);
    while (!pool.empty()) {
        // The upper bound is exclusive, so the draw is a valid position. With a pool of 1, 2, 3 a
        // draw of 1 takes scene 2 and leaves 1, 3 for the next draw.
        const int k = Random::Range(0, static_cast<int>(pool.size()));
        order.push_back(pool[static_cast<std::size_t>(k)]);
        // Closes the gap and keeps the rest in order, which later draws depend on. It moves the
        // entries behind the gap each time, so long lists are slow this way.
        pool.erase(pool.begin() + k);
    }
    return order;
}

TEST_F(LevelSystemTest, RepeatOrdersAreThoseOfTakingEntriesOutOfAListForAnyLength) {
    // The first two pairs leave a pool of a single scene, the shortest there can be; the last one
    // leaves 1018.
    for (auto [count, loopBack] : {std::pair{1, 0}, {2, 1}, {10, 3}, {64, 0}, {1000, 1}, {1025, 7}}) {
        LevelSystem* ls = MakeLevels(count, loopBack);
        for (int pass : {1, 2, 17}) {
            // For ten scenes looping back to 3, pass 2 gives 3 + 2 x 7 = 17.
            ls->SetLevel(loopBack + pass * (count - loopBack));  // the first level of that pass
            EXPECT_EQ(ls->shuffledScenes, ListShuffle(count, loopBack, pass)) << count << " scenes, pass " << pass;
        }
    }
    // A list as long as the one that took seconds per level: each repeat scene once.
    LevelSystem* huge = MakeLevels(300000, 1);
    // The pool holds scenes 1 to 299999, so level 300000 is the first of pass 1.
    huge->SetLevel(300000);
    std::vector<std::int32_t> sorted = huge->shuffledScenes;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 299999u);
    // Sorted, position i has to hold scene i + 1. The assert stops at the first mismatch instead
    // of reporting thousands.
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<std::int32_t>(i) + 1);
}

TEST_F(LevelSystemTest, WinningTheLastPlayableLevelStaysThereInsteadOfOverflowing) {
    for (bool loop : {true, false}) {
        // Losing progresses too, so Lose below tries to step past the end just as Win does.
        LevelSystem* ls = MakeLevels(10, 3, loop, true);
        ls->SetLevel(Tovani::SaveLoadSystem::kLastLevel - 1);
        // When looping, the first win reaches the last level and the later calls stay on it.
        // Without looping, the first win already falls back to 9, the last index of the list.
        const std::int32_t expected = loop ? Tovani::SaveLoadSystem::kLastLevel : 9;
        EXPECT_EQ(ls->Win(), expected);
        EXPECT_EQ(ls->Win(), expected);
        EXPECT_EQ(ls->Lose(), expected);
        const int index = ls->CurrentSceneIndex();
        EXPECT_TRUE(index >= 3 && index < 10) << index;
    }
}

TEST_F(LevelSystemTest, ReloadWithNoLevelLoadedStillLoadsTheLevel) {
    LevelSystem* ls = MakeLevels(3, 0);
    ls->SetLevel(1);
    bool completed = false;
    ls->UnloadCurrentLevel([&] { completed = true; });
    EXPECT_TRUE(completed) << "an unload of nothing is complete at once";
    ls->Reload();
    // One step is enough here: with nothing to unload, the reload asks for the load at once.
    runtime.Step(0.016f);
    ASSERT_NE(ls->CurrentScene(), nullptr);
    EXPECT_EQ(ls->CurrentScene()->Name(), "L1");
    EXPECT_TRUE(log->AnyContaining("no level scene is loaded to unload", LogLevel::Warning));
}

TEST_F(LevelSystemTest, ListsOutsideTheLimitsRaiseArgumentErrorsInsteadOfReadingOutOfBounds) {
    // The last index is 2, so looping back to 3 would leave an empty repeat pool.
    LevelSystem* badLoopBack = MakeLevels(3, 3);
    // The error comes from SetLevel; waking up with such a list does not throw.
    EXPECT_THROW(badLoopBack->SetLevel(0), ArgumentOutOfRangeException);
    LevelSystem* empty = MakeLevels(0, 0);
    EXPECT_THROW(empty->SetLevel(0), ArgumentOutOfRangeException);
    LevelSystem* ok = MakeLevels(3, 1);
    EXPECT_THROW(ok->SetLevel(-1), ArgumentOutOfRangeException);
}

TEST_F(LevelSystemTest, OnlyScenesOfTheListBecomeActiveAndRaiseLevelLoaded) {
    LevelSystem* ls = MakeLevels(10, 3);
    std::vector<std::tuple<std::string, int, int, int>> loaded;
    ls->OnLevelLoaded.Add([&](const std::string& name, std::int32_t level, std::int32_t index,
                              std::int32_t pass) { loaded.emplace_back(name, level, index, pass); });
    Scene* mainScene = runtime.ActiveScene();

    // Level 12 is in pass (12 - 3) / 7 = 1, which is the pass expected in the event.
    ls->SetLevel(12);
    const int index = ls->CurrentSceneIndex();
    // Loaded by other means than LoadCurrentLevel: still the level's scene.
    ASSERT_TRUE(SceneManager::LoadSceneAdditive("L" + std::to_string(index)));
    runtime.Step(0.016f);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], std::make_tuple("L" + std::to_string(index), 12, index, 1));
    ASSERT_NE(ls->CurrentScene(), nullptr);
    EXPECT_EQ(ls->CurrentScene()->Name(), "L" + std::to_string(index));
    EXPECT_EQ(SceneManager::GetActiveScene(), ls->CurrentScene());

    // A scene that is not in the list is ignored.
    Content::SetRoot(std::string(FIZZ_TEST_DATA_DIR) + "/content/flow");
    Scene* level = ls->CurrentScene();
    // "Main" is not among L0 to L9, so loading it must neither raise the event nor take over as
    // the active scene.
    ASSERT_TRUE(SceneManager::LoadSceneAdditive("Main"));
    runtime.Step(0.016f);
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(ls->CurrentScene(), level);
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_NE(mainScene, level);
}

// The whole road: a main scene and two level scenes from files, levels loaded and unloaded through
// the level system, the active scene and the notifications checked at each frame.
TEST_F(LevelSystemTest, MainSceneAndTwoLevelsLoadAndUnloadThroughTheLevelSystem) {
    std::vector<std::pair<std::string, LoadSceneMode>> notifications;
    SceneManager::sceneLoaded.Add(
        [&](Scene& s, LoadSceneMode m) { notifications.emplace_back(s.Name(), m); });

    // Completes within the call, unlike the level loads below, which need a step.
    Scene* mainScene = SceneManager::LoadSceneNow("Main", LoadSceneMode::Single);
    ASSERT_NE(mainScene, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), mainScene);
    auto* ls = GameManager::Get<LevelSystem>();
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(ls->scenes, (std::vector<std::string>{"Level1", "Level2"}));
    EXPECT_TRUE(ls->loop);

    std::vector<std::tuple<std::string, int, int, int>> levels;
    ls->OnLevelLoaded.Add(
        [&](const std::string& name, std::int32_t level, std::int32_t index, std::int32_t pass) {
            levels.emplace_back(name, level, index, pass);
            // Created and enabled, not started yet.
            const auto& j = TestLevelMarker::journal;
            // Guards the iterator arithmetic below. A failure leaves only this listener, and the
            // test body runs on.
            ASSERT_GE(j.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(j.end() - 2, j.end()),
                      (std::vector<std::string>{name + "Root.Awake", name + "Root.OnEnable"}));
        });

    // Level 0.
    ls->SetLevel(0);
    ls->LoadCurrentLevel();
    EXPECT_EQ(SceneManager::GetSceneByName("Level1"), nullptr);  // completes in the frame loop
    runtime.Step(0.016f);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0], std::make_tuple(std::string("Level1"), 0, 0, 0));
    Scene* level1 = SceneManager::GetSceneByName("Level1");
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), level1);
    EXPECT_EQ(ls->CurrentScene(), level1);
    // The marker's Start comes one frame after the scene was loaded and announced.
    runtime.Step(0.016f);
    EXPECT_EQ(TestLevelMarker::journal.back(), "Level1Root.Start");

    // Won: the game flow unloads the old level and loads the next at once.
    EXPECT_EQ(ls->Win(), 1);
    // From here on the journal covers only the change of level, so the count of destroyed roots
    // below is exact.
    TestLevelMarker::journal.clear();
    int unloaded = 0;
    // Unload and load are requested in the same frame, and a single step completes both.
    ls->UnloadCurrentLevel([&] { ++unloaded; });
    ls->SetLevel(1);
    ls->LoadCurrentLevel();
    runtime.Step(0.016f);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1], std::make_tuple(std::string("Level2"), 1, 1, 0));
    Scene* level2 = SceneManager::GetSceneByName("Level2");
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), level2);
    const int level2Handle = level2->Handle();  // the scene itself is freed by the reload below
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Level1"), nullptr);
    EXPECT_EQ(
        std::count(TestLevelMarker::journal.begin(), TestLevelMarker::journal.end(), "Level1Root.OnDestroy"),
        1);

    // Reload: the same level again, only after the old scene is gone.
    Time::SetTimeScale(0.5f);
    TestLevelMarker::journal.clear();
    ls->Reload();
    // The time scale is restored by the call itself, before any frame runs.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    runtime.Step(0.016f);  // the unload completes and asks for the load
    EXPECT_EQ(SceneManager::GetSceneByName("Level2"), nullptr);
    // No new load is announced yet, because it is requested only when the unload completes; hence
    // the second step.
    EXPECT_EQ(levels.size(), 2u);
    runtime.Step(0.016f);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[2], std::make_tuple(std::string("Level2"), 1, 1, 0));
    ASSERT_NE(SceneManager::GetSceneByName("Level2"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("Level2")->Handle(),
              level2Handle);  // a new scene, not the old one
    EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneByName("Level2"));

    // Past the end of the list it loops (pass 1 of a list of two from index 0).
    EXPECT_EQ(ls->Win(), 2);
    // An empty callback is accepted by an unload.
    ls->UnloadCurrentLevel({});
    ls->SetLevel(2);
    ls->LoadCurrentLevel();
    runtime.Step(0.016f);
    ASSERT_EQ(levels.size(), 4u);
    // Only level and pass are fixed here. The scene depends on the shuffle, so its name is
    // compared with the event's own.
    EXPECT_EQ(std::get<1>(levels[3]), 2);
    EXPECT_EQ(std::get<3>(levels[3]), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), std::get<0>(levels[3]));

    // Every load was notified once, additive, main scene first; the main scene stayed loaded
    // (its root lives in the keep-alive scene).
    ASSERT_EQ(notifications.size(), 5u);
    EXPECT_EQ(notifications[0], std::make_pair(std::string("Main"), LoadSceneMode::Single));
    for (std::size_t i = 1; i < notifications.size(); ++i)
        EXPECT_EQ(notifications[i].second, LoadSceneMode::Additive);
    EXPECT_EQ(GameManager::Get<LevelSystem>(), ls);
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error));
}

TEST_F(LevelSystemTest, OnValidateReportsEveryBrokenLimit) {
    struct Case {
        std::vector<std::string> paths;
        int loopBack;
        // Parts of the messages expected, one for each error.
        std::vector<std::string> errors;
    };
    // Names are compared without their folders, so "scenes/L0.json" and "other/L0.json" clash.
    // With one scene the only valid loop-back index is 0, so both 1 and -1 are reported.
    for (const Case& c : std::vector<Case>{
             {{"scenes/L0.json", "scenes/L1.json"}, 1, {}},
             {{}, 0, {"levelScenes needs at least one scene"}},
             {{"scenes/L0.json", "other/L0.json"}, 0, {"'L0' is listed twice"}},
             {{"scenes/L0.json", "scenes/Nope.json"}, 0, {"there is no scene called 'Nope'"}},
             {{"scenes/L0.json"}, 1, {"loopBackIndex 1 must be within 0..0"}},
             {{"scenes/L0.json"}, -1, {"loopBackIndex -1"}},
         }) {
        auto* o = SceneObject::Create("Levels");
        // Never switched on: the check is called directly and must work on a component that has
        // not woken.
        o->SetActive(false);
        auto* ls = o->AddComponent<LevelSystem>();
        for (const auto& p : c.paths) ls->levelScenes.push_back(SceneReference{p});
        ls->loopBackIndex = c.loopBack;
        log->Clear();
        ls->OnValidate();
        int errors = 0;
        for (const auto& l : log->Lines()) errors += l.level == LogLevel::Error;
        // Comparing the count as well makes an extra error fail the case, and lets the first case
        // demand that there is none.
        EXPECT_EQ(errors, static_cast<int>(c.errors.size())) << (c.paths.empty() ? "" : c.paths.back());
        for (const auto& e : c.errors) EXPECT_TRUE(log->AnyContaining(e, LogLevel::Error)) << e;
    }
}

}  // namespace
