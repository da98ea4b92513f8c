#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

class RenderContext;
class Material;
class Mesh;

// Recorded rendering commands, run in order when a RenderContext executes the list. Executing
// does not clear the list (Clear does), so a list can be replayed.
class CommandList {
public:
    explicit CommandList(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A target of `desc` held by the context under the property `id` until released (or until the
    // camera is done); shaders read its colour under that name meanwhile.
    void GetTemporaryRT(int id, const RenderTextureDescriptor& desc, FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int id);
    void SetRenderTarget(RenderTargetIdentifier color);
    void SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);
    // Draws `source` over all of `dest` through `material` (a plain copy without one); the source
    // is bound as "_MainTex". Into the bound target, a viewport set on it holds.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material = nullptr,
              int pass = 0);
    void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int pass = 0);
    // What follows draws into `pixels` of the bound target, until another target is bound.
    void SetViewport(Rect pixels);
    // What follows touches only `pixels` of the bound target (rounded outwards), until disabled.
    void EnableScissorRect(Rect pixels);
    void DisableScissorRect();
    void SetGlobalTexture(int id, RenderTargetIdentifier texture);
    void SetGlobalFloat(int id, float value);
    void SetGlobalColor(int id, Color value);
    // Named profiling scopes; they nest.
    void BeginSample(std::string_view name);
    void EndSample(std::string_view name);

    void Clear() { commands_.clear(); }
    std::size_t CommandCount() const { return commands_.size(); }

private:
    friend class RenderContext;
    std::string name_;
    std::vector<std::function<void(RenderContext&)>> commands_;
};

// Command lists for passes, reused frame after frame.
class CommandListPool {
public:
    static CommandList* Get(std::string_view name = {});
    static void Release(CommandList* list);
    static std::size_t InUse();
};

// A name for profiling scopes.
class ProfilingSampler {
public:
    explicit ProfilingSampler(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// Opens a sample on the list at construction and closes it at destruction.
class ProfilingScope {
public:
    ProfilingScope(CommandList* list, const ProfilingSampler& sampler);
    ~ProfilingScope();
    ProfilingScope(const ProfilingScope&) = delete;
    ProfilingScope& operator=(const ProfilingScope&) = delete;

private:
    CommandList* list_;
    std::string name_;
};

// Samples of the frame being rendered and of the last finished one.
struct ProfileSample {
    std::string name;
    int depth = 0;
    double milliseconds = 0;
};
class Profiler {
public:
    static void BeginFrame();
    static void Begin(std::string_view name);
    static void End(std::string_view name);
    static const std::vector<ProfileSample>& LastFrame();
    static const std::vector<ProfileSample>& ThisFrame();
};

}  // namespace engine
