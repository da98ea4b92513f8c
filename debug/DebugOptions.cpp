/*
 * Keeps one options object and a pair of level callbacks in the current runtime's state, and steps
 * the level through those callbacks when a panel action runs. Installing and binding may come in
 * either order, since each fills its own part of that state.
 */
#include "debug/DebugOptions.h"

#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"

namespace {
// The run's options object and the level control bound to it.
struct Installed {
    std::unique_ptr<DebugOptions> current;
    std::function<void(int)> goToLevel;
    std::function<int()> currentLevel;
};
Installed& State() {
    return engine::CurrentState<Installed>();
}
}  // namespace

DebugOptions* DebugOptions::Current() {
    return State().current.get();
}

void DebugOptions::PrevLevel() {
    const Installed& s = State();
    // Both callbacks must be bound, or nothing happens. At level 0 the clamp gives max(0, -1) = 0,
    // so no negative index is passed.
    if (s.goToLevel && s.currentLevel) s.goToLevel(std::max(0, s.currentLevel() - 1));
}

void DebugOptions::NextLevel() {
    const Installed& s = State();
    if (s.goToLevel && s.currentLevel) s.goToLevel(s.currentLevel() + 1);
}

std::vector<engine::DebugAction> DebugOptions::DebugActions() {
    return {{"Level Control", "PrevLevel", [this] { PrevLevel(); }},
            {"Level Control", "NextLevel", [this] { NextLevel(); }}};
}

void DebugOptions::BindLevelControl(std::function<void(int)> goToLevel, std::function<int()> currentLevel) {
    Installed& s = State();
    s.goToLevel = std::move(goToLevel);
    s.currentLevel = std::move(currentLevel);
}

void InstallDebugOptions() {
    Installed& s = State();
    // A repeated call keeps the existing object, so pointers already handed out stay valid.
    if (!s.current) s.current = std::make_unique<DebugOptions>();
    engine::DebugOptionsPanel::AddOptionsContainer(s.current.get());
}
