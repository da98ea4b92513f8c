#pragma once

namespace engine {

// Registers the render types with their authored fields: Camera, VirtualCamera, CameraBrain,
// SpriteRenderer, MeshRenderer, SkinnedMeshRenderer, the Material asset, the Rect record and the
// render enumerations.
void RegisterRenderTypes();

}  // namespace engine
