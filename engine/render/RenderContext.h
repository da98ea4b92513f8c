#pragma once
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/CommandList.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderingTypes.h"
#include "engine/render/VertexBuffers.h"

namespace engine {

class Camera;
class Renderer;
class RenderTexture;
class Texture;
class Material;

struct CameraData {
    Camera* camera = nullptr;  // transient
    RenderTextureDescriptor cameraTargetDescriptor;
    Matrix4x4 view, projection;
    bool requiresDepthTexture = false;
    // Where passes read "_CameraDepthTexture", in camera pixels; none: all of it. The copy is
    // limited to it.
    std::optional<Rect> depthTextureArea;
    // The finest resolution passes read it at, a share of the camera's (1: every pixel). The copy
    // is made at that size: a pass sampling it at a third of the resolution pays for a ninth of
    // the pixels.
    float depthTextureResolution = 1.0f;
    // A pass that reads the depth texture only inside `area`, and only at `resolution` of the
    // camera's, says so (in OnCameraSetup).
    void ReadDepthTexture(Rect area, float resolution = 1.0f);
    void ReadWholeDepthTexture() {
        requiresDepthTexture = true;
        depthTextureArea.reset();
        depthTextureResolution = 1.0f;
    }
    RenderTargetIdentifier cameraColorTarget = RenderTargetIdentifier::CameraTarget();
    SortingCriteria defaultOpaqueSorting = SortingCriteria::CommonOpaque;
};

// What one camera renders this frame.
struct RenderingData {
    CameraData cameraData;
    std::vector<Renderer*> visibleRenderers;  // transient: the camera's layers, in enabling order
};

// Runs command lists and draws objects for the camera being rendered. Commands run at once.
class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    void ExecuteCommandList(CommandList& list);
    // Draws the visible objects that pass `filter`, with the first of `drawing`'s shader tags each
    // one's shader has, sorted as asked, through the override material if one is set.
    void DrawRenderers(const RenderingData& data, const DrawingSettings& drawing,
                       const FilteringSettings& filter, const RenderStateBlock* stateBlock = nullptr);
    void Submit() {}

    // Targets.
    RenderTexture* TemporaryTarget(int id) const;
    RenderTexture* CameraTarget() const { return cameraTarget_; }
    void SetCameraTarget(RenderTexture* target, Rect pixelRect);
    void BindTarget(RenderTargetIdentifier color);
    void BindTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth);
    RenderTargetIdentifier CurrentTarget() const { return current_; }
    Texture* Resolve(RenderTargetIdentifier id) const;
    // Clears the bound target within the viewport (and the scissor rectangle, while one is set).
    void Clear(ClearFlag flags, Color color, float depth = 1.0f);
    // Limits clears, blits and draws to `pixels` of the bound target (nullopt: everywhere again).
    // The pipeline lifts it after every pass.
    void SetScissor(std::optional<Rect> pixels);
    std::optional<Rect> Scissor() const { return scissor_; }
    // Draws, clears and blits into the bound target go to `pixels` of it until another target is
    // bound: a pass can work at a lower resolution in part of a target.
    void SetViewport(Rect pixels);
    void GetTemporary(int id, const RenderTextureDescriptor& desc, FilterMode filter);
    void ReleaseTemporary(int id);
    void ReleaseAllTemporaries();
    std::size_t TemporaryCount() const { return temporaries_.size(); }
    // Over the whole of `dest`, or over the viewport set on it when it is the bound target.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material, int pass);
    // Copies the depth of `from` into `to` (whole targets, scaled to `to`'s size, nearest); the
    // bound target stays bound. Within `area` (the source's pixels) when given.
    void CopyDepth(RenderTexture& from, RenderTexture& to, std::optional<Rect> area = std::nullopt);
    // Puts a colour target's own depth back after a pass drew into it with another target's.
    void RestoreOwnDepth(RenderTargetIdentifier color);
    void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int pass);
    // Triangles in the shared vertex layout, already where they are drawn (no object transform),
    // with `material`'s pass: geometry a pass makes itself each frame.
    void DrawGeometry(std::span<const RenderVertex> vertices, std::span<const std::uint32_t> indices,
                      Material* material, int pass);

    // Sets the view for the engine's uniforms.
    void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection);

private:
    void FlushBatch();
    // Sets the state for the next draws, into the bound target's depth.
    void ApplyState(RenderState state);
    struct Temporary {
        std::unique_ptr<RenderTexture> texture;
    };
    RenderTexture* cameraTarget_ = nullptr;
    Rect cameraRect_;
    RenderTargetIdentifier current_;
    bool viewportSet_ = false;  // SetViewport since the target was bound
    std::optional<Rect> scissor_;
    std::unordered_map<int, std::unique_ptr<RenderTexture>> temporaries_;
    std::vector<std::unique_ptr<RenderTexture>> pool_;  // released targets kept for reuse
    std::unique_ptr<RenderTexture> scratch_;
    // Whose depth the bound target tests and writes, and the camera target's depth when this camera
    // cleared it to the far plane all over and nothing has written it since: there a test that
    // passes anything no farther passes every pixel, and is left out (a software rasteriser then
    // reads no depth for a full-screen backdrop).
    RenderTexture* depthTarget_ = nullptr;
    RenderTexture* depthAtFar_ = nullptr;

    // Sprite batching.
    std::vector<RenderVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    VertexBuffers batch_;
};

}  // namespace engine
