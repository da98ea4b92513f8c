/*
 * Lets authored content name the load mode by its member names, Single and Additive.
 */
#include "engine/scene/SceneTypes.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterSceneTypes() {
    TypeRegistry::Global().Enum<LoadSceneMode>(
        "LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
}

}  // namespace engine
