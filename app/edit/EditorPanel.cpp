/*
 * Draws the editor's controls with Dear ImGui, anew in each frame. DrawEditor is the entry, called
 * as an overlay of the game's GUI; it draws the viewport and the panel, or a single hint while the
 * level is played. The field helpers share a pattern: read the value at a JSON pointer through
 * app.Value, show it in a widget, and call app.Set when the user changes it, so the level's values
 * live in the document and not here. Commands go to the EditorApp, and the panel shows the
 * messages it leaves.
 */
#include "app/edit/EditorPanel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/edit/EditorApp.h"
#include "app/edit/model/LevelRules.h"
#include "engine/render/Gui.h"

namespace {

using Json = LevelDocument::Json;

const ImVec4 kBad(1.0f, 0.45f, 0.4f, 1), kGood(0.55f, 0.9f, 0.55f, 1), kQuiet(0.7f, 0.7f, 0.75f, 1);

// As the generator rounds: four decimals; `whole` numbers that are whole stay integers in the file.
Json Rounded(double x, bool whole = false) {
    // Also clears the noise of a float widened to double: 0.1f arrives as 0.100000001 and leaves
    // as 0.1, and 0.123456 becomes 0.1235. With `whole`, 45.0 is stored as 45 while 45.5 stays as
    // it is; the 1e9 limit keeps the cast well inside long long.
    const double r = std::round(x * 10000) / 10000;
    if (whole && r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

// A missing or non-numeric value shows as the fallback; nothing is written until the user changes
// the widget.
double Number(const Json& v, double fallback = 0) { return v.is_number() ? v.get<double>() : fallback; }

// A drag of the widget just drawn continues the step its first change made.
bool Continues() { return ImGui::IsItemActive() && !ImGui::IsItemActivated(); }

void FloatField(EditorApp& app, const char* label, const std::string& path, float speed, float low, float high,
                const char* format = "%.3f", bool whole = false) {
    float v = static_cast<float>(Number(app.Value(path)));
    // Continues() asks ImGui about the last item drawn, so it must be called before another widget
    // follows.
    if (ImGui::DragFloat(label, &v, speed, low, high, format)) app.Set(path, Rounded(v, whole), Continues());
}

void IntField(EditorApp& app, const char* label, const std::string& path, int low, int high) {
    int v = static_cast<int>(Number(app.Value(path)));
    // The speed is per pixel, so 0.2 takes five pixels of mouse travel for one step. The clamp is
    // for values typed with Ctrl+click, which ImGui does not hold to the drag's limits.
    if (ImGui::DragInt(label, &v, 0.2f, low, high)) app.Set(path, std::clamp(v, low, high), Continues());
}

// An absent or short array shows zeros in the places it lacks. A change to either number writes
// both, so the document gets a full pair.
void PairField(EditorApp& app, const char* label, const std::string& path, float speed = 0.01f) {
    const Json value = app.Value(path);
    float v[2] = {static_cast<float>(Number(value.is_array() && value.size() > 0 ? value[0] : Json())),
                  static_cast<float>(Number(value.is_array() && value.size() > 1 ? value[1] : Json()))};
    if (ImGui::DragFloat2(label, v, speed, -50, 50, "%.2f"))
        app.Set(path, Json::array({Rounded(v[0]), Rounded(v[1])}), Continues());
}

// The fallback is what the box shows when neither the level nor the defaults hold a boolean. It is
// only shown; a click writes the opposite value.
void BoolField(EditorApp& app, const char* label, const std::string& path, bool fallback) {
    const Json value = app.Value(path);
    bool v = value.is_boolean() ? value.get<bool>() : fallback;
    if (ImGui::Checkbox(label, &v)) app.Set(path, v);
}

// Reads #RRGGBB: #FF8000 gives 255, 128 and 0, so 1, about 0.502 and 0. The digits go into locals
// first, so on false the caller's rgb is untouched.
bool HexToRgb(const Json& value, float rgb[3]) {
    unsigned r = 0, g = 0, b = 0;
    if (!value.is_string() || std::sscanf(value.get<std::string>().c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) return false;
    rgb[0] = r / 255.0f, rgb[1] = g / 255.0f, rgb[2] = b / 255.0f;
    return true;
}

std::string RgbToHex(const float rgb[3]) {
    // Room for the hash, six digits and the terminator, which is enough for components from 0 to
    // 1. Rounding instead of truncating brings a colour read by HexToRgb back to the same digits:
    // 128/255 returns as 80.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(rgb[0] * 255)),
                  static_cast<unsigned>(std::lround(rgb[1] * 255)), static_cast<unsigned>(std::lround(rgb[2] * 255)));
    return text;
}

void ColourField(EditorApp& app, const char* label, const std::string& path) {
    // Black stands in when the value is absent or not a hex colour, since HexToRgb then leaves rgb
    // alone.
    float rgb[3] = {0, 0, 0};
    HexToRgb(app.Value(path), rgb);
    if (ImGui::ColorEdit3(label, rgb, ImGuiColorEditFlags_NoInputs)) app.Set(path, RgbToHex(rgb), Continues());
}

// A field the description may leave out: a box sets it (to `initial`) or takes it away.
bool Optional(EditorApp& app, const char* label, const std::string& path, const Json& initial) {
    const bool has = !app.Value(path).is_null();
    bool want = has;
    if (ImGui::Checkbox(label, &want)) {
        if (want) app.Set(path, initial);
        else app.Remove(path);
    }
    // True only if the value was there before the click and is still wanted. After ticking, the
    // dependent field appears in the next frame; after unticking, it is not drawn for a value just
    // removed.
    return has && want;
}

// A value that is not a string shows as an empty choice with no name marked. Picking the current
// name again still calls Set.
void Choice(EditorApp& app, const char* label, const std::string& path, const std::vector<std::string>& names) {
    const Json value = app.Value(path);
    const std::string now = value.is_string() ? value.get<std::string>() : "";
    if (!ImGui::BeginCombo(label, now.c_str())) return;
    for (const std::string& name : names)
        if (ImGui::Selectable(name.c_str(), name == now)) app.Set(path, name);
    ImGui::EndCombo();
}

void LevelPicker(EditorApp& app) {
    LevelDocument& doc = app.Document();
    // Levels are numbered from 1 on screen and from 0 in the document, hence the + 1 here and in
    // the list.
    const std::string now = std::to_string(app.Level() + 1) + ". " + app.LevelName();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.45f);
    if (ImGui::BeginCombo("##level", now.c_str())) {
        for (int i = 0; i < doc.LevelCount(); ++i)
            if (ImGui::Selectable((std::to_string(i + 1) + ". " + doc.Name(i)).c_str(), i == app.Level())) app.OpenLevel(i);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    // The new level's place: kept in ImGui's own storage, as a widget's state is.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID placeId = ImGui::GetID("new level place");
    // Until the user changes it, the place follows the open level: with index 3, shown as 4, it
    // offers 5, right behind it.
    int place = storage->GetInt(placeId, app.Level() + 2);
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5);
    if (ImGui::InputInt("##place", &place)) storage->SetInt(placeId, std::clamp(place, 1, doc.LevelCount() + 1));
    ImGui::SameLine();
    // Clamped again because the list may have changed since the place was stored. With 10 levels
    // the places run from 1 to 11; 11 passes 10 to NewLevel, which appends.
    if (ImGui::Button("New level")) app.NewLevel(std::clamp(place, 1, doc.LevelCount() + 1) - 1);
}

void Commands(EditorApp& app) {
    // BeginDisabled and EndDisabled are called as a pair whatever the condition, as ImGui keeps a
    // stack of them. The condition is read before the button, so a click that changes it cannot
    // upset the pairing.
    ImGui::BeginDisabled(!app.History().CanUndo());
    if (ImGui::Button("Undo")) app.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!app.History().CanRedo());
    if (ImGui::Button("Redo")) app.Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Save")) app.Save();
    ImGui::SameLine();
    if (ImGui::Button("Play (P)")) app.Play();
    // A run in progress greys out the button only; the number of attempts can still be changed and
    // is read by the next StartCheck.
    ImGui::BeginDisabled(app.Check().Running());
    if (ImGui::Button("Run the players (F5)")) app.StartCheck();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5);
    ImGui::InputInt("attempts", &app.Attempts());
    // InputInt takes any typed number, so the range of 1 to 200 is enforced here, in the app's own
    // variable.
    app.Attempts() = std::clamp(app.Attempts(), 1, 200);
}

// Broken rules show even during a redraw, but the green line waits for its end, because the
// generator may still refuse the level. Messages go through "%s", so a percent sign in them is not
// read as a format.
void Status(EditorApp& app) {
    const auto problems = app.Problems();
    if (app.Drawing()) ImGui::TextColored(kQuiet, "Drawing the level for the last edit...");
    if (problems.empty() && !app.Drawing()) ImGui::TextColored(kGood, "The level validates.");
    for (const std::string& p : problems) {
        ImGui::PushStyleColor(ImGuiCol_Text, kBad);
        ImGui::TextWrapped("%s", p.c_str());
        ImGui::PopStyleColor();
    }
    if (!app.SaveMessage().empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, app.SaveFailed() ? kBad : kGood);
        ImGui::TextWrapped("%s", app.SaveMessage().c_str());
        ImGui::PopStyleColor();
    }
}

// Shares are rounded one by one, so a row need not add up to 100: three shares of a third show as
// 33% each.
std::string Percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

void CheckResults(EditorApp& app) {
    const CheckRun& check = app.Check();
    // Two kinds of error can show: this one is StartCheck's, when the players did not start;
    // check.Error() below belongs to a run that did start.
    if (!app.CheckError().empty()) ImGui::TextColored(kBad, "%s", app.CheckError().c_str());
    if (check.Running()) {
        ImGui::TextColored(kQuiet, "The players are on %s: %.0f s...", check.Scene().c_str(), check.Seconds());
        // The previous run's result stays hidden until the new run has ended.
        return;
    }
    if (!check.Error().empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kBad);
        ImGui::TextWrapped("%s", check.Error().c_str());
        ImGui::PopStyleColor();
    }
    const auto& verdict = check.Verdict();
    if (!verdict) return;
    // The scene comes from the verdict and not from the app, since another level may have been
    // opened since the run.
    ImGui::Text("The players on %s, %.0f s:", verdict->scene.c_str(), check.Seconds());
    auto run = [](const char* name, const LevelVerdict::Run& r) {
        ImGui::BulletText("%s: %s with %d stars in %.1f game s", name, r.result.c_str(), r.stars, r.gameSeconds);
    };
    run("aim", verdict->aim);
    run("spill", verdict->spill);
    // The eight columns are the name, the tries, four shares for 0 to 3 stars, the losses and the
    // game time; a change to one part of a row needs the header list and this count changed too.
    // EndTable may be called only when BeginTable returned true.
    if (ImGui::BeginTable("profiles", 8, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
        for (const char* h : {"profile", "tries", "0*", "1*", "2*", "3*", "lost", "game s"}) ImGui::TableSetupColumn(h);
        ImGui::TableHeadersRow();
        for (const auto& [name, p] : verdict->profiles) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(name.c_str());
            ImGui::TableNextColumn();
            ImGui::Text("%d", p.attempts);
            for (double s : p.stars) {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(Percent(s).c_str());
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(Percent(p.lost).c_str());
            ImGui::TableNextColumn();
            ImGui::Text("%.1f", p.gameSeconds);
        }
        ImGui::EndTable();
    }
    if (verdict->problems.empty()) ImGui::TextColored(kGood, "Every rule holds.");
    for (const std::string& p : verdict->problems) {
        ImGui::PushStyleColor(ImGuiCol_Text, kBad);
        ImGui::TextWrapped("Broken: %s", p.c_str());
        ImGui::PopStyleColor();
    }
}

void Groups(EditorApp& app) {
    // A copy taken before the loop, so a removal does not change the count halfway. After removing
    // one of three groups, the last row finds no value at its path for the rest of this frame and
    // shows zeros and unset boxes.
    const Json groups = app.Value("/groups");
    const std::size_t count = groups.is_array() ? groups.size() : 0;
    std::vector<std::string> tables = app.Document().TableNames();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string at = "/groups/" + std::to_string(i);
        // The rows use the same labels, so the index goes on the ID stack to tell their widgets
        // apart.
        ImGui::PushID(static_cast<int>(i));
        ImGui::Text("Group %zu%s", i + 1, i + 1 == count ? " (pours first)" : "");
        ImGui::SameLine();
        // A sole group has no remove button, so the panel cannot empty the list.
        if (count > 1 && ImGui::SmallButton("remove")) app.Remove(at);
        IntField(app, "pieces", at + "/pieces", 1, 480);
        BoolField(app, "dark", at + "/dark", false);
        // The emptiness test comes first because front() needs an element, though the argument is
        // evaluated even when the box is not clicked.
        if (!tables.empty() && Optional(app, "own table", at + "/table", tables.front()))
            Choice(app, "table", at + "/table", tables);
        // The group's own table wins over the level's. A name that is not among the colour tables
        // gives an empty list, and the fixed colour box below is then not offered.
        const Json table = app.Value(at + "/table").is_string() ? app.Value(at + "/table") : app.Value("/table");
        const Json colours = table.is_string() && app.Document().ColourTables().contains(table.get<std::string>())
                                 ? app.Document().ColourTables()[table.get<std::string>()]
                                 : Json::array();
        std::vector<std::string> names;
        for (const Json& c : colours)
            if (c.is_string()) names.push_back(c.get<std::string>());
        if (!names.empty() && Optional(app, "fixed colour", at + "/colour", names.front()))
            Choice(app, "colour", at + "/colour", names);
        ImGui::PopID();
    }
    // The path names the place just past the last group: with two groups it is /groups/2. The new
    // group is then the last in the list and so the one that pours first.
    if (ImGui::Button("Add a group")) app.Set("/groups/" + std::to_string(count), Json{{"pieces", 20}});
}

void Reactions(EditorApp& app) {
    const Json now = app.Value("/cup/reactions");
    for (const std::string& name : ReactionNames()) {
        bool on = now.is_array() && std::find(now.begin(), now.end(), name) != now.end();
        // Puts the boxes on the line of the caption Fields has just drawn.
        ImGui::SameLine();
        if (!ImGui::Checkbox(name.c_str(), &on)) continue;
        // The array is rebuilt in the order of ReactionNames(), so the order of clicks does not
        // show in the file: with the first and third set, ticking the second gives first, second,
        // third. An entry that ReactionNames() does not list is dropped.
        Json next = Json::array();
        for (const std::string& n : ReactionNames()) {
            const bool was = now.is_array() && std::find(now.begin(), now.end(), n) != now.end();
            if (n == name ? on : was) next.push_back(n);
        }
        app.Set("/cup/reactions", next);
    }
}

void Ledges(EditorApp& app) {
    const Json ledges = app.Value("/splash/ledges");
    const std::size_t count = ledges.is_array() ? ledges.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string at = "/splash/ledges/" + std::to_string(i);
        // The offset of 100 keeps the first ledge from sharing an ID scope with the first group,
        // whose rows count from 0 in the same window.
        ImGui::PushID(static_cast<int>(i) + 100);
        PairField(app, ("ledge " + std::to_string(i + 1)).c_str(), at + "/position");
        FloatField(app, "width", at + "/width", 0.01f, 0.1f, 20, "%.2f");
        if (ImGui::SmallButton("remove ledge")) app.Remove(at);
        ImGui::PopID();
    }
    // As with groups, the index just past the end adds an entry. It needs a position and a width,
    // the two values the rows above edit.
    if (ImGui::Button("Add a ledge"))
        app.Set("/splash/ledges/" + std::to_string(count), Json{{"position", Json::array({-2.0, -2.6})}, {"width", 1.0}});
}

void Fields(EditorApp& app) {
    const auto open = ImGuiTreeNodeFlags_DefaultOpen;
    if (ImGui::CollapsingHeader("Level", open)) {
        const Json name = app.Value("/name");
        // Holds 64 bytes and the terminator; a longer name is cut in the box, and the document
        // keeps the full one unless Enter is pressed.
        char text[65];
        std::snprintf(text, sizeof text, "%s", name.is_string() ? name.get<std::string>().c_str() : "");
        // Set runs on Enter and not for each letter, because a changed name makes EditorApp::Frame
        // start the game again. While the box is being edited ImGui keeps the text itself, so
        // refilling the buffer in each frame does not undo the typing.
        if (ImGui::InputText("name", text, sizeof text, ImGuiInputTextFlags_EnterReturnsTrue)) app.Set("/name", std::string(text));
        ColourField(app, "background", "/background");
        Choice(app, "colour table", "/table", app.Document().TableNames());
        FloatField(app, "piece radius", "/piece/radius", 0.001f, 0.02f, 0.2f);
        FloatField(app, "piece look", "/piece/look", 0.001f, 0.05f, 0.5f);
    }
    if (ImGui::CollapsingHeader("Groups (bottom of the tube first)", open)) Groups(app);
    if (ImGui::CollapsingHeader("Tube", open)) {
        PairField(app, "position", "/tube/position");
        // The last argument lets a whole angle stay an integer in the file: 45 is written as 45,
        // not 45.0.
        FloatField(app, "angle", "/tube/angle", 0.5f, -180, 180, "%.0f", true);
        if (Optional(app, "limit the tilt", "/tube/maxTilt", 120))
            FloatField(app, "max tilt", "/tube/maxTilt", 0.5f, 1, 179, "%.0f", true);
        PairField(app, "inside (w, h)", "/tube/inner");
        FloatField(app, "wall", "/tube/wall", 0.002f, 0.02f, 0.5f);
        PairField(app, "start", "/tube/start");
        PairField(app, "end", "/tube/end");
        FloatField(app, "intro time", "/tube/introTime", 0.05f, 0.1f, 10, "%.2f", true);
    }
    if (ImGui::CollapsingHeader("Cup", open)) {
        PairField(app, "position", "/cup/position");
        PairField(app, "inside (w, h)", "/cup/inner");
        const Json tint = app.Value("/cup/tint");
        // A missing or short array leaves zeros in the remaining places, and a change writes all
        // three components.
        float t[3] = {0, 0, 0};
        for (int i = 0; i < 3 && tint.is_array() && i < static_cast<int>(tint.size()); ++i) t[i] = static_cast<float>(Number(tint[i]));
        if (ImGui::DragFloat3("tint r g b", t, 0.005f, 0, 1, "%.3f"))
            app.Set("/cup/tint", Json::array({Rounded(t[0]), Rounded(t[1]), Rounded(t[2])}), Continues());
        if (Optional(app, "final colour", "/cup/finalColour", "#FFFFFF")) ColourField(app, "colour", "/cup/finalColour");
        ImGui::TextUnformatted("reactions");
        Reactions(app);
    }
    if (ImGui::CollapsingHeader("Stand, floor and ledges", open)) {
        BoolField(app, "rim splashes", "/splash/rim", false);
        BoolField(app, "floor splashes", "/splash/floor", true);
        FloatField(app, "stand height", "/splash/stand/height", 0.01f, 0.05f, 10, "%.2f");
        // The starting width is the cup's inner width plus 0.8, so an inner width of 1.5 gives
        // 2.3. It is worked out in each frame but written only when the box is ticked; later
        // changes to the cup do not move it.
        if (Optional(app, "stand width", "/splash/stand/width", Rounded(Number(app.Value("/cup/inner/0")) + 0.8)))
            FloatField(app, "width", "/splash/stand/width", 0.01f, 0.1f, 20, "%.2f");
        // Ticking the box starts the stand at the cup's own x, from where it can be dragged away.
        if (Optional(app, "stand x", "/splash/stand/x", app.Value("/cup/position/0")))
            FloatField(app, "x", "/splash/stand/x", 0.01f, -50, 50, "%.2f");
        Ledges(app);
    }
    if (ImGui::CollapsingHeader("Balance", open)) {
        FloatField(app, "pieces per group for a full cup", "/balance/minPerGroup", 0.1f, 1, 480, "%.2f", true);
        const Json stars = app.Value("/balance/stars");
        float s[3] = {0, 0, 0};
        // Reads at most three numbers, whatever the array holds, so s cannot be overrun.
        for (int i = 0; i < 3 && stars.is_array() && i < static_cast<int>(stars.size()); ++i) s[i] = static_cast<float>(Number(stars[i]));
        if (ImGui::DragFloat3("stars", s, 0.002f, 0, 1, "%.4f"))
            app.Set("/balance/stars", Json::array({Rounded(s[0]), Rounded(s[1]), Rounded(s[2])}), Continues());
        FloatField(app, "tapping loss a frame", "/balance/tappingDecrease", 0.00001f, 0, 0.01f, "%.5f");
    }
    if (ImGui::CollapsingHeader("Camera", open)) {
        FloatField(app, "pitch", "/camera/pitch", 0.5f, 0, 89, "%.0f", true);
        FloatField(app, "half height", "/camera/size", 0.05f, 1, 30, "%.2f", true);
        PairField(app, "centre", "/camera/centre");
    }
}

}  // namespace

// Placed and sized in each frame from the display, so the panel follows a resized window. It
// shares kPanelShare with the camera rectangle in EditorApp::Frame: at a width of 1280 the panel
// takes about 461 and the view the rest.
void DrawEditorPanel(EditorApp& app) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * EditorApp::kPanelShare, io.DisplaySize.y), ImGuiCond_Always);
    const auto flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                       ImGuiWindowFlags_NoSavedSettings;
    // ImGui takes the window's identity from ### onward, so a new level name or the unsaved mark
    // changes the title without making another window.
    if (ImGui::Begin(("Level editor: " + app.LevelName() + (app.Document().Modified() ? " (unsaved)" : "") + "###editor").c_str(),
                     nullptr, flags)) {
        LevelPicker(app);
        Commands(app);
        Status(app);
        CheckResults(app);
        ImGui::Separator();
        // A child region scrolls by itself, so the commands and messages above stay in sight while
        // the fields move.
        ImGui::BeginChild("fields");
        Fields(app);
        ImGui::EndChild();
    }
    // End is due even when Begin returned false, unlike EndCombo and EndTable.
    ImGui::End();
}

void DrawEditor(EditorApp& app) {
    // ImGui widgets may only be drawn between the start and end of its frame, so a call outside
    // one does nothing.
    if (!engine::Gui::InFrame()) return;
    if (app.Playing()) {
        // The hint is drawn straight onto the foreground list, with no window that could take the
        // player's taps.
        ImGui::GetForegroundDrawList()->AddText(ImVec2(12, 12), IM_COL32(255, 255, 255, 200),
                                               "Playing: after the outcome, a tap brings the editor back");
        return;
    }
    DrawEditorViewport(app);
    DrawEditorPanel(app);
}
