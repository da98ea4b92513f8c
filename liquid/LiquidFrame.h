#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderingTypes.h"
#include "liquid/LevelSurface.h"
#include "liquid/LiquidCells.h"
#include "liquid/LiquidPiece.h"

namespace engine {
struct RenderingData;
class Material;
}  // namespace engine
class LiquidMotion;

// What the liquid's passes draw for one camera, worked out once before they run: the camera's
// liquid pieces (sprites that pass the filter), each one's field as a triangle stretched along its
// velocity, the level patches of settled liquid (LevelSurface), and the cells of the screen the
// liquid can reach: those its edge crosses, for the composite, and those wholly inside settled
// liquid, drawn with their colour worked out here.
class LiquidFrame {
public:
    // How the fields are drawn.
    struct Look {
        float threshold = 0.14f;         // the surface's field value (the composite's _Threshold)
        float maxChroma = 3;             // at most this many times a blend's chroma is given back
        float opacity = 1;               // of the liquid's body (the composite's _Opacity)
        float fieldScale = 1.0f / 3.0f;  // the share of the screen's resolution the fields are drawn at
        std::uint32_t wallLayers = 0;    // the colliders that hold settled liquid
    };
    // A run of the field geometry's indices drawn with one material.
    struct Batch {
        engine::Material* material = nullptr;
        std::size_t first = 0, count = 0;
    };

    void Build(const engine::RenderingData& data, const engine::FilteringSettings& filter, const Look& look,
               LiquidMotion& motion, LevelSurface& level);

    bool Empty() const { return cellIndices_.empty() && interiorIndices_.empty(); }
    const std::vector<LiquidPiece>& Pieces() const { return pieces_; }
    const std::vector<LevelSurface::Body>& Bodies() const { return bodies_; }
    // The field geometry, in the world, the pieces far to near (the nearest is drawn last).
    const std::vector<engine::RenderVertex>& FieldVertices() const { return fieldVertices_; }
    const std::vector<std::uint32_t>& FieldIndices() const { return fieldIndices_; }
    // The indices of the depth pass's one draw: everything, far to near.
    std::size_t DepthIndexCount() const { return depthIndexCount_; }
    // Runs of the indices by material, for the fields' own draws.
    const std::vector<Batch>& Batches() const { return batches_; }
    // The rectangle of camera pixels the liquid can reach (only when not empty).
    engine::Rect Area() const { return area_; }
    // The cells the liquid's edge crosses (or a moving piece reaches), in camera pixels: for the
    // composite, and grown by a field texel for the resolve (whose texels the composite filters).
    const std::vector<engine::RenderVertex>& CellVertices() const { return cellVertices_; }
    const std::vector<std::uint32_t>& CellIndices() const { return cellIndices_; }
    const std::vector<engine::RenderVertex>& ResolveVertices() const { return resolveVertices_; }
    const std::vector<std::uint32_t>& ResolveIndices() const { return resolveIndices_; }
    // The cells wholly inside settled liquid, their corners coloured (sRGB, the body's opacity) and
    // placed at the liquid's depth (extra[0]: normalised device depth).
    const std::vector<engine::RenderVertex>& InteriorVertices() const { return interiorVertices_; }
    const std::vector<std::uint32_t>& InteriorIndices() const { return interiorIndices_; }

    // How far a piece's field is stretched along its velocity: a piece moving at `speed` (m/s) with
    // a field of `radius` reaches this many radii along its way.
    static float Stretch(float speed, float radius);
    // The flat field of a settled body's patch.
    static constexpr float kPatchStrength = 0.35f;

private:
    void Collect(const engine::RenderingData& data, const engine::FilteringSettings& filter, LiquidMotion& motion);
    void AddPiece(const LiquidPiece& p);
    void AddPatch(const LevelSurface::Body& body);
    template <std::size_t N>
    void AddTriangles(const engine::RenderVertex (&corners)[N]);
    // A box in the world (on the plane z = centre.z) the liquid's surface can reach: its cells on the
    // screen join those drawn.
    void AddReach(engine::Vector3 centre, engine::Vector2 halfSize, bool moving);
    void AddCells();
    // Whether a cell (camera pixels) lies wholly inside a settled body's still colour.
    bool InsideStill(const engine::Rect& cell) const;
    void AddInterior(const engine::Rect& run);
    // Camera pixels to the world point on the plane z, and back.
    engine::Vector2 OnPlane(float x, float y, float z) const;
    engine::Vector3 ToScreen(engine::Vector3 world) const;  // x, y in camera pixels, z normalised depth
    // A settled body's colour as its interior shows it: blended, its chroma given back, in sRGB.
    engine::Color InteriorColour(const LevelSurface::Body& body, engine::Vector2 at) const;

    engine::Matrix4x4 viewProjection_;
    float width_ = 0, height_ = 0, texel_ = 0;
    Look look_;
    std::vector<LiquidPiece> pieces_;
    std::vector<LevelSurface::Body> bodies_;
    std::vector<engine::RenderVertex> fieldVertices_;
    std::vector<std::uint32_t> fieldIndices_;
    std::vector<Batch> batches_;
    std::size_t depthIndexCount_ = 0;
    LiquidCells cells_{16};
    engine::Rect area_;
    std::vector<engine::RenderVertex> cellVertices_, resolveVertices_, interiorVertices_;
    std::vector<std::uint32_t> cellIndices_, resolveIndices_, interiorIndices_;
};
