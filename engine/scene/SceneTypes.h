#pragma once

namespace engine {

// Registers the authored types of engine/scene (the load mode).
void RegisterSceneTypes();

}  // namespace engine
