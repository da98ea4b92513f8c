/*
 * Registers the flow components and the scene reference structure, so that authored scenes can
 * create them by name and fill in their fields. Components listed without fields have nothing to
 * author here. Names are given apart from the member pointers, so renaming a member leaves
 * authored data readable as long as its string stays.
 */
#include "flow/FlowTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "flow/BackgroundMusic.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "flow/demo/LevelController.h"
#include "flow/LevelSystem.h"
#include "flow/SaveNotice.h"
#include "flow/SceneReference.h"
#include "flow/TimeScaleSystem.h"

void RegisterFlowTypes() {
    auto& registry = engine::TypeRegistry::Global();
    registry.Struct<SceneReference>("SceneReference").Field("scenePath", &SceneReference::scenePath);
    registry.Component<GameManager>("GameManager");
    registry.Component<TimeScaleSystem>("TimeScaleSystem");
    // Besides its settings, two of its methods are registered by name, so their strings must be
    // kept along with the field names.
    registry.Component<LevelSystem>("LevelSystem")
        .Field("levelScenes", &LevelSystem::levelScenes)
        .Field("loop", &LevelSystem::loop)
        .Field("loopBackIndex", &LevelSystem::loopBackIndex)
        .Field("progressOnLose", &LevelSystem::progressOnLose)
        .Method("Reload", &LevelSystem::Reload)
        .Method("LoadCurrentLevel", &LevelSystem::LoadCurrentLevel);
    // These fields are the events GameStateMachine::RaiseEventOf invokes; LevelLoaded belongs to
    // the Loading state.
    registry.Component<GameStateMachine>("GameStateMachine")
        .Field("LevelLoaded", &GameStateMachine::LevelLoaded)
        .Field("LevelStart", &GameStateMachine::LevelStart)
        .Field("LevelPlaying", &GameStateMachine::LevelPlaying)
        .Field("LevelSucceeded", &GameStateMachine::LevelSucceeded)
        .Field("LevelFailed", &GameStateMachine::LevelFailed);
    registry.Component<LevelController>("LevelController");
    registry.Component<SaveNotice>("SaveNotice").Field("notice", &SaveNotice::notice);
    registry.Component<BackgroundMusic>("BackgroundMusic")
        .Field("sound", &BackgroundMusic::sound)
        .Field("volume", &BackgroundMusic::volume)
        .Field("fadeInSeconds", &BackgroundMusic::fadeInSeconds)
        .Field("fadeOutSeconds", &BackgroundMusic::fadeOutSeconds);
}
