#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

enum class SpriteShape { Square, Circle, RoundedSquare };

// A flat coloured shape or texture in the object's x-y plane, `size` world units wide and high
// before the transform's scale. Drawn in the transparent queue by default.
class SpriteRenderer : public Renderer {
public:
    Color color = Color::White();
    SpriteShape shape = SpriteShape::Square;
    Vector2 size{1, 1};
    float cornerRadius = 0.25f;  // rounded squares, fraction of the smaller side
    bool flipX = false, flipY = false;
    // Above 0: the quad is split into a grid of cells at most this large (local units), so that a
    // shader can work per vertex what it would otherwise work per pixel. 0: one quad.
    float gridCell = 0;

    std::string sprite;  // authored: picture name (content/sprites/<name>.png), used while no texture is set

    Texture* GetTexture() const;
    void SetTexture(Texture* t) { texture_ = t; }

    Bounds WorldBounds() const override;
    bool Batchable() const override { return true; }
    Texture* BatchTexture() const override { return GetTexture(); }
    std::uint32_t ShaderKeywords() const override { return KeywordsFor(GetTexture() != nullptr, shape); }
    bool PaintsOpaque(const Material& material) const override;
    void AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                     const Camera* camera) const override;

    static Material* DefaultSpriteMaterial();
    // The sprite shader's variants: PICTURE samples the picture, CIRCLE and ROUNDED cut the shape;
    // a plain square runs none of that code.
    static std::uint32_t KeywordsFor(bool picture, SpriteShape shape);

protected:
    Material* DefaultMaterial() const override { return DefaultSpriteMaterial(); }

private:
    Ref<Texture> texture_;
};

}  // namespace engine
