#pragma once
// A played level held at one moment: the game as `fizz --headless --autoplay --frames N` runs it,
// stopped after frame N with its off-screen GL context still open, so that a benchmark can draw
// that same frame again and again through the game's render module.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderModule.h"

namespace bench {

class PlayedFrame {
public:
    // The frame after `frames` of the run, on a screen of width x height pixels.
    explicit PlayedFrame(int frames, int width = 540, int height = 960) {
        const auto tmp = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(frames) + "-" + std::to_string(width);
        dataDir_ = tmp / ("fizz-bench-frame-" + tag);
        shot_ = tmp / ("fizz-bench-frame-" + tag + ".png");
        std::filesystem::remove_all(dataDir_);
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = 7;
        options.frames = frames;
        options.mute = true;
        options.window = std::pair{width, height};
        options.dataDir = dataDir_.string();
        options.screenshot = shot_.string();  // asks for the GL context
        game_ = std::make_unique<Game>(options);
        game_->Start();
        game_->RunFrames();
    }
    ~PlayedFrame() {
        game_->Shutdown();
        game_.reset();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::remove(shot_);
    }
    PlayedFrame(const PlayedFrame&) = delete;
    PlayedFrame& operator=(const PlayedFrame&) = delete;

    engine::Runtime& Runtime() const { return *game_->GetRuntime(); }
    engine::RenderModule* Render() const { return Runtime().Module<engine::RenderModule>(); }
    // Draws the frame again: every camera, the liquid, the UI, into the window's framebuffer.
    void Draw() const { Render()->Run(Runtime()); }

private:
    std::filesystem::path dataDir_, shot_;
    std::unique_ptr<Game> game_;
};

}  // namespace bench
