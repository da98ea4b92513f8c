#pragma once
// Test runtimes get their modules as the application installs them: once, before anything runs.
#include "engine/anim/AnimationController.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneModule.h"
#include "engine/ui/EventSystem.h"

namespace fizz::test {

// What a headless run without a display installs: input, pointer routing, scene loading, animation.
inline void InstallModules(engine::Runtime& rt) {
    rt.Install<engine::InputModule>();
    rt.Install<engine::EventSystem>();
    rt.Install<engine::SceneModule>();
    rt.Install<engine::AnimationModule>();
}

// A runtime with those modules, for fixtures that hold one as a member; its content comes from
// `contentRoot` from the start.
struct HeadlessRuntime : engine::Runtime {
    explicit HeadlessRuntime(std::filesystem::path contentRoot = engine::ContentService::DefaultRoot())
        : engine::Runtime(std::move(contentRoot)) {
        InstallModules(*this);
    }
};

}  // namespace fizz::test
