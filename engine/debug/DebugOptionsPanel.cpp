/*
 * Gathers the actions offered by registered containers and runs the chosen one, either from a
 * button in an ImGui window or by name through Invoke. Nothing is cached: each listing or lookup
 * asks the containers again through DebugActions(). Both routes copy the chosen action and run it
 * only once their loop is over. The open flag and toggle key sit in a PanelState held by the
 * runtime.
 */
#include "engine/debug/DebugOptionsPanel.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Gui.h"

namespace engine {

namespace {
struct PanelState {
    bool open = false;
    KeyCode key = KeyCode::F1;
};
PanelState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->State<PanelState>() : nullptr;
}
}  // namespace

void DebugOptionsPanel::AddOptionsContainer(DebugOptionsContainer* container) {
    if (Runtime* rt = Runtime::Current()) rt->Registry().Track(container);
}

void DebugOptionsPanel::RemoveOptionsContainer(DebugOptionsContainer* container) {
    if (Runtime* rt = Runtime::Current()) rt->Registry().Untrack(container);
}

void DebugOptionsPanel::ClearContainers() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    // Walks a vector taken beforehand, because Untrack changes the registry's own list.
    for (DebugOptionsContainer* c : rt->Tracked<DebugOptionsContainer>().ToVector())
        rt->Registry().Untrack(c);
}

std::map<std::string, std::vector<DebugAction>> DebugOptionsPanel::ActionsByCategory() {
    std::map<std::string, std::vector<DebugAction>> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    // The map sorts categories by name; within one, actions keep the order in which they were met.
    for (auto* c : rt->Tracked<DebugOptionsContainer>())
        for (auto& a : c->DebugActions()) out[a.category].push_back(std::move(a));
    return out;
}

bool DebugOptionsPanel::Invoke(std::string_view category, std::string_view name) {
    Runtime* rt = Runtime::Current();
    if (!rt) return false;
    std::function<void()> chosen;
    // The first match wins. A matching action with an empty function becomes a no-op, so it still
    // counts as found and Invoke returns true.
    for (auto* c : rt->Tracked<DebugOptionsContainer>())
        for (auto& a : c->DebugActions())
            if (!chosen && a.category == category && a.name == name) chosen = a.invoke ? a.invoke : [] {};
    if (!chosen) return false;
    chosen();  // after the iteration: an action may register or remove containers
    return true;
}

bool DebugOptionsPanel::IsOpen() {
    PanelState* s = State();
    return s && s->open;
}
void DebugOptionsPanel::SetOpen(bool open) {
    if (PanelState* s = State()) s->open = open;
}
KeyCode DebugOptionsPanel::ToggleKey() {
    PanelState* s = State();
    return s ? s->key : KeyCode::F1;
}
void DebugOptionsPanel::SetToggleKey(KeyCode key) {
    if (PanelState* s = State()) s->key = key;
}

void DebugOptionsPanel::Draw() {
    PanelState* state = State();
    if (!state) return;
    // Read before the Gui::InFrame() check, so the key still toggles the flag when no GUI frame is
    // under way.
    if (Input::GetKeyDown(state->key)) state->open = !state->open;
    if (!state->open || !Gui::InFrame()) return;
    // Near the top-left corner and as large as on a phone, whatever the window's size and density.
    const float scale = Gui::Scale();
    ImGui::SetNextWindowPos(ImVec2(20 * scale, 80 * scale), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300 * scale, 0), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Debug Options", &open, ImGuiWindowFlags_NoSavedSettings)) {
        auto actions = ActionsByCategory();
        if (actions.empty()) ImGui::TextUnformatted("No options registered.");
        // The actions run after drawing: an action may change what the panel lists.
        std::function<void()> chosen;
        for (auto& [category, list] : actions) {
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (auto& a : list) {
                // ImGui tells widgets apart by id, so the category keeps "A/Reset" and "B/Reset"
                // two separate buttons.
                ImGui::PushID((category + "/" + a.name).c_str());
                if (ImGui::Button(a.name.c_str(), ImVec2(-1, 0))) chosen = a.invoke;
                ImGui::PopID();
            }
        }
        ImGui::End();
        if (chosen) chosen();
    } else {
        // ImGui wants End after every Begin, even when Begin returns false for a collapsed window.
        ImGui::End();
    }
    // Only a click on the close button is copied back; writing `open` unconditionally would undo
    // an action that called SetOpen(false).
    if (!open) state->open = false;
}

}  // namespace engine
