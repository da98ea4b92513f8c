#pragma once
#include <functional>
#include <vector>

#include "engine/debug/DebugOptionsPanel.h"

// The game's entries in the debug options panel: "Level Control" with PrevLevel and NextLevel.
// They do nothing unless the game binds its level control (BindLevelControl).
class DebugOptions : public engine::DebugOptionsContainer {
public:
    // The current runtime's instance, made by InstallDebugOptions; nullptr before.
    static DebugOptions* Current();

    void PrevLevel();
    void NextLevel();

    std::vector<engine::DebugAction> DebugActions() override;

    // Optional: the game flow's level jump and 0-based current level.
    static void BindLevelControl(std::function<void(int)> goToLevel, std::function<int()> currentLevel);
};

// Program start, once the runtime exists: creates DebugOptions::Current and registers it with the
// runtime's panel; both go with the runtime.
void InstallDebugOptions();
