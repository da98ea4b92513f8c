/*
 * Turns a growing level number into one scene of the authored list and runs that scene's load,
 * unload and replay. SetLevel or Progress moves the number, LoadCurrentLevel maps it to a scene
 * and asks the scene manager for it, and OnSceneLoaded, called back by the manager, records the
 * handle that unloading and restarting work from. The mapping reads the order kept in
 * shuffledScenes, which is drawn again when _shuffledPass shows that it belongs to another pass.
 * Awake has to come before the first load: it builds the names the mapping indexes and subscribes
 * to loaded scenes.
 */
#include "flow/LevelSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "flow/Data.h"
#include "toolkit/Extensions.h"

namespace {

// Passing these checks guarantees that scenesCount - loopBackIndex is at least 1, which the
// callers' division and remainder rely on.
void CheckLimits(std::int32_t level, std::int32_t scenesCount, std::int32_t loopBackIndex) {
    // Authoring limits the validator enforces; a broken list must not index out of bounds.
    if (scenesCount <= 0) throw engine::ArgumentOutOfRangeException("The level list has no scenes");
    if (loopBackIndex < 0 || loopBackIndex >= scenesCount)
        throw engine::ArgumentOutOfRangeException("loopBackIndex " + std::to_string(loopBackIndex) +
                                                  " is outside the level list of " +
                                                  std::to_string(scenesCount));
    if (level < 0)
        throw engine::ArgumentOutOfRangeException("The level " + std::to_string(level) + " is negative");
}

}  // namespace

// Keeps scenes parallel to levelScenes, so an index into one fits the other. It clears first
// because both Awake and UseLevelList call it.
void LevelSystem::BuildSceneNames() {
    scenes.clear();
    scenes.reserve(levelScenes.size());
    for (const SceneReference& entry : levelScenes) scenes.push_back(GetNameOfScene(entry));
}

void LevelSystem::UseLevelList(std::vector<SceneReference> list, bool loopList, std::int32_t loopBack,
                               bool progressOnLoss) {
    levelScenes = std::move(list);
    loop = loopList;
    loopBackIndex = loopBack;
    progressOnLose = progressOnLoss;
    BuildSceneNames();
}

void LevelSystem::Awake() {
    BuildSceneNames();
    _sceneLoadedSubscription = engine::SceneManager::sceneLoaded.Add(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void LevelSystem::OnDestroy() {
    // The handler captures this, so it must not outlive the component; the zero set below keeps a
    // second call from removing it twice.
    if (_sceneLoadedSubscription) engine::SceneManager::sceneLoaded.Remove(_sceneLoadedSubscription);
    _sceneLoadedSubscription = 0;
}

std::string LevelSystem::GetNameOfScene(const SceneReference& sceneReference) const {
    return sceneReference.SceneName();
}

// With 5 scenes and loopBackIndex 2, levels 0 to 4 are pass 0, levels 5 to 7 are pass 1 ((5 - 2) /
// 3 = 1) and level 8 starts pass 2.
std::int32_t LevelSystem::CalcLevelVariation(std::int32_t level, std::int32_t scenesCount,
                                             std::int32_t loopBackIndex) const {
    if (level < scenesCount) return 0;
    CheckLimits(level, scenesCount, loopBackIndex);
    return (level - loopBackIndex) / (scenesCount - loopBackIndex);
}

std::vector<std::int32_t> LevelSystem::ShuffleRepeatLevels(std::int32_t level) {
    const auto count = static_cast<std::int32_t>(scenes.size());
    CheckLimits(level, count, loopBackIndex);
    const std::int32_t seed = CalcLevelVariation(level, count, loopBackIndex);
    // The pass number is the seed, so drawing the same pass again, even in a later run, gives the
    // same order.
    engine::Random::InitState(seed);
    const std::int32_t n = count - loopBackIndex;
    // Each draw takes the k-th scene still in the pool, the pool in rising order. A counting tree
    // over the pool's slots finds and removes it in O(log n), so that long lists stay fast; the
    // draws and the orders are those of taking entries out of a list.
    std::vector<std::int32_t> tree(static_cast<std::size_t>(n) + 1);
    // Node i counts the scenes present in the i & -i slots ending at slot i: node 6 covers slots 5
    // and 6, so it starts at 2.
    for (std::int32_t i = 1; i <= n; ++i) tree[static_cast<std::size_t>(i)] = i & -i;  // all present
    // Becomes the largest power of two not above n, the first stride of the search below: 2 for n
    // = 3, 4 for n = 5.
    std::int32_t top = 1;
    while (top <= n / 2) top *= 2;
    std::vector<std::int32_t> result(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t k = engine::Random::Range(0, n - i);
        std::int32_t slot = 0;  // slots before the k-th present one
        // Skips a block of slots when it holds no more than k present scenes, taking its count off
        // k. With n = 3, loopBackIndex 2 and a first draw of k = 1, node 2 holds 2 and is not
        // skipped, node 1 holds 1 and is, so slot ends at 1 and the scene index is 3.
        for (std::int32_t step = top; step > 0; step /= 2) {
            const std::int32_t next = slot + step;
            if (next <= n && tree[static_cast<std::size_t>(next)] <= k) {
                slot = next;
                k -= tree[static_cast<std::size_t>(next)];
            }
        }
        result[static_cast<std::size_t>(i)] = loopBackIndex + slot;
        // Takes the drawn scene out of each node that covers its slot, so no later draw can return
        // it.
        for (std::int32_t j = slot + 1; j <= n; j += j & -j) --tree[static_cast<std::size_t>(j)];
    }
    // Later draws elsewhere must not follow the seeded sequence.
    engine::Random::InitState(engine::Random::ClockMilliseconds());
    _shuffledPass = seed;
    return result;
}

std::int32_t LevelSystem::CalcLevelIndex(std::int32_t level, std::int32_t scenesCount,
                                         std::int32_t loopBackIndex) {
    CheckLimits(level, scenesCount, loopBackIndex);
    if (level < scenesCount) return level;
    // The order must be the one of this level's pass: a level reached by Progress without SetLevel
    // would otherwise read the previous pass's order and map to another scene than after a restart.
    if (level % scenesCount == 0 || _shuffledPass != CalcLevelVariation(level, scenesCount, loopBackIndex) ||
        shuffledScenes.size() != static_cast<std::size_t>(scenesCount - loopBackIndex))
        shuffledScenes = ShuffleRepeatLevels(level);
    Tovani::Extensions::Extension::LogAllMembers(shuffledScenes);
    // The repeated levels of a pass are consecutive, so their remainders all differ and each
    // repeated scene comes up once. With 5 scenes and loopBackIndex 2, levels 5, 6 and 7 read
    // entries 2, 0 and 1.
    return shuffledScenes[static_cast<std::size_t>(level % (scenesCount - loopBackIndex))];
}

std::int32_t LevelSystem::CurrentSceneIndex() {
    return CalcLevelIndex(_currentLevel, static_cast<std::int32_t>(scenes.size()), loopBackIndex);
}

std::int32_t LevelSystem::CurrentLevelVariation() const {
    return CalcLevelVariation(_currentLevel, static_cast<std::int32_t>(scenes.size()), loopBackIndex);
}

engine::Scene* LevelSystem::CurrentScene() const {
    if (!_currentScene || !engine::Runtime::Current()) return nullptr;
    return engine::SceneManager::GetSceneByHandle(_currentScene);
}

void LevelSystem::SetLevel(std::int32_t level) {
    _currentLevel = level;
    shuffledScenes = ShuffleRepeatLevels(level);
}

void LevelSystem::LoadCurrentLevel() {
    const std::int32_t index = CurrentSceneIndex();
    // Only asks for the scene; _currentScene changes later, in OnSceneLoaded.
    engine::SceneManager::LoadSceneAdditive(scenes[static_cast<std::size_t>(index)]);
}

void LevelSystem::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode /*loadSceneMode*/) {
    // The event also reports scenes outside the level list, and those must not become the current
    // level.
    if (std::find(scenes.begin(), scenes.end(), scene.Name()) == scenes.end()) return;
    _currentScene = scene.Handle();
    engine::SceneManager::SetActiveScene(&scene);
    // The values are worked out only for a listener, since finding the index may draw and log the
    // order. They are taken before the call, so a listener that changes the level does not alter
    // what is reported.
    if (!OnLevelLoaded.Empty()) {
        const std::string name = scene.Name();
        const std::int32_t level = CurrentLevel();
        const std::int32_t index = CurrentSceneIndex();
        const std::int32_t variation = CurrentLevelVariation();
        OnLevelLoaded(name, level, index, variation);
    }
}

void LevelSystem::UnloadCurrentLevel(std::function<void()> completed) {
    engine::Scene* scene = _currentScene ? engine::SceneManager::GetSceneByHandle(_currentScene) : nullptr;
    if (!scene) {
        // Nothing to unload is an unload done: the completion still runs, so Reload loads the level.
        engine::Log::Warning("LevelSystem: no level scene is loaded to unload");
        if (completed) completed();
        return;
    }
    // When the manager returns false, the callback is run here, so that Reload still goes on to
    // its load.
    if (!engine::SceneManager::UnloadSceneAsync(scene, completed) && completed) completed();
}

std::int32_t LevelSystem::Progress() {
    // The last playable level stays the last: one more would not fit in 32 bits.
    std::int32_t level = _currentLevel < Tovani::SaveLoadSystem::kLastLevel ? _currentLevel + 1 : _currentLevel;
    // Without looping, a list of 5 scenes stops at level 4; an empty list gives 0. OnProgressed is
    // raised even when the number stays the same.
    if (!loop) level = std::clamp(level, 0, std::max(0, static_cast<std::int32_t>(scenes.size()) - 1));
    _currentLevel = level;
    if (!OnProgressed.Empty()) OnProgressed(level);
    return _currentLevel;
}

std::int32_t LevelSystem::Win() {
    return Progress();
}

std::int32_t LevelSystem::Lose() {
    if (progressOnLose) Progress();
    return _currentLevel;
}

void LevelSystem::Reload() {
    engine::Time::SetTimeScale(1);
    // The unload may finish after this component is gone, so the callback holds a Ref and tests it
    // instead of using this.
    engine::Ref<LevelSystem> self(this);
    UnloadCurrentLevel([self] {
        if (self) self->LoadCurrentLevel();
    });
}

bool LevelSystem::RestartCurrentLevel() {
    engine::Scene* scene = CurrentScene();
    return scene && engine::SceneManager::ReloadSceneNow(scene);
}

// Logs each problem and goes on, so one pass reports them all. An empty list returns early, which
// also keeps size() - 1 in the last message from wrapping.
void LevelSystem::OnValidate() {
    const std::string where = "LevelSystem on '" + sceneObject().Name() + "': ";
    if (levelScenes.empty()) {
        engine::Log::Error(where + "levelScenes needs at least one scene");
        return;
    }
    std::set<std::string> seen;
    const engine::Scene* own = sceneObject().GetScene();
    for (std::size_t i = 0; i < levelScenes.size(); ++i) {
        const std::string name = GetNameOfScene(levelScenes[i]);
        const std::string at =
            where + "levelScenes[" + std::to_string(i) + "] ('" + levelScenes[i].scenePath + "'): ";
        if (name.empty()) {
            engine::Log::Error(at + "no scene path");
            continue;
        }
        if (!seen.insert(name).second)
            engine::Log::Error(at + "the scene name '" + name + "' is listed twice");
        if (own && own->Name() == name)
            engine::Log::Error(at + "a level scene cannot have the name of the scene holding the list");
        if (!engine::SceneManager::SceneExists(name))
            engine::Log::Error(at + "there is no scene called '" + name + "'");
    }
    if (loopBackIndex < 0 || loopBackIndex >= static_cast<std::int32_t>(levelScenes.size()))
        engine::Log::Error(where + "loopBackIndex " + std::to_string(loopBackIndex) + " must be within 0.." +
                           std::to_string(levelScenes.size() - 1));
}
