// A level as the player sees it: a screenshot of the second level's tube, its yellow and pink
// pieces drawn as one liquid whose colours blend where the two meet.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/core/Log.h"

namespace {

struct Rgb {
    int r, g, b;
};

class LevelPicture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("fizz-picture-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        if (pixels_) stbi_image_free(pixels_);
        std::filesystem::remove_all(dir_);
    }
    // The level on its own after `frames` frames, its tube upright and its pieces settled.
    void Shoot(const char* scene, int frames) {
        engine::Log::SetConsoleEnabled(false);
        AppOptions options;
        options.headless = true;
        options.scene = scene;
        options.frames = frames;
        options.mute = true;
        options.seed = 3;
        options.dataDir = (dir_ / "data").string();
        options.screenshot = (dir_ / "shot.png").string();
        // In a child that ends without the leak check: closing the display unloads the GL driver,
        // whose own few allocations then show as leaks of an unknown module.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 1;
            try {
                Game game(options);
                game.Start();
                game.RunFrames();
                game.Shutdown();
                code = game.ScreenshotFailed() ? 1 : 0;
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not write its screenshot";
        int n = 0;
        pixels_ = stbi_load(options.screenshot->c_str(), &w_, &h_, &n, 3);
        ASSERT_NE(pixels_, nullptr);
    }
    // World metres to the pixel there: the level camera shows 10 m of height about the origin.
    Rgb At(float x, float y) const {
        const float perMetre = static_cast<float>(h_) / 10.0f;
        const int px = static_cast<int>(static_cast<float>(w_) / 2 + x * perMetre);
        const int py = static_cast<int>(static_cast<float>(h_) / 2 - y * perMetre);
        const unsigned char* p = pixels_ + (std::clamp(py, 0, h_ - 1) * w_ + std::clamp(px, 0, w_ - 1)) * 3;
        return {p[0], p[1], p[2]};
    }

    std::filesystem::path dir_;
    unsigned char* pixels_ = nullptr;
    int w_ = 0, h_ = 0;
};

TEST_F(LevelPicture, TheTubesLiquidShowsItsColoursBlendedWhereTheyMeet) {
    Shoot("Level2", 90);
    // Up the middle of the tube (x -1 m; its floor near y -0.5 m): yellow #FFBE0B at the bottom, pink
    // #FF006E on top, and between them the two mixed: red throughout, green falling, blue rising.
    bool yellow = false, pink = false, blend = false;
    int lastGreen = 255;
    for (float y = -0.35f; y < 0.5f; y += 0.02f) {
        const Rgb c = At(-1.0f, y);
        SCOPED_TRACE("y " + std::to_string(y) + ": " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                     std::to_string(c.b));
        EXPECT_GT(c.r, 170);  // liquid all the way, no background between the colours
        yellow |= c.g > 140 && c.b < 70;
        pink |= c.g < 60 && c.b > 80;
        blend |= c.g > 60 && c.g < 130 && c.b > 20 && c.b < 100;
        EXPECT_LE(c.g, lastGreen + 40);  // the bottom is yellow, the top pink, not the other way
        lastGreen = c.g;
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(pink);
    EXPECT_TRUE(blend);
    // Beside the tube the backdrop shows, and the empty cup below is clear glass over it.
    const Rgb beside = At(1.5f, 0.5f);
    EXPECT_GT(beside.b, beside.r);
    EXPECT_LT(beside.g, 100);
}

}  // namespace
