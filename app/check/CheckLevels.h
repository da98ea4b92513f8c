#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

// `fizz check-levels`: plays every level of the main scene's list headless, each in a game of its
// own (a child process, so that nothing of one run reaches the next), once with the aiming player
// and once with the spilling one, and judges the figures. With --players, person-like profiles play
// each level many times too, and their shares of stars and losses are held to the difficulty curve.

// What one player did in one level.
struct LevelRun {
    bool ended = false;  // the level reached an outcome
    bool won = false;
    int stars = 0;
    double gameSeconds = 0;  // from the level's start to its outcome
    int spilled = 0;         // ordinary pieces out of the tube that never reached the cup
    int caught = 0;          // pieces the cup counted
    int splashes = 0;
    long long leftTheWorld = 0;
    double maxFrameMs = 0;  // the longest frame, real time
    std::string error;      // the run could not be made (start-up, a crash)
};

// What a profile did over its attempts at one level.
struct ProfileShares {
    int attempts = 0;                  // that reached an outcome or not; runs that failed are errors
    std::array<double, 4> stars{};     // shares of the attempts ending with 0, 1, 2 and 3 stars
    double lost = 0;                   // share of the attempts lost
    double gameSeconds = 0;            // mean, from the level's start to its outcome
    double spilled = 0;                // mean pieces spilled
    int errors = 0;                    // runs that could not be made
    std::string firstError;
    std::vector<int> caught;           // per attempt, by its number (-1: not played): what tuning works from

    void Add(const LevelRun& run, int attempt);  // counts one attempt; Finish() turns the counts into shares
    void Finish();

private:
    std::vector<double> seconds_;  // per attempt, by its number (-1: not played)
    std::vector<int> spilled_;
};

struct LevelCheck {
    int index = 0;  // in the list, 0-based
    std::string scene;
    LevelRun aim, spill;
    std::map<std::string, ProfileShares> profiles = {};  // by profile name
    std::vector<std::string> problems = {};              // empty: the level passes
};

// The rules a shipped level must keep; fills `problems`.
void Judge(LevelCheck& level);

// The difficulty curve the profiles' shares must follow along the list (judged where the profile
// played); adds to the levels' `problems`.
struct CurveRules {
    double skilledThreeStars = 0.8;          // at least, on every level
    int easyLevels = 5;                      // the first ones...
    double casualEasyThreeStars = 0.9;       // ...where casual makes three stars at least this often
    int lateLevels = 10;                     // the last ones...
    double casualLateThreeStars[2] = {0.3, 0.6};  // ...where its share of three stars stays within these
    double casualLostAtMost = 0.25;          // on every level
    int lossBlock = 10;                      // losses, averaged over blocks of this many levels, rise...
    double lossFallAllowed = 0.02;           // ...falling from one block to the next by no more than this
};
void JudgeCurve(std::vector<LevelCheck>& levels, const CurveRules& rules = {});

// The table printed on the console, one line per level and a last line with the verdict.
std::string CheckTable(const std::vector<LevelCheck>& levels);
// {"levels": [{"index", "scene", "aim": {...}, "spill": {...}, "profiles": {"casual": {"attempts", "stars":
// [s0, s1, s2, s3], "lost", "gameSeconds", "spilled", "errors"}, ...}, "pass", "problems"}...], "pass": bool}
std::string CheckJson(const std::vector<LevelCheck>& levels);

// The command: 0 when every level passes, 1 when one fails a rule or cannot be played.
int RunCheckLevels(const AppOptions& options);
