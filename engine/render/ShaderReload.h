#pragma once
#include "engine/scene/ContentReloader.h"

namespace engine {

// Hot reload of shaders/*.glsl: a shader the game holds takes the new text in place (see
// Shader::Reload); one looked up and not found then is found from now on; one nothing uses is
// only checked.
ReloadKind ShaderReloadKind();

}  // namespace engine
