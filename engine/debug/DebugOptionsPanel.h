#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

// One operation an options container offers in the panel.
struct DebugAction {
    std::string category;
    std::string name;
    std::function<void()> invoke;
};

// An object whose operations the debug options panel lists.
class DebugOptionsContainer {
public:
    virtual ~DebugOptionsContainer() = default;
    virtual std::vector<DebugAction> DebugActions() = 0;
};

// The in-game panel listing the registered containers' operations by category. Opened and closed
// with `ToggleKey()` (F1 by default), drawn in the GUI pass; a button per operation runs it.
// Containers, the open flag and the key belong to the current runtime; without one the calls do
// nothing and the panel lists nothing.
class DebugOptionsPanel {
public:
    // Registered with the current runtime (its registry lists them, in registration order). The
    // container must outlive its registration (RemoveOptionsContainer or the end of the run).
    static void AddOptionsContainer(DebugOptionsContainer* container);
    static void RemoveOptionsContainer(DebugOptionsContainer* container);
    static void ClearContainers();
    // Category name -> its operations, in registration order.
    static std::map<std::string, std::vector<DebugAction>> ActionsByCategory();
    // Runs the operation `name` of `category`; false when there is none.
    static bool Invoke(std::string_view category, std::string_view name);

    static bool IsOpen();
    static void SetOpen(bool open);
    static KeyCode ToggleKey();
    static void SetToggleKey(KeyCode key);

    // The GUI pass's part: reads the toggle key, draws the panel when open.
    static void Draw();
};

}  // namespace engine
