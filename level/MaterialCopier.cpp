/*
 * Gives the reaction renderer a clone of the material the main liquid draws with at the moment of
 * the call.
 */
#include "level/MaterialCopier.h"

#include "engine/core/Exceptions.h"
#include "engine/core/SceneObject.h"

void MaterialCopier::GetMaterial() {
    engine::SkinnedMeshRenderer* main = mainLiquid.Get();
    engine::SkinnedMeshRenderer* reaction = reactionLiquid.Get();
    // Both references are checked before either is used; when both are missing, the error names
    // mainLiquid.
    if (!main || !reaction)
        throw engine::NullReferenceException("MaterialCopier on '" + sceneObject().Name() + "': " +
                                             (main ? "reactionLiquid" : "mainLiquid") + " is not set");
    engine::Material* current = main->EffectiveMaterial();
    if (!current)
        throw engine::NullReferenceException("MaterialCopier on '" + sceneObject().Name() +
                                             "': mainLiquid draws with no material");
    reaction->SetMaterial(current->Clone());
}
