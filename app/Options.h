#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// What the command line asked for. Parsing never exits the process: the caller prints and decides.
struct AppOptions {
    enum class Command { Play, Validate, CheckLevels, Edit, Help };
    Command command = Command::Play;

    bool headless = false;
    bool autoplay = false;
    // Pour toward the cup, away from it, or circle clockwise round and round.
    enum class AutoplayStyle { Aim, Spill, Circle };
    std::optional<AutoplayStyle> autoplayStyle;  // set only with --autoplay
    std::optional<std::string> player;           // the autoplay plays with this person's limits
    bool touch = false;
    bool demoLevels = false;
    std::optional<int> levels;  // stop after this many level outcomes
    std::optional<int> frames;  // stop after this many frames
    std::optional<std::uint32_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::optional<std::string> screenshot;  // PNG of the last frame
    bool mute = false;                      // this run is silent; the kept sound setting stays
    bool paced = false;                     // headless: frames held to the frame rate, as in a window
    std::optional<std::string> audioOut;    // WAV of everything the run would have played
    std::optional<std::string> scene;       // run this scene of content/scenes instead of the game
    std::optional<std::string> record;      // write the session to this file as it is played
    std::optional<std::string> replay;      // play this recording again and check every frame
    std::optional<int> untilFrame;          // with replay: stop after this frame
    bool watch = true;                      // hot reload: take in content changed on disk

    bool fix = false;                       // validate: write what OnValidate paints into the files
    int jobs = 1;                           // check-levels: levels played at once
    std::optional<std::string> json;        // check-levels: the figures as JSON, for machines
    std::vector<std::string> players;       // check-levels: the profiles that play each level too
    int attempts = 20;                      // check-levels: attempts of each profile per level
    std::optional<std::string> plot;        // check-levels: the difficulty curve as a PNG
    std::optional<std::string> level;       // check-levels: only this level of the list
    std::string editLevel;                  // edit: the level opened first
    // Not command-line options: the run starts at this 0-based level (the checker plays one level),
    // and the profile's draws take this seed (else --seed's).
    std::optional<int> startLevel;
    std::optional<std::uint32_t> playerSeed;
    std::optional<std::pair<int, int>> window;  // window size in points, width x height
};

// A command line that cannot be obeyed; the message names the option and the value at fault.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError. `args` excludes the program name.
AppOptions ParseOptions(const std::vector<std::string>& args);

const char* UsageText();
