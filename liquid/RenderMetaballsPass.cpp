#include "liquid/RenderMetaballsPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

using namespace engine;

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

std::vector<Rect> RenderMetaballsPass::LiquidBoxes(const RenderingData& data) const {
    const CameraData& cd = data.cameraData;
    const float w = static_cast<float>(cd.cameraTargetDescriptor.width);
    const float h = static_cast<float>(cd.cameraTargetDescriptor.height);
    const Matrix4x4 viewProjection = cd.projection * cd.view;
    // Margin for the composite's edge smoothing and its filtered reads of the lower-resolution fields.
    constexpr float margin = 4;
    std::vector<Rect> boxes;
    for (const Renderer* r : data.visibleRenderers) {
        if (!_filteringSettings.layerMask.Contains(r->Layer())) continue;
        const Material* m = r->EffectiveMaterial();
        if (!m || !_filteringSettings.renderQueueRange.Contains(m->RenderQueue())) continue;
        const Bounds b = r->WorldBounds();
        const Vector3 lo = b.Min(), hi = b.Max();
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const Vector3 ndc = viewProjection.MultiplyPoint(corner);
            x0 = std::min(x0, ndc.x);
            x1 = std::max(x1, ndc.x);
            y0 = std::min(y0, ndc.y);
            y1 = std::max(y1, ndc.y);
        }
        const float left = std::clamp(std::floor((x0 * 0.5f + 0.5f) * w) - margin, 0.0f, w);
        const float right = std::clamp(std::ceil((x1 * 0.5f + 0.5f) * w) + margin, 0.0f, w);
        const float bottom = std::clamp(std::floor((y0 * 0.5f + 0.5f) * h) - margin, 0.0f, h);
        const float top = std::clamp(std::ceil((y1 * 0.5f + 0.5f) * h) + margin, 0.0f, h);
        if (right > left && top > bottom) boxes.push_back({left, bottom, right - left, top - bottom});
    }
    return boxes;
}

std::optional<Rect> RenderMetaballsPass::Enclosing(const std::vector<Rect>& boxes) {
    if (boxes.empty()) return std::nullopt;
    Rect all = boxes.front();
    for (const Rect& b : boxes) all = all.Enclosing(b);
    return all;
}

std::optional<Rect> RenderMetaballsPass::LiquidScreenRect(const RenderingData& data) const {
    return Enclosing(LiquidBoxes(data));
}

std::vector<Rect> RenderMetaballsPass::Areas(const std::vector<Rect>& boxes) {
    const std::optional<Rect> all = Enclosing(boxes);
    if (!all) return {};
    // Cells of the liquid's rectangle that some piece reaches, row by row.
    constexpr float cell = 32;
    const int columns = static_cast<int>(std::ceil(all->width / cell));
    const int rows = static_cast<int>(std::ceil(all->height / cell));
    std::vector<char> reached(static_cast<std::size_t>(columns * rows), 0);
    for (const Rect& b : boxes) {
        const int c0 = static_cast<int>((b.XMin() - all->x) / cell), c1 = static_cast<int>((b.XMax() - all->x - 1) / cell);
        const int r0 = static_cast<int>((b.YMin() - all->y) / cell), r1 = static_cast<int>((b.YMax() - all->y - 1) / cell);
        for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c)
                reached[static_cast<std::size_t>(r * columns + c)] = 1;
    }
    // Runs of reached cells along each row; a run that repeats the one below it makes that one taller.
    std::vector<Rect> areas;
    std::vector<std::size_t> open;  // areas that end at the row below
    for (int r = 0; r < rows; ++r) {
        std::vector<std::size_t> next;
        for (int c = 0; c < columns;) {
            if (!reached[static_cast<std::size_t>(r * columns + c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && reached[static_cast<std::size_t>(r * columns + c)]) ++c;
            const float x = all->x + static_cast<float>(start) * cell, y = all->y + static_cast<float>(r) * cell;
            const Rect run{x, y, std::min(static_cast<float>(c - start) * cell, all->XMax() - x),
                           std::min(cell, all->YMax() - y)};
            const auto below = std::find_if(open.begin(), open.end(), [&](std::size_t a) {
                return areas[a].x == run.x && areas[a].width == run.width;
            });
            if (below != open.end()) {
                areas[*below].height = run.YMax() - areas[*below].y;
                next.push_back(*below);
            } else {
                next.push_back(areas.size());
                areas.push_back(run);
            }
        }
        open = std::move(next);
    }
    return areas;
}

void RenderMetaballsPass::ClearFieldArea(CommandList& cmd, RenderContext& context, const RenderingData& data,
                                         Rect area) {
    const RenderTextureDescriptor& desc = data.cameraData.cameraTargetDescriptor;
    cmd.SetViewport(FieldViewport(desc));
    cmd.EnableScissorRect(ToField(area, desc));
    cmd.ClearRenderTarget(true, true, Color::Clear());
    context.ExecuteCommandList(cmd);
    cmd.Clear();
}

Rect RenderMetaballsPass::FieldViewport(const RenderTextureDescriptor& desc) {
    return {0, 0, std::ceil(static_cast<float>(desc.width) * kFieldScale),
            std::ceil(static_cast<float>(desc.height) * kFieldScale)};
}

Rect RenderMetaballsPass::ToField(Rect cameraPixels, const RenderTextureDescriptor& desc) {
    // One texel more on every side: the composite's filtered reads reach that far.
    return cameraPixels.ScaledOutwards(kFieldScale, kFieldScale, 1, FieldViewport(desc));
}
