#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SkinnedMeshRenderer.h"

// Gives the reaction liquid the colours the pour produced: a copy of the main liquid's material.
class MaterialCopier : public engine::Component {
public:
    engine::Ref<engine::SkinnedMeshRenderer> mainLiquid;
    engine::Ref<engine::SkinnedMeshRenderer> reactionLiquid;

    // Called by an animation event. The reaction liquid gets its own copy of what the main liquid
    // draws with now, so later changes to either stay with it.
    void GetMaterial();
};
