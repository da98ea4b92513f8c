/*
 * Gathers debug actions from registered containers and offers them as buttons in an ImGui window,
 * or by category and name through Invoke. The containers, the open flag and the toggle key are
 * shared by the whole process. The containers are asked for their actions anew at each use, so a
 * changed list shows at the next Draw.
 */
#include "engine/render/DebugOptionsPanel.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Gui.h"

namespace engine {

namespace {
// The pointers are not owned: a container must be removed before it is destroyed, or the next Draw
// of the open panel or Invoke follows a dangling pointer.
std::vector<DebugOptionsContainer*>& Containers() {
    static std::vector<DebugOptionsContainer*> c;
    return c;
}
bool g_open = false;
KeyCode g_key = KeyCode::F1;
}  // namespace

void DebugOptionsPanel::AddOptionsContainer(DebugOptionsContainer* container) {
    if (!container) return;
    auto& c = Containers();
    if (std::find(c.begin(), c.end(), container) == c.end()) c.push_back(container);
}

void DebugOptionsPanel::RemoveOptionsContainer(DebugOptionsContainer* container) {
    std::erase(Containers(), container);
}
void DebugOptionsPanel::ClearContainers() {
    Containers().clear();
}

std::map<std::string, std::vector<DebugAction>> DebugOptionsPanel::ActionsByCategory() {
    std::map<std::string, std::vector<DebugAction>> out;
    for (auto* c : Containers())
        for (auto& a : c->DebugActions()) out[a.category].push_back(std::move(a));
    return out;
}

// Runs the first match in registration order. True means the action was found, even if it has no
// function to call.
bool DebugOptionsPanel::Invoke(std::string_view category, std::string_view name) {
    for (auto* c : Containers())
        for (auto& a : c->DebugActions())
            if (a.category == category && a.name == name) {
                if (a.invoke) a.invoke();
                return true;
            }
    return false;
}

bool DebugOptionsPanel::IsOpen() {
    return g_open;
}
void DebugOptionsPanel::SetOpen(bool open) {
    g_open = open;
}
KeyCode DebugOptionsPanel::ToggleKey() {
    return g_key;
}
void DebugOptionsPanel::SetToggleKey(KeyCode key) {
    g_key = key;
}

void DebugOptionsPanel::Draw() {
    // Read before the open check, so the key also opens a closed panel.
    if (Runtime::Current() && Runtime::Current()->GetModule<InputModule>() && Input::GetKeyDown(g_key))
        g_open = !g_open;
    if (!g_open || !Gui::InFrame()) return;
    ImGui::SetNextWindowPos(ImVec2(20, 80), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Debug Options", &open, ImGuiWindowFlags_NoSavedSettings)) {
        auto actions = ActionsByCategory();
        if (actions.empty()) ImGui::TextUnformatted("No options registered.");
        // The actions run after drawing: an action may change what the panel lists.
        std::function<void()> chosen;
        for (auto& [category, list] : actions) {
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (auto& a : list) {
                // ImGui tells buttons apart by ID, so the category keeps equal names in two
                // categories separate.
                ImGui::PushID((category + "/" + a.name).c_str());
                if (ImGui::Button(a.name.c_str(), ImVec2(-1, 0))) chosen = a.invoke;
                ImGui::PopID();
            }
        }
        ImGui::End();
        if (chosen) chosen();
    } else {
        // ImGui wants End after every Begin, also when the window is collapsed and Begin returns
        // false.
        ImGui::End();
    }
    // The window's close button clears the local flag; applied last, it wins over an action that
    // reopened the panel.
    if (!open) g_open = false;
}

}  // namespace engine
