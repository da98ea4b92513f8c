#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

struct RenderVertex;

// How often the data changes: every frame (batches) or now and then (meshes).
enum class BufferUsage { Stream, Dynamic };

// A vertex array with its vertex and index buffers, in the RenderVertex layout. Made on first use
// and again after the GL context was replaced; buffers of a context that is gone are dropped, not
// deleted.
class VertexBuffers {
public:
    VertexBuffers() = default;
    ~VertexBuffers();
    VertexBuffers(const VertexBuffers&) = delete;
    VertexBuffers& operator=(const VertexBuffers&) = delete;

    // Whether the buffers belong to the current context.
    bool Live() const;
    void Upload(const RenderVertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                std::size_t indexCount, BufferUsage usage);
    // Triangles with whatever program is current.
    void Draw(std::size_t indexCount) const;

private:
    void Create();

    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
