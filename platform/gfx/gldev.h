// The OpenGL backend of the graphics device (CreateGLSystem in
// device_internal.h). It runs on an OpenGL 2.1 or later compatibility
// context made by SDL on the window the app created with SDL_WINDOW_OPENGL,
// under X11, Xvfb or SDL's "offscreen" (EGL) video driver.
//
// How it maps the device:
// - Every colour target (the back buffer and render-target textures) is a
//   texture with its own framebuffer object, stored with row 0 at the top
//   as Direct3D sees it; Present blits the back buffer to the window
//   flipped and swaps. Depth surfaces are renderbuffers.
// - Textures keep a CPU image per level in their Direct3D format; Unlock
//   uploads the locked rectangle converted to RGBA8 (X formats opaque).
//   Locking a render target reads it back first.
// - Fixed-function stages, alpha test and fog are emulated by generated
//   GLSL programs (glshader.h), one per combination of the states that
//   shape them, cached for the device's life.
// - XYZRHW vertices are screen pixels: +0.5 moves Direct3D's pixel centres
//   onto GL's. Transformed vertices get the same half-pixel shift, clip z
//   0..1 is mapped to GL's -1..1 and y is flipped.
// - Vertex shaders (handles >= kShaderHandleBase) are generated GLSL too:
//   the selection and input layout of CreateVertexShader shape the vertex
//   program (inputs v0..v7 as generic attributes, constants c0..c95 as a
//   uniform array), the stage combiners the fragment program as above.
//   The shader's clip position gets the same half-pixel shift, y flip and
//   depth mapping.
// - User clip planes (SetClipPlane, RS_CLIPPLANEENABLE) are tested on the
//   Direct3D clip-space position through gl_ClipDistance (GLSL 1.30; on an
//   older context they are ignored). Pre-transformed vertices are not clipped.
#pragma once
#include "platform/gfx/device.h"
#include "platform/gfx/device_internal.h"

namespace platform::gfx {

// Memory the GL device reports as available for textures when no test
// override is set.
constexpr uint32_t kGLTextureMemory = 256u * 1024u * 1024u;
// Vertex-shader constant registers.
constexpr uint32_t kGLVertexShaderConstants = 96;

}  // namespace platform::gfx
