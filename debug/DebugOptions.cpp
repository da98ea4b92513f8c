/*
 * Steps the game one level back or forward through two callbacks that the game binds. The
 * callbacks and the single options instance are globals here, so binding works before or after
 * installation.
 */
#include "debug/DebugOptions.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<DebugOptions> g_current;
std::function<void(int)> g_goToLevel;
std::function<int()> g_currentLevel;
}  // namespace

DebugOptions* DebugOptions::Current() {
    return g_current.get();
}

void DebugOptions::PrevLevel() {
    // At level 0 this asks for level 0 again, as max(0, -1) is 0.
    if (g_goToLevel && g_currentLevel) g_goToLevel(std::max(0, g_currentLevel() - 1));
}

void DebugOptions::NextLevel() {
    // No upper limit is applied here.
    if (g_goToLevel && g_currentLevel) g_goToLevel(g_currentLevel() + 1);
}

std::vector<engine::DebugAction> DebugOptions::DebugActions() {
    return {{"Level Control", "PrevLevel", [this] { PrevLevel(); }},
            {"Level Control", "NextLevel", [this] { NextLevel(); }}};
}

void DebugOptions::BindLevelControl(std::function<void(int)> goToLevel, std::function<int()> currentLevel) {
    g_goToLevel = std::move(goToLevel);
    g_currentLevel = std::move(currentLevel);
}

void InstallDebugOptions() {
    if (!g_current) g_current = std::make_unique<DebugOptions>();
    engine::DebugOptionsPanel::AddOptionsContainer(g_current.get());
}
