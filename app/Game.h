#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class ContentReloader;
class Runtime;
class Display;
class FileLogSink;
namespace UserData {
class FolderLock;
}
}  // namespace engine
class AutoplayModule;
class WatchOptions;
class RecordedRun;
class ReplayedRun;

// What a run did, for the caller's last words and the benchmarks.
struct RunSummary {
    int outcomes = 0;
    int succeeded = 0;
    int failed = 0;
    std::int64_t frames = 0;
    double gameSeconds = 0;
};

// A start-up problem the player must hear about: a data folder that cannot be used, a save that
// cannot be opened, a main scene that does not load. The message names the file at fault.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& what, int exitCode = 1)
        : std::runtime_error(what), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }  // 1, or a replay's verdict (cut short)

private:
    int exitCode_;
};

// One run of the game: start-up, the frame loop, shut-down. Headless runs step a fixed 1/60 s
// frame as fast as they can; windowed runs follow the clock.
class Game {
public:
    static constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
    static constexpr const char* kMainScene = "Main";
    static constexpr const char* kLogFile = "fizz.log";
    static constexpr std::uintmax_t kLogLimitBytes = 4u << 20;

    explicit Game(AppOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Throws StartupError.
    void Start();
    // Runs frames until a stop condition holds or Stop() is called (a signal, the window closing).
    void RunFrames();
    // One frame; false (and no frame) once the run should stop.
    bool RunFrame();
    void Stop() { stopRequested_ = true; }
    // Writes the screenshot, if asked, and closes the services. Safe to call twice.
    void Shutdown();

    const RunSummary& Summary() const { return summary_; }
    // The running game's runtime, for tools that look at or draw a frame it has reached.
    engine::Runtime* GetRuntime() const { return runtime_.get(); }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // After Shutdown: what ended the run badly. The progress stayed unsaved (the store refused every
    // try, as on a full disk), or the screenshot asked for was not written.
    bool UnsavedProgress() const { return unsavedProgress_; }
    const std::string& SaveError() const { return saveError_; }
    bool ScreenshotFailed() const { return screenshotFailed_; }
    // --audio-out: the sound file could not be written whole (nothing is left of it).
    bool AudioFailed() const { return audioFailed_; }
    // A level scene turned out faulty when the game went to load it: the run stopped there.
    bool RunFailed() const { return !runError_.empty(); }
    const std::string& RunError() const { return runError_; }
    // --record: the recording stopped early because the file refused a write (the game went on).
    bool RecordingFailed() const { return !recordingError_.empty(); }
    const std::string& RecordingError() const { return recordingError_; }
    // --replay: the verdict's exit status (0, or ReplayedRun::kDiffers, kCutShort, 1).
    int ReplayStatus() const { return replayStatus_; }
    // The replay's verdict when there is one, else 0, or 1 when one of the above happened.
    int ExitCode() const;

private:
    void InstallModules();
    void CheckOutputs() const;
    bool KeepsWindow() const;
    bool WatchesContent() const;
    void AttachContentWatch();
    void OpenDataFolder();
    void OpenStore();
    void OpenReplay();
    void SeedRandom();
    void StartRecording();
    void InstallAudio();
    void LoadMainScene();
    void ApplyDemoLevelList();
    void CheckLevelList();
    void WatchOutcomes();
    bool ShouldStop() const;
    void StepFrame();
    void StopOnFaultyScene();

    AppOptions options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::UserData::FolderLock> folderLock_;
    std::shared_ptr<engine::FileLogSink> logFile_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::Display> display_;
    AutoplayModule* autoplay_ = nullptr;
    engine::ContentReloader* reloader_ = nullptr;
    std::unique_ptr<WatchOptions> watchOptions_;
    std::unique_ptr<RecordedRun> recorded_;
    std::unique_ptr<ReplayedRun> replay_;
    std::int32_t seed_ = 0;
    RunSummary summary_;
    float nextFrameSeconds_ = kHeadlessFrameSeconds;
    volatile bool stopRequested_ = false;
    bool started_ = false;
    bool shutDown_ = false;
    bool unsavedProgress_ = false;
    bool screenshotFailed_ = false;
    bool audioFailed_ = false;
    std::string saveError_;
    std::string recordingError_;
    std::string runError_;
    int replayStatus_ = 0;
};
