#pragma once
// The browser's GL under the name the desktop's loader gives it: WebGL 2, which is OpenGL ES 3.0.
// The render code keeps to what both have; the few desktop calls it makes map onto their ES
// forms here, and what WebGL lacks is said once.
#include <GLES3/gl3.h>

// WebGL 2 has no texture swizzle: single-channel textures are uploaded spelt out.
#define FIZZ_GL_NO_TEXTURE_SWIZZLE 1

inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}

inline void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}

// The render code asks only about desktop extensions (GL_KHR_debug, for debug groups), which
// WebGL has none of.
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}
#define GL_DEBUG_SOURCE_APPLICATION 0x824A
inline void glPushDebugGroup(GLenum, GLuint, GLsizei, const char*) {}
inline void glPopDebugGroup() {}
