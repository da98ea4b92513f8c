// Every shipped level, played with the colour-blind setting on, keeps the groups that lie next to
// each other in its tube apart for a player with any of the three common colour-vision deficiencies.
//
// Each deficiency is simulated with Machado, Oliveira and Fernandes' 2009 matrices at full severity
// (protanopia, deuteranopia, tritanopia) on linear sRGB; the difference is the Euclidean distance in
// OkLab. OkLab is near uniform over the large, saturated differences that tell liquids apart, where
// CIEDE2000's corrections, fitted to small differences, add little. Its just-noticeable difference
// is about 0.02; neighbours must be 0.12 apart, six steps, a difference seen at a glance where the
// two liquids blend into each other in the tube and in the stream.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "level/ColorTable.h"
#include "level/LevelControl.h"
#include "level/LiquidBehavior.h"
#include "level/TubeBehavior.h"
#include "ui/PlayerSettings.h"

namespace {

using engine::Color;
using Matrix = std::array<std::array<double, 3>, 3>;
using Vec3 = std::array<double, 3>;

struct Vision {
    const char* name;
    Matrix m;
};

const Vision kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

constexpr double kMinDistance = 0.12;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Vec3 OkLab(const Vec3& rgb) {
    const double l = std::cbrt(0.4122214708 * rgb[0] + 0.5363325363 * rgb[1] + 0.0514459929 * rgb[2]);
    const double m = std::cbrt(0.2119034982 * rgb[0] + 0.6806995451 * rgb[1] + 0.1073969566 * rgb[2]);
    const double s = std::cbrt(0.0883024619 * rgb[0] + 0.2817188376 * rgb[1] + 0.6299787005 * rgb[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The colour as a player with `vision` sees it, in OkLab.
Vec3 Seen(Color c, const Vision& vision) {
    const Vec3 lin{Linear(c.r), Linear(c.g), Linear(c.b)};
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] =
            std::clamp(vision.m[i][0] * lin[0] + vision.m[i][1] * lin[1] + vision.m[i][2] * lin[2], 0.0, 1.0);
    return OkLab(out);
}

double Distance(Color a, Color b, const Vision& vision) {
    const Vec3 x = Seen(a, vision), y = Seen(b, vision);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

std::string Hex(Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return text;
}

std::vector<std::string> ShippedLevels() {
    std::ifstream file(std::string(FIZZ_CONTENT_DIR) + "/levels/main.json");
    std::vector<std::string> names;
    const auto list = nlohmann::json::parse(file);
    for (const auto& scene : list.at("levelScenes")) {
        const std::string path = scene.get<std::string>();  // "scenes/Level1.json"
        names.push_back(path.substr(path.find('/') + 1, path.size() - path.find('/') - 6));
    }
    return names;
}

struct Group {
    Color color;
    const ColorTable* table;  // none for a dark group
};

class ColorBlindLevels : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    // The level's groups, bottom first, as the level shows them with the colour-blind setting on.
    std::vector<Group> GroupsOf(const std::string& level) {
        runtime_.reset();
        runtime_ = std::make_unique<engine::Runtime>();
        engine::PlayerStore::Set(
            std::shared_ptr<engine::KeyValueStore>(engine::KeyValueStore::OpenInMemory()));
        runtime_->Install<engine::PhysicsWorld>();
        runtime_->Install<engine::SceneModule>();
        PlayerSettings::SetColorBlind(true);
        std::vector<Group> groups;
        if (!engine::SceneManager::LoadSceneNow(level)) {
            ADD_FAILURE() << level << " does not load";
            return groups;
        }
        runtime_->StepFrames(1, 1.0f / 60);  // the level starts
        const LevelControl* control = runtime_->FirstTracked<LevelControl>();
        const TubeBehavior* tube = control ? control->recipient.Get() : nullptr;
        if (!tube) {
            ADD_FAILURE() << level << " has no tube";
            return groups;
        }
        for (const auto& ref : tube->_liquids) {
            const engine::SceneObject* g = ref.Get();
            const auto* liquid = g->GetComponent<LiquidBehavior>();
            groups.push_back({g->Child(0)->GetComponent<engine::SpriteRenderer>()->color,
                              liquid ? liquid->_colorTable.Get() : nullptr});
        }
        return groups;
    }

    std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(ColorBlindLevels, NeighbouringGroupsStayApartUnderEachDeficiency) {
    const auto levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        const auto groups = GroupsOf(level);
        for (const Group& g : groups)
            if (g.table) {
                const auto& blind = g.table->_colorBlindColors;
                EXPECT_NE(std::find(blind.begin(), blind.end(), g.color), blind.end())
                    << level << ": a group shows " << Hex(g.color) << ", not a colour of " << g.table->Path()
                    << "'s colour-blind table";
            }
        for (std::size_t i = 0; i + 1 < groups.size(); ++i)
            for (const Vision& vision : kVisions)
                EXPECT_GE(Distance(groups[i].color, groups[i + 1].color, vision), kMinDistance)
                    << level << ": groups " << i << " and " << i + 1 << " (" << Hex(groups[i].color) << ", "
                    << Hex(groups[i + 1].color) << ") under " << vision.name;
    }
}

// Any two colours of a colour-blind table may be drawn next to each other in a level to come.
TEST(ColorBlindTables, EveryTwoColoursOfATableStayApartUnderEachDeficiency) {
    int tables = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(FIZZ_CONTENT_DIR) + "/assets/Colors")) {
        std::ifstream file(entry.path());
        std::vector<Color> colors;
        const auto table = nlohmann::json::parse(file);
        for (const auto& hex : table.at("fields").at("_colorBlindColors")) {
            unsigned r = 0, g = 0, b = 0;
            ASSERT_EQ(std::sscanf(hex.get<std::string>().c_str(), "#%2x%2x%2x", &r, &g, &b), 3)
                << entry.path();
            colors.push_back(
                {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1});
        }
        ++tables;
        for (std::size_t i = 0; i < colors.size(); ++i)
            for (std::size_t j = i + 1; j < colors.size(); ++j)
                for (const Vision& vision : kVisions)
                    EXPECT_GE(Distance(colors[i], colors[j], vision), kMinDistance)
                        << entry.path().filename() << ": " << Hex(colors[i]) << " and " << Hex(colors[j])
                        << " under " << vision.name;
    }
    EXPECT_GT(tables, 0);
}

}  // namespace
