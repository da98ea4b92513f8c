#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TrackedComponent.h"

namespace engine {

class ContentReloader;

// Hot reload's word on screen: while a changed content file does not load (the game keeps what
// it had of it), a red banner along the bottom of the window gives the first error and how many
// more files fail. Drawn over everything in the GUI pass, it takes no presses. The application
// puts it on an object that stays for the run.
class ContentErrorLine : public TrackedComponent<ContentErrorLine> {
public:
    static constexpr int kFontSize = 15;  // points, on a phone-sized window
    static constexpr int kMostLines = 4;  // an error longer than this is cut off

    void OnGUI() override;

    // What it shows, empty while every file loads.
    static std::string Text(const ContentReloader& reloader);
};

}  // namespace engine
