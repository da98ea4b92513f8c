#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Material;

// Render queue values: below 2500 is opaque, above is transparent.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int GeometryLast = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class RenderQueueType { Opaque, Transparent };

struct RenderQueueRange {
    int lowerBound = 0;
    int upperBound = 5000;
    static constexpr RenderQueueRange All() { return {0, 5000}; }
    static constexpr RenderQueueRange Opaque() { return {0, RenderQueue::GeometryLast}; }
    static constexpr RenderQueueRange Transparent() { return {RenderQueue::GeometryLast + 1, 5000}; }
    constexpr bool Contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
};

// Bit per layer (0..31).
struct LayerMask {
    std::uint32_t value = 0xffffffffu;
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1u << static_cast<unsigned>(layer))) != 0;
    }
    static constexpr LayerMask Everything() { return {0xffffffffu}; }
    static constexpr LayerMask Nothing() { return {0}; }
    static constexpr LayerMask Of(int layer) { return {1u << static_cast<unsigned>(layer)}; }
};

// The points of a camera's frame at which passes run, in order.
enum class RenderPassEvent : int {
    BeforeRendering = 0,
    BeforeRenderingShadows = 50,
    AfterRenderingShadows = 100,
    BeforeRenderingPrePasses = 150,
    AfterRenderingPrePasses = 200,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    AfterRenderingSkybox = 400,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// A shader pass tag ("LightMode" of a pass in our shader files).
struct ShaderTagId {
    std::string name;
    bool operator==(const ShaderTagId&) const = default;
    // The pipeline's four default tags, in the order passes fall back to them.
    static ShaderTagId Unlit() { return {"Unlit"}; }
    static ShaderTagId Forward() { return {"Forward"}; }
    static ShaderTagId ForwardOnly() { return {"ForwardOnly"}; }
    static ShaderTagId LegacyForward() { return {"LegacyForward"}; }
    static std::vector<ShaderTagId> Defaults() {
        return {Unlit(), Forward(), ForwardOnly(), LegacyForward()};
    }
};

struct FilteringSettings {
    RenderQueueRange renderQueueRange = RenderQueueRange::All();
    LayerMask layerMask = LayerMask::Everything();
    std::uint32_t renderingLayerMask = 0xffffffffu;
    FilteringSettings() = default;
    FilteringSettings(RenderQueueRange range, LayerMask mask, std::uint32_t renderingLayers = 0xffffffffu)
        : renderQueueRange(range), layerMask(mask), renderingLayerMask(renderingLayers) {}
};

// A plug-in's authored choice of objects: a queue type, a layer mask and shader pass names (none: the
// pipeline's default tags). Defaults: opaque, every layer.
struct ObjectFilterSettings {
    RenderQueueType renderQueueType = RenderQueueType::Opaque;
    std::int32_t layerMask = -1;
    std::vector<std::string> passNames;
    RenderQueueRange QueueRange() const {
        return renderQueueType == RenderQueueType::Transparent ? RenderQueueRange::Transparent()
                                                               : RenderQueueRange::Opaque();
    }
    // One tag per pass name, or the pipeline's default tags when none is given.
    std::vector<ShaderTagId> ShaderTags() const;
};

inline std::vector<ShaderTagId> ObjectFilterSettings::ShaderTags() const {
    if (passNames.empty()) return ShaderTagId::Defaults();
    std::vector<ShaderTagId> tags;
    for (const auto& n : passNames) tags.push_back({n});
    return tags;
}

enum class SortingCriteria {
    None,
    CommonOpaque,       // queue, then material, then front to back
    CommonTransparent,  // queue, then sorting order, then back to front
};

struct DrawingSettings {
    std::vector<ShaderTagId> shaderTags = ShaderTagId::Defaults();
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
    Material* overrideMaterial = nullptr;  // transient: not kept past the draw
    int overrideMaterialPassIndex = 0;
};

enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BlendFactor {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    DstColor
};
enum class StencilOp { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert };
enum class CullMode { Off, Front, Back };

struct DepthState {
    bool writeEnabled = true;
    CompareFunction compare = CompareFunction::LessEqual;
};
struct BlendState {
    bool enabled = false;
    BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
    bool writeColor = true;
    // Alpha blended by factors of its own (src and dst then blend red, green and blue only).
    bool separateAlpha = false;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
};
struct StencilState {
    bool enabled = false;
    int reference = 0;
    std::uint8_t readMask = 0xff, writeMask = 0xff;
    CompareFunction compare = CompareFunction::Always;
    StencilOp pass = StencilOp::Keep, fail = StencilOp::Keep, depthFail = StencilOp::Keep;
};

// The fixed-function state a pass draws with.
struct RenderState {
    DepthState depth;
    BlendState blend;
    StencilState stencil;
    CullMode cull = CullMode::Off;
};

// Overrides parts of each drawn pass's state; a default block overrides nothing.
struct RenderStateBlock {
    enum Mask : std::uint32_t { Nothing = 0, Blend = 1, Depth = 2, Stencil = 4, Raster = 8, Everything = 15 };
    std::uint32_t mask = Nothing;
    BlendState blendState;
    DepthState depthState;
    StencilState stencilState;
    CullMode cull = CullMode::Off;
    RenderStateBlock() = default;
    explicit RenderStateBlock(std::uint32_t m) : mask(m) {}
    RenderState Apply(RenderState s) const {
        if (mask & Blend) s.blend = blendState;
        if (mask & Depth) s.depth = depthState;
        if (mask & Stencil) s.stencil = stencilState;
        if (mask & Raster) s.cull = cull;
        return s;
    }
};

enum class RenderTextureFormat { RGBA8, RGBA16F, R8, Depth };
enum class FilterMode { Point, Bilinear };

struct RenderTextureDescriptor {
    int width = 0, height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::RGBA8;
    int depthBufferBits = 24;  // 0, 16 or 24 (24 comes with 8 stencil bits)
    int msaaSamples = 1;       // kept for authored data; targets are never multisampled here
    bool operator==(const RenderTextureDescriptor&) const = default;
};

enum class ClearFlag : std::uint32_t {
    None = 0,
    Color = 1,
    Depth = 2,
    Stencil = 4,
    DepthStencil = 6,
    All = 7
};
constexpr ClearFlag operator|(ClearFlag a, ClearFlag b) {
    return static_cast<ClearFlag>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(ClearFlag f, ClearFlag bit) {
    return (static_cast<std::uint32_t>(f) & static_cast<std::uint32_t>(bit)) != 0;
}

class Texture;

// Names a render target: the camera's own target, a texture named by a shader property
// (temporary targets and global textures), or a texture object.
struct RenderTargetIdentifier {
    enum class Kind { CameraTarget, Property, Texture } kind = Kind::CameraTarget;
    int propertyId = -1;
    Texture* texture = nullptr;  // transient
    static RenderTargetIdentifier CameraTarget() { return {}; }
    static RenderTargetIdentifier Property(int id) { return {Kind::Property, id, nullptr}; }
    static RenderTargetIdentifier Of(Texture* t) { return {Kind::Texture, -1, t}; }
    bool operator==(const RenderTargetIdentifier&) const = default;
};

}  // namespace engine
