#pragma once
#include "engine/scene/ContentReloader.h"

namespace engine {

// Hot reload of sounds/<Name>.wav: the running game's sound bank reads the sound again (see
// SoundBank::Reload); the next plays take it.
ReloadKind SoundReloadKind();

}  // namespace engine
