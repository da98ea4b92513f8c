/*
 * Ties the type name and field names used in authored data to the feature's members, so the
 * strings here have to match that data, as in the example beside the declaration of
 * RenderMetaballsScreenSpace.
 */
#include "liquid/RenderFeatureTypes.h"

#include "engine/render/RenderFeature.h"
#include "engine/scene/TypeRegistry.h"
#include "liquid/RenderMetaballsScreenSpace.h"

void RegisterRenderFeatureTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    r.Asset<RenderMetaballsScreenSpace>("RenderMetaballsScreenSpace")
        .Inherits<engine::RenderFeature>()
        .Field("PassTag", &RenderMetaballsScreenSpace::PassTag)
        .Field("Event", &RenderMetaballsScreenSpace::Event)
        .Field("FilterSettings", &RenderMetaballsScreenSpace::FilterSettings)
        .Field("BlitMaterial", &RenderMetaballsScreenSpace::BlitMaterial)
        .Field("WriteDepthMaterial", &RenderMetaballsScreenSpace::WriteDepthMaterial);
}
