#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "app/check/CheckLevels.h"
#include "app/check/Validate.h"
#include "app/edit/EditorApp.h"
#include "engine/core/StopSignal.h"

namespace {

// The whole program: options, start-up, the run, exit codes (0 done, 1 start-up or run failure:
// progress left unsaved, a screenshot or a recording not written, a recording refused, a level
// scene found faulty; 2 usage error; a replay's verdict, see ReplayedRun).
int FizzMain(int argc, char** argv) {
    AppOptions options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "fizz: %s\nTry 'fizz --help'.\n", e.what());
        return 2;
    }
    if (options.command == AppOptions::Command::Help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.command == AppOptions::Command::Validate) return RunValidate(options);
    if (options.command == AppOptions::Command::CheckLevels) return RunCheckLevels(options);
    if (options.command == AppOptions::Command::Edit) return RunEdit(options);

    // From the start: a stop during a long start-up ends it as cleanly as one during play.
    engine::StopSignal::Install();
    Game game(options);
    try {
        game.Start();
    } catch (const StartupError& e) {
        std::fprintf(stderr, "fizz: %s\n", e.what());
        return e.ExitCode();
    }
    game.RunFrames();
    game.Shutdown();
    if (game.UnsavedProgress())
        std::fprintf(stderr, "fizz: the progress of this run could not be saved: %s\n", game.SaveError().c_str());
    if (game.RecordingFailed()) std::fprintf(stderr, "fizz: %s\n", game.RecordingError().c_str());
    if (game.RunFailed()) std::fprintf(stderr, "fizz: %s\n", game.RunError().c_str());
    if (game.AudioFailed())
        std::fprintf(stderr, "fizz: the sound file %s was not written (the log says why)\n", options.audioOut->c_str());
    if (game.ScreenshotFailed())
        std::fprintf(stderr, "fizz: the screenshot %s was not written (the log says why)\n",
                     options.screenshot->c_str());
    return game.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    return FizzMain(argc, argv);
}
