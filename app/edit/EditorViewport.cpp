/*
 * Draws the level's overlay over the running view and lets the pointer drag its parts. A
 * borderless ImGui window with one invisible button catches the pointer, and ViewProjection turns
 * the shapes of the merged level into outlines in GUI points, used both for picking and for
 * drawing. While the button is held, the drag since the press is turned back into a move in the
 * level's plane and set through the app. The picked index and its starting value live in ImGui's
 * storage between frames; the rest is worked out anew on each call.
 */
#include <imgui.h>

#include <cmath>

#include "app/edit/EditorApp.h"
#include "app/edit/EditorPanel.h"
#include "app/edit/model/LevelShapes.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace {

// The view's projection of the level's plane (z = 0) into GUI points, and back for small moves.
class ViewProjection {
public:
    explicit ViewProjection(const engine::Camera& camera) : camera_(camera) {
        const float shown = ImGui::GetIO().DisplaySize.y;
        // Screen pixels per GUI point: 2160 pixels over 1080 points gives 2. A display height of 0
        // leaves the scale at 1 instead of dividing by it.
        scale_ = shown > 0 ? static_cast<float>(engine::Screen::Height()) / shown : 1;
    }
    ImVec2 ToGui(double x, double y) const { return ToGui(engine::Vector3{static_cast<float>(x), static_cast<float>(y), 0}); }
    ImVec2 ToGui(engine::Vector3 world) const {
        const engine::Vector3 s = camera_.WorldToScreenPoint(world);
        // Screen y counts from the bottom and GUI y from the top: with a height of 2160 and scale
        // 2, y = 2000 lands at 80 points.
        return {s.x / scale_, (static_cast<float>(engine::Screen::Height()) - s.y) / scale_};
    }
    // The world move under a move of the pointer by `d` GUI points near (x, y).
    std::pair<double, double> WorldMove(double x, double y, ImVec2 d) const {
        // Projects one-unit steps along x and y to get the local matrix from world to GUI, then
        // inverts it. At 50 points a unit, a = 50, e = -50 and b = c = 0, so det = -2500 and a
        // drag of (100, -25) becomes (2, 0.5).
        const ImVec2 o = ToGui(x, y), ex = ToGui(x + 1, y), ey = ToGui(x, y + 1);
        const double a = ex.x - o.x, b = ey.x - o.x, c = ex.y - o.y, e = ey.y - o.y;
        const double det = a * e - b * c;
        // A plane seen edge-on squeezes both steps onto one line, so there is no move to solve for
        // and the part stays put.
        if (std::abs(det) < 1e-9) return {0, 0};
        return {(e * d.x - b * d.y) / det, (a * d.y - c * d.x) / det};
    }

private:
    const engine::Camera& camera_;
    float scale_ = 1;
};

// Even-odd test: counts the edges crossed by a ray from `p` towards larger x, odd meaning inside.
// The first condition takes edges with ends on different sides of p.y, so the division is not by
// zero.
bool Inside(const std::vector<ImVec2>& polygon, ImVec2 p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const ImVec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Shoelace sum; the absolute value makes it the same for either winding.
double Area(const std::vector<ImVec2>& polygon) {
    double area = 0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        area += (polygon[j].x + polygon[i].x) * (polygon[j].y - polygon[i].y);
    return std::abs(area) / 2;
}

ImU32 ColourOf(const std::string& name, bool lit) {
    const int alpha = lit ? 255 : 170;
    if (name == "Tube") return IM_COL32(120, 200, 255, alpha);
    if (name == "Cup") return IM_COL32(255, 210, 90, alpha);
    if (name == "Stand") return IM_COL32(190, 140, 255, alpha);
    if (name == "Floor") return IM_COL32(150, 150, 160, alpha);
    if (name.rfind("Tube ", 0) == 0) return IM_COL32(120, 200, 255, alpha);
    return IM_COL32(120, 255, 170, alpha);  // ledges
}

// The phone and tablet shapes: what the live view would show on a portrait screen of that shape,
// framed as the game frames it there (the camera widens or narrows its view to keep the level in).
void Frames(ImDrawList& draw, const ViewProjection& view, ImVec2 from, ImVec2 size) {
    const engine::VirtualCamera* live = engine::VirtualCamera::Live();
    if (!live) return;
    const engine::Vector3 position = live->transform().Position();
    const engine::Quaternion rotation = live->transform().Rotation();
    const struct {
        const char* name;
        float wide;
    } shapes[] = {{"19.5:9", 9.0f / 19.5f}, {"4:3", 3.0f / 4.0f}};
    for (const auto& s : shapes) {
        engine::CameraLens lens{position, rotation, live->orthographicSize, live->fieldOfView};
        if (live->Framing() && !live->Framing()->parts.empty())
            lens = engine::FrameOrthographic(*live->Framing(), position, rotation, live->orthographicSize, s.wide);
        const engine::Vector3 right = lens.rotation * engine::Vector3::Right(), up = lens.rotation * engine::Vector3::Up();
        // The orthographic size is half the height and `wide` is width over height, so a size of
        // 10 gives half widths of about 4.6 and 7.5.
        const float h = lens.orthographicSize, w = h * s.wide;
        ImVec2 corners[4];
        // Going round from the lower left keeps the closed line from crossing itself; the label
        // below relies on corners 0 and 3 being the left ones.
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) corners[i] = view.ToGui(lens.position + right * (signs[i][0] * w) + up * (signs[i][1] * h));
        draw.AddPolyline(corners, 4, IM_COL32(255, 255, 255, 130), ImDrawFlags_Closed, 2);
        // Named at its lower left corner, kept inside the view when the frame reaches past it.
        const float x = std::max(corners[0].x, from.x) + 4;
        const float y = std::min(std::max(corners[0].y, corners[3].y), from.y + size.y) - ImGui::GetFontSize() - 4;
        draw.AddText(ImVec2(x, y), IM_COL32(255, 255, 255, 190), s.name);
    }
}

}  // namespace

// The outlines are projected before a drag is set, so a moved part is drawn at its new place on
// the next call.
void DrawEditorViewport(EditorApp& app) {
    const engine::Camera* camera = engine::Camera::Main();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 from(io.DisplaySize.x * EditorApp::kPanelShare, 0);
    const ImVec2 size(io.DisplaySize.x - from.x, io.DisplaySize.y);
    // A window over the whole view: the pointer there drags the level's parts and never reaches the game.
    ImGui::SetNextWindowPos(from, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    const auto flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoScrollWithMouse;
    // Without padding the button covers the window from its corner. Begin takes the value in, so
    // it can be popped straight after.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##view", nullptr, flags);
    ImGui::PopStyleVar();
    // The IsItemActivated and IsItemActive calls below ask about this last item, so no other
    // widget may come between.
    ImGui::InvisibleButton("view", size);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (!camera) {
        ImGui::End();
        return;
    }
    const ViewProjection view(*camera);
    Frames(draw, view, from, size);
    const std::vector<LevelShape> shapes = LevelShapes(app.Document().Merged(app.Level()));
    // Runs parallel to `shapes`, so `hovered` and `picked` index both.
    std::vector<std::vector<ImVec2>> outlines;
    for (const LevelShape& s : shapes) {
        std::vector<ImVec2> points;
        for (auto [x, y] : s.outline) points.push_back(view.ToGui(x, y));
        outlines.push_back(std::move(points));
    }

    // The part being dragged (kept in ImGui's storage, as a widget keeps its state) and its value
    // when the drag began.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID pickedId = ImGui::GetID("picked"), baseA = ImGui::GetID("baseA"), baseB = ImGui::GetID("baseB");
    const ImVec2 mouse = io.MousePos;
    int hovered = -1;
    double smallest = 1e30;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Shapes without a path have no field to set, and lines enclose nothing; both are still
        // drawn but cannot be picked.
        if (shapes[i].path.empty() || outlines[i].size() < 3 || !Inside(outlines[i], mouse)) continue;
        const double area = Area(outlines[i]);  // the smallest part under the pointer: a ledge in front of the floor
        if (area < smallest) smallest = area, hovered = static_cast<int>(i);
    }
    if (ImGui::IsItemActivated()) {
        // A press on empty ground stores -1, so that drag moves nothing even when the pointer
        // passes over a part.
        storage.SetInt(pickedId, hovered);
        if (hovered >= 0) {
            const LevelShape& s = shapes[static_cast<std::size_t>(hovered)];
            const auto part = [&](std::size_t i) {
                return s.value.is_array() && s.value.size() == 2 && s.value[i].is_number() ? s.value[i].get<double>() : 0.0;
            };
            storage.SetFloat(baseA, static_cast<float>(s.stand ? s.x : part(0)));
            storage.SetFloat(baseB, static_cast<float>(s.stand ? s.height : part(1)));
        }
    }
    const int picked = ImGui::IsItemActive() ? storage.GetInt(pickedId, -1) : -1;
    // The index dates from the press while `shapes` was rebuilt this frame, so it is checked
    // against the present count.
    if (picked >= 0 && picked < static_cast<int>(shapes.size())) {
        LevelShape s = shapes[static_cast<std::size_t>(picked)];
        // Puts the part back to its value at the press, because `d` is the whole drag so far.
        // Added to the current value, totals of 1 and then 2 units would come to 3.
        const double a = storage.GetFloat(baseA), b = storage.GetFloat(baseB);
        if (s.stand) s.x = a, s.height = b;
        else s.value = LevelDocument::Json::array({a, b});
        const ImVec2 d = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0);
        const auto [dx, dy] = view.WorldMove(s.outline[0].first, s.outline[0].second, d);
        // The last argument is false on the frame of the press and true while the button stays
        // down, telling a new drag from one that goes on.
        app.Set(s.path, Dragged(s, dx, dy), !ImGui::IsItemActivated());
    }

    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const bool lit = static_cast<int>(i) == (picked >= 0 ? picked : hovered);
        const ImU32 colour = ColourOf(shapes[i].name, lit);
        const auto& points = outlines[i];
        if (points.size() == 2) {
            draw.AddLine(points[0], points[1], colour, 1.5f);
            continue;
        }
        draw.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed, lit ? 3.0f : 1.5f);
        ImVec2 top = points[0];
        // Least x and least y are taken separately, giving the bounding box's upper left corner,
        // which need not be a point of the outline.
        for (const ImVec2& p : points) top = ImVec2(std::min(top.x, p.x), std::min(top.y, p.y));
        draw.AddText(ImVec2(top.x, top.y - ImGui::GetFontSize() - 1), colour, shapes[i].name.c_str());
    }
    if (hovered >= 0 && picked < 0)
        ImGui::SetTooltip("Drag to move the %s", shapes[static_cast<std::size_t>(hovered)].name.c_str());
    ImGui::End();
}

