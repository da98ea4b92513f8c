#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationControllerAsset.h"

namespace engine {

// Bad animation content: the message names the file and the field ("Cover.controller.json:
// transitions[1].to: no state named \"Shwon\"").
class AnimationFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads controllers (<name>.controller.json) and clips (<name>.clip.json) from the content root's
// animations/ folder, through the content service, which keeps each parsed once. The format is
// described in content/animations/README.md.
class AnimationLibrary {
public:
    // Names are paths below animations/ (the content service's rule for authored paths).
    // Throw AnimationFormatException for a bad name, a missing file or bad content.
    static std::shared_ptr<const AnimationControllerAsset> LoadController(std::string_view name);
    static std::shared_ptr<const AnimationClip> LoadClip(std::string_view name);
    // Why that name gives no controller ("" when it does): for checking authored names.
    static std::string ControllerProblem(std::string_view name);

    // Parse a document's text; `file` is the name errors give. Clips named by a controller are
    // loaded from the animations folder.
    static AnimationControllerAsset ParseController(std::string_view text, const std::string& file,
                                                    std::string name = "");
    static AnimationClip ParseClip(std::string_view text, const std::string& file, std::string name = "");
};

}  // namespace engine
