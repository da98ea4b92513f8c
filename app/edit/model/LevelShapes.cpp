/*
 * Turns a merged level into outlines with the field a drag would set, and a drag back into a new
 * value for that field. LevelShapes replaces missing or mistyped numbers with fallbacks, so a
 * half-edited level still gives shapes. Dragged works from the value stored in the shape and
 * changes neither shape nor level; storing the result is up to the caller.
 */
#include "app/edit/model/LevelShapes.h"

#include <algorithm>
#include <cmath>

namespace {

using Json = LevelDocument::Json;
using Points = std::vector<std::pair<double, double>>;

double Num(const Json& j, const std::string& path, double fallback) {
    const Json::json_pointer at(path);
    return j.contains(at) && j[at].is_number() ? j[at].get<double>() : fallback;
}

Json At(const Json& j, const std::string& path) {
    const Json::json_pointer at(path);
    return j.contains(at) ? j[at] : Json();
}

// Corners run anticlockwise from (x0, y0) when y points up.
Points Box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

double Centimetres(double x) { return std::round(x * 100) / 100; }

}  // namespace

std::vector<LevelShape> LevelShapes(const Json& level) {
    std::vector<LevelShape> shapes;
    // The tube: its inside centred on its position, the wall round it and under it, turned by its angle.
    const double tx = Num(level, "/tube/position/0", 0), ty = Num(level, "/tube/position/1", 0);
    const double w = Num(level, "/tube/inner/0", 0.6), h = Num(level, "/tube/inner/1", 2.8);
    const double wall = Num(level, "/tube/wall", 0.08);
    const double a = Num(level, "/tube/angle", 0) * M_PI / 180;
    Points tube;
    // The wall is added left, right and below but not on top, where the tube is open. With the
    // fallbacks the box spans -0.38 to 0.38 and -1.48 to 1.4 before it is turned about the
    // position; a positive angle turns it anticlockwise.
    for (auto [x, y] : Box(-w / 2 - wall, -h / 2 - wall, w / 2 + wall, h / 2))
        tube.emplace_back(tx + x * std::cos(a) - y * std::sin(a), ty + x * std::sin(a) + y * std::cos(a));
    shapes.push_back({"Tube", tube, "/tube/position", At(level, "/tube/position")});
    for (const char* end : {"start", "end"}) {
        const double x = Num(level, std::string("/tube/") + end + "/0", 0), y = Num(level, std::string("/tube/") + end + "/1", 0);
        shapes.push_back({std::string("Tube ") + end, Box(x - 0.15, y - 0.15, x + 0.15, y + 0.15),
                          std::string("/tube/") + end, At(level, std::string("/tube/") + end)});
    }
    // The cup: its position is the inside's bottom centre; walls and base 0.1 thick.
    const double cx = Num(level, "/cup/position/0", 0), cy = Num(level, "/cup/position/1", 0);
    const double cw = Num(level, "/cup/inner/0", 2), ch = Num(level, "/cup/inner/1", 2);
    // The top edge is the inside's height with no wall added. A 2 by 2 cup at the origin spans
    // -1.1 to 1.1 and -0.1 to 2.
    shapes.push_back({"Cup", Box(cx - cw / 2 - 0.1, cy - 0.1, cx + cw / 2 + 0.1, cy + ch), "/cup/position",
                      At(level, "/cup/position")});
    // The stand: its top under the cup's base, down to the floor.
    const double top = cy - 0.1, height = Num(level, "/splash/stand/height", 0.6);
    // Without fields of its own the stand follows the cup: centred under it and 0.8 wider than its
    // inside, so 2.8 for a cup of 2.
    const double sw = Num(level, "/splash/stand/width", cw + 0.8), sx = Num(level, "/splash/stand/x", cx);
    Json stand = At(level, "/splash/stand");
    // Dragged looks up and sets keys in this value, so it must be an object. Fallbacks are kept
    // out of it, which lets Dragged tell a written field from an assumed one.
    if (!stand.is_object()) stand = Json::object();
    LevelShape standShape{"Stand", Box(sx - sw / 2, top - height, sx + sw / 2, top), "/splash/stand", stand};
    standShape.stand = true;
    standShape.x = sx;
    standShape.height = height;
    shapes.push_back(standShape);
    // Lies at the stand's bottom, so a taller stand lowers it. The outline is a line of two
    // points.
    shapes.push_back({"Floor", {{-40, top - height}, {40, top - height}}, "", Json()});
    if (const Json ledges = At(level, "/splash/ledges"); ledges.is_array()) {
        for (std::size_t i = 0; i < ledges.size(); ++i) {
            const std::string at = "/splash/ledges/" + std::to_string(i);
            const double lx = Num(level, at + "/position/0", 0), ly = Num(level, at + "/position/1", 0);
            const double lw = Num(level, at + "/width", 1);
            // The position is the middle of the top edge. Names count from 1 and paths from 0:
            // "Ledge 1" is /splash/ledges/0. The value holds the numbers used, fallbacks included.
            shapes.push_back({"Ledge " + std::to_string(i + 1), Box(lx - lw / 2, ly - 0.1, lx + lw / 2, ly), at + "/position",
                              Json::array({lx, ly})});
        }
    }
    return shapes;
}

// The offset counts from the shape's stored value, so pass the whole drag: steps under half a
// centimetre, applied one at a time, would be rounded away.
Json Dragged(const LevelShape& shape, double dx, double dy) {
    if (shape.stand) {
        // Starting from a copy keeps the other fields, such as the width. From a height of 0.6, dy
        // of -0.2 gives 0.8, and dy of 0.7 would give -0.1 and is held at 0.05.
        Json out = shape.value;
        // Only what the drag moved: a stand that follows the cup keeps following it.
        if (Centimetres(dx) != 0 || out.contains("x")) out["x"] = Centimetres(shape.x + dx);
        // Its top stays under the cup: dragging down makes it taller.
        if (Centimetres(dy) != 0 || out.contains("height")) out["height"] = std::max(0.05, Centimetres(shape.height - dy));
        return out;
    }
    const double x = shape.value.is_array() && shape.value.size() == 2 && shape.value[0].is_number() ? shape.value[0].get<double>() : 0;
    const double y = shape.value.is_array() && shape.value.size() == 2 && shape.value[1].is_number() ? shape.value[1].get<double>() : 0;
    // The sum is rounded, not the offset: 1.234 moved by 0.1 becomes 1.33.
    return Json::array({Centimetres(x + dx), Centimetres(y + dy)});
}
