#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/TrackedComponent.h"
#include "engine/scene/SceneManager.h"
#include "flow/SceneReference.h"

namespace engine {
class Scene;
}

// (levelName, level, sceneIndex, levelVariation)
using LevelDelegate = engine::Delegate<void(const std::string&, std::int32_t, std::int32_t, std::int32_t)>;
// (level)
using ProgressDelegate = engine::Delegate<void(std::int32_t)>;

// Maps the player's level number (0-based, unbounded when looping) to one scene of the authored
// list, loads it beside the main scene, makes it active once loaded and tells the listeners. Past
// the end of the list the scenes from loopBackIndex on repeat, each pass in an order that depends
// only on the pass number, so a level number always maps to the same scene, across runs too.
class LevelSystem : public engine::TrackedComponent<LevelSystem> {
public:
    LevelDelegate OnLevelLoaded;
    ProgressDelegate OnProgressed;

    std::int32_t CurrentLevel() const { return _currentLevel; }

    // Authored.
    std::vector<SceneReference> levelScenes;
    bool loop = false;
    std::int32_t loopBackIndex = 0;
    bool progressOnLose = false;

    std::vector<std::string> scenes;           // names of levelScenes, built on creation
    std::vector<std::int32_t> shuffledScenes;  // repeat order of the current pass

    // Index into `scenes` for CurrentLevel; logs the repeat order for a level past the list's end.
    std::int32_t CurrentSceneIndex();
    // The pass CurrentLevel belongs to (0: the first, in list order).
    std::int32_t CurrentLevelVariation() const;
    // The level scene loaded last (nullptr once it is unloaded).
    engine::Scene* CurrentScene() const;

    void SetLevel(std::int32_t level);
    void LoadCurrentLevel();
    // Starts unloading the current level scene; `completed` runs once it is gone.
    void UnloadCurrentLevel(std::function<void()> completed);
    std::int32_t Win();
    std::int32_t Lose();
    // Time scale back to 1, then the same level again once the old scene has gone.
    void Reload();
    // Hot reload: the current level scene made again from its files at once, and the level-loaded
    // listeners told as after a load. False (the old scene kept, the errors logged) when there is
    // no level scene or its files do not load. Only in the scene-loading step of a frame.
    bool RestartCurrentLevel();

    // Replaces the authored list (the app's --demo-levels), before anything has asked for a level.
    void UseLevelList(std::vector<SceneReference> list, bool loopList, std::int32_t loopBack,
                      bool progressOnLoss);

    void Awake() override;
    void OnDestroy() override;
    // The list's limits: at least one scene, distinct names that differ from this scene's own,
    // 0 <= loopBackIndex < the number of scenes, and every scene file present.
    void OnValidate() override;

private:
    void BuildSceneNames();
    std::int32_t Progress();
    std::int32_t CalcLevelIndex(std::int32_t level, std::int32_t scenesCount, std::int32_t loopBackIndex);
    std::int32_t CalcLevelVariation(std::int32_t level, std::int32_t scenesCount,
                                    std::int32_t loopBackIndex) const;
    std::vector<std::int32_t> ShuffleRepeatLevels(std::int32_t level);
    std::string GetNameOfScene(const SceneReference& sceneReference) const;
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode loadSceneMode);

    std::int32_t _currentLevel = 0;
    int _currentScene = 0;  // the scene's handle; 0 for none
    // The pass shuffledScenes was drawn for; -1 before the first draw.
    std::int32_t _shuffledPass = -1;
    engine::SceneManager::SceneLoadedEvent::Id _sceneLoadedSubscription = 0;
};
