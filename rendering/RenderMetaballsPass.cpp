#include "rendering/RenderMetaballsPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace engine;

// Any queue type other than Transparent selects the opaque range. Sorting makes the same choice
// and has to change together with this.
RenderMetaballsPass::RenderMetaballsPass(const std::string& profilerTag, RenderPassEvent event,
                                         RenderQueueType renderQueueType, std::int32_t layerMask)
    : _renderQueueType(renderQueueType),
      _filteringSettings(renderQueueType == RenderQueueType::Transparent ? RenderQueueRange::Transparent()
                                                                          : RenderQueueRange::Opaque(),
                         LayerMask{static_cast<std::uint32_t>(layerMask)}, 0xffffffffu),
      _profilingSampler(profilerTag) {
    renderPassEvent = event;
}

std::vector<ShaderTagId> RenderMetaballsPass::ShaderTags(const std::vector<std::string>& passNames) {
    if (passNames.empty()) return ShaderTagId::Defaults();
    std::vector<ShaderTagId> tags;
    tags.reserve(passNames.size());
    for (const std::string& n : passNames) tags.push_back({n});
    return tags;
}

SortingCriteria RenderMetaballsPass::Sorting(const RenderingData& data) const {
    return _renderQueueType == RenderQueueType::Transparent ? SortingCriteria::CommonTransparent
                                                            : data.cameraData.defaultOpaqueSorting;
}

std::optional<Rect> RenderMetaballsPass::LiquidScreenRect(const RenderingData& data) const {
    const CameraData& cd = data.cameraData;
    const float w = static_cast<float>(cd.cameraTargetDescriptor.width);
    const float h = static_cast<float>(cd.cameraTargetDescriptor.height);
    const Matrix4x4 viewProjection = cd.projection * cd.view;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Renderer* r : data.visibleRenderers) {
        if (!_filteringSettings.layerMask.Contains(r->Layer())) continue;
        const Material* m = r->EffectiveMaterial();
        if (!m || !_filteringSettings.renderQueueRange.Contains(m->RenderQueue())) continue;
        const Bounds b = r->WorldBounds();
        const Vector3 lo = b.Min(), hi = b.Max();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const Vector3 ndc = viewProjection.MultiplyPoint(corner);
            x0 = std::min(x0, ndc.x);
            x1 = std::max(x1, ndc.x);
            y0 = std::min(y0, ndc.y);
            y1 = std::max(y1, ndc.y);
        }
    }
    if (x0 > x1) return std::nullopt;
    // Margin for the composite's edge smoothing and its filtered reads of the half-resolution fields.
    constexpr float margin = 4;
    const float left = std::clamp(std::floor((x0 * 0.5f + 0.5f) * w) - margin, 0.0f, w);
    const float right = std::clamp(std::ceil((x1 * 0.5f + 0.5f) * w) + margin, 0.0f, w);
    const float bottom = std::clamp(std::floor((y0 * 0.5f + 0.5f) * h) - margin, 0.0f, h);
    const float top = std::clamp(std::ceil((y1 * 0.5f + 0.5f) * h) + margin, 0.0f, h);
    if (right <= left || top <= bottom) return std::nullopt;
    return Rect{left, bottom, right - left, top - bottom};
}

Rect RenderMetaballsPass::FieldViewport(const RenderTextureDescriptor& desc) {
    // Rounds up so that a partial last pixel is kept: a width of 1000 gives 334.
    return {0, 0, std::ceil(static_cast<float>(desc.width) * kFieldScale),
            std::ceil(static_cast<float>(desc.height) * kFieldScale)};
}

Rect RenderMetaballsPass::ToField(Rect cameraPixels) {
    const float x0 = std::floor(cameraPixels.XMin() * kFieldScale),
                y0 = std::floor(cameraPixels.YMin() * kFieldScale);
    const float x1 = std::ceil(cameraPixels.XMax() * kFieldScale),
                y1 = std::ceil(cameraPixels.YMax() * kFieldScale);
    return {x0, y0, x1 - x0, y1 - y0};
}
