/*
 * Ties the render classes to the names that authored data and animation clips use for them.
 * RegisterRenderTypes first adds the animation bindings, then fills the global TypeRegistry with
 * value records, enumerations, assets and components, pairing each name with a C++ member. Two
 * templates carry what the renderer kinds have in common: one adds the base class's fields to a
 * builder, the other routes "material." animation paths to a single setter. That setter works on
 * the renderer's own material copy, so playing an animation can change which material a renderer
 * holds.
 */
#include "engine/render/RenderTypes.h"

#include "engine/anim/AnimationBindings.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
// Adds the fields declared in the Renderer base to a derived type's builder. It returns the same
// builder, so the caller can go on chaining the fields of its own class.
template <class T>
TypeBuilder<T>& RendererFields(TypeBuilder<T>& b) {
    // Renderer is named explicitly because the member pointers belong to the base, not to T. The
    // `template` keyword is needed because the type of `b` depends on T.
    return b.template Field<Renderer>("material", &Renderer::material)
        .template Field<Renderer>("sortingOrder", &Renderer::sortingOrder);
}
// "material._Name" animates a float, "material._Name.r" (.g .b .a) a colour channel, on the
// renderer's own copy of its material so that the shared one stays as authored.
void SetMaterialValue(Renderer& renderer, std::string_view rest, float value) {
    // The first value written makes the clone. Later ones reuse it for as long as it stays the
    // assigned material.
    Material* m = renderer.GetMaterial();
    // Null means there is neither an assigned material nor a default for this kind, so the value
    // is dropped.
    if (!m) return;
    const auto dot = rest.rfind('.');
    // Only a single letter of "rgba" after the last dot selects a channel: in "_Color.g" the dot
    // is at 6 and the size is 8, so 6 + 2 matches. The npos test must come first, because npos + 2
    // wraps to 1 and would match a one-letter name such as "r".
    if (dot != std::string_view::npos && dot + 2 == rest.size() &&
        std::string_view("rgba").find(rest.back()) != std::string_view::npos) {
        const std::string_view name = rest.substr(0, dot);
        // One curve carries one channel, so the colour is read, changed in one place and written
        // back. The other three channels keep their values, and curves for r, g, b and a can be
        // applied in any order.
        Color c = m->GetColor(name);
        // The letter's position in "rgba" indexes this table: 'b' is found at 2, which is &c.b.
        float* channels[] = {&c.r, &c.g, &c.b, &c.a};
        *channels[std::string_view("rgba").find(rest.back())] = value;
        m->SetColor(name, c);
        return;
    }
    // Everything else is a float property under the whole remaining text, dots included: "_Glow.x"
    // is looked up as "_Glow.x".
    m->SetFloat(rest, value);
}

// The lambda takes the concrete T that the binding asks for, and passes it on as a Renderer, so
// one setter serves each kind.
template <class T>
void RegisterMaterialBinding(std::string_view type) {
    AnimationBindings::RegisterPrefix<T>(
        type, "material.", [](T& r, std::string_view rest, float v) { SetMaterialValue(r, rest, v); });
}

// Bindings are registered per type name, so a renderer kind needs its own line here before its
// material can be animated.
void RegisterAnimatableProperties() {
    // This colour lives on the sprite itself. Animating it goes straight to the field and makes no
    // material copy, unlike a "material._Color" path.
    AnimationBindings::RegisterColor<SpriteRenderer>(
        "SpriteRenderer", "color", [](const SpriteRenderer& s) { return s.color; },
        [](SpriteRenderer& s, Color c) { s.color = c; });
    RegisterMaterialBinding<SpriteRenderer>("SpriteRenderer");
    RegisterMaterialBinding<MeshRenderer>("MeshRenderer");
    RegisterMaterialBinding<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RegisterMaterialBinding<ParticleRenderer>("ParticleRenderer");
}
}  // namespace

// The quoted names are what authored files contain. Changing one breaks the data that uses it,
// while a C++ member can be renamed freely as long as its string stays.
void RegisterRenderTypes() {
    RegisterAnimatableProperties();
    auto& r = TypeRegistry::Global();
    r.Struct<Rect>("Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                  {"Depth", CameraClearFlags::Depth},
                                                  {"Nothing", CameraClearFlags::Nothing}});
    r.Enum<SpriteShape>("SpriteShape", {{"Square", SpriteShape::Square},
                                        {"Circle", SpriteShape::Circle},
                                        {"RoundedSquare", SpriteShape::RoundedSquare}});
    r.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                  {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                  {"Linear", CameraBlendStyle::Linear}});
    r.Enum<RenderQueueType>("RenderQueueType", {{"Opaque", RenderQueueType::Opaque},
                                                {"Transparent", RenderQueueType::Transparent}});
    r.Enum<RenderPassEvent>(
        "RenderPassEvent", {{"BeforeRendering", RenderPassEvent::BeforeRendering},
                            {"BeforeRenderingOpaques", RenderPassEvent::BeforeRenderingOpaques},
                            {"AfterRenderingOpaques", RenderPassEvent::AfterRenderingOpaques},
                            {"BeforeRenderingSkybox", RenderPassEvent::BeforeRenderingSkybox},
                            {"AfterRenderingSkybox", RenderPassEvent::AfterRenderingSkybox},
                            {"BeforeRenderingTransparents", RenderPassEvent::BeforeRenderingTransparents},
                            {"AfterRenderingTransparents", RenderPassEvent::AfterRenderingTransparents},
                            {"BeforeRenderingPostProcessing", RenderPassEvent::BeforeRenderingPostProcessing},
                            {"AfterRenderingPostProcessing", RenderPassEvent::AfterRenderingPostProcessing},
                            {"AfterRendering", RenderPassEvent::AfterRendering}});
    // The registered name, "FilterSettings", is not the C++ type's name, ObjectFilterSettings.
    r.Struct<ObjectFilterSettings>("FilterSettings")
        .Field("renderQueueType", &ObjectFilterSettings::renderQueueType)
        .Field("layerMask", &ObjectFilterSettings::layerMask)
        .Field("passNames", &ObjectFilterSettings::passNames);
    r.Struct<MaterialColor>("MaterialColor")
        .Field("name", &MaterialColor::name)
        .Field("value", &MaterialColor::value);
    r.Struct<MaterialFloat>("MaterialFloat")
        .Field("name", &MaterialFloat::name)
        .Field("value", &MaterialFloat::value);
    r.Asset<RenderFeature>("RenderFeature")
        .Field("name", &RenderFeature::name)
        .Field("isActive", &RenderFeature::isActive);
    // Inherits brings in "name" and "isActive" from RenderFeature, registered just above, so they
    // are not listed again.
    r.Asset<RenderObjects>("RenderObjects")
        .Inherits<RenderFeature>()
        .Field("event", &RenderObjects::event)
        .Field("filterSettings", &RenderObjects::filterSettings)
        .Field("overrideMaterial", &RenderObjects::overrideMaterial)
        .Field("overrideMaterialPassIndex", &RenderObjects::overrideMaterialPassIndex);
    r.Asset<RenderPipelineAsset>("RenderPipelineAsset")
        .Field("features", &RenderPipelineAsset::features)
        .Field("opaqueLayerMask", &RenderPipelineAsset::opaqueLayerMask)
        .Field("transparentLayerMask", &RenderPipelineAsset::transparentLayerMask)
        .Field("requireDepthTexture", &RenderPipelineAsset::requireDepthTexture);
    // The extra function on "shader" checks the authored name and returns a description of what is
    // wrong with it. A material that names no shader is accepted without asking Shader.
    r.Asset<Material>("Material")
        .Field("shader", &Material::shader,
               [](const std::string& name) { return name.empty() ? std::string() : Shader::Problem(name); })
        .Field("renderQueue", &Material::renderQueue)
        .Field("keywords", &Material::keywords)
        .Field("colors", &Material::colors)
        .Field("floats", &Material::floats);

    r.Component<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect);
    r.Component<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("orthographicSize", &VirtualCamera::orthographicSize)
        .Field("fieldOfView", &VirtualCamera::fieldOfView);
    r.Component<CameraBrain>("CameraBrain")
        .Field("blendTime", &CameraBrain::blendTime)
        .Field("blendStyle", &CameraBrain::blendStyle);

    // UI images name their pictures as sprites do; the UI layer does not know pictures, this one does.
    r.SetFieldProblem("Image", "sprite",
                      [](const std::string& name) { return name.empty() ? std::string() : Texture::SpriteProblem(name); });
    // The builder is kept in a variable because RendererFields takes it by non-const reference,
    // which a temporary cannot bind to. The same holds for the four renderer kinds below.
    auto sprite = r.Component<SpriteRenderer>("SpriteRenderer");
    RendererFields(sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("shape", &SpriteRenderer::shape)
        .Field("size", &SpriteRenderer::size)
        .Field("cornerRadius", &SpriteRenderer::cornerRadius)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("gridCell", &SpriteRenderer::gridCell)
        .Field("sprite", &SpriteRenderer::sprite,
               [](const std::string& name) { return name.empty() ? std::string() : Texture::SpriteProblem(name); });
    auto particles = r.Component<ParticleRenderer>("ParticleRenderer");
    // Only the base fields are authored here; the colours, sizes and positions drawn come from the
    // emitter's particles.
    RendererFields(particles);
    auto lines = r.Component<LineRenderer>("LineRenderer");
    RendererFields(lines).Field("width", &LineRenderer::width);
    auto mesh = r.Component<MeshRenderer>("MeshRenderer");
    // "primitive" names a mesh to use when none has been set from code; CurrentMesh makes that
    // choice.
    RendererFields(mesh).Field("primitive", &MeshRenderer::primitive);
    auto skinned = r.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RendererFields(skinned)
        .Field("primitive", &SkinnedMeshRenderer::primitive)
        .Field("bones", &SkinnedMeshRenderer::bones);
}

}  // namespace engine
