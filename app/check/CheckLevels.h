#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

// `fizz check-levels`: plays every level of the main scene's list headless, each in a game of its
// own (a child process, so that nothing of one run reaches the next), once with the aiming player
// and once with the spilling one, and judges the figures.

// What one player did in one level.
struct LevelRun {
    bool ended = false;  // the level reached an outcome
    bool won = false;
    int stars = 0;
    double gameSeconds = 0;  // from the level's start to its outcome
    int spilled = 0;         // ordinary pieces out of the tube that never reached the cup
    int splashes = 0;
    long long leftTheWorld = 0;
    double maxFrameMs = 0;  // the longest frame, real time
    std::string error;      // the run could not be made (start-up, a crash)
};

struct LevelCheck {
    int index = 0;  // in the list, 0-based
    std::string scene;
    LevelRun aim, spill;
    std::vector<std::string> problems;  // empty: the level passes
};

// The rules a shipped level must keep; fills `problems`.
void Judge(LevelCheck& level);

// The table printed on the console, one line per level and a last line with the verdict.
std::string CheckTable(const std::vector<LevelCheck>& levels);
// {"levels": [{"index", "scene", "aim": {...}, "spill": {...}, "pass", "problems"}...], "pass": bool}
std::string CheckJson(const std::vector<LevelCheck>& levels);

// The command: 0 when every level passes, 1 when one fails a rule or cannot be played.
int RunCheckLevels(const AppOptions& options);
