/*
 * Draws the levels' three-star and loss shares as a PNG line chart with the curve rules behind
 * them. WriteCurvePlot gathers the profile names, then paints one canvas in layers: frame, rules,
 * profile lines, legend. That order matters, since later strokes lie over earlier ones. Axes turns
 * a level index and a share into pixels for the frame, the rules and the profiles alike, which
 * keeps them aligned. ProfileColour ties a profile's line, its rules and its legend entry
 * together.
 */
#include "app/check/CurvePlot.h"

#include <algorithm>
#include <cstdio>

#include "app/check/CheckLevels.h"
#include "app/check/PlotCanvas.h"

namespace {

using engine::Color;

constexpr int kWidth = 1400, kHeight = 820;
// The plot spans x 100 to 1030 and y 90 to 730; the 370 pixels to its right hold the legend, so
// longer legend texts need a larger margin here.
constexpr float kLeft = 100, kRight = kWidth - 370, kTop = 90, kBottom = kHeight - 90;
constexpr float kPad = 14;  // between the plot's frame and its first and last level

const Color kInk{0.13f, 0.14f, 0.18f}, kMuted{0.42f, 0.44f, 0.5f}, kGrid{0.89f, 0.9f, 0.93f};

// The name decides for casual and skilled; the index matters just for other profiles. It counts
// every name, so a third profile after those two has index 2 and gets the last of the three
// colours. Other profiles whose indices differ by 3 share a colour.
Color ProfileColour(const std::string& name, std::size_t index) {
    if (name == "casual") return {0.88f, 0.48f, 0.0f};
    if (name == "skilled") return {0.12f, 0.44f, 0.71f};
    const Color others[] = {{0.2f, 0.6f, 0.3f}, {0.55f, 0.3f, 0.65f}, {0.6f, 0.5f, 0.2f}};
    return others[index % 3];
}

Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

struct Axes {
    int levels;
    float X(int index) const {  // 0-based level
        // A single level would divide by zero below, so it sits in the middle. With 11 levels,
        // index 5 gives 100 + 14 + 902 * 5 / 10 = 565.
        if (levels < 2) return (kLeft + kRight) / 2;
        return kLeft + kPad + (kRight - kLeft - 2 * kPad) * static_cast<float>(index) / static_cast<float>(levels - 1);
    }
    // Pixel rows grow downwards, so a share of 0 lies at 730, 1 at 90 and 0.25 at 570.
    static float Y(double share) { return kBottom - static_cast<float>(share) * (kBottom - kTop); }
};

std::string Percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100 * share);
    return buf;
}

void DrawFrame(PlotCanvas& c, const Axes& axes) {
    c.FillRect(kLeft, kTop, kRight, kBottom, {0.985f, 0.985f, 0.99f});
    // Counting in whole percents reaches 100 exactly, which a running sum of 0.1 might miss.
    for (int p = 0; p <= 100; p += 10) {
        const float y = Axes::Y(p / 100.0);
        c.Line(kLeft, y, kRight, y, 1, kGrid);
        c.Text(kLeft - 10, y + 5, Percent(p / 100.0), 15, kMuted, 2);
    }
    for (int i = 0; i < axes.levels; ++i) {
        const int level = i + 1;
        // Levels 1, 5, 10, 15 and so on get a line and a number; the tens have the stronger line.
        if (level != 1 && level % 5 != 0) continue;
        const float x = axes.X(i);
        c.Line(x, kTop, x, kBottom, 1, level % 10 == 0 ? kGrid : Faded(kGrid, 0.5f));
        c.Line(x, kBottom, x, kBottom + 6, 1.5f, kMuted);
        c.Text(x, kBottom + 24, std::to_string(level), 15, kMuted, 1);
    }
    c.Line(kLeft, kBottom, kRight, kBottom, 1.5f, kMuted);
    c.Line(kLeft, kTop, kLeft, kBottom, 1.5f, kMuted);
    c.Text((kLeft + kRight) / 2, kBottom + 58, "level", 18, kInk, 1);
    c.TextUp(kLeft - 68, (kTop + kBottom) / 2, "share of the profile's attempts", 18, kInk);
}

// The bands and lines the curve rules hold the shares to, in the colour of the profile they bind.
void DrawRules(PlotCanvas& c, const Axes& axes, const CurveRules& rules, Color casual, Color skilled) {
    const int n = axes.levels;
    // The late band never reaches back into the easy levels: with 12 levels, 5 easy and 10 late,
    // it starts at index 5, not 2. A list no longer than the easy part has no band.
    const int lateFrom = std::max(rules.easyLevels, n - rules.lateLevels);
    if (lateFrom < n)
        c.FillRect(axes.X(lateFrom) - kPad / 2, Axes::Y(rules.casualLateThreeStars[1]), axes.X(n - 1) + kPad / 2,
                   Axes::Y(rules.casualLateThreeStars[0]), Faded(casual, 0.14f));
    // Index of the last easy level, cut to the list's length; an empty list gives -1 and draws no
    // line.
    const int easyTo = std::min(n, rules.easyLevels) - 1;
    if (easyTo >= 0) {
        const float y = Axes::Y(rules.casualEasyThreeStars);
        c.Line(axes.X(0) - kPad / 2, y, axes.X(easyTo) + kPad / 2, y, 2, Faded(casual, 0.7f), 4);
    }
    c.Line(kLeft, Axes::Y(rules.skilledThreeStars), kRight, Axes::Y(rules.skilledThreeStars), 1.5f,
           Faded(skilled, 0.6f), 4);
    c.Line(kLeft, Axes::Y(rules.casualLostAtMost), kRight, Axes::Y(rules.casualLostAtMost), 1.5f,
           Faded(casual, 0.6f), 4);
}

void DrawProfile(PlotCanvas& c, const Axes& axes, const std::vector<LevelCheck>& levels, const std::string& name,
                 Color colour) {
    std::vector<std::pair<float, float>> three, lost;
    for (const LevelCheck& l : levels) {
        auto it = l.profiles.find(name);
        // A level the profile did not play adds no point, so the line runs straight from its
        // neighbour before to the one after. The shares must already be finished, because raw
        // counts would land far outside the plot. The index must stay below the number of levels
        // for the same reason.
        if (it == l.profiles.end() || it->second.attempts == 0) continue;
        three.emplace_back(axes.X(l.index), Axes::Y(it->second.stars[3]));
        lost.emplace_back(axes.X(l.index), Axes::Y(it->second.lost));
    }
    // Losses go first, so that the three-star line stays readable where the two cross.
    c.Polyline(lost, 2, Faded(colour, 0.9f), 6);
    for (auto [x, y] : lost) {
        c.Disc(x, y, 3.5f, colour);
        // The smaller white disc leaves a ring, which tells a loss from a three-star point of the
        // same colour.
        c.Disc(x, y, 1.8f, Color::White());
    }
    c.Polyline(three, 2.5f, colour);
    for (auto [x, y] : three) c.Disc(x, y, 3.5f, colour);
}

// Here y is a running text baseline, moved on after each entry; a profile takes 26 + 34 = 60
// pixels. The names must come in the order used for drawing the lines, or the fallback colours
// would not match. Widths and opacities of the rule samples repeat those in DrawRules and have to
// change with them.
void DrawLegend(PlotCanvas& c, const std::vector<std::string>& names, const CurveRules& rules) {
    float y = kTop + 10;
    const float x = kRight + 30;
    c.Text(x, y, "per level", 17, kInk);
    y += 30;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Color colour = ProfileColour(names[i], i);
        c.Line(x, y - 5, x + 36, y - 5, 2.5f, colour);
        c.Disc(x + 18, y - 5, 3.5f, colour);
        c.Text(x + 48, y, names[i] + ": three stars", 15, kInk);
        y += 26;
        c.Line(x, y - 5, x + 36, y - 5, 2, colour, 6);
        c.Disc(x + 18, y - 5, 3.5f, colour);
        c.Disc(x + 18, y - 5, 1.8f, Color::White());
        c.Text(x + 48, y, names[i] + ": lost", 15, kInk);
        y += 34;
    }
    y += 10;
    c.Text(x, y, "the curve's rules", 17, kInk);
    y += 30;
    const Color casual = ProfileColour("casual", 0), skilled = ProfileColour("skilled", 1);
    c.FillRect(x, y - 13, x + 36, y + 1, Faded(casual, 0.14f));
    c.Text(x + 48, y, "casual three stars, last " + std::to_string(rules.lateLevels) + " levels: " +
                          Percent(rules.casualLateThreeStars[0]) + "-" + Percent(rules.casualLateThreeStars[1]),
           14, kInk);
    y += 26;
    c.Line(x, y - 5, x + 36, y - 5, 2, Faded(casual, 0.7f), 4);
    c.Text(x + 48, y, "casual three stars, levels 1-" + std::to_string(rules.easyLevels) + ": at least " +
                          Percent(rules.casualEasyThreeStars), 14, kInk);
    y += 26;
    c.Line(x, y - 5, x + 36, y - 5, 1.5f, Faded(skilled, 0.6f), 4);
    c.Text(x + 48, y, "skilled three stars: at least " + Percent(rules.skilledThreeStars), 14, kInk);
    y += 26;
    c.Line(x, y - 5, x + 36, y - 5, 1.5f, Faded(casual, 0.6f), 4);
    c.Text(x + 48, y, "casual lost: at most " + Percent(rules.casualLostAtMost) + ", rising", 14, kInk);
}

}  // namespace

bool WriteCurvePlot(const std::vector<LevelCheck>& levels, const CurveRules& rules, const std::string& file,
                    std::string& why) {
    std::vector<std::string> names;
    int attempts = 0;
    for (const LevelCheck& l : levels)
        for (const auto& [name, shares] : l.profiles) {
            // Keeps the order of first appearance, which sets the fallback colours and the
            // legend's order.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            // The subtitle gives one figure for the whole chart: the highest attempt count of any
            // profile on any level.
            attempts = std::max(attempts, shares.attempts);
        }
    PlotCanvas c(kWidth, kHeight, Color::White());
    if (!c.HasFont()) {
        why = "the font cannot be read";
        return false;
    }
    const Axes axes{static_cast<int>(levels.size())};
    c.Text(kLeft, 40, "Difficulty curve", 26, kInk);
    c.Text(kLeft, 66,
           std::to_string(levels.size()) + " levels, " + std::to_string(attempts) +
               " seeded attempts per level and profile: the share of them won with three stars, and lost",
           15, kMuted);
    DrawFrame(c, axes);
    DrawRules(c, axes, rules, ProfileColour("casual", 0), ProfileColour("skilled", 1));
    for (std::size_t i = 0; i < names.size(); ++i) DrawProfile(c, axes, levels, names[i], ProfileColour(names[i], i));
    DrawLegend(c, names, rules);
    return c.WritePng(file, why);
}
