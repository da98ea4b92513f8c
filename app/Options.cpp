/*
 * Turns the command line into an AppOptions, or throws a UsageError that says what is wrong.
 * ParseOptions draws words from an ArgReader, takes an optional command from the first one, and
 * fills one field per option through the small parsers above it. On the way it notes the names it
 * has met. How options combine is judged after the last word, because they may come in any order
 * and a rule may depend on one not read yet.
 */
#include "app/Options.h"

#include "app/play/PlayerProfile.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Reads the whole of `text` as a decimal number of type T, no smaller than `minimum`. `option`
// serves only the error message.
template <typename T>
T ParseNumber(const std::string& option, const std::string& text, T minimum) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so `ptr != end` is what refuses
    // "12px". A number too big for T comes back as an error in `ec`, and a leading "+" or a space
    // is refused as well.
    if (text.empty() || ec != std::errc() || ptr != end || value < minimum) {
        std::string what = minimum > 0 ? "a whole number of at least " + std::to_string(minimum)
                                       : std::string("a whole number");
        throw UsageError(option + " needs " + what + ", got '" + text + "'");
    }
    return value;
}

// "WxH", each side 1 to 16384 points.
std::pair<int, int> ParseWindow(const std::string& text) {
    // Splits at the first "x": "540x960" gives "540" and "960". In "540x960x2" the second part is
    // "960x2", which ParseNumber refuses.
    const auto x = text.find('x');
    const auto bad = [&] { return UsageError("--window needs WIDTHxHEIGHT in points, got '" + text + "'"); };
    if (x == std::string::npos) throw bad();
    try {
        const int w = ParseNumber<int>("--window", text.substr(0, x), 1);
        const int h = ParseNumber<int>("--window", text.substr(x + 1), 1);
        if (w > 16384 || h > 16384) throw bad();
        return {w, h};
    } catch (const UsageError&) {
        // ParseNumber's message would quote only one side, so it is replaced by one that shows the
        // whole value. The size limit's own throw passes through here too and comes out with the
        // same text.
        throw bad();
    }
}

// A cursor over the arguments. It keeps a reference to the vector, so the vector must outlive it,
// and Take and Peek do no bounds check: call Done first.
class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
    bool Done() const { return next_ >= args_.size(); }
    const std::string& Take() { return args_[next_++]; }
    const std::string& Peek() const { return args_[next_]; }
    // The value of `option`, written either as "--option value" or "--option=value".
    std::string Value(const std::string& option, const std::optional<std::string>& inlineValue) {
        // An inline value is returned as it stands, even when empty, as in "--json="; callers that
        // need some text test for that themselves.
        if (inlineValue) return *inlineValue;
        // A next word starting with "--" is taken for another option, so "--record --mute" reports
        // a missing value. A value that really starts that way has to be written inline, as
        // "--record=--x". A single dash is let through: "--seed -5" reaches ParseNumber and fails
        // there.
        if (Done() || args_[next_].rfind("--", 0) == 0) throw UsageError(option + " needs a value");
        return Take();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

std::string ProfileNames() {
    std::string names;
    const auto& all = PlayerProfile::Names();
    // The last name is joined with " or " and those before it with commas: two names give "casual
    // or skilled", three would give "a, b or c".
    for (std::size_t i = 0; i < all.size(); ++i) names += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i];
    return names;
}

// "casual,skilled": known profiles, each once.
std::vector<std::string> ParsePlayers(const std::string& text) {
    std::vector<std::string> players;
    std::size_t from = 0;
    for (;;) {
        // For "casual,skilled" the first comma is at 6, so the first name is characters 0 to 5 and
        // the next search starts at 7. With no comma left, the name runs to the end of the text.
        const std::size_t comma = text.find(',', from);
        const std::string name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!PlayerProfile::Named(name))
            throw UsageError("--players needs profile names from " + ProfileNames() + ", separated by commas; got '" +
                             name + "' in '" + text + "'");
        if (std::find(players.begin(), players.end(), name) != players.end())
            throw UsageError("--players names '" + name + "' twice in '" + text + "'");
        players.push_back(name);
        // The loop ends only after a name has been added, so the returned list has at least one
        // entry. ParseOptions relies on this when it takes an empty `players` to mean that
        // --players was not given.
        if (comma == std::string::npos) return players;
        from = comma + 1;
    }
}

// For options that are plain switches. "--mute=" is refused too, as an empty inline value still
// counts as one.
void RejectValue(const std::string& option, const std::optional<std::string>& inlineValue) {
    if (inlineValue) throw UsageError(option + " takes no value, got '" + *inlineValue + "'");
}

}  // namespace

// A new option needs its branch in the chain below and a line in UsageText. If it takes a value it
// also belongs in kValued, and if it is for a command, in `commandArg`; otherwise it counts as an
// option of a game run. The lists for edit and --replay further down name their options
// separately.
AppOptions ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
    ArgReader reader(args);
    bool first = true;
    std::string playOption;     // the first option only a game run takes
    std::string commandOption;  // the first option only a command (validate, check-levels) takes
    std::vector<std::string> seen;
    while (!reader.Done()) {
        std::string arg = reader.Take();
        // Commands are recognised only as the very first word. After an option, as in "--mute
        // validate", the word falls through to the chain and is reported as an unknown option.
        if (first && (arg == "validate" || arg == "check-levels")) {
            options.command = arg == "validate" ? AppOptions::Command::Validate : AppOptions::Command::CheckLevels;
            first = false;
            continue;
        }
        if (first && arg == "edit") {
            options.command = AppOptions::Command::Edit;
            options.editLevel = "Level1";
            // The level name is optional: "edit Level3" opens Level3, while in "edit --window
            // 540x960" the next word starts with a dash and is left for the loop, so Level1 stays.
            if (!reader.Done() && reader.Peek().rfind("-", 0) != 0) options.editLevel = reader.Take();
            first = false;
            continue;
        }
        first = false;
        std::optional<std::string> inlineValue;
        // Cuts at the first "=", so "--data-dir=/a=b" has the value "/a=b". The value is copied
        // out before `arg` is shortened to the bare name. Only names with two dashes are split,
        // which leaves "-j=4" whole and therefore unknown.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // An option given twice is a mistake in the command line, whichever value was meant.
        static const char* const kValued[] = {"--autoplay-style", "--levels",    "--frames", "--seed",   "--data-dir",
                                              "--content",        "--screenshot", "--window", "--audio-out", "--scene",
                                              "--record",         "--replay",     "--until-frame", "--json",
                                              "--player",         "--players",    "--attempts",  "--plot",
                                              "--level"};
        // Both spellings share one key, so "-j 2 --jobs 3" is caught as given twice.
        const std::string valueKey = arg == "-j" ? "--jobs" : arg;
        // Switches are not in the list and may be repeated, since "--mute --mute" only sets the
        // same flag again.
        if (valueKey == "--jobs" || std::find(std::begin(kValued), std::end(kValued), valueKey) != std::end(kValued)) {
            if (std::find(seen.begin(), seen.end(), valueKey) != seen.end())
                throw UsageError(valueKey + " is given twice; give it once");
        }
        // Sorts each option by who takes it. The result is used after the loop, to refuse an
        // option that does not go with the command.
        const bool commandArg = arg == "--fix" || arg == "-j" || arg == "--jobs" || arg == "--json" ||
                                arg == "--players" || arg == "--attempts" || arg == "--plot" || arg == "--level";
        if (commandArg) {
            if (commandOption.empty()) commandOption = arg;
        } else if (arg != "--help" && arg != "-h" && arg != "--content" && playOption.empty() &&
                   !(arg == "--seed" && options.command == AppOptions::Command::CheckLevels)) {
            // Keeps the first such option, to be named in the message. --help and --content go
            // with the commands as well and are left out, as is --seed under check-levels; the
            // command is already known here because it can only come first.
            playOption = arg;
        }
        if (arg == "--help" || arg == "-h") {
            RejectValue(arg, inlineValue);
            // Replaces whatever command came first, so "validate --help" asks for the help.
            // Parsing goes on, and an unknown option after it is still an error.
            options.command = AppOptions::Command::Help;
        } else if (arg == "--headless") {
            RejectValue(arg, inlineValue);
            options.headless = true;
        } else if (arg == "--autoplay") {
            RejectValue(arg, inlineValue);
            options.autoplay = true;
        } else if (arg == "--autoplay-style") {
            // The style stays unset unless it is given, which lets the checks below tell a missing
            // --autoplay-style from an explicit "aim".
            const std::string style = reader.Value(arg, inlineValue);
            if (style == "aim")
                options.autoplayStyle = AppOptions::AutoplayStyle::Aim;
            else if (style == "spill")
                options.autoplayStyle = AppOptions::AutoplayStyle::Spill;
            else if (style == "circle")
                options.autoplayStyle = AppOptions::AutoplayStyle::Circle;
            else
                throw UsageError("--autoplay-style needs aim, spill or circle, got '" + style + "'");
        } else if (arg == "--player") {
            // Checked here but kept as a name; the profile itself is not stored in the options.
            const std::string name = reader.Value(arg, inlineValue);
            if (!PlayerProfile::Named(name)) throw UsageError("--player needs " + ProfileNames() + ", got '" + name + "'");
            options.player = name;
        } else if (arg == "--touch") {
            RejectValue(arg, inlineValue);
            options.touch = true;
        } else if (arg == "--demo-levels") {
            RejectValue(arg, inlineValue);
            options.demoLevels = true;
        } else if (arg == "--levels") {
            options.levels = ParseNumber<int>(arg, reader.Value(arg, inlineValue), 1);
        } else if (arg == "--frames") {
            options.frames = ParseNumber<int>(arg, reader.Value(arg, inlineValue), 1);
        } else if (arg == "--seed") {
            // Any value from 0 to 4294967295. The type is unsigned, so from_chars takes no minus
            // sign and "-1" is refused, not wrapped round.
            options.seed = ParseNumber<std::uint32_t>(arg, reader.Value(arg, inlineValue), 0);
        } else if (arg == "--data-dir") {
            options.dataDir = reader.Value(arg, inlineValue);
            // Catches "--data-dir=" and an empty quoted argument, both of which ArgReader::Value
            // hands over as empty text. The other options that name a file, folder, scene or level
            // do the same.
            if (options.dataDir->empty()) throw UsageError("--data-dir needs a folder, got ''");
        } else if (arg == "--content") {
            options.contentDir = reader.Value(arg, inlineValue);
            if (options.contentDir->empty()) throw UsageError("--content needs a folder, got ''");
        } else if (arg == "--screenshot") {
            options.screenshot = reader.Value(arg, inlineValue);
            if (options.screenshot->empty()) throw UsageError("--screenshot needs a file name, got ''");
        } else if (arg == "--window") {
            options.window = ParseWindow(reader.Value(arg, inlineValue));
        } else if (arg == "--mute") {
            RejectValue(arg, inlineValue);
            options.mute = true;
        } else if (arg == "--paced") {
            RejectValue(arg, inlineValue);
            options.paced = true;
        } else if (arg == "--audio-out") {
            options.audioOut = reader.Value(arg, inlineValue);
            if (options.audioOut->empty()) throw UsageError("--audio-out needs a file name, got ''");
        } else if (arg == "--scene") {
            options.scene = reader.Value(arg, inlineValue);
            if (options.scene->empty()) throw UsageError("--scene needs a scene name, got ''");
        } else if (arg == "--record") {
            options.record = reader.Value(arg, inlineValue);
            if (options.record->empty()) throw UsageError("--record needs a file name, got ''");
        } else if (arg == "--replay") {
            options.replay = reader.Value(arg, inlineValue);
            if (options.replay->empty()) throw UsageError("--replay needs a file name, got ''");
        } else if (arg == "--until-frame") {
            options.untilFrame = ParseNumber<int>(arg, reader.Value(arg, inlineValue), 1);
        } else if (arg == "--no-watch") {
            RejectValue(arg, inlineValue);
            // The one switch here that turns something off: watching is on by default.
            options.watch = false;
        } else if (arg == "--fix") {
            RejectValue(arg, inlineValue);
            options.fix = true;
        } else if (arg == "-j" || arg == "--jobs") {
            options.jobs = ParseNumber<int>(arg, reader.Value(arg, inlineValue), 1);
        } else if (arg == "--json") {
            options.json = reader.Value(arg, inlineValue);
            if (options.json->empty()) throw UsageError("--json needs a file name, got ''");
        } else if (arg == "--players") {
            options.players = ParsePlayers(reader.Value(arg, inlineValue));
        } else if (arg == "--attempts") {
            options.attempts = ParseNumber<int>(arg, reader.Value(arg, inlineValue), 1);
        } else if (arg == "--level") {
            options.level = reader.Value(arg, inlineValue);
            if (options.level->empty()) throw UsageError("--level needs a level's scene name, got ''");
        } else if (arg == "--plot") {
            options.plot = reader.Value(arg, inlineValue);
            if (options.plot->empty()) throw UsageError("--plot needs a file name, got ''");
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
        // Noted once its branch has accepted it, under the same key the duplicate test uses, so
        // `seen` holds known names without their values.
        seen.push_back(arg == "-j" ? "--jobs" : arg);
    }
    if (!commandOption.empty()) {
        // --fix fits only validate, and the other command options fit only check-levels. A plain
        // "fizz --fix" therefore fails with "belongs to validate", while "--help --fix" still gets
        // the help.
        const bool fits = commandOption == "--fix" ? options.command == AppOptions::Command::Validate
                                                   : options.command == AppOptions::Command::CheckLevels;
        if (!fits && options.command != AppOptions::Command::Help)
            throw UsageError(commandOption + (commandOption == "--fix" ? " belongs to validate" : " belongs to check-levels"));
    }
    if (options.command == AppOptions::Command::CheckLevels && !playOption.empty())
        throw UsageError("check-levels takes only -j, --json, --players, --attempts, --plot, --level, --seed and --content, got '" +
                         playOption + "'");
    // Goes through every name in `seen` because edit accepts two options of a game run, --window
    // and --data-dir. `playOption` holds just the first one, so "edit --window 540x960 --mute"
    // would look the same as a command line without --mute.
    if (options.command == AppOptions::Command::Edit)
        for (const std::string& option : seen)
            if (option != "--content" && option != "--window" && option != "--data-dir")
                throw UsageError("edit takes only a level's name, --content, --window and --data-dir, got '" + option + "'");
    const auto given = [&seen](const char* option) { return std::find(seen.begin(), seen.end(), option) != seen.end(); };
    // Looks at the names given, not at the values: `attempts` is 20 by default, so its value
    // cannot show whether --attempts was written.
    if (options.command == AppOptions::Command::CheckLevels && options.players.empty())
        for (const char* needsPlayers : {"--attempts", "--plot"})
            if (given(needsPlayers)) throw UsageError(std::string(needsPlayers) + " needs --players");
    // This check and the next apply to a game run only; validate, check-levels and edit refuse
    // these options through their own lists.
    if (options.autoplayStyle && !options.autoplay && options.command == AppOptions::Command::Play)
        throw UsageError("--autoplay-style needs --autoplay");
    if (options.player && !options.autoplay && options.command == AppOptions::Command::Play)
        throw UsageError("--player needs --autoplay");
    // An explicit "aim" is allowed beside --player, since it asks for what the player does anyway.
    if (options.player && options.autoplayStyle && *options.autoplayStyle != AppOptions::AutoplayStyle::Aim)
        throw UsageError("--player pours toward the cup: it takes no --autoplay-style but aim");
    // --fix is a command option and never lands in `playOption`, so it passes. --seed does land
    // there under validate, being exempt only for check-levels.
    if (options.command == AppOptions::Command::Validate && !playOption.empty())
        throw UsageError("validate takes only --content and --fix, got '" + playOption + "'");
    // --frames is not part of this rule, so a single scene can still be stopped after a number of
    // frames.
    if (options.scene && (options.levels || options.demoLevels))
        throw UsageError("--scene runs one scene on its own: it has no levels to count or list");
    if (options.untilFrame && !options.replay) throw UsageError("--until-frame needs --replay");
    if (options.paced && !options.headless && options.command == AppOptions::Command::Play)
        throw UsageError("--paced needs --headless: a window's frames are always paced");
    // Asks `seen` so that switches and options with values are tested alike. What is not on the
    // list may accompany a replay, such as --window, --mute, --screenshot or --until-frame.
    // --frames gets an extra hint, because --until-frame is the way to stop a replay early.
    if (options.replay && options.command == AppOptions::Command::Play) {
        // The recording decides all of these; the player's own would change what is played.
        for (const char* fixed : {"--record", "--autoplay", "--autoplay-style", "--player", "--seed", "--touch",
                                  "--demo-levels", "--scene", "--levels", "--frames", "--data-dir"})
            if (std::find(seen.begin(), seen.end(), fixed) != seen.end())
                throw UsageError(
                    std::string("--replay plays the recorded session as it was: ") + fixed +
                    " cannot change it" +
                    (std::string(fixed) == "--frames" ? " (--until-frame N stops it at frame N)" : ""));
    }
    return options;
}

// Returns one string literal, so the pointer stays valid for the whole run and must not be freed.
// The defaults it quotes are plain text: a change to `jobs`, `attempts` or the editor's first
// level has to be repeated here by hand.
const char* UsageText() {
    return "usage: fizz [options]\n"
           "       fizz validate [--fix] [--content DIR]\n"
           "       fizz check-levels [-j N] [--json FILE] [--players P,...] [--attempts N] [--plot FILE]\n"
           "                         [--level NAME] [--seed N] [--content DIR]\n"
           "       fizz edit [LevelN] [--content DIR] [--window WxH] [--data-dir DIR]\n"
           "\n"
           "Plays Fizz in a window. Options:\n"
           "  --headless         run without a window (no display needed)\n"
           "  --autoplay         a scripted player plays through the mouse as a person would\n"
           "  --autoplay-style S how it pours: aim (for three stars, the default), spill (away\n"
           "                     from the cup, so that the level is lost) or circle (clockwise\n"
           "                     round and round, whatever the tube does)\n"
           "  --player P         the scripted player aims with a person's limits: casual or skilled\n"
           "                     (its draws are seeded by --seed)\n"
           "  --levels N         stop after N level outcomes\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG when the run stops\n"
           "  --window WxH       window size in points (default 540x960)\n"
           "  --mute             play silently (M mutes and unmutes, - and = set the volume)\n"
           "  --paced            with --headless: hold the frames to the game's frame rate, as a\n"
           "                     window does (to measure what a window adds to a frame)\n"
           "  --audio-out FILE   write the sound of the run to a WAV file instead of playing it\n"
           "  --data-dir DIR     keep the save, the log and the reports in DIR\n"
           "                     (default $XDG_DATA_HOME/fizz or ~/.local/share/fizz)\n"
           "  --seed N           seed the random generator, for repeatable runs\n"
           "  --demo-levels      play the demo levels (they end at random) instead of the played ones\n"
           "  --touch            treat the pointer as a finger\n"
           "  --content DIR      authored content folder (default: the built-in one)\n"
           "  --scene NAME       run content/scenes/NAME.json on its own instead of the game\n"
           "  --record FILE      write the session to FILE as it is played (input, clock, frames)\n"
           "  --replay FILE      play a recorded session again, headless or in the window, and\n"
           "                     check the world after every frame against the recording; it\n"
           "                     brings its own input, seed and save (the player's is untouched)\n"
           "  --until-frame N    with --replay: stop after frame N (--screenshot shows that frame)\n"
           "  --no-watch         do not take in content files changed while the game runs (hot\n"
           "                     reload is on otherwise, except while recording or replaying)\n"
           "  --help             show this text\n"
           "\n"
           "validate loads every file under the content folder and reports each error; with --fix it\n"
           "first paints the liquid groups whose pieces are not from their colour tables, in the files.\n"
           "check-levels plays every level of the list headless, in a fresh game each, with the aiming\n"
           "and the spilling player, prints the figures per level and fails when a level is not won\n"
           "with three stars by the first, not lost by the second, or loses a piece out of the world.\n"
           "  -j N               play N levels at once (default 1)\n"
           "  --json FILE        also write the figures to FILE as JSON\n"
           "  --players P,...    also let these profiles (casual, skilled) play each level, seeded,\n"
           "                     and hold the shares of their stars and losses to the difficulty curve\n"
           "  --attempts N       attempts of each profile per level (default 20)\n"
           "  --plot FILE        draw the difficulty curve (three stars and losses per level) as a PNG\n"
           "  --level NAME       play only this level of the list, judged at its place in the list\n"
           "edit opens the level editor on LevelN (Level1 by default): its description in a panel, the\n"
           "level drawn as it changes, played with P, checked by the profiles, saved with Ctrl+S into\n"
           "levels/descriptions.json, whose generator then writes the level's files; edits not saved\n"
           "when it closes are kept in the data folder as descriptions-unsaved.json.\n"
           "\n"
           "Exit status: 0 done; 1 a start-up or run failure (also a recording refused or one that\n"
           "could not be written, or a level that fails check-levels); 2 a usage error; with --replay,\n"
           "3 when a frame differs from the recording and 4 when the recording is cut short (every\n"
           "frame up to the cut matched).\n";
}
