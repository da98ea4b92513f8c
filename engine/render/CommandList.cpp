/*
 * Records rendering work as closures that run later against a RenderContext, lends out reusable
 * lists from a pool, and times named samples. Samples recorded on a list reach the Profiler only
 * when the list executes, so they measure the CPU time of running the commands, not of recording
 * them. The pool and the profiler state are function-local statics without locks, so calls must
 * not overlap across threads.
 */
#include "engine/render/CommandList.h"

#include <chrono>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// Arguments are captured by value here and in the other recorders, so the caller's variables may
// go out of scope before the list runs.
void CommandList::GetTemporaryRT(int id, const RenderTextureDescriptor& desc, FilterMode filter) {
    commands_.push_back([=](RenderContext& c) { c.GetTemporary(id, desc, filter); });
}
void CommandList::ReleaseTemporaryRT(int id) {
    commands_.push_back([=](RenderContext& c) { c.ReleaseTemporary(id); });
}
void CommandList::SetRenderTarget(RenderTargetIdentifier color) {
    commands_.push_back([=](RenderContext& c) { c.BindTarget(color); });
}
void CommandList::SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth) {
    commands_.push_back([=](RenderContext& c) { c.BindTarget(color, depth); });
}
void CommandList::ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth) {
    ClearFlag f = ClearFlag::None;
    if (clearDepth) f = f | ClearFlag::DepthStencil;
    if (clearColor) f = f | ClearFlag::Color;
    commands_.push_back([=](RenderContext& c) { c.Clear(f, color, depth); });
}
void CommandList::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material,
                       int pass) {
    // Only the material's pointer is captured, so the material must live until the last execution
    // of the list; the same goes for the mesh in DrawMesh.
    commands_.push_back([=](RenderContext& c) { c.Blit(source, dest, material, pass); });
}
void CommandList::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int pass) {
    commands_.push_back([=](RenderContext& c) { c.DrawMesh(mesh, matrix, material, pass); });
}
void CommandList::SetViewport(Rect pixels) {
    commands_.push_back([=](RenderContext& c) { c.SetViewport(pixels); });
}
void CommandList::EnableScissorRect(Rect pixels) {
    commands_.push_back([=](RenderContext& c) { c.SetScissor(pixels); });
}
void CommandList::DisableScissorRect() {
    commands_.push_back([](RenderContext& c) { c.SetScissor(std::nullopt); });
}
void CommandList::SetGlobalTexture(int id, RenderTargetIdentifier texture) {
    // Resolved on execution, not on recording, because a temporary target exists only once its own
    // command has run.
    commands_.push_back([=](RenderContext& c) { Shader::SetGlobalTexture(id, c.Resolve(texture)); });
}
void CommandList::SetGlobalFloat(int id, float value) {
    commands_.push_back([=](RenderContext&) { Shader::SetGlobalFloat(id, value); });
}
void CommandList::SetGlobalColor(int id, Color value) {
    commands_.push_back([=](RenderContext&) { Shader::SetGlobalColor(id, value); });
}
void CommandList::BeginSample(std::string_view name) {
    // Copies the name, since the view may dangle by the time the list runs.
    commands_.push_back([n = std::string(name)](RenderContext&) { Profiler::Begin(n); });
}
void CommandList::EndSample(std::string_view name) {
    commands_.push_back([n = std::string(name)](RenderContext&) { Profiler::End(n); });
}

// Pool.

namespace {
struct Pool {
    // Owns every list ever made; `free` only points into it. The unique_ptr keeps each list's
    // address stable while the vector grows.
    std::vector<std::unique_ptr<CommandList>> all;
    std::vector<CommandList*> free;
    std::size_t inUse = 0;
};
Pool& ThePool() {
    static Pool p;
    return p;
}
}  // namespace

CommandList* CommandListPool::Get(std::string_view name) {
    auto& p = ThePool();
    CommandList* list;
    if (p.free.empty()) {
        p.all.push_back(std::make_unique<CommandList>());
        list = p.all.back().get();
    } else {
        list = p.free.back();
        p.free.pop_back();
    }
    list->Clear();
    list->SetName(std::string(name));
    ++p.inUse;
    return list;
}

// Hand each list back once, and do not use it afterwards: a second release would queue the same
// pointer twice, and two later Get calls would share one list.
void CommandListPool::Release(CommandList* list) {
    if (!list) return;
    auto& p = ThePool();
    list->Clear();
    p.free.push_back(list);
    if (p.inUse > 0) --p.inUse;
}

std::size_t CommandListPool::InUse() {
    return ThePool().inUse;
}

// Copies the sampler's name, so only the list has to outlive the scope. Release the list after the
// scope has ended, or the closing sample is recorded into a list already returned.
ProfilingScope::ProfilingScope(CommandList* list, const ProfilingSampler& sampler)
    : list_(list), name_(sampler.Name()) {
    if (list_) list_->BeginSample(name_);
}
ProfilingScope::~ProfilingScope() {
    if (list_) list_->EndSample(name_);
}

// Profiler.

namespace {
using Clock = std::chrono::steady_clock;
struct ProfilerState {
    std::vector<ProfileSample> current, last;
    // Samples begun but not ended, innermost last: the index into `current` and the start time. An
    // index stays valid when `current` reallocates, where a pointer would not.
    std::vector<std::pair<std::size_t, Clock::time_point>> open;
};
ProfilerState& Prof() {
    static ProfilerState s;
    return s;
}
}  // namespace

void Profiler::BeginFrame() {
    auto& s = Prof();
    s.last = std::move(s.current);
    s.current.clear();
    // A sample still open here keeps its 0 milliseconds in the finished frame.
    s.open.clear();
}

void Profiler::Begin(std::string_view name) {
    auto& s = Prof();
    // The depth is the number of samples already open: A gets 0, and B begun inside it gets 1. A's
    // time includes B's.
    s.current.push_back({std::string(name), static_cast<int>(s.open.size()), 0});
    s.open.emplace_back(s.current.size() - 1, Clock::now());
    GraphicsDevice::PushDebugGroup(name);
}

// Ignores the name and closes the innermost open sample, so Begin and End must nest strictly. An
// End with nothing open does nothing.
void Profiler::End(std::string_view) {
    auto& s = Prof();
    if (s.open.empty()) return;
    auto [index, start] = s.open.back();
    s.open.pop_back();
    s.current[index].milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    GraphicsDevice::PopDebugGroup();
}

const std::vector<ProfileSample>& Profiler::LastFrame() {
    return Prof().last;
}
const std::vector<ProfileSample>& Profiler::ThisFrame() {
    return Prof().current;
}

}  // namespace engine
