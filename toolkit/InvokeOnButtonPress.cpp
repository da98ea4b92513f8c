/*
 * Polls the keyboard once per update and raises the event of each entry whose key is in the state
 * its type asks for. Listeners run inside the loop and may edit the list.
 */
#include "toolkit/InvokeOnButtonPress.h"

#include "engine/input/Input.h"

namespace Tovani {

std::string_view ToString(ButtonType type) {
    switch (type) {
        case ButtonType::Down:
            return "Down";
        case ButtonType::Hold:
            return "Hold";
        case ButtonType::Up:
            return "Up";
    }
    return "";
}

void InvokeOnButtonPress::Update() {
    // Entries a listener appends wait for the next update. The second bound covers a shrinking
    // list: cut from 3 entries to 1 during entry 0, the loop ends at i = 1.
    const std::size_t count = actions.size();
    for (std::size_t i = 0; i < count && i < actions.size(); ++i) {
        // Copied: a listener may change the list.
        const engine::KeyCode key = actions[i].button;
        bool match = false;
        // An authored key outside the known codes never matches.
        if (static_cast<int>(key) < 0 || key >= engine::KeyCode::Count) continue;
        switch (actions[i].type) {
            case ButtonType::Down:
                match = engine::Input::GetKeyDown(key);
                break;
            case ButtonType::Hold:
                match = engine::Input::GetKey(key);
                break;
            case ButtonType::Up:
                match = engine::Input::GetKeyUp(key);
                break;
            default:
                break;
        }
        if (match) {
            // Invoked through a local copy, so its listeners may erase the entry or make the
            // vector reallocate.
            engine::AuthoredEvent<> e = actions[i].onEvent;
            e.Invoke();
        }
    }
}

}  // namespace Tovani
