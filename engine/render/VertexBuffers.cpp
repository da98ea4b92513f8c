/*
 * Uploads indexed triangles to OpenGL and draws them, with the attribute layout and the index
 * buffer kept in one vertex array. Upload makes the GL objects through Create when there are none
 * for the current context, then replaces the contents of both buffers, so that Draw needs to bind
 * nothing but the vertex array. The generation number taken at creation ties the names to one
 * context and decides whether they may still be used or deleted.
 */
#include "engine/render/VertexBuffers.h"

#include <epoxy/gl.h>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
void SetupVertexLayout() {
    // The fields are interleaved, so each attribute steps by a whole vertex. Shader inputs have to
    // use the same locations, 0 to 3.
    const GLsizei stride = sizeof(RenderVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderVertex, extra)));
}
}  // namespace

VertexBuffers::~VertexBuffers() {
    // A new context can hand out the same numbers again, so deleting names of an earlier one could
    // destroy somebody else's objects.
    if (Live() && GraphicsDevice::Available()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
}

bool VertexBuffers::Live() const {
    return vao_ && generation_ == GraphicsDevice::Generation();
}

void VertexBuffers::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    generation_ = GraphicsDevice::Generation();
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound at the time of its call, so the vertex buffer
    // has to be bound before the layout is set.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
}

void VertexBuffers::Upload(const RenderVertex* vertices, std::size_t vertexCount,
                           const std::uint32_t* indices, std::size_t indexCount, BufferUsage how) {
    if (!Live()) Create();
    const GLenum usage = how == BufferUsage::Stream ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(RenderVertex)), vertices,
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)),
                 indices, usage);
}

void VertexBuffers::Draw(std::size_t indexCount) const {
    glBindVertexArray(vao_);
    // With an index buffer bound, the null pointer means offset 0 in it. Upload must have run in
    // this context before.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
    GraphicsDevice::CountDrawCall();
    glBindVertexArray(0);
}

}  // namespace engine
