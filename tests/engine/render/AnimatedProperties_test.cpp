// Clips reach sprite colours and material values through the animation bindings the renderer
// registers.
#include <gtest/gtest.h>

#include "engine/anim/AnimationBindings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Applies one value the way a binding is meant to be used: Find looks it up by type and property
// and fills rest, find picks the component on the object, and set takes rest back along with the
// value. A failed ASSERT returns from this helper alone, so the calling test carries on.
void Animate(SceneObject& object, const char* type, const char* property, float value) {
    std::string rest;
    const AnimationBinding* binding = AnimationBindings::Find(type, property, &rest);
    ASSERT_NE(binding, nullptr) << type << " " << property;
    Component* target = binding->find(object);
    ASSERT_NE(target, nullptr);
    binding->set(*target, rest, value);
}

TEST(AnimatedRenderProperties, SpriteColourAndMaterialValuesOnTheRenderersOwnCopy) {
    // Has to come before the first Animate, whose lookup needs the registered bindings.
    RegisterRenderTypes();
    Runtime runtime;
    auto shared = std::make_shared<Material>("Sprite");
    shared->SetColor("_BaseColor", Color::Red());
    shared->SetFloat("_TextureImpact", 0.25f);
    auto* object = SceneObject::Create("Cup");
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(shared.get());

    Animate(*object, "SpriteRenderer", "color.a", 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f);

    Animate(*object, "SpriteRenderer", "material._BaseColor.g", 0.75f);
    Animate(*object, "SpriteRenderer", "material._TextureImpact", 1.0f);
    // Read after the animation, since by then the renderer holds its own copy instead of the
    // material it was given.
    Material* own = sprite->SharedMaterial();
    ASSERT_NE(own, shared.get());
    // Red is (1, 0, 0, 1) and the clip value replaced green alone, which gives (1, 0.75, 0, 1).
    EXPECT_EQ(own->GetColor("_BaseColor"), (Color{1, 0.75f, 0, 1}));
    EXPECT_FLOAT_EQ(own->GetFloat("_TextureImpact"), 1.0f);
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color::Red());  // the authored material stays
    EXPECT_FLOAT_EQ(shared->GetFloat("_TextureImpact"), 0.25f);
}

}  // namespace
