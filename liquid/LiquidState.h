#pragma once
#include "liquid/LevelSurface.h"
#include "liquid/LiquidFrame.h"
#include "liquid/LiquidMotion.h"

// What the liquid's two passes share: how the pieces move from frame to frame and the settled
// bodies they make, and the camera's liquid as the depth pass worked it out in its set-up, for both
// passes to draw.
struct LiquidState {
    LiquidFrame::Look look;
    LiquidMotion motion;
    LevelSurface level;
    LiquidFrame frame;
    // The composite tests the liquid against the camera target's own depth (the window's, or a
    // target with a depth buffer): then the scene's depth is neither copied nor read.
    bool testsTargetDepth = true;
};
