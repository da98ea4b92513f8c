// A level as the player sees it: a screenshot of the second level's tube, its two groups of
// pieces drawn as one liquid whose colours blend where the two meet.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "engine/core/Log.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Parse(const std::string& hex) {
    const auto channel = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
    return {channel(0), channel(1), channel(2)};
}

// What the picture is checked against, read from the scene file: the colours of the tube's two
// groups (the bottom one first), where the tube stands and what the level camera shows.
struct SceneFacts {
    Rgb bottom{}, top{};
    float tubeX = 0, cameraX = 0, size = 0;
};

const nlohmann::json* Find(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const nlohmann::json* found = Find(o["children"], name)) return found;
    }
    return nullptr;
}

SceneFacts ReadScene(const std::filesystem::path& file) {
    const nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    const auto& objects = scene.at("objects");
    const auto colour = [&](const char* piece) {
        for (const auto& c : Find(objects, piece)->at("components"))
            if (c.at("type") == "SpriteRenderer") return Parse(c.at("fields").at("color"));
        throw std::runtime_error(std::string(piece) + " has no sprite");
    };
    SceneFacts facts;
    facts.bottom = colour("G0P0");
    facts.top = colour("G1P0");
    facts.tubeX = Find(objects, "TubePour")->at("transform").at("position")[0];
    const nlohmann::json& camera = *Find(objects, "Level Camera");
    facts.cameraX = camera.at("transform").at("position")[0];
    for (const auto& c : camera.at("components"))
        if (c.at("type") == "Camera") facts.size = c.at("fields").at("orthographicSize");
    return facts;
}

// Where `c` lies on the way from `a` to `b` (0 at a, 1 at b), and how far it is off that way.
std::pair<float, float> Along(Rgb c, Rgb a, Rgb b) {
    const float d[3] = {float(b.r - a.r), float(b.g - a.g), float(b.b - a.b)};
    const float v[3] = {float(c.r - a.r), float(c.g - a.g), float(c.b - a.b)};
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float t = std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0f, 1.0f);
    float off = 0;
    for (int i = 0; i < 3; ++i) off += (v[i] - t * d[i]) * (v[i] - t * d[i]);
    return {t, std::sqrt(off)};
}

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
    Rgb Pixel(int px, int py) const {
        const unsigned char* p = pixels_ + (std::clamp(py, 0, h_ - 1) * w_ + std::clamp(px, 0, w_ - 1)) * 3;
        return {p[0], p[1], p[2]};
    }
    // The screen column over world x: the level camera is orthographic, `size` metres above and below.
    int Column(float x, const SceneFacts& scene) const {
        return static_cast<int>(static_cast<float>(w_) / 2 +
                                (x - scene.cameraX) * static_cast<float>(h_) / (2 * scene.size));
    }

    std::filesystem::path dir_;
    unsigned char* pixels_ = nullptr;
    int w_ = 0, h_ = 0;
};

TEST_F(LevelPicture, TheTubesLiquidShowsItsColoursBlendedWhereTheyMeet) {
    const SceneFacts scene = ReadScene(std::filesystem::path(FIZZ_CONTENT_DIR) / "scenes" / "Level2.json");
    Shoot("Level2", 90);
    // Up the tube's middle: the bottom group's colour, then the two mixed, then the top group's,
    // one unbroken liquid (no background between the colours) whose mix only moves one way.
    const int x = Column(scene.tubeX, scene);
    int first = -1, last = -1;  // the rows of the longest unbroken run of liquid, bottom up
    for (int y = h_ - 1, runStart = -1; y >= 0; --y) {
        const bool liquid = Along(Pixel(x, y), scene.bottom, scene.top).second < 70;
        if (liquid && runStart < 0) runStart = y;
        if (!liquid) runStart = -1;
        if (runStart >= 0 && runStart - y > first - last) first = runStart, last = y;
    }
    ASSERT_GE(first - last, 40) << "no liquid up the tube's middle at column " << x;
    bool bottom = false, top = false, blend = false;
    float lowest = 0;
    // Its first and last few rows are the liquid's edge under the glass's own edge lines.
    for (int y = first - 4; y >= last + 4; --y) {
        const Rgb c = Pixel(x, y);
        const float t = Along(c, scene.bottom, scene.top).first;
        SCOPED_TRACE("row " + std::to_string(y) + ": " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                     std::to_string(c.b));
        bottom |= t < 0.2f;
        top |= t > 0.8f;
        blend |= t > 0.35f && t < 0.65f;
        EXPECT_GE(t, lowest - 0.25f) << "the bottom group's colour above the top one's";
        lowest = std::max(lowest, t);
    }
    EXPECT_TRUE(bottom);
    EXPECT_TRUE(top);
    EXPECT_TRUE(blend);
    // Beside the tube the backdrop shows, no liquid.
    const Rgb beside = Pixel(Column(scene.tubeX + 1.5f, scene), (first + last) / 2);
    EXPECT_GT(Along(beside, scene.bottom, scene.top).second, 70);
}

}  // namespace
