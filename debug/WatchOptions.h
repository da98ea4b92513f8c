#pragma once
#include <vector>

#include "engine/debug/DebugOptionsPanel.h"

// Hot reload's entry in the debug options panel: "Content" with "Stop watching" while the running
// game takes in changed content, "Watch again" while it does not (the changes made meanwhile are
// then taken in at once). Lists nothing in a game that does not watch.
class WatchOptions : public engine::DebugOptionsContainer {
public:
    std::vector<engine::DebugAction> DebugActions() override;
};
