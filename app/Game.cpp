#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <tuple>

#include "app/ContentWatch.h"
#include "app/GameTypes.h"
#include "app/KeptWindow.h"
#include "app/LevelList.h"
#include "app/play/Autoplay.h"
#include "app/Outputs.h"
#include "app/play/RecordedRun.h"
#include "app/play/ReplayedRun.h"
#include "debug/DebugOptions.h"
#include "debug/WatchOptions.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioException.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StopSignal.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/debug/DebugOptionsPanel.h"
#include "engine/debug/PhysicsDebugView.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Display.h"
#include "engine/platform/Gamepads.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderObjects.h"
#include "engine/replay/ReplayError.h"
#include "engine/scene/Content.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "flow/LevelSystem.h"
#include "flow/SaveLoadSystem.h"
#include "toolkit/ControllerPointer.h"

using Tovani::SaveLoadSystem::SaveLoadSystem;

Game::Game(AppOptions options) : options_(std::move(options)) {}

Game::~Game() {
    Shutdown();
}

void Game::Start() {
    RegisterAllTypes();
    // First: the content root, the store, the saved record, the reports, the generator and the
    // clock of this run are all its runtime's, and go with it.
    runtime_ = std::make_unique<engine::Runtime>();
    if (options_.contentDir) {
        if (auto fault = ContentFolderFault(*options_.contentDir)) throw StartupError(*fault);
        engine::Content::SetRoot(*options_.contentDir);
    }
    CheckOutputs();
    if (options_.replay) {
        OpenReplay();  // keeps nothing: no data folder, no log file, no reports
    } else {
        OpenDataFolder();
        OpenStore();
        if (options_.startLevel) {
            // The flow plays the saved level: this run's is the one asked for.
            SaveLoadSystem::gameData() = Tovani::SaveLoadSystem::Data{*options_.startLevel, 0};
            if (!SaveLoadSystem::Save()) throw StartupError("cannot save the level to start at: " + SaveLoadSystem::SaveError());
        }
        engine::Services::UsePlatformReports(dataDir_);
    }
    SeedRandom();
    InstallDebugOptions();

    if (!options_.headless && !engine::Display::Available()) {
        throw StartupError("no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless");
    }
    // A headless run without a screenshot needs no GL at all; everything else draws.
    if (!options_.headless || options_.screenshot) {
        engine::DisplayOptions display;
        display.headless = options_.headless;
        display.pace = !options_.headless || options_.paced;
        display.vsync = !options_.headless;
        if (options_.window) {
            std::tie(display.width, display.height) = *options_.window;
        } else if (KeepsWindow()) {
            if (auto kept = KeptWindow::Read(*engine::PlayerStore::Get())) {
                display.width = kept->width;
                display.height = kept->height;
                display.x = kept->x;
                display.y = kept->y;
            }
        }
        if (replay_ && options_.headless) {
            // The picture of the recorded screen, whatever size the recording window had.
            display.width = replay_->Header().screenWidth;
            display.height = replay_->Header().screenHeight;
        }
        display_ = engine::Display::Open(display);
        if (!display_) {
            throw StartupError(options_.headless
                                   ? "cannot create an off-screen OpenGL context"
                                   : "cannot open the game window (no display? try --headless)");
        }
    }
    InstallModules();
    if (display_) engine::PhysicsDebugView::Create();
    StartRecording();
    LoadMainScene();
    AttachContentWatch();
    started_ = true;
    engine::Log::Info(options_.headless ? "Fizz: headless run" : "Fizz: window open");
}

bool Game::KeepsWindow() const {
    // The player's own window: not a headless picture, not a replay's, not one --window sized.
    return !options_.headless && !replay_ && !options_.window && engine::PlayerStore::Get();
}

bool Game::WatchesContent() const {
    // A reload would not happen again when the session is replayed: recorded and replayed runs
    // play the content they started with.
    if (options_.record && options_.watch)
        engine::Log::Info("Fizz: content changes are not taken in while recording (a replay would not see them)");
    return options_.watch && !replay_ && !options_.record;
}

void Game::AttachContentWatch() {
    if (!reloader_) return;
    ContentWatch::Attach(*reloader_, !options_.scene);
    watchOptions_ = std::make_unique<WatchOptions>();
    engine::DebugOptionsPanel::AddOptionsContainer(watchOptions_.get());
}

void Game::OpenReplay() {
    try {
        replay_ = std::make_unique<ReplayedRun>(*options_.replay);
    } catch (const engine::ReplayError& e) {
        throw StartupError(e.what(), e.CutShort() ? ReplayedRun::kCutShort : 1);
    }
    // The recording decides what is played; the player's own save stays untouched.
    options_.demoLevels = replay_->DemoLevels();
    options_.scene = replay_->Scene();
    options_.touch = replay_->Header().touchMode;
    options_.autoplay = false;
    engine::PlayerStore::Set(replay_->Store());
}

void Game::SeedRandom() {
    if (replay_) {
        seed_ = replay_->Header().seed;  // the wall clock is the recording's once it is attached
    } else if (options_.seed) {
        seed_ = static_cast<std::int32_t>(*options_.seed);
        // Repeatable run: the clock readings the reseeds take are the next values of a sequence
        // that depends only on the seed.
        auto next = std::make_shared<std::uint32_t>(*options_.seed);
        engine::WallClock::SetSource([next] {
            *next = *next * 1664525u + 1013904223u;
            return static_cast<std::int64_t>((*next >> 8) % 1000);
        });
    } else {
        engine::WallClock::SetSource({});
        seed_ = static_cast<std::int32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    engine::Random::InitState(seed_);
}

void Game::StartRecording() {
    auto& input = *runtime_->Module<engine::InputModule>();
    if (replay_) {
        replay_->Attach(input);
        return;
    }
    if (!options_.record) return;
    try {
        recorded_ = std::make_unique<RecordedRun>(options_, seed_, input);
    } catch (const engine::ReplayError& e) {
        throw StartupError(e.what());
    }
}

void Game::InstallAudio() {
    // Headless runs never open a sound device; --audio-out writes what would have been heard.
    engine::AudioOptions audio;
    audio.output = options_.headless ? engine::AudioOptions::Output::Silent : engine::AudioOptions::Output::Device;
    if (options_.audioOut) {
        audio.output = engine::AudioOptions::Output::File;
        audio.file = *options_.audioOut;
    }
    audio.startMuted = options_.mute;
    audio.store = engine::PlayerStore::Get();
    try {
        runtime_->Install<engine::AudioModule>(std::move(audio));
    } catch (const engine::AudioException& e) {
        throw StartupError(e.what());
    }
}

// Every module of the run, once, in frame order (the phases are listed in RuntimeModule.h).
void Game::InstallModules() {
    using namespace engine;
    Runtime& rt = *runtime_;
    EventPump* pump = display_ ? &rt.Install<EventPump>(*display_) : nullptr;
    auto& input = rt.Install<InputModule>();
    input.SetTouchMode(options_.touch);
    rt.Install<Tovani::ControllerPointer>();  // the stick, the arrows and the tap keys play as a finger
    rt.Install<EventSystem>();
    rt.Install<PhysicsWorld>();
    if (WatchesContent()) reloader_ = ContentWatch::Install(rt);  // before the scene loads it serves
    rt.Install<SceneModule>();
    rt.Install<AnimationModule>();
    if (display_) {
        // The features the cameras run are content; without the asset the pipeline's own steps draw.
        if (auto pipeline = Resources::Load<RenderPipelineAsset>(RenderModule::kPipelineResource))
            rt.Install<RenderModule>(*pipeline);
        else
            rt.Install<RenderModule>();
        auto& gui = rt.Install<GuiModule>();
        gui.AddOverlay(DebugOptionsPanel::Draw);
        pump->Listen(gui);  // first: what the GUI takes, the game does not get
        pump->Listen(rt.Install<Gamepads>());
        pump->Listen(input);
        // Pause and resume reach the game with the other input, so that a recording keeps them; a
        // replay brings its own.
        if (replay_)
            display_->SetPauseSink([](bool) {});
        else
            display_->SetPauseSink([&input](bool paused) { input.QueuePause(paused); });
    }
    rt.Install<HapticsModule>();
    InstallAudio();
    if (options_.autoplay && !replay_) {
        AutoplayStyle style = AutoplayStyle::Aim;
        if (options_.autoplayStyle == AppOptions::AutoplayStyle::Spill) style = AutoplayStyle::Spill;
        if (options_.autoplayStyle == AppOptions::AutoplayStyle::Circle) style = AutoplayStyle::Circle;
        PlayerProfile profile;
        if (options_.player) profile = PlayerProfile::Named(*options_.player).value_or(PlayerProfile{});
        autoplay_ = &rt.Install<AutoplayModule>(options_.touch, style, std::move(profile),
                                                options_.playerSeed.value_or(options_.seed.value_or(1)));
    }
}

// Before anything is opened or written: an output aimed at the save (or at another output) must
// never get to replace it.
void Game::CheckOutputs() const {
    std::vector<OutputFile> outputs;
    if (options_.screenshot) outputs.push_back({"--screenshot", *options_.screenshot});
    if (options_.record) outputs.push_back({"--record", *options_.record});
    if (options_.audioOut) outputs.push_back({"--audio-out", *options_.audioOut});
    std::optional<std::filesystem::path> dataDir;
    std::vector<std::filesystem::path> inputs;
    if (options_.replay) {
        inputs.push_back(*options_.replay);
    } else {
        try {
            std::optional<std::filesystem::path> override;
            if (options_.dataDir) override = std::filesystem::path(*options_.dataDir);
            dataDir = engine::UserData::DataDir(override);
        } catch (const std::exception& e) {
            throw StartupError(std::string("cannot use the data folder: ") + e.what());
        }
        if (auto fault = DataFolderFault(*dataDir)) throw StartupError(*fault);
    }
    if (auto fault = OutputFault(outputs, dataDir, inputs)) throw StartupError(*fault);
}

void Game::OpenDataFolder() {
    try {
        std::optional<std::filesystem::path> override;
        if (options_.dataDir) override = std::filesystem::path(*options_.dataDir);
        dataDir_ = engine::UserData::DataDir(override);
        engine::UserData::CreateFolder(dataDir_);
    } catch (const std::exception& e) {
        throw StartupError(std::string("cannot use the data folder: ") + e.what());
    }
    // Before anything writes there: a second copy must not touch the first one's save or log.
    try {
        folderLock_ = engine::UserData::FolderLock::Acquire(dataDir_);
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
    const auto logPath = dataDir_ / kLogFile;
    // Runs append; past its limit the log moves aside, also during a long run, keeping a few.
    logFile_ = std::make_shared<engine::FileLogSink>(logPath.string(), engine::FileRotation{kLogLimitBytes, 3});
    if (!logFile_->IsOpen())
        throw StartupError("cannot write the log file " + (dataDir_ / kLogFile).string());
    engine::Log::AddSink(logFile_);
}

void Game::OpenStore() {
    try {
        std::shared_ptr<engine::KeyValueStore> store =
            engine::KeyValueStore::Open(engine::UserData::DatabasePath(dataDir_));
        engine::PlayerStore::Set(std::move(store));
    } catch (const std::exception& e) {
        // Never fall back to a fresh store: it would overwrite the player's progress later.
        throw StartupError(std::string("cannot open the saved game: ") + e.what());
    }
}

void Game::LoadMainScene() {
    // The validator refuses a faulty project.json; the game does not play on the defaults either.
    if (auto problems = engine::ProjectProblems(); !problems.empty())
        throw StartupError("the content's project settings are faulty: " + problems.front() +
                           (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : ""));
    if (options_.scene) {
        if (!engine::SceneManager::LoadSceneNow(*options_.scene))
            throw StartupError("the scene " + *options_.scene + " did not load (the log above says why)");
        return;
    }
    engine::Scene* main = engine::SceneManager::LoadSceneNow(kMainScene);
    if (!main) {
        throw StartupError("the main scene " + (engine::Content::Root() / "scenes" / "Main.json").string() +
                           " did not load (the log above says why)");
    }
    if (options_.demoLevels) ApplyDemoLevelList();
    CheckLevelList();
    WatchOutcomes();
}

void Game::CheckLevelList() {
    // A list the game cannot play (validate refuses it too) would leave every start in Loading.
    LevelSystem* levels = GameManager::Get<LevelSystem>();
    if (!levels) return;  // the game flow says so itself
    const auto count = static_cast<std::int32_t>(levels->scenes.size());
    if (count == 0) throw StartupError("the level list has no scenes");
    if (levels->loopBackIndex < 0 || levels->loopBackIndex >= count)
        throw StartupError("the level list's loopBackIndex " + std::to_string(levels->loopBackIndex) +
                           " is outside its " + std::to_string(count) + " scenes");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string& name = levels->scenes[static_cast<std::size_t>(i)];
        const std::string file = "scenes/" + name + ".json";
        std::string why;
        const auto state = engine::Content::Service().Stat(file, &why);
        if (state == engine::ContentService::FileState::File && name.find('/') == std::string::npos) continue;
        throw StartupError("the level list's levelScenes[" + std::to_string(i) + "] ('" +
                           levels->levelScenes[static_cast<std::size_t>(i)].scenePath + "') " +
                           (state == engine::ContentService::FileState::Unreachable
                                ? "cannot be read: " + file + " (" + why + ")"
                                : "names no scene: there is no " + file) +
                           " in " + engine::Content::Root().string());
    }
}

void Game::ApplyDemoLevelList() {
    LevelList list;
    try {
        list = LevelList::Read(engine::Content::Root() / "levels" / "demo.json");
    } catch (const std::runtime_error& e) {
        throw StartupError(e.what());
    }
    LevelSystem* levels = GameManager::Get<LevelSystem>();
    if (!levels) throw StartupError("the main scene has no LevelSystem for the demo level list");
    levels->UseLevelList(std::move(list.levelScenes), list.loop, list.loopBackIndex, list.progressOnLose);
}

void Game::WatchOutcomes() {
    GameStateMachine* flow = GameStateMachine::Live();
    if (!flow) throw StartupError("the main scene has no GameStateMachine");
    flow->LevelSucceeded.AddListener([this] {
        ++summary_.outcomes;
        ++summary_.succeeded;
    });
    flow->LevelFailed.AddListener([this] {
        ++summary_.outcomes;
        ++summary_.failed;
    });
}

void Game::StopOnFaultyScene() {
    // The flow waits in Loading for the scene it asked for; one that could not be built never comes.
    const std::vector<std::string> failed = engine::SceneManager::TakeFailedLoads();
    if (failed.empty() || RunFailed()) return;
    runError_ = "the scene '" + failed.front() + "' (" + (engine::Content::Root() / "scenes" / failed.front()).string() +
                ".json) could not be loaded, so the game cannot go on (the log says why)";
    engine::Log::Error("Fizz: " + runError_);
    Stop();
}

bool Game::ShouldStop() const {
    if (stopRequested_ || engine::StopSignal::Requested()) return true;
    if (replay_ && replay_->Over(options_.untilFrame)) return true;
    if (options_.levels && summary_.outcomes >= *options_.levels) return true;
    if (options_.frames && summary_.frames >= *options_.frames) return true;
    return display_ && display_->QuitRequested();
}

void Game::StepFrame() {
    if (replay_) nextFrameSeconds_ = replay_->NextFrameSeconds();
    const float seconds = nextFrameSeconds_;
    runtime_->Step(seconds);
    ++summary_.frames;
    summary_.gameSeconds = engine::Time::Seconds();
    StopOnFaultyScene();
    if (recorded_) recorded_->EndFrame(*runtime_, seconds);
    if (replay_) replay_->EndFrame(*runtime_);
    if (display_) {
        // The screenshot is the last frame drawn: read it before Present swaps it away.
        if (options_.screenshot && ShouldStop()) {
            // The display logs why a screenshot could not be written; the run then ends in failure.
            screenshotFailed_ = !display_->WritePng(*options_.screenshot);
            if (!screenshotFailed_) engine::Log::Info("Fizz: screenshot written to " + *options_.screenshot);
        }
        const float real = display_->Present();
        nextFrameSeconds_ = options_.headless ? kHeadlessFrameSeconds : real;
    } else if (!options_.levels && !options_.frames && !replay_) {
        // An open-ended headless run keeps the clock's pace instead of spinning a core.
        std::this_thread::sleep_for(std::chrono::duration<float>(kHeadlessFrameSeconds));
    }
}

void Game::RunFrames() {
    while (RunFrame()) {
    }
}

bool Game::RunFrame() {
    if (!started_ || ShouldStop()) return false;
    StepFrame();
    return true;
}

void Game::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // A last try for progress the store refused during the run.
    if (started_ && SaveLoadSystem::SavePending()) SaveLoadSystem::Save();
    unsavedProgress_ = started_ && SaveLoadSystem::SavePending();
    if (unsavedProgress_) saveError_ = SaveLoadSystem::SaveError();
    if (started_ && recorded_) {
        recorded_->Finish();
        if (recorded_->Failed()) {
            recordingError_ = recorded_->Error();
        } else {
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(*options_.record, ec);
            engine::Log::Info("Fizz: recorded " + std::to_string(recorded_->Frames()) + " frames to " +
                              *options_.record + (ec ? "" : " (" + std::to_string(bytes) + " bytes)"));
        }
    }
    if (started_) {
        engine::Log::Info("Fizz: stopped after " + std::to_string(summary_.frames) + " frames, " +
                          std::to_string(summary_.outcomes) + " level outcomes (" +
                          std::to_string(summary_.succeeded) + " won, " + std::to_string(summary_.failed) +
                          " lost)");
    }
    if (started_ && replay_)
        replayStatus_ = replay_->Conclude(options_.untilFrame,
                                          engine::PlayerStore::Get()->GetString(SaveLoadSystem::kSaveKey));
    if (recorded_) recorded_->Detach();
    if (replay_) replay_->Detach();
    if (auto* audio = runtime_ ? runtime_->Module<engine::AudioModule>() : nullptr) {
        audio->Finish();
        audioFailed_ = audio->FileFailed();
    }
    // Where the player left the window is where it opens next time.
    if (display_ && KeepsWindow()) KeptWindow::Write(*engine::PlayerStore::Get(), display_->Place());
    // The store, the reports, the clock and the haptics back end (with its controllers, before the
    // display quits SDL) go with the runtime.
    runtime_.reset();
    recorded_.reset();
    replay_.reset();
    display_.reset();
    if (logFile_) {
        engine::Log::RemoveSink(logFile_);
        logFile_.reset();
    }
    folderLock_.reset();  // last: nothing of this run writes to the folder any more
}

int Game::ExitCode() const {
    if (replayStatus_ != 0) return replayStatus_;
    return unsavedProgress_ || screenshotFailed_ || audioFailed_ || RecordingFailed() || RunFailed() ? 1 : 0;
}
