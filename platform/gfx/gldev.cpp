/*
 * Implements the Device and System interfaces with OpenGL over an SDL-created 2.1 compatibility
 * context. GLShared holds the context and a texture-binding cache that the device and every
 * resource share, so resources can outlive the device. Storage keeps pixels as CPU images mirrored
 * into GL textures: locks read back from GL when needed, unlocks upload, and GL-only textures drop
 * their CPU copy. Buffers keep CPU bytes and send the dirty span when bound. GLDevice records
 * Direct3D-style states in arrays, and each draw goes through PrepareDraw, which builds a program
 * key, finds or compiles a program, resends changed uniforms by serial number, applies fixed GL
 * state and binds stage textures.
 */
#include "platform/gfx/gldev.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/cpuimage.h"
#include "platform/gfx/glshader.h"

namespace platform::gfx {
namespace {

// ---------------------------------------------------------------- GL entry points
// Everything above GL 1.1 is reached through pointers from SDL.
#define TR2_GL_REQUIRED(X)                                                   \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                       \
  X(PFNGLCREATESHADERPROC, CreateShader)                                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                         \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                           \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                           \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                           \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                           \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                         \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                             \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                         \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)
// Loaded like the required list but never checked: callers test these pointers for null before use
// (ProvokingVertex in Init, DrawElementsBaseVertex in DrawIndexedPrimitiveUP).
#define TR2_GL_OPTIONAL(X)                                                   \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                 \
  X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)

// One null-initialised function pointer per entry point in the two X-macro lists; member names
// drop the gl prefix.
struct GLFuncs {
#define TR2_GL_MEMBER(type, name) type name = nullptr;
  TR2_GL_REQUIRED(TR2_GL_MEMBER)
  TR2_GL_OPTIONAL(TR2_GL_MEMBER)
#undef TR2_GL_MEMBER
};
// A single table for the process, filled from whichever context was current at the last
// LoadGLFuncs call; both the probe in CreateGLSystem and CreateDevice fill it.
GLFuncs gl;

// Loads the entry points of the current context; false when a required one
// is missing.
bool LoadGLFuncs() {
  // Every pointer is loaded first and only the required list is checked, so each missing required
  // entry point is logged before false is returned.
  bool ok = true;
#define TR2_GL_LOAD(type, name)                                               \
  gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
#define TR2_GL_CHECK(type, name) \
  if (!gl.name) {                \
    std::fprintf(stderr, "gl: missing entry point gl%s\n", #name); \
    ok = false;                  \
  }
  TR2_GL_REQUIRED(TR2_GL_LOAD)
  TR2_GL_OPTIONAL(TR2_GL_LOAD)
  TR2_GL_REQUIRED(TR2_GL_CHECK)
#undef TR2_GL_LOAD
#undef TR2_GL_CHECK
  return ok;
}

// Must run before each SDL_GL_CreateContext, since SDL applies these attributes to the next
// context it creates.
void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

// ---------------------------------------------------------------- formats
bool IsTextureFormat(Format f) {
  // The six 16- and 32-bit RGB formats that ToBGRA8 and FromBGRA8 convert; palette, luminance,
  // bump, YUV and DXT formats are refused by CreateTexture, CreateImageSurface and
  // CheckTextureFormat.
  switch (f) {
    case FMT_A8R8G8B8: case FMT_X8R8G8B8: case FMT_A4R4G4B4:
    case FMT_A1R5G5B5: case FMT_X1R5G5B5: case FMT_R5G6B5:
      return true;
    default:
      return false;
  }
}
// Formats MakeBackBuffer accepts; A4R4G4B4 and A1R5G5B5 can be textures but not back buffers.
bool IsBackBufferFormat(Format f) {
  return f == FMT_X8R8G8B8 || f == FMT_A8R8G8B8 || f == FMT_R5G6B5 || f == FMT_X1R5G5B5;
}
// Decides packed GL_DEPTH24_STENCIL8 storage, the depth-stencil attachment point and whether
// stencil clears happen; other depth formats are depth only.
bool DepthHasStencil(Format f) { return f == FMT_D24S8 || f == FMT_D15S1 || f == FMT_D24X4S4; }
// Chooses whether clears and colour writes reach the alpha channel of a target.
bool FormatHasAlpha(Format f) { return f == FMT_A8R8G8B8 || f == FMT_A4R4G4B4 || f == FMT_A1R5G5B5; }
// Every format IsTextureFormat accepts is either one of the two 32-bit 8888 layouts or 16-bit, so
// everything else counts as 2.
uint32_t BytesPerPixel(Format f) { return (f == FMT_A8R8G8B8 || f == FMT_X8R8G8B8) ? 4 : 2; }

// Replicates the top bits into the low ones so the range maps end to end: 31 gives 248 | 7 = 255,
// and 0 stays 0.
inline uint8_t Expand5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
// Same for 6 bits: 63 gives 252 | 3 = 255, 32 gives 128 | 2 = 130.
inline uint8_t Expand6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// n pixels of format f to B, G, R, A bytes.
void ToBGRA8(Format f, const uint8_t* src, uint8_t* dst, uint32_t n) {
  // The 32-bit formats already hold B, G, R, A bytes in memory order; X8 only needs its alpha
  // forced to 255.
  switch (f) {
    case FMT_A8R8G8B8: std::memcpy(dst, src, size_t{n} * 4); return;
    case FMT_X8R8G8B8:
      for (uint32_t i = 0; i < n; ++i, src += 4, dst += 4) {
        dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; dst[3] = 255;
      }
      return;
    default: break;
  }
  for (uint32_t i = 0; i < n; ++i, src += 2, dst += 4) {
    // 16-bit pixels are read low byte first, so the result does not depend on host byte order.
    uint32_t v = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8);
    switch (f) {
      case FMT_R5G6B5:
        // Blue in bits 0..4, green in 5..10, red in 11..15; 0xF800 gives B 0, G 0, R 255.
        dst[0] = Expand5(v & 31); dst[1] = Expand6((v >> 5) & 63); dst[2] = Expand5(v >> 11); dst[3] = 255;
        break;
      case FMT_A1R5G5B5: case FMT_X1R5G5B5:
        dst[0] = Expand5(v & 31); dst[1] = Expand5((v >> 5) & 31); dst[2] = Expand5((v >> 10) & 31);
        // Only A1 honours bit 15; X1 pixels are always opaque.
        dst[3] = (f == FMT_X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
        break;
      default:  // A4R4G4B4
        // Four-bit channels times 17 spread 0..15 evenly over 0..255 (15 * 17 = 255).
        dst[0] = static_cast<uint8_t>((v & 15) * 17); dst[1] = static_cast<uint8_t>(((v >> 4) & 15) * 17);
        dst[2] = static_cast<uint8_t>(((v >> 8) & 15) * 17); dst[3] = static_cast<uint8_t>(((v >> 12) & 15) * 17);
        break;
    }
  }
}

// n B, G, R, A pixels to format f.
void FromBGRA8(Format f, const uint8_t* src, uint8_t* dst, uint32_t n) {
  switch (f) {
    // Inverse of ToBGRA8 by truncation, so a round trip through a 16-bit format keeps only the top
    // bits of each channel.
    case FMT_A8R8G8B8: std::memcpy(dst, src, size_t{n} * 4); return;
    case FMT_X8R8G8B8:
      for (uint32_t i = 0; i < n; ++i, src += 4, dst += 4) {
        dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; dst[3] = 255;
      }
      return;
    default: break;
  }
  for (uint32_t i = 0; i < n; ++i, src += 4, dst += 2) {
    uint32_t b = src[0], g = src[1], r = src[2], a = src[3], v;
    switch (f) {
      case FMT_R5G6B5: v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
      case FMT_A1R5G5B5: case FMT_X1R5G5B5:
        // Alpha of 128 or more sets the single A1 bit; X1 always stores it set.
        v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | ((f == FMT_X1R5G5B5 || a >= 128) ? 0x8000u : 0u);
        break;
      // A4R4G4B4 takes the top nibble of each channel.
      default: v = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
    }
    // Stored low byte first, matching what ToBGRA8 reads.
    dst[0] = static_cast<uint8_t>(v);
    dst[1] = static_cast<uint8_t>(v >> 8);
  }
}

// ---------------------------------------------------------------- context
constexpr int kScratchUnit = 7;  // texture unit for uploads, never used by draws

// State of one GL context, held through shared_ptr by the device and by every storage and buffer
// it creates.
struct GLShared {
  SDL_Window* window = nullptr;
  SDL_GLContext ctx = nullptr;
  // Cleared by ~GLDevice once the context is deleted; destructors of resources still alive check
  // it and skip their GL calls.
  bool alive = true;
  std::vector<uint8_t> scratch;  // conversions; grows, never shrinks
  // Texture name bound to GL_TEXTURE_2D on each unit, so BindTexture can skip redundant binds; it
  // stays correct only because every texture bind in this file goes through BindTexture.
  GLuint boundTex[8] = {};
  // The unit last selected with ActiveTexture.
  int activeUnit = 0;

  void Use() {
    // Switches only when another context is current, and never after the context is gone.
    if (alive && SDL_GL_GetCurrentContext() != ctx) SDL_GL_MakeCurrent(window, ctx);
  }
  uint8_t* Scratch(size_t bytes) {
    // The returned pointer is invalidated by a later, larger request, so each caller finishes with
    // it before asking again.
    if (scratch.size() < bytes) scratch.resize(bytes);
    return scratch.data();
  }
  void BindTexture(int unit, GLuint tex) {
    if (activeUnit != unit) {
      gl.ActiveTexture(GL_TEXTURE0 + unit);
      activeUnit = unit;
    }
    // Name 0 unbinds; the cache entry follows whatever was bound.
    if (boundTex[unit] != tex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      boundTex[unit] = tex;
    }
  }
  // Called before glDeleteTextures: GL may hand the name out again, and a stale cache entry would
  // then skip binding the new texture.
  void ForgetTexture(GLuint tex) {
    for (GLuint& t : boundTex)
      if (t == tex) t = 0;
  }
};

// ---------------------------------------------------------------- images
// The pixels of a texture, a render target, the back buffer, an image
// surface or a depth buffer. Shared by the texture and the surfaces of its
// levels, so either may outlive the other.
struct Storage {
  // Keeps the context record alive so the destructor can still see whether GL deletes are
  // possible.
  std::shared_ptr<GLShared> ctx;
  Format format = FMT_UNKNOWN;
  uint32_t usage = 0;
  Pool pool = POOL_DEFAULT;
  GLuint tex = 0;       // colour texture (null for image surfaces)
  GLuint fbo = 0;       // render targets and the back buffer
  GLuint rb = 0;        // depth buffers
  bool gpuOwned = false;  // contents live in GL (render targets, back buffer)
  // Depth buffers have no CPU image and refuse Lock and Unlock.
  bool depth = false;
  // The renderbuffer attached to fbo and the point it went to, so SetRenderTarget can detach it
  // before attaching another.
  GLuint attachedDepth = 0;
  GLenum attachedPoint = 0;
  // Sampler parameters last given to tex.
  GLint minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1;

  // One mip level; pitch is width times bytes per pixel with no padding, and bits may be empty for
  // GL-only textures outside a lock.
  struct Level {
    uint32_t width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> bits;
    // One lock per level at a time; rect and flags tell Unlock what to upload.
    bool locked = false;
    Rect rect{};
    uint32_t flags = 0;
  };
  std::vector<Level> levels;

  ~Storage() {
    if (!ctx || !ctx->alive) return;  // the context took its objects with it
    ctx->Use();
    if (fbo) gl.DeleteFramebuffers(1, &fbo);
    if (tex) {
      ctx->ForgetTexture(tex);
      glDeleteTextures(1, &tex);
    }
    if (rb) gl.DeleteRenderbuffers(1, &rb);
  }

  uint32_t Bpp() const { return BytesPerPixel(format); }

  // Copies the GL contents of rc into the CPU image.
  void ReadBack(uint32_t level, const Rect& rc) {
    // Only framebuffer storages hold pixels in GL that are newer than the CPU image; others are
    // left alone.
    if (!gpuOwned || !fbo) return;
    ctx->Use();
    Level& L = levels[level];
    // The rectangle was checked by RectInside, so both sizes are positive.
    const uint32_t w = static_cast<uint32_t>(rc.right - rc.left), h = static_cast<uint32_t>(rc.bottom - rc.top);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    uint8_t* tmp = ctx->Scratch(size_t{w} * h * 4);
    // GL row rc.top is read as stored row rc.top: rows run top first here and are flipped only at
    // Present.
    glReadPixels(rc.left, rc.top, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, tmp);
    // Each row lands at its place in the level, e.g. rc.left 4 in a 16-bit format starts 8 bytes
    // into the row.
    for (uint32_t y = 0; y < h; ++y)
      FromBGRA8(format, tmp + size_t{y} * w * 4,
                L.bits.data() + size_t(rc.top + y) * L.pitch + size_t(rc.left) * Bpp(), w);
  }

  // A default-pool texture that is no render target keeps its pixels in GL
  // only: its CPU image exists while a level is locked (read back from GL)
  // and goes after the upload, so the picture is held once on this side.
  bool GlOnly() const { return tex != 0 && !fbo && pool == POOL_DEFAULT; }

  // Gives a level its CPU image again (with the GL contents unless they are
  // to be overwritten) when it has none.
  void EnsureBits(uint32_t level, bool read = true) {
    Level& L = levels[level];
    // A level that still has its image is taken as current; only a dropped image is rebuilt.
    if (!L.bits.empty()) return;
    // Zero-filled first, so a discarding lock or a storage without a texture starts from zero
    // bytes.
    L.bits.assign(size_t{L.pitch} * L.height, 0);
    if (!tex || !read) return;
    ctx->Use();
    uint8_t* tmp = ctx->Scratch(size_t{L.width} * L.height * 4);
    // The scratch unit keeps the units used by draws bound as they were.
    ctx->BindTexture(kScratchUnit, tex);
    // The whole level is read even for a partial lock, since the image is rebuilt as a whole.
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, tmp);
    FromBGRA8(format, tmp, L.bits.data(), L.width * L.height);
  }
  void DropBits(uint32_t level) {
    // Swapping with an empty vector frees the memory, which clear() would keep; other storages
    // keep their images for life.
    if (GlOnly()) std::vector<uint8_t>().swap(levels[level].bits);
  }

  // Sends rc of the CPU image to the GL texture.
  void Upload(uint32_t level, const Rect& rc) {
    Level& L = levels[level];
    // Starts at rc's first pixel in the level's image and steps by the level pitch.
    UploadFrom(level, rc, L.bits.data() + size_t(rc.top) * L.pitch + size_t(rc.left) * Bpp(), L.pitch);
  }
  // Sends rows of pixels in this storage's format (pitch bytes apart) to rc
  // of the GL texture.
  void UploadFrom(uint32_t level, const Rect& rc, const uint8_t* rows, uint32_t pitch) {
    // Image surfaces and system-memory textures have no GL texture: their CPU image is all there
    // is.
    if (!tex) return;
    ctx->Use();
    const uint32_t w = static_cast<uint32_t>(rc.right - rc.left), h = static_cast<uint32_t>(rc.bottom - rc.top);
    uint8_t* tmp = ctx->Scratch(size_t{w} * h * 4);
    // Rows are packed tightly as BGRA in the scratch buffer; the unpack alignment of 1 set in Init
    // lets any width through unpadded.
    for (uint32_t y = 0; y < h; ++y) ToBGRA8(format, rows + size_t{y} * pitch, tmp + size_t{y} * w * 4, w);
    ctx->BindTexture(kScratchUnit, tex);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rc.left, rc.top, static_cast<GLsizei>(w),
                    static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, tmp);
  }

  Rect Full(uint32_t level) const {
    return Rect{0, 0, static_cast<int32_t>(levels[level].width), static_cast<int32_t>(levels[level].height)};
  }

  bool RectInside(uint32_t level, const Rect& r) const {
    // Needs a non-empty rectangle wholly inside the level: on 64x32, {0,0,64,32} passes, while
    // {0,0,65,32} and {5,0,5,10} fail.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           static_cast<uint32_t>(r.right) <= levels[level].width &&
           static_cast<uint32_t>(r.bottom) <= levels[level].height;
  }

  Result Lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
    // Depth buffers cannot be locked, and the level must exist.
    if (!out || depth || level >= levels.size()) return ERR_INVALIDCALL;
    Level& L = levels[level];
    // No nested locks: a second Lock before Unlock fails.
    if (L.locked) return ERR_INVALIDCALL;
    Rect rc = rect ? *rect : Full(level);
    if (!RectInside(level, rc)) return ERR_INVALIDCALL;
    // LOCK_DISCARD skips reading GL contents, since the caller is to overwrite the rectangle.
    EnsureBits(level, !(flags & LOCK_DISCARD));
    // Framebuffer storages refresh only the locked rectangle from GL.
    if (gpuOwned && !(flags & LOCK_DISCARD)) ReadBack(level, rc);
    L.locked = true;
    L.rect = rc;
    L.flags = flags;
    out->pitch = static_cast<int32_t>(L.pitch);
    // Points at the rectangle's first pixel; callers step rows with the full-level pitch.
    out->bits = L.bits.data() + size_t(rc.top) * L.pitch + size_t(rc.left) * Bpp();
    return OK;
  }

  Result Unlock(uint32_t level) {
    if (depth || level >= levels.size() || !levels[level].locked) return ERR_INVALIDCALL;
    Level& L = levels[level];
    L.locked = false;
    // Read-only locks skip the upload; any other lock resends the whole locked rectangle whether
    // or not it changed.
    if (!(L.flags & LOCK_READONLY)) Upload(level, L.rect);
    // GL-only textures free their CPU image again after the upload.
    DropBits(level);
    return OK;
  }

  SurfaceDesc Desc(uint32_t level) const {
    return SurfaceDesc{format, usage, pool, levels[level].width, levels[level].height};
  }
};

// Allocates the GL objects of a colour storage; false on failure. A
// system-memory texture cannot be drawn with, so it has a CPU image and no GL
// texture.
bool CreateColorStorage(Storage* st, uint32_t width, uint32_t height, uint32_t levelCount, bool target) {
  // Builds the mip chain by halving each side down to 1: 8x2 with 4 levels gives 8x2, 4x1, 2x1,
  // 1x1.
  st->levels.resize(levelCount);
  uint32_t w = width, h = height;
  for (uint32_t i = 0; i < levelCount; ++i) {
    Storage::Level& L = st->levels[i];
    L.width = w;
    L.height = h;
    L.pitch = w * st->Bpp();
    L.bits.assign(size_t{L.pitch} * h, 0);
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  // A level count of 0 creates nothing and fails.
  if (st->levels.empty()) return false;
  // System-memory textures that are not targets end with CPU images only.
  if (st->pool == POOL_SYSTEMMEM && !target) return true;
  GLShared& c = *st->ctx;
  c.Use();
  // Drains earlier GL errors so the check after the uploads sees only errors from here.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &st->tex);
  c.BindTexture(kScratchUnit, st->tex);
  // Limits sampling to the levels created, so a short mip chain still counts as complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount - 1));
  for (uint32_t i = 0; i < levelCount; ++i) {
    const Storage::Level& L = st->levels[i];
    uint8_t* tmp = c.Scratch(size_t{L.width} * L.height * 4);
    // Each level is allocated in GL from its converted, zero-filled CPU image; the internal format
    // is GL_RGBA8 whatever the storage format.
    ToBGRA8(st->format, L.bits.data(), tmp, L.width * L.height);
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(L.width),
                 static_cast<GLsizei>(L.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, tmp);
  }
  // An allocation failure shows up here; callers turn false into an error result.
  if (glGetError() != GL_NO_ERROR) return false;
  if (target) {
    gl.GenFramebuffers(1, &st->fbo);
    GLint prev = 0;
    // The previous draw framebuffer is rebound afterwards, so creating a target does not change
    // where draws go.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, st->fbo);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, st->tex, 0);
    const GLenum status = gl.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(prev));
    if (status != GL_FRAMEBUFFER_COMPLETE) return false;
    // From here on the framebuffer, not the CPU image, holds the current pixels.
    st->gpuOwned = true;
  }
  // Only GL-only textures (default pool, no framebuffer) actually drop their images here.
  for (uint32_t i = 0; i < levelCount; ++i) st->DropBits(i);
  return true;
}

// ---------------------------------------------------------------- resources
class GLSurface final : public Surface {
 public:
  // Shares the storage, so the pixels last as long as either this surface or its texture.
  GLSurface(std::shared_ptr<Storage> st, uint32_t level) : st_(std::move(st)), level_(level) {}
  SurfaceDesc GetDesc() const override { return st_->Desc(level_); }
  Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags) override {
    return st_->Lock(level_, out, rect, flags);
  }
  Result UnlockRect() override { return st_->Unlock(level_); }

  // The device static_casts incoming Surface pointers to GLSurface and reaches the storage through
  // this.
  Storage& St() { return *st_; }
  uint32_t Level() const { return level_; }

 private:
  std::shared_ptr<Storage> st_;
  uint32_t level_;
};

class GLTexture final : public Texture {
 public:
  // One empty surface slot per level, filled on demand.
  explicit GLTexture(std::shared_ptr<Storage> st) : st_(std::move(st)), surfaces_(st_->levels.size(), nullptr) {}
  ~GLTexture() override {
    // Drops the texture's own reference to each surface; a surface a caller still holds survives
    // with its shared storage.
    for (GLSurface* s : surfaces_)
      if (s) s->Release();
  }
  uint32_t GetLevelCount() const override { return static_cast<uint32_t>(st_->levels.size()); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const override {
    if (!out || level >= st_->levels.size()) return ERR_INVALIDCALL;
    *out = st_->Desc(level);
    return OK;
  }
  Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override {
    return st_->Lock(level, out, rect, flags);
  }
  Result UnlockRect(uint32_t level) override { return st_->Unlock(level); }
  Result GetSurfaceLevel(uint32_t level, Surface** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    if (level >= surfaces_.size()) return ERR_INVALIDCALL;
    // A level's surface is made once and kept, so repeated calls return the same object with one
    // more reference.
    if (!surfaces_[level]) surfaces_[level] = new GLSurface(st_, level);
    surfaces_[level]->AddRef();
    *out = surfaces_[level];
    return OK;
  }
  Storage& St() { return *st_; }

 private:
  std::shared_ptr<Storage> st_;
  std::vector<GLSurface*> surfaces_;  // one reference each, made on demand
};

// CPU bytes mirrored into a GL buffer, sent before the draw that uses them.
class GLBufferData {
 public:
  // A new buffer starts dirty over its whole length; the first Bind uploads everything anyway.
  GLBufferData(std::shared_ptr<GLShared> ctx, uint32_t length, GLenum target)
      : ctx_(std::move(ctx)), target_(target), data_(length, 0), dirtyLo_(0), dirtyHi_(length) {}
  ~GLBufferData() {
    if (buf_ && ctx_->alive) {
      ctx_->Use();
      gl.DeleteBuffers(1, &buf_);
    }
  }
  Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    const uint32_t len = static_cast<uint32_t>(data_.size());
    // An offset equal to the length is allowed and gives an empty range.
    if (offset > len) return ERR_INVALIDCALL;
    // Size 0 means up to the end: offset 16 in a 64-byte buffer locks 48 bytes.
    if (size == 0) size = len - offset;
    // Compared as len - offset so offset + size cannot overflow.
    if (size > len - offset) return ERR_INVALIDCALL;
    // Writable locks widen the dirty span: [16,32) joined with [48,64) gives [16,64), so the bytes
    // between are resent too.
    if (!(flags & LOCK_READONLY) && size > 0) {
      dirtyLo_ = std::min(dirtyLo_, offset);
      dirtyHi_ = std::max(dirtyHi_, offset + size);
    }
    // Locks nest; data_ is never resized after construction, so the pointer stays valid for the
    // buffer's life.
    ++locks_;
    *out = data_.data() + offset;
    return OK;
  }
  Result Unlock() {
    // An Unlock without a matching Lock fails.
    if (locks_ == 0) return ERR_INVALIDCALL;
    --locks_;
    return OK;
  }
  uint32_t Length() const { return static_cast<uint32_t>(data_.size()); }
  const uint8_t* Data() const { return data_.data(); }
  // Binds the GL buffer with the CPU bytes sent.
  void Bind() {
    // The first bind creates the GL buffer with all current bytes, which leaves nothing dirty.
    if (!buf_) {
      gl.GenBuffers(1, &buf_);
      gl.BindBuffer(target_, buf_);
      gl.BufferData(target_, static_cast<GLsizeiptr>(data_.size()), data_.data(), GL_DYNAMIC_DRAW);
      // UINT32_MAX and 0 form the empty span that any later lock's min and max replace.
      dirtyLo_ = UINT32_MAX;
      dirtyHi_ = 0;
      return;
    }
    gl.BindBuffer(target_, buf_);
    if (dirtyLo_ < dirtyHi_) {
      // A span covering everything reallocates with BufferData; a part goes through BufferSubData.
      if (dirtyLo_ == 0 && dirtyHi_ == data_.size())
        gl.BufferData(target_, static_cast<GLsizeiptr>(data_.size()), data_.data(), GL_DYNAMIC_DRAW);
      else
        gl.BufferSubData(target_, dirtyLo_, dirtyHi_ - dirtyLo_, data_.data() + dirtyLo_);
      dirtyLo_ = UINT32_MAX;
      dirtyHi_ = 0;
    }
  }

 private:
  std::shared_ptr<GLShared> ctx_;
  GLenum target_;
  std::vector<uint8_t> data_;
  GLuint buf_ = 0;
  // Half-open byte range [dirtyLo_, dirtyHi_) written since the last send; empty when dirtyLo_ >=
  // dirtyHi_.
  uint32_t dirtyLo_, dirtyHi_;
  uint32_t locks_ = 0;
};

class GLVertexBuffer final : public VertexBuffer {
 public:
  // CPU bytes sent as a GL_ARRAY_BUFFER when a draw binds them.
  GLVertexBuffer(std::shared_ptr<GLShared> ctx, uint32_t length) : data_(std::move(ctx), length, GL_ARRAY_BUFFER) {}
  Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override {
    return data_.Lock(offset, size, out, flags);
  }
  Result Unlock() override { return data_.Unlock(); }
  uint32_t Length() const override { return data_.Length(); }
  GLBufferData& Data() { return data_; }

 private:
  GLBufferData data_;
};

class GLIndexBuffer final : public IndexBuffer {
 public:
  // The format is FMT_INDEX16 or FMT_INDEX32, as CreateIndexBuffer checks.
  GLIndexBuffer(std::shared_ptr<GLShared> ctx, uint32_t length, Format format)
      : data_(std::move(ctx), length, GL_ELEMENT_ARRAY_BUFFER), format_(format) {}
  Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override {
    return data_.Lock(offset, size, out, flags);
  }
  Result Unlock() override { return data_.Unlock(); }
  uint32_t Length() const override { return data_.Length(); }
  Format IndexFormat() const override { return format_; }
  GLBufferData& Data() { return data_; }

 private:
  GLBufferData data_;
  Format format_;
};

// ---------------------------------------------------------------- helpers
template <typename T>
void Assign(T*& slot, T* value) {
  // AddRef before Release, so assigning the object a slot already holds never frees it on the way.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

// Float render states are stored as bit patterns; memcpy converts them without breaking aliasing
// rules.
float FloatBits(uint32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}
uint32_t BitsOf(float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

void Identity(float m[16]) {
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
// out = a * b, row-major.
void MatMul(const float a[16], const float b[16], float out[16]) {
  // With row-major matrices, world * view * proj applies world first; out must not alias a or b,
  // since it is written while they are read.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
      out[r * 4 + c] = s;
    }
}

GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // Unknown factors fall back to GL_ONE.
    default: return GL_ONE;
  }
}
// Blend values that set both factors at once; ApplyFixedState expands 12 to SRCALPHA/INVSRCALPHA
// and 13 to the reverse.
constexpr uint32_t kBlendBothSrcAlpha = 12, kBlendBothInvSrcAlpha = 13;

GLenum CmpFunc(uint32_t c) {
  switch (c) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    // Unknown values compare as always.
    default: return GL_ALWAYS;
  }
}

GLint AddressMode(uint32_t a) {
  switch (a) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // MIRRORONCE maps to plain edge clamping, without the single mirrored copy.
    case TADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// Vertex count for primCount primitives: 10 triangles need 30 vertices as a list and 12 as a strip
// or fan; false for an unknown type, with the outputs left unset.
bool PrimitiveInfo(PrimitiveType type, uint32_t primCount, GLenum* mode, uint32_t* vertices) {
  switch (type) {
    case PT_POINTLIST: *mode = GL_POINTS; *vertices = primCount; return true;
    case PT_LINELIST: *mode = GL_LINES; *vertices = primCount * 2; return true;
    case PT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = primCount + 1; return true;
    case PT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = primCount * 3; return true;
    case PT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = primCount + 2; return true;
    case PT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = primCount + 2; return true;
  }
  return false;
}

// Lowest and highest index of n indices.
void IndexRange(const void* indices, bool wide, uint32_t n, uint32_t* lo, uint32_t* hi) {
  // With n == 0 both lo and hi come out as 0.
  uint32_t mn = UINT32_MAX, mx = 0;
  if (wide) {
    const uint32_t* p = static_cast<const uint32_t*>(indices);
    for (uint32_t i = 0; i < n; ++i) { mn = std::min(mn, p[i]); mx = std::max(mx, p[i]); }
  } else {
    const uint16_t* p = static_cast<const uint16_t*>(indices);
    for (uint32_t i = 0; i < n; ++i) { mn = std::min<uint32_t>(mn, p[i]); mx = std::max<uint32_t>(mx, p[i]); }
  }
  *lo = n ? mn : 0;
  *hi = mx;
}

// Fixed capabilities shared by GLSystem and GLDevice; only the texture size limit comes from the
// driver.
Caps MakeCaps(uint32_t maxTexture) {
  Caps c{};
  c.hwRasterization = 1;
  c.hwTransformAndLight = 1;
  c.pureDevice = 0;
  c.wBuffer = 0;
  c.anisotropy = 0;
  c.maxTextureWidth = c.maxTextureHeight = maxTexture;
  c.maxTextureBlendStages = kMaxTextureStages;
  c.maxSimultaneousTextures = kMaxTextureStages;
  c.maxPrimitiveCount = 0xFFFFF;
  c.maxVertexIndex = 0xFFFFFF;
  c.maxPointSize = 64.0f;
  c.maxActiveLights = 8;
  c.pixelShaderVersion = 0xFFFF0000u;
  // Vertex shader version 1.1 in the 0xFFFF0000 | major<<8 | minor form; pixel shaders report 0.0.
  c.vertexShaderVersion = 0xFFFF0000u | (1u << 8) | 1u;
  c.maxVertexShaderConst = kGLVertexShaderConstants;
  c.maxVertexBlendMatrixIndex = 0;
  c.blendOp = 1;
  c.texNonPow2 = 1;
  c.texNonSquare = 1;
  c.texMipmap = 1;
  c.texCube = 0;
  c.texVolume = 0;
  c.keepsTexturesWhenLost = 1;  // a GL context is never lost: Reset only remakes the back buffer
  return c;
}

// ---------------------------------------------------------------- device
// A vertex shader made by CreateVertexShader.
struct ShaderSlot {
  VertexShaderDesc desc;
  uint32_t span = 0;  // bytes of a vertex its inputs reach
  // Freed slots are kept and reused; a handle is kShaderHandleBase plus the slot index.
  bool live = false;
};

// A linked GL program for one key, with its uniform locations (-1 when it lacks one) and, per
// uniform group, the device serial it last received.
struct Program {
  GLuint id = 0;
  GLint locViewport = -1, locDepth = -1, locWVP = -1, locWV = -1, locFogParams = -1;
  GLint locFogColor = -1, locTFactor = -1, locAlphaRef = -1;
  GLint locConst = -1, locClip = -1;  // vertex-shader registers, user clip planes
  // ApplyUniforms resends a group when its serial differs from the device's, so a program switched
  // away and back gets only what changed meanwhile.
  uint32_t seenViewport = 0, seenTransform = 0, seenMisc = 0, seenConst = 0, seenClip = 0;
};

// Records Direct3D-style state in arrays and applies it lazily at draw time; dirty flags and
// serials decide what is rebuilt or resent.
class GLDevice final : public Device {
 public:
  // maxTexture_ bounds textures, depth buffers and the back buffer.
  GLDevice(std::shared_ptr<GLShared> ctx, uint32_t maxTexture) : ctx_(std::move(ctx)), maxTexture_(maxTexture) {}
  ~GLDevice() override;
  // Must succeed before any other call: it makes the back buffer that color_ points at.
  Result Init(const PresentParams& params);

  // Frame
  Result TestCooperativeLevel() override { return lost_ ? ERR_DEVICENOTRESET : OK; }
  Result Reset(const PresentParams& params) override;
  Result Present() override;
  Result BeginScene() override {
    CountCall(Call::BeginScene);
    // Scenes do not nest; draws do not check inScene_.
    if (inScene_) return ERR_INVALIDCALL;
    inScene_ = true;
    return OK;
  }
  Result EndScene() override {
    CountCall(Call::EndScene);
    if (!inScene_) return ERR_INVALIDCALL;
    inScene_ = false;
    return OK;
  }
  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
  uint32_t GetAvailableTextureMem() override {
    const uint32_t o = TextureMemOverride();
    // A nonzero test override wins over the backend's figure.
    return o ? o : kGLTextureMemory;
  }
  // The device keeps no managed resources, so there is nothing to discard.
  Result ResourceManagerDiscardBytes(uint32_t) override { return OK; }
  Result GetDeviceCaps(Caps* out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = MakeCaps(maxTexture_);
    return OK;
  }

  // Surfaces and targets
  Result GetBackBuffer(Surface** out) override { return Hand(backBuffer_, out); }
  Result GetRenderTarget(Surface** out) override { return Hand(color_, out); }
  Result GetDepthStencilSurface(Surface** out) override {
    // Without a depth buffer the result is ERR_NOTFOUND with *out cleared.
    if (out && !depth_) {
      *out = nullptr;
      return ERR_NOTFOUND;
    }
    return Hand(depth_, out);
  }
  Result SetRenderTarget(Surface* color, Surface* depth) override;
  Result SetDrawLimit(const Rect* rect) override;
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override;
  Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** out) override;
  Result CreateImageSurface(uint32_t width, uint32_t height, Format format, Surface** out) override;
  Result CopyRects(Surface* src, const Rect* srcRects, uint32_t count, Surface* dst, const Point* dstPoints) override;
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) override;
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) override;

  // States
  Result SetRenderState(uint32_t state, uint32_t value) override;
  Result GetRenderState(uint32_t state, uint32_t* value) override {
    // Returns the value last set, even for states the device never acts on.
    if (!value || state >= kRenderStateCount) return ERR_INVALIDCALL;
    *value = rs_[state];
    return OK;
  }
  Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
  Result SetTexture(uint32_t stage, Texture* texture) override;
  Result SetTransform(uint32_t state, const float matrix[16]) override;
  Result GetTransform(uint32_t state, float matrix[16]) override;
  Result SetViewport(const Viewport& vp) override;
  Result GetViewport(Viewport* vp) override {
    if (!vp) return ERR_INVALIDCALL;
    *vp = vp_;
    return OK;
  }

  // Vertex processing
  Result SetVertexShader(uint32_t handle) override;
  Result SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count4) override;
  Result CreateVertexShader(const VertexShaderDesc& desc, uint32_t* handle) override;
  Result DeleteVertexShader(uint32_t handle) override;
  Result GetVertexShader(uint32_t* handle) override {
    if (!handle) return ERR_INVALIDCALL;
    *handle = current_;
    return OK;
  }
  Result SetClipPlane(uint32_t index, const float plane[4]) override {
    // Bumping the serial makes ApplyUniforms resend all six planes to each program.
    if (index >= kMaxClipPlanes || !plane) return ERR_INVALIDCALL;
    std::memcpy(clipPlanes_[index], plane, sizeof(float) * 4);
    ++serialClip_;
    return OK;
  }
  Result SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) override;
  Result SetIndices(IndexBuffer* ib, uint32_t baseVertex) override;

  // Draws
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride) override;
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t primCount,
                                const void* indices, Format indexFormat, const void* vertices,
                                uint32_t stride) override;
  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override;
  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                              uint32_t primCount) override;

 private:
  // Hands out a new reference; a null slot gives ERR_NOTFOUND with *out set to null.
  template <typename T>
  static Result Hand(T* s, Surface** out) {
    if (!out) return ERR_INVALIDCALL;
    *out = s;
    if (!s) return ERR_NOTFOUND;
    s->AddRef();
    return OK;
  }
  Result MakeBackBuffer(const PresentParams& params);
  void SetDefaultStates();
  void BindTarget();
  void ApplyDrawLimit();
  Result PrepareDraw(uint32_t stride);
  Program* ProgramFor(const GLProgramKey& key);
  void BuildKey(GLProgramKey* key) const;
  void ApplyFixedState();
  void ApplyUniforms(Program& p);
  void BindStageTextures(const GLProgramKey& key);
  void SetupAttributes(uintptr_t base, uint32_t stride);
  void EnableAttributes(uint32_t want);
  void ApplyClipEnables();
  void ReleaseBindings();
  // Bytes one vertex of the current format or vertex shader reaches.
  uint32_t VertexBytes() const;
  // The vertex shader set by SetVertexShader, or null for a vertex format.
  const ShaderSlot* ActiveShader() const {
    return activeShader_ >= 0 ? &shaders_[static_cast<size_t>(activeShader_)] : nullptr;
  }

  std::shared_ptr<GLShared> ctx_;
  uint32_t maxTexture_;
  PresentParams pp_{};
  // backBuffer_, color_ and depth_ each hold their own reference; color_ is never null after a
  // successful Init, and several methods rely on that.
  GLSurface* backBuffer_ = nullptr;
  GLSurface* color_ = nullptr;
  GLSurface* depth_ = nullptr;
  // One reference per bound stage; BindStageTextures samples from their storages.
  GLTexture* textures_[kMaxTextureStages] = {};
  // Stream 0 and its stride from SetStreamSource, read by DrawPrimitive and DrawIndexedPrimitive.
  GLVertexBuffer* stream_ = nullptr;
  uint32_t streamStride_ = 0;
  GLIndexBuffer* indices_ = nullptr;
  // Added to every index of DrawIndexedPrimitive by moving the attribute pointers.
  uint32_t baseVertex_ = 0;

  // Indexed by render state number; 256 entries cover every RS_ value.
  uint32_t rs_[kRenderStateCount] = {};
  uint32_t tss_[kMaxTextureStages][kTextureStageStateCount] = {};
  // Direct3D matrices, row-major; wv_ and wvp_ are the products ApplyUniforms caches while
  // matricesDirty_ is false.
  float world_[16], view_[16], proj_[16], texMat_[8][16];
  float wvp_[16], wv_[16];
  Viewport vp_{};
  uint32_t fvf_ = 0;
  uint32_t current_ = 0;      // what SetVertexShader set last (format or handle)
  int activeShader_ = -1;     // slot of the vertex shader in use, -1 for a format
  std::vector<ShaderSlot> shaders_;
  // Four floats per constant register.
  float vsConst_[kGLVertexShaderConstants * 4] = {};
  // Serials start at 1 so a new Program, whose seen values are 0, receives every group on first
  // use.
  uint32_t serialConst_ = 1, serialClip_ = 1;
  uint32_t clipEnabled_ = 0;  // GL_CLIP_DISTANCEi switched on
  bool canClip_ = false;      // GLSL 1.30 (gl_ClipDistance) is available

  bool lost_ = false;
  bool inScene_ = false;
  // SetDrawLimit's rectangle of the current target, while limited_.
  bool limited_ = false;
  Rect limit_{};
  // stateDirty_: blend, depth, cull, fill and colour-mask state need reapplying; keyDirty_: the
  // program key must be rebuilt; matricesDirty_: wv_ and wvp_ are stale.
  bool stateDirty_ = true;
  bool keyDirty_ = true;
  bool matricesDirty_ = true;
  uint32_t serialViewport_ = 1, serialTransform_ = 1, serialMisc_ = 1;

  // Programs by key; std::map keeps element addresses stable, so program_ stays valid as programs
  // are added.
  std::map<GLProgramKey, Program> programs_;
  GLProgramKey key_{};
  float clipPlanes_[kMaxClipPlanes][4] = {};
  Program* program_ = nullptr;
  // The GL program in use, to skip redundant UseProgram calls.
  GLuint usedProgram_ = 0;
  // One bit per vertex attribute array enabled in GL.
  uint32_t enabledAttribs_ = 0;
  // Scratch buffers refilled by every UP draw.
  GLuint streamVbo_ = 0, streamIbo_ = 0;
};

GLDevice::~GLDevice() {
  // Bindings and programs go while the context is current and still alive, so their GL objects are
  // deleted properly.
  ctx_->Use();
  ReleaseBindings();
  Assign(backBuffer_, static_cast<GLSurface*>(nullptr));
  for (auto& [key, p] : programs_)
    if (p.id) gl.DeleteProgram(p.id);
  if (streamVbo_) gl.DeleteBuffers(1, &streamVbo_);
  if (streamIbo_) gl.DeleteBuffers(1, &streamIbo_);
  ctx_->alive = false;  // resources still held elsewhere skip their GL deletes
  SDL_GL_MakeCurrent(ctx_->window, nullptr);
  SDL_GL_DeleteContext(ctx_->ctx);
  // Balances the SDL_GL_LoadLibrary made in CreateDevice.
  SDL_GL_UnloadLibrary();
}

void GLDevice::ReleaseBindings() {
  // backBuffer_ is left alone; MakeBackBuffer and the destructor handle it.
  Assign(color_, static_cast<GLSurface*>(nullptr));
  Assign(depth_, static_cast<GLSurface*>(nullptr));
  for (auto& t : textures_) Assign(t, static_cast<GLTexture*>(nullptr));
  Assign(stream_, static_cast<GLVertexBuffer*>(nullptr));
  Assign(indices_, static_cast<GLIndexBuffer*>(nullptr));
  keyDirty_ = true;
}

Result GLDevice::Init(const PresentParams& params) {
  ctx_->Use();
  // Tight row packing for every read and upload, matching pitches of width times bytes per pixel.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Direct3D takes a flat triangle's colour from its first vertex.
  if (gl.ProvokingVertex) gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  gl.GenBuffers(1, &streamVbo_);
  gl.GenBuffers(1, &streamIbo_);
  // User clip planes need gl_ClipDistance (GLSL 1.30).
  unsigned major = 0, minor = 0;
  const GLubyte* glsl = glGetString(GL_SHADING_LANGUAGE_VERSION);
  // A version string such as "1.20 ..." gives 1 and 20, "4.60" gives 4 and 60; when parsing fails
  // both stay 0 and clip planes stay off.
  if (glsl) std::sscanf(reinterpret_cast<const char*>(glsl), "%u.%u", &major, &minor);
  canClip_ = major > 1 || (major == 1 && minor >= 30);
  // Order matters: MakeBackBuffer sets color_, which BindTarget inside SetDefaultStates reads.
  Result r = MakeBackBuffer(params);
  if (r != OK) return r;
  SetDefaultStates();
  return OK;
}

Result GLDevice::MakeBackBuffer(const PresentParams& params) {
  PresentParams pp = params;
  // A zero side takes the window's drawable size, at least 1.
  if (pp.backBufferWidth == 0 || pp.backBufferHeight == 0) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(ctx_->window, &w, &h);
    if (pp.backBufferWidth == 0) pp.backBufferWidth = static_cast<uint32_t>(std::max(w, 1));
    if (pp.backBufferHeight == 0) pp.backBufferHeight = static_cast<uint32_t>(std::max(h, 1));
  }
  // FMT_UNKNOWN means X8R8G8B8.
  if (pp.backBufferFormat == FMT_UNKNOWN) pp.backBufferFormat = FMT_X8R8G8B8;
  if (!IsBackBufferFormat(pp.backBufferFormat) || pp.backBufferWidth > maxTexture_ ||
      pp.backBufferHeight > maxTexture_)
    return ERR_INVALIDCALL;
  auto st = std::make_shared<Storage>();
  st->ctx = ctx_;
  st->format = pp.backBufferFormat;
  st->usage = USAGE_RENDERTARGET;
  st->pool = POOL_DEFAULT;
  if (!CreateColorStorage(st.get(), pp.backBufferWidth, pp.backBufferHeight, 1, true)) return ERR_NOTAVAILABLE;
  GLSurface* bb = new GLSurface(std::move(st), 0);
  // The surface starts with one reference; Assign adds the device's and releases any old back
  // buffer, and the Release drops the creation reference, leaving backBuffer_ the only owner.
  Assign(backBuffer_, bb);
  bb->Release();
  pp_ = pp;
  // Every binding goes, so a Reset also drops the render target, depth buffer, textures and
  // streams the caller had set.
  ReleaseBindings();
  Assign(color_, backBuffer_);
  return OK;
}

void GLDevice::SetDefaultStates() {
  // Every state not listed below starts at 0.
  std::fill(std::begin(rs_), std::end(rs_), 0u);
  rs_[RS_ZENABLE] = 0;  // no automatic depth buffer
  rs_[RS_FILLMODE] = FILL_SOLID;
  rs_[RS_SHADEMODE] = SHADE_GOURAUD;
  rs_[RS_ZWRITEENABLE] = 1;
  rs_[RS_LASTPIXEL] = 1;
  rs_[RS_SRCBLEND] = BLEND_ONE;
  rs_[RS_DESTBLEND] = BLEND_ZERO;
  rs_[RS_CULLMODE] = CULL_CCW;
  rs_[RS_ZFUNC] = CMP_LESSEQUAL;
  rs_[RS_ALPHAFUNC] = CMP_ALWAYS;
  // Float states are stored as bit patterns.
  rs_[RS_FOGEND] = BitsOf(1.0f);
  rs_[RS_FOGDENSITY] = BitsOf(1.0f);
  rs_[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs_[RS_CLIPPING] = 1;
  rs_[RS_LIGHTING] = 1;
  rs_[RS_COLORVERTEX] = 1;
  rs_[RS_LOCALVIEWER] = 1;
  rs_[RS_DIFFUSEMATERIALSOURCE] = 1;
  rs_[RS_SPECULARMATERIALSOURCE] = 2;
  rs_[RS_POINTSIZE] = BitsOf(1.0f);
  rs_[RS_POINTSIZE_MAX] = BitsOf(64.0f);
  rs_[RS_POINTSCALE_A] = BitsOf(1.0f);
  rs_[RS_MULTISAMPLEANTIALIAS] = 1;
  rs_[RS_COLORWRITEENABLE] = 0xF;
  rs_[RS_BLENDOP] = BLENDOP_ADD;
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    uint32_t* t = tss_[s];
    std::fill(t, t + kTextureStageStateCount, 0u);
    // Stage 0 modulates the texture by the current colour and takes texture alpha; later stages
    // start disabled.
    t[TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
    t[TSS_COLORARG1] = TA_TEXTURE;
    t[TSS_COLORARG2] = TA_CURRENT;
    t[TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    t[TSS_ALPHAARG1] = TA_TEXTURE;
    t[TSS_ALPHAARG2] = TA_CURRENT;
    t[TSS_TEXCOORDINDEX] = s;
    t[TSS_ADDRESSU] = t[TSS_ADDRESSV] = t[TSS_ADDRESSW] = TADDRESS_WRAP;
    t[TSS_MAGFILTER] = t[TSS_MINFILTER] = TEXF_POINT;
    t[TSS_MIPFILTER] = TEXF_NONE;
    t[TSS_MAXANISOTROPY] = 1;
    t[TSS_COLORARG0] = t[TSS_ALPHAARG0] = t[TSS_RESULTARG] = TA_CURRENT;
  }
  Identity(world_);
  Identity(view_);
  Identity(proj_);
  for (auto& m : texMat_) Identity(m);
  fvf_ = 0;
  current_ = 0;
  activeShader_ = -1;
  std::fill(std::begin(vsConst_), std::end(vsConst_), 0.0f);
  for (auto& p : clipPlanes_) std::fill(std::begin(p), std::end(p), 0.0f);
  // New serials make every cached program take the cleared constants, planes, matrices and misc
  // uniforms.
  ++serialConst_;
  ++serialClip_;
  inScene_ = false;
  stateDirty_ = keyDirty_ = matricesDirty_ = true;
  ++serialTransform_;
  ++serialMisc_;
  // Also resets the viewport to the whole current target.
  BindTarget();
}

// Binds the current colour target and resets the viewport to all of it; the
// draw limit goes.
void GLDevice::BindTarget() {
  ctx_->Use();
  // The limit goes first, as choosing a render target drops it.
  limited_ = false;
  ApplyDrawLimit();
  gl.BindFramebuffer(GL_FRAMEBUFFER, color_->St().fbo);
  const SurfaceDesc d = color_->GetDesc();
  // A 640x480 target gives viewport {0, 0, 640, 480} with depth 0..1.
  vp_ = Viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
  glViewport(0, 0, static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height));
  glDepthRange(0.0, 1.0);
  ++serialViewport_;
  stateDirty_ = true;
}

Result GLDevice::Reset(const PresentParams& params) {
  CountCall(Call::Reset);
  ctx_->Use();
  // A forced failure keeps the old back buffer and states but leaves the device lost until a Reset
  // succeeds.
  if (ConsumeResetFailure()) {
    lost_ = true;
    return ERR_DEVICELOST;
  }
  Result r = MakeBackBuffer(params);
  // A failing MakeBackBuffer also leaves the device lost, with its old back buffer and bindings.
  if (r != OK) {
    lost_ = true;
    return r;
  }
  SetDefaultStates();
  lost_ = false;
  return OK;
}

Result GLDevice::Present() {
  CountCall(Call::Present);
  // A forced loss is consumed only while not lost already, so one ForceDeviceLoss gives one loss.
  if (!lost_ && ConsumeForcedLoss()) lost_ = true;
  if (lost_) return ERR_DEVICELOST;
  ctx_->Use();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(ctx_->window, &w, &h);
  const auto bw = static_cast<GLint>(pp_.backBufferWidth), bh = static_cast<GLint>(pp_.backBufferHeight);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_->St().fbo);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Row 0 of the back buffer is the top of the picture: flip while copying.
  glDisable(GL_SCISSOR_TEST);
  // Destination y runs from h to 0, turning the picture upside down; a size mismatch scales with
  // linear filtering.
  gl.BlitFramebuffer(0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT, (w == bw && h == bh) ? GL_NEAREST : GL_LINEAR);
  // Restores the scissor for later draws, since the blit needed it off.
  ApplyDrawLimit();
  SDL_GL_SwapWindow(ctx_->window);
  // The blit changed the framebuffer bindings; draws go back to the current target.
  gl.BindFramebuffer(GL_FRAMEBUFFER, color_->St().fbo);
  stateDirty_ = true;
  return OK;
}

Result GLDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  CountCall(Call::Clear);
  // Needs at least one of the three flags, and rects whenever count is nonzero.
  if ((count > 0 && !rects) || !(flags & (CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL))) return ERR_INVALIDCALL;
  if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !depth_) return ERR_INVALIDCALL;
  ctx_->Use();
  GLbitfield bits = 0;
  if (flags & CLEAR_TARGET) {
    const bool alpha = FormatHasAlpha(color_->St().format);
    // The mask is opened so the clear reaches every channel; stateDirty_ later restores
    // RS_COLORWRITEENABLE.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour is A8R8G8B8: 0xFF102030 gives red 16/255, green 32/255, blue 48/255, and alpha is
    // used only when the target format has it.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 alpha ? (color >> 24) / 255.0f : 1.0f);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & CLEAR_ZBUFFER) {
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  // Stencil is cleared only when the depth format has stencil; otherwise that flag has no effect.
  if ((flags & CLEAR_STENCIL) && DepthHasStencil(depth_->St().format)) {
    glStencilMask(0xFFFFFFFFu);
    glClearStencil(static_cast<GLint>(stencil));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  // The scissor box confines each glClear to its rectangle.
  glEnable(GL_SCISSOR_TEST);
  // Count 0 means one pass over the whole viewport.
  const uint32_t n = count ? count : 1;
  for (uint32_t i = 0; i < n; ++i) {
    Rect r = ClearRect(vp_, rects, count, i);
    // A draw limit narrows each rectangle further: viewport 0..640 with limit left 100 gives left
    // 100.
    if (limited_) {
      r.left = std::max(r.left, limit_.left);
      r.top = std::max(r.top, limit_.top);
      r.right = std::min(r.right, limit_.right);
      r.bottom = std::min(r.bottom, limit_.bottom);
    }
    if (r.left >= r.right || r.top >= r.bottom) continue;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);  // rows are stored top first
    glClear(bits);
  }
  // Puts the scissor back to the draw limit, or off.
  ApplyDrawLimit();
  stateDirty_ = true;
  return OK;
}

Result GLDevice::SetRenderTarget(Surface* color, Surface* depth) {
  CountCall(Call::SetRenderTarget);
  // A null colour keeps the current target, so only the depth buffer changes.
  GLSurface* c = color ? static_cast<GLSurface*>(color) : color_;
  GLSurface* d = static_cast<GLSurface*>(depth);
  // The colour surface must be level 0 of a framebuffer storage: a render-target texture or the
  // back buffer.
  if (!c->St().fbo || c->Level() != 0) return ERR_INVALIDCALL;
  if (d) {
    if (!d->St().depth) return ERR_INVALIDCALL;
    const SurfaceDesc cd = c->GetDesc(), dd = d->GetDesc();
    // The depth buffer may be larger than the colour target, never smaller.
    if (dd.width < cd.width || dd.height < cd.height) return ERR_INVALIDCALL;
  }
  ctx_->Use();
  Storage& cs = c->St();
  const GLuint rb = d ? d->St().rb : 0;
  // The attachment record lives in the colour storage, so each target remembers its own depth
  // buffer and GL is touched only when it changes.
  if (cs.attachedDepth != rb) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, cs.fbo);
    if (cs.attachedDepth) gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, cs.attachedPoint, GL_RENDERBUFFER, 0);
    cs.attachedDepth = 0;
    if (rb) {
      const GLenum point = DepthHasStencil(d->St().format) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
      gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, rb);
      cs.attachedDepth = rb;
      cs.attachedPoint = point;
    }
  }
  // References are taken before BindTarget, which reads color_.
  Assign(color_, c);
  Assign(depth_, d);
  BindTarget();
  return OK;
}

Result GLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, Texture** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > maxTexture_ || height > maxTexture_ || !IsTextureFormat(format) ||
      (usage & USAGE_DEPTHSTENCIL))
    return ERR_INVALIDCALL;
  const bool target = (usage & USAGE_RENDERTARGET) != 0;
  uint32_t full = 1;
  // Full chain length: 256x64 gives 9 levels, following the long side down to 1.
  for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
  // Zero or too many levels means the full chain.
  uint32_t count = (levels == 0 || levels > full) ? full : levels;
  if (target) count = 1;  // render targets have one level
  auto st = std::make_shared<Storage>();
  st->ctx = ctx_;
  st->format = format;
  st->usage = usage;
  st->pool = pool;
  if (!CreateColorStorage(st.get(), width, height, count, target)) return ERR_OUTOFVIDEOMEMORY;
  *out = new GLTexture(std::move(st));
  return OK;
}

Result GLDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > maxTexture_ || height > maxTexture_ || !IsDepthFormat(format))
    return ERR_INVALIDCALL;
  ctx_->Use();
  auto st = std::make_shared<Storage>();
  st->ctx = ctx_;
  st->format = format;
  st->usage = USAGE_DEPTHSTENCIL;
  st->pool = POOL_DEFAULT;
  st->depth = true;
  st->levels.resize(1);
  st->levels[0].width = width;
  st->levels[0].height = height;
  // Drains earlier errors so the check below sees only this allocation's.
  while (glGetError() != GL_NO_ERROR) {
  }
  gl.GenRenderbuffers(1, &st->rb);
  gl.BindRenderbuffer(GL_RENDERBUFFER, st->rb);
  // Packed depth-stencil for the stencil formats, 16-bit depth for the two D16 formats, 24-bit
  // depth for the rest.
  const GLenum internal = DepthHasStencil(format) ? GL_DEPTH24_STENCIL8
                          : (format == FMT_D16 || format == FMT_D16_LOCKABLE) ? GL_DEPTH_COMPONENT16
                                                                               : GL_DEPTH_COMPONENT24;
  gl.RenderbufferStorage(GL_RENDERBUFFER, internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) return ERR_OUTOFVIDEOMEMORY;
  *out = new GLSurface(std::move(st), 0);
  return OK;
}

Result GLDevice::CreateImageSurface(uint32_t width, uint32_t height, Format format, Surface** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  // Image surfaces live on the CPU only, so they are bounded by a fixed 16384 rather than the GL
  // texture limit.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || !IsTextureFormat(format))
    return ERR_INVALIDCALL;
  auto st = std::make_shared<Storage>();
  st->ctx = ctx_;
  st->format = format;
  st->pool = POOL_SYSTEMMEM;
  st->levels.resize(1);
  Storage::Level& L = st->levels[0];
  L.width = width;
  L.height = height;
  L.pitch = width * st->Bpp();
  L.bits.assign(size_t{L.pitch} * height, 0);
  *out = new GLSurface(std::move(st), 0);
  return OK;
}

Result GLDevice::CopyRects(Surface* src, const Rect* srcRects, uint32_t count, Surface* dst, const Point* dstPoints) {
  CountCall(Call::CopyRects);
  // srcRects with count 0 is refused; a null srcRects copies the whole source once and ignores
  // count.
  if (!src || !dst || (srcRects && count == 0)) return ERR_INVALIDCALL;
  auto* s = static_cast<GLSurface*>(src);
  auto* d = static_cast<GLSurface*>(dst);
  Storage& ss = s->St();
  Storage& ds = d->St();
  const uint32_t sl = s->Level(), dl = d->Level();
  // Formats must match, as nothing is converted, and a level cannot be copied onto itself.
  if (ss.depth || ds.depth || ss.format != ds.format || (&ss == &ds && sl == dl)) return ERR_INVALIDCALL;
  if (ss.levels[sl].locked || ds.levels[dl].locked) return ERR_INVALIDCALL;
  const uint32_t n = srcRects ? count : 1;
  // Check every rectangle before anything is copied.
  for (uint32_t i = 0; i < n; ++i) {
    const Rect r = srcRects ? srcRects[i] : ss.Full(sl);
    // Without dstPoints each rectangle lands at its source position.
    const Point p = dstPoints ? dstPoints[i] : Point{r.left, r.top};
    const Rect to{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
    if (!ss.RectInside(sl, r) || !ds.RectInside(dl, to)) return ERR_INVALIDCALL;
  }
  ctx_->Use();
  // Between two framebuffer storages the copy is a GL blit; any other pair goes through CPU
  // images.
  const bool gpu = ss.fbo && ds.fbo;
  if (gpu) {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, ss.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, ds.fbo);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);  // a copy is whole whatever the target's limit
  }
  const uint32_t bpp = ss.Bpp();
  for (uint32_t i = 0; i < n; ++i) {
    const Rect r = srcRects ? srcRects[i] : ss.Full(sl);
    const Point p = dstPoints ? dstPoints[i] : Point{r.left, r.top};
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (gpu) {
      // Equal sizes on both sides, so nothing is scaled and rows keep their top-first order.
      gl.BlitFramebuffer(r.left, r.top, r.right, r.bottom, p.x, p.y, p.x + w, p.y + h, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
      continue;
    }
    // The source gets a CPU image (read from its texture if dropped) and, for a render target,
    // fresh pixels from GL within r.
    ss.EnsureBits(sl);
    ss.ReadBack(sl, r);
    const Storage::Level& SL = ss.levels[sl];
    const uint8_t* from = SL.bits.data() + size_t(r.top) * SL.pitch + size_t(r.left) * bpp;
    const Rect to{p.x, p.y, p.x + w, p.y + h};
    // A GL-only destination takes the rows straight into its texture without building a CPU image.
    if (ds.GlOnly()) {
      ds.UploadFrom(dl, to, from, SL.pitch);
    } else {
      Storage::Level& DL = ds.levels[dl];
      // Otherwise the rows go into the destination's image and that rectangle is uploaded, which
      // does nothing without a GL texture.
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(DL.bits.data() + size_t(p.y + y) * DL.pitch + size_t(p.x) * bpp, from + size_t(y) * SL.pitch,
                    size_t(w) * bpp);
      ds.Upload(dl, to);
    }
    // A GL-only source frees the image EnsureBits made.
    ss.DropBits(sl);
  }
  if (gpu) {
    // The blits changed the read and draw bindings; the current target and scissor come back.
    gl.BindFramebuffer(GL_FRAMEBUFFER, color_->St().fbo);
    ApplyDrawLimit();
    stateDirty_ = true;
  }
  return OK;
}

Result GLDevice::SetDrawLimit(const Rect* rect) {
  const SurfaceDesc d = color_->GetDesc();
  if (rect == nullptr) {
    limited_ = false;
  } else {
    limited_ = true;
    // Clamped into the target: {-10, 20, 900, 10} on 640x480 gives left 0, top 20, right 640,
    // bottom 20, an empty limit that lets draws touch nothing.
    limit_.left = std::clamp<int32_t>(rect->left, 0, static_cast<int32_t>(d.width));
    limit_.top = std::clamp<int32_t>(rect->top, 0, static_cast<int32_t>(d.height));
    limit_.right = std::clamp<int32_t>(rect->right, limit_.left, static_cast<int32_t>(d.width));
    limit_.bottom = std::clamp<int32_t>(rect->bottom, limit_.top, static_cast<int32_t>(d.height));
  }
  ctx_->Use();
  ApplyDrawLimit();
  return OK;
}

// The scissor test follows the draw limit (rows are stored top first).
void GLDevice::ApplyDrawLimit() {
  if (!limited_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(limit_.left, limit_.top, limit_.right - limit_.left, limit_.bottom - limit_.top);
}

// Usage, format and pool are ignored: every buffer is a CPU copy sent when bound.
Result GLDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t, Pool, VertexBuffer** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0) return ERR_INVALIDCALL;
  *out = new GLVertexBuffer(ctx_, length);
  return OK;
}

Result GLDevice::CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool, IndexBuffer** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
  *out = new GLIndexBuffer(ctx_, length, format);
  return OK;
}

Result GLDevice::SetRenderState(uint32_t state, uint32_t value) {
  CountCall(Call::SetRenderState);
  if (state >= kRenderStateCount) return ERR_INVALIDCALL;
  // The value is kept even for states the device never reads.
  rs_[state] = value;
  switch (state) {
    // States that change the generated program mark the key for rebuilding.
    case RS_ALPHATESTENABLE: case RS_ALPHAFUNC: case RS_FOGENABLE: case RS_FOGTABLEMODE:
    case RS_FOGVERTEXMODE: case RS_SPECULARENABLE: case RS_SHADEMODE: case RS_CLIPPLANEENABLE:
      keyDirty_ = true;
      break;
    // Uniform-fed states bump the misc serial so each program resends them.
    case RS_ALPHAREF: case RS_TEXTUREFACTOR: case RS_FOGCOLOR: case RS_FOGSTART: case RS_FOGEND:
      ++serialMisc_;
      break;
    // Everything else may be fixed GL state, applied at the next draw.
    default:
      stateDirty_ = true;
      break;
  }
  return OK;
}

Result GLDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  CountCall(Call::SetTextureStageState);
  if (stage >= kMaxTextureStages || state >= kTextureStageStateCount) return ERR_INVALIDCALL;
  tss_[stage][state] = value;
  // Any stage state may change the program key or sampler setup, so each change rebuilds the key.
  keyDirty_ = true;
  return OK;
}

Result GLDevice::SetTexture(uint32_t stage, Texture* texture) {
  CountCall(Call::SetTexture);
  if (stage >= kMaxTextureStages) return ERR_INVALIDCALL;
  auto* t = static_cast<GLTexture*>(texture);
  // Only binding or unbinding changes the key; swapping one texture for another does not.
  if ((textures_[stage] == nullptr) != (t == nullptr)) keyDirty_ = true;
  Assign(textures_[stage], t);
  return OK;
}

Result GLDevice::SetTransform(uint32_t state, const float matrix[16]) {
  CountCall(Call::SetTransform);
  if (!matrix) return ERR_INVALIDCALL;
  // Blend matrices above TS_WORLD are accepted and dropped without bumping the serial; other
  // unknown states fail.
  if (state == TS_WORLD) std::memcpy(world_, matrix, sizeof world_);
  else if (state == TS_VIEW) std::memcpy(view_, matrix, sizeof view_);
  else if (state == TS_PROJECTION) std::memcpy(proj_, matrix, sizeof proj_);
  else if (state >= TS_TEXTURE0 && state < TS_TEXTURE0 + 8) std::memcpy(texMat_[state - TS_TEXTURE0], matrix, sizeof texMat_[0]);
  else if (state > TS_WORLD && state < TS_WORLD + 256) return OK;  // blend matrices: unused without vertex blending
  else return ERR_INVALIDCALL;
  matricesDirty_ = true;
  ++serialTransform_;
  return OK;
}

Result GLDevice::GetTransform(uint32_t state, float matrix[16]) {
  if (!matrix) return ERR_INVALIDCALL;
  // Blend matrices read back as identity, since none are kept.
  if (state == TS_WORLD) std::memcpy(matrix, world_, sizeof world_);
  else if (state == TS_VIEW) std::memcpy(matrix, view_, sizeof view_);
  else if (state == TS_PROJECTION) std::memcpy(matrix, proj_, sizeof proj_);
  else if (state >= TS_TEXTURE0 && state < TS_TEXTURE0 + 8) std::memcpy(matrix, texMat_[state - TS_TEXTURE0], sizeof texMat_[0]);
  else if (state > TS_WORLD && state < TS_WORLD + 256) Identity(matrix);
  else return ERR_INVALIDCALL;
  return OK;
}

Result GLDevice::SetViewport(const Viewport& vp) {
  CountCall(Call::SetViewport);
  const SurfaceDesc d = color_->GetDesc();
  // The viewport must fit the target, checked by subtraction to avoid overflow: x 600 on a
  // 640-wide target allows width up to 40.
  if (vp.width == 0 || vp.height == 0 || vp.x > d.width || vp.y > d.height || vp.width > d.width - vp.x ||
      vp.height > d.height - vp.y)
    return ERR_INVALIDCALL;
  ctx_->Use();
  vp_ = vp;
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
  glDepthRange(vp.minZ, vp.maxZ);
  ++serialViewport_;
  return OK;
}

Result GLDevice::SetVertexShader(uint32_t handle) {
  CountCall(Call::SetVertexShader);
  // Values from kShaderHandleBase up are shader handles; lower values are vertex formats.
  if (handle >= kShaderHandleBase) {
    const uint32_t i = handle - kShaderHandleBase;
    if (i >= shaders_.size() || !shaders_[i].live) return ERR_INVALIDCALL;
    if (activeShader_ != static_cast<int>(i)) keyDirty_ = true;
    activeShader_ = static_cast<int>(i);
  } else {
    // Switching from a shader back to a format always rebuilds the key, even for the same format.
    if (fvf_ != handle || activeShader_ >= 0) keyDirty_ = true;
    fvf_ = handle;
    activeShader_ = -1;
  }
  current_ = handle;
  return OK;
}

Result GLDevice::CreateVertexShader(const VertexShaderDesc& desc, uint32_t* handle) {
  if (!handle) return ERR_INVALIDCALL;
  *handle = 0xFFFFFFFFu;
  if (!ValidShaderDesc(desc)) return ERR_INVALIDCALL;
  ShaderSlot slot;
  slot.desc = desc;
  slot.desc.text = nullptr;  // the caller's text may not outlive the shader
  slot.live = true;
  for (uint32_t i = 0; i < kVertexShaderInputs; ++i) {
    const uint8_t t = desc.inputType[i];
    const uint32_t size = t == VIN_FLOAT2 ? 8 : t == VIN_FLOAT3 ? 12 : t == VIN_COLOR ? 4 : 0;
    // span is the furthest byte any input reaches: a float3 at offset 12 gives 24, a colour at 24
    // gives 28.
    if (size) slot.span = std::max(slot.span, desc.inputOffset[i] + size);
  }
  // The first free slot is reused, so handles of deleted shaders come back.
  size_t i = 0;
  while (i < shaders_.size() && shaders_[i].live) ++i;
  if (kShaderHandleBase + i >= 0xFFFFFFFFu) return E_OUTOFMEMORY_;
  if (i == shaders_.size()) shaders_.push_back(slot);
  else shaders_[i] = slot;
  *handle = kShaderHandleBase + static_cast<uint32_t>(i);
  return OK;
}

Result GLDevice::DeleteVertexShader(uint32_t handle) {
  if (handle < kShaderHandleBase) return ERR_INVALIDCALL;
  const uint32_t i = handle - kShaderHandleBase;
  if (i >= shaders_.size() || !shaders_[i].live) return ERR_INVALIDCALL;
  // The slot goes back to its empty, not-live state.
  shaders_[i] = ShaderSlot{};
  // Its programs stay cached: they belong to the selection, not the handle.
  if (activeShader_ == static_cast<int>(i)) {
    // Deleting the active shader falls back to vertex format 0, which PrepareDraw refuses until a
    // format is set.
    activeShader_ = -1;
    fvf_ = 0;
    current_ = 0;
    keyDirty_ = true;
  }
  return OK;
}

Result GLDevice::SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count4) {
  // reg and count4 are in four-float registers; the check allows reg + count4 up to the register
  // count without overflow.
  if (!data || reg > kGLVertexShaderConstants || count4 > kGLVertexShaderConstants - reg) return ERR_INVALIDCALL;
  // The new values reach programs at their next ApplyUniforms through the serial.
  std::memcpy(vsConst_ + size_t{reg} * 4, data, size_t{count4} * 4 * sizeof(float));
  ++serialConst_;
  return OK;
}

uint32_t GLDevice::VertexBytes() const {
  // A shader's span, or the full size of the vertex format.
  if (const ShaderSlot* sh = ActiveShader()) return sh->span;
  return VertexSize(fvf_);
}

Result GLDevice::SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) {
  if (stream != 0) return ERR_INVALIDCALL;  // one stream for vertex formats
  Assign(stream_, static_cast<GLVertexBuffer*>(vb));
  // The stride is stored without checks; PrepareDraw and the bounds checks in the draws test it.
  streamStride_ = stride;
  return OK;
}

Result GLDevice::SetIndices(IndexBuffer* ib, uint32_t baseVertex) {
  Assign(indices_, static_cast<GLIndexBuffer*>(ib));
  // baseVertex is added to every index of DrawIndexedPrimitive.
  baseVertex_ = baseVertex;
  return OK;
}

// ---------------------------------------------------------------- draw setup
void GLDevice::BuildKey(GLProgramKey* key) const {
  *key = GLProgramKey{};
  // A shader key takes the selection and input types, and always counts as having diffuse and the
  // shader's coordinate count.
  if (const ShaderSlot* sh = ActiveShader()) {
    // The shader writes oD0, oT0/oT1 and oFog; the stages read them as the
    // fixed-function stages read a format's colour and coordinates.
    const VertexShaderDesc& d = sh->desc;
    GLShaderKey& k = key->shader;
    k.on = 1;
    k.kind = static_cast<uint8_t>(d.kind);
    k.transform = d.transform;
    k.lighting = d.lighting;
    k.effect = d.effect;
    k.fog = d.fog;
    std::copy(std::begin(d.inputType), std::end(d.inputType), std::begin(k.inputType));
    key->diffuse = 1;
    key->texCount = kShaderTexCoords;
    if (rs_[RS_FOGENABLE]) key->fog = kFogShader;
  } else {
    // A format key records which vertex parts exist, capped at four coordinate sets.
    key->rhw = (fvf_ & FVF_POSITION_MASK) == FVF_XYZRHW;
    key->diffuse = (fvf_ & FVF_DIFFUSE) != 0;
    key->specular = (fvf_ & FVF_SPECULAR) != 0;
    key->texCount = static_cast<uint8_t>(std::min<uint32_t>((fvf_ & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 4));
    if (rs_[RS_FOGENABLE]) {
      // Fog comes from specular alpha only when no table fog is set, either the vertices are
      // pretransformed or no vertex fog mode is chosen, and the format has specular; every other
      // case uses the linear-depth kind.
      const bool vertexFog = rs_[RS_FOGTABLEMODE] == FOG_NONE && (key->rhw || rs_[RS_FOGVERTEXMODE] == FOG_NONE);
      key->fog = (vertexFog && key->specular) ? kFogSpecularAlpha : kFogLinearDepth;
    }
  }
  // Clip planes enter the key only when GLSL 1.30 is available and one of the six plane bits is
  // set.
  key->clip = canClip_ && (rs_[RS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1)) != 0;
  // 0 stands for no alpha test.
  key->alphaFunc = rs_[RS_ALPHATESTENABLE] ? static_cast<uint8_t>(rs_[RS_ALPHAFUNC]) : 0;
  key->specularAdd = rs_[RS_SPECULARENABLE] ? 1 : 0;
  key->flat = rs_[RS_SHADEMODE] == SHADE_FLAT;
  for (int i = 0; i < kMaxTextureStages; ++i) {
    const uint32_t* t = tss_[i];
    GLStageKey& s = key->stages[i];
    s.colorOp = static_cast<uint8_t>(t[TSS_COLOROP]);
    s.colorArg1 = static_cast<uint8_t>(t[TSS_COLORARG1]);
    s.colorArg2 = static_cast<uint8_t>(t[TSS_COLORARG2]);
    s.colorArg0 = static_cast<uint8_t>(t[TSS_COLORARG0]);
    s.alphaOp = static_cast<uint8_t>(t[TSS_ALPHAOP]);
    s.alphaArg1 = static_cast<uint8_t>(t[TSS_ALPHAARG1]);
    s.alphaArg2 = static_cast<uint8_t>(t[TSS_ALPHAARG2]);
    s.alphaArg0 = static_cast<uint8_t>(t[TSS_ALPHAARG0]);
    // Keeps the low 16 bits of the coordinate index and caps them at 0xFE.
    s.texCoord = static_cast<uint8_t>(std::min<uint32_t>(t[TSS_TEXCOORDINDEX] & 0xFFFF, 0xFE));
    s.hasTexture = textures_[i] != nullptr;
  }
  CanonicalizeKey(key);
}

// Returns 0 on failure, after logging the compile log and the source.
GLuint CompileShader(GLenum type, const std::string& src) {
  GLuint sh = gl.CreateShader(type);
  const char* text = src.c_str();
  gl.ShaderSource(sh, 1, &text, nullptr);
  gl.CompileShader(sh);
  GLint ok = 0;
  gl.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetShaderInfoLog(sh, sizeof log, nullptr, log);
    std::fprintf(stderr, "gl: shader compile failed: %s\n%s", log, text);
    gl.DeleteShader(sh);
    return 0;
  }
  return sh;
}

Program* GLDevice::ProgramFor(const GLProgramKey& key) {
  // Programs are cached per key, failed ones too with id 0, so a failing key is compiled only
  // once.
  auto it = programs_.find(key);
  if (it != programs_.end()) return &it->second;
  Program p;
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, GenerateVertexSource(key));
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, GenerateFragmentSource(key));
  if (vs && fs) {
    p.id = gl.CreateProgram();
    gl.AttachShader(p.id, vs);
    gl.AttachShader(p.id, fs);
    // Attribute locations are fixed before linking so SetupAttributes can use the same indices for
    // every program: inputs v0..v7 at 0..7, format parts at their kAttrib slots.
    if (key.shader.on) {
      for (uint32_t i = 0; i < kVertexShaderInputs; ++i)
        gl.BindAttribLocation(p.id, i, ("aV" + std::to_string(i)).c_str());
    } else {
      gl.BindAttribLocation(p.id, kAttribPos, "aPos");
      gl.BindAttribLocation(p.id, kAttribDiffuse, "aDiffuse");
      gl.BindAttribLocation(p.id, kAttribSpecular, "aSpecular");
      for (int i = 0; i < 4; ++i)
        gl.BindAttribLocation(p.id, kAttribTex0 + i, ("aTex" + std::to_string(i)).c_str());
    }
    gl.LinkProgram(p.id);
    GLint ok = 0;
    gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
      std::fprintf(stderr, "gl: program link failed: %s\n", log);
      gl.DeleteProgram(p.id);
      p.id = 0;
    }
  }
  // Shaders are no longer needed once linking has been tried.
  if (vs) gl.DeleteShader(vs);
  if (fs) gl.DeleteShader(fs);
  if (p.id) {
    p.locViewport = gl.GetUniformLocation(p.id, "uViewport");
    p.locDepth = gl.GetUniformLocation(p.id, "uDepth");
    p.locWVP = gl.GetUniformLocation(p.id, "uWVP");
    p.locWV = gl.GetUniformLocation(p.id, "uWV");
    p.locFogParams = gl.GetUniformLocation(p.id, "uFogParams");
    p.locFogColor = gl.GetUniformLocation(p.id, "uFogColor");
    p.locTFactor = gl.GetUniformLocation(p.id, "uTFactor");
    p.locAlphaRef = gl.GetUniformLocation(p.id, "uAlphaRef");
    p.locConst = gl.GetUniformLocation(p.id, "c");
    // Array uniforms may be reported under either name.
    if (p.locConst < 0) p.locConst = gl.GetUniformLocation(p.id, "c[0]");
    p.locClip = gl.GetUniformLocation(p.id, "uClip");
    if (p.locClip < 0) p.locClip = gl.GetUniformLocation(p.id, "uClip[0]");
    // Samplers are set once, stage i to unit i; that needs the program in use, so usedProgram_
    // follows.
    gl.UseProgram(p.id);
    usedProgram_ = p.id;
    for (int i = 0; i < kMaxTextureStages; ++i) {
      const GLint loc = gl.GetUniformLocation(p.id, ("uTex" + std::to_string(i)).c_str());
      if (loc >= 0) gl.Uniform1i(loc, i);
    }
  }
  return &programs_.emplace(key, p).first->second;
}

void GLDevice::ApplyFixedState() {
  if (rs_[RS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    uint32_t src = rs_[RS_SRCBLEND], dst = rs_[RS_DESTBLEND];
    // The both-factor values override whatever RS_DESTBLEND holds.
    if (src == kBlendBothSrcAlpha) { src = BLEND_SRCALPHA; dst = BLEND_INVSRCALPHA; }
    if (src == kBlendBothInvSrcAlpha) { src = BLEND_INVSRCALPHA; dst = BLEND_SRCALPHA; }
    glBlendFunc(BlendFactor(src), BlendFactor(dst));
    GLenum eq = GL_FUNC_ADD;
    switch (rs_[RS_BLENDOP]) {
      case BLENDOP_SUBTRACT: eq = GL_FUNC_SUBTRACT; break;
      case BLENDOP_REVSUBTRACT: eq = GL_FUNC_REVERSE_SUBTRACT; break;
      case BLENDOP_MIN: eq = GL_MIN; break;
      case BLENDOP_MAX: eq = GL_MAX; break;
      default: break;
    }
    gl.BlendEquation(eq);
  } else {
    glDisable(GL_BLEND);
  }
  // The depth test needs both RS_ZENABLE and a bound depth buffer.
  if (rs_[RS_ZENABLE] && depth_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CmpFunc(rs_[RS_ZFUNC]));
    glDepthMask(rs_[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Stored rows run top first, so Direct3D's clockwise (front) faces are
  // counter-clockwise for GL.
  switch (rs_[RS_CULLMODE]) {
    case CULL_CW: glEnable(GL_CULL_FACE); glFrontFace(GL_CCW); glCullFace(GL_FRONT); break;
    case CULL_CCW: glEnable(GL_CULL_FACE); glFrontFace(GL_CCW); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
  }
  switch (rs_[RS_FILLMODE]) {
    case FILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case FILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }
  const uint32_t m = rs_[RS_COLORWRITEENABLE];
  const bool alpha = FormatHasAlpha(color_->St().format);  // X targets keep alpha at 1
  // Alpha writes also need a target format that carries alpha.
  glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0 && alpha);
  stateDirty_ = false;
}

void GLDevice::ApplyUniforms(Program& p) {
  if (p.seenViewport != serialViewport_) {
    // Origin and reciprocal size of the viewport: 640 wide gives 1/640.
    gl.Uniform4f(p.locViewport, static_cast<float>(vp_.x), static_cast<float>(vp_.y), 1.0f / vp_.width,
                 1.0f / vp_.height);
    const float range = vp_.maxZ - vp_.minZ;
    // minZ and 1 / (maxZ - minZ), with 0 for an empty range.
    gl.Uniform2f(p.locDepth, vp_.minZ, range != 0.0f ? 1.0f / range : 0.0f);
    p.seenViewport = serialViewport_;
  }
  if (p.seenTransform != serialTransform_) {
    // The products are computed once per change and shared by every program.
    if (matricesDirty_) {
      MatMul(world_, view_, wv_);
      MatMul(wv_, proj_, wvp_);
      matricesDirty_ = false;
    }
    gl.UniformMatrix4fv(p.locWVP, 1, GL_FALSE, wvp_);
    gl.UniformMatrix4fv(p.locWV, 1, GL_FALSE, wv_);
    p.seenTransform = serialTransform_;
  }
  if (p.seenMisc != serialMisc_) {
    const uint32_t f = rs_[RS_TEXTUREFACTOR], fc = rs_[RS_FOGCOLOR];
    gl.Uniform4f(p.locTFactor, ((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                 (f >> 24) / 255.0f);
    gl.Uniform3f(p.locFogColor, ((fc >> 16) & 0xFF) / 255.0f, ((fc >> 8) & 0xFF) / 255.0f, (fc & 0xFF) / 255.0f);
    const float start = FloatBits(rs_[RS_FOGSTART]), end = FloatBits(rs_[RS_FOGEND]);
    // Fog end and 1 / (end - start): start 10, end 50 gives 50 and 0.025.
    gl.Uniform2f(p.locFogParams, end, end != start ? 1.0f / (end - start) : 0.0f);
    // Only the low byte of the alpha reference counts, 0..255.
    gl.Uniform1f(p.locAlphaRef, static_cast<float>(rs_[RS_ALPHAREF] & 0xFF));
    p.seenMisc = serialMisc_;
  }
  // The array groups are skipped for programs without them; the other groups rely on GL ignoring
  // location -1.
  if (p.locConst >= 0 && p.seenConst != serialConst_) {
    gl.Uniform4fv(p.locConst, static_cast<GLsizei>(kGLVertexShaderConstants), vsConst_);
    p.seenConst = serialConst_;
  }
  if (p.locClip >= 0 && p.seenClip != serialClip_) {
    gl.Uniform4fv(p.locClip, static_cast<GLsizei>(kMaxClipPlanes), &clipPlanes_[0][0]);
    p.seenClip = serialClip_;
  }
}

// Switches GL's user clip distances to the planes the draw uses.
void GLDevice::ApplyClipEnables() {
  // Without clip planes in the key every distance is switched off.
  const uint32_t want = key_.clip ? (rs_[RS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1)) : 0u;
  if (want == clipEnabled_) return;
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
    const uint32_t bit = 1u << i;
    if ((want & bit) && !(clipEnabled_ & bit)) glEnable(GL_CLIP_DISTANCE0 + i);
    if (!(want & bit) && (clipEnabled_ & bit)) glDisable(GL_CLIP_DISTANCE0 + i);
  }
  clipEnabled_ = want;
}

void GLDevice::BindStageTextures(const GLProgramKey& key) {
  for (int i = 0; i < kMaxTextureStages; ++i) {
    // Stages without a texture bind nothing; hasTexture was taken from textures_ when the key was
    // built.
    if (!key.stages[i].hasTexture) continue;
    Storage& st = textures_[i]->St();
    // Stage i uses unit i, matching the samplers set in ProgramFor.
    ctx_->BindTexture(i, st.tex);
    const uint32_t* t = tss_[i];
    const GLint mag = t[TSS_MAGFILTER] == TEXF_POINT || t[TSS_MAGFILTER] == TEXF_NONE ? GL_NEAREST : GL_LINEAR;
    const bool minPoint = t[TSS_MINFILTER] == TEXF_POINT || t[TSS_MINFILTER] == TEXF_NONE;
    GLint min = minPoint ? GL_NEAREST : GL_LINEAR;
    // Mip filtering applies only with more than one level: point mip picks the nearest level,
    // linear blends two.
    if (st.levels.size() > 1 && t[TSS_MIPFILTER] == TEXF_POINT)
      min = minPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else if (st.levels.size() > 1 && t[TSS_MIPFILTER] != TEXF_NONE)
      min = minPoint ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    const GLint ws = AddressMode(t[TSS_ADDRESSU]), wt = AddressMode(t[TSS_ADDRESSV]);
    // Sampler parameters are cached per storage and set only on change; the assignment inside the
    // call updates the cache.
    if (st.magFilter != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, st.magFilter = mag);
    if (st.minFilter != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, st.minFilter = min);
    if (st.wrapS != ws) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, st.wrapS = ws);
    if (st.wrapT != wt) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, st.wrapT = wt);
    // The border colour is resent on every draw while either axis clamps to the border.
    if (ws == GL_CLAMP_TO_BORDER || wt == GL_CLAMP_TO_BORDER) {
      const uint32_t b = t[TSS_BORDERCOLOR];
      const GLfloat c[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                            (b >> 24) / 255.0f};
      glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c);
    }
  }
}

Result GLDevice::PrepareDraw(uint32_t stride) {
  // The stride must cover the vertex, and a format without position bits is refused.
  if (const ShaderSlot* sh = ActiveShader()) {
    if (stride < sh->span) return ERR_INVALIDCALL;
  } else if ((fvf_ & FVF_POSITION_MASK) == 0 || stride < VertexSize(fvf_)) {
    return ERR_INVALIDCALL;
  }
  ctx_->Use();
  // The program changes only when the rebuilt key differs from the current one.
  if (keyDirty_ || !program_) {
    GLProgramKey key;
    BuildKey(&key);
    if (!program_ || key != key_) {
      key_ = key;
      program_ = ProgramFor(key);
    }
    keyDirty_ = false;
  }
  // A key whose program failed to build refuses the draw.
  if (!program_->id) return ERR_DRIVERINTERNALERROR;
  if (usedProgram_ != program_->id) {
    gl.UseProgram(program_->id);
    usedProgram_ = program_->id;
  }
  ApplyUniforms(*program_);
  ApplyClipEnables();
  // Fixed state is applied after the program, uniforms and clip distances.
  if (stateDirty_) ApplyFixedState();
  BindStageTextures(key_);
  return OK;
}

// Points the attributes of the current format at base (an offset into the
// bound array buffer).
void GLDevice::SetupAttributes(uintptr_t base, uint32_t stride) {
  const auto st = static_cast<GLsizei>(stride);
  // With a buffer bound, GL reads attribute pointers as byte offsets into it.
  auto ptr = [base](uint32_t off) { return reinterpret_cast<const void*>(base + off); };
  if (const ShaderSlot* sh = ActiveShader()) {
    // Input registers v0..v7 from the shader's declaration.
    uint32_t want = 0;
    for (uint32_t i = 0; i < kVertexShaderInputs; ++i) {
      const uint32_t off = sh->desc.inputOffset[i];
      switch (sh->desc.inputType[i]) {
        case VIN_FLOAT2: gl.VertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, st, ptr(off)); break;
        case VIN_FLOAT3: gl.VertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, st, ptr(off)); break;
        // Colours are four normalised bytes.
        case VIN_COLOR: gl.VertexAttribPointer(i, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, ptr(off)); break;
        default: continue;
      }
      want |= 1u << i;
    }
    EnableAttributes(want);
    return;
  }
  const uint32_t pos = fvf_ & FVF_POSITION_MASK;
  uint32_t want = 1u << kAttribPos;
  gl.VertexAttribPointer(kAttribPos, pos == FVF_XYZRHW ? 4 : 3, GL_FLOAT, GL_FALSE, st, ptr(0));
  // Parts follow the position in format order; normal and point size are skipped over, as no
  // attribute reads them.
  uint32_t off = VertexSize(pos);
  if (fvf_ & FVF_NORMAL) off += 12;
  if (fvf_ & FVF_PSIZE) off += 4;
  if (fvf_ & FVF_DIFFUSE) {
    gl.VertexAttribPointer(kAttribDiffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, ptr(off));
    want |= 1u << kAttribDiffuse;
    off += 4;
  }
  if (fvf_ & FVF_SPECULAR) {
    gl.VertexAttribPointer(kAttribSpecular, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, ptr(off));
    want |= 1u << kAttribSpecular;
    off += 4;
  }
  const uint32_t tc = std::min<uint32_t>((fvf_ & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 4);
  // Each coordinate set is two floats.
  for (uint32_t i = 0; i < tc; ++i, off += 8) {
    gl.VertexAttribPointer(kAttribTex0 + i, 2, GL_FLOAT, GL_FALSE, st, ptr(off));
    want |= 1u << (kAttribTex0 + i);
  }
  EnableAttributes(want);
}

void GLDevice::EnableAttributes(uint32_t want) {
  // Only changes reach GL: arrays already in the wanted state are left alone.
  for (uint32_t a = 0; a < kAttribCount; ++a) {
    const uint32_t bit = 1u << a;
    if ((want & bit) && !(enabledAttribs_ & bit)) gl.EnableVertexAttribArray(a);
    if (!(want & bit) && (enabledAttribs_ & bit)) gl.DisableVertexAttribArray(a);
  }
  enabledAttribs_ = want;
}

Result GLDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride) {
  CountCall(Call::DrawPrimitiveUP);
  GLenum mode;
  uint32_t n;
  if (!vertices || !PrimitiveInfo(type, primCount, &mode, &n)) return ERR_INVALIDCALL;
  // Zero primitives succeed without drawing.
  if (primCount == 0) return OK;
  Result r = PrepareDraw(stride);
  if (r != OK) return r;
  // Bytes through the last vertex's used part: 3 vertices of stride 32 with 24 used bytes give 2 *
  // 32 + 24 = 88, not 96.
  const size_t bytes = size_t{n - 1} * stride + VertexBytes();
  gl.BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  // The caller's vertices are copied into the scratch vertex buffer for this draw.
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
  SetupAttributes(0, stride);
  glDrawArrays(mode, 0, static_cast<GLsizei>(n));
  return OK;
}

Result GLDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t, uint32_t, uint32_t primCount,
                                        const void* indices, Format indexFormat, const void* vertices,
                                        uint32_t stride) {
  CountCall(Call::DrawIndexedPrimitiveUP);
  GLenum mode;
  uint32_t n;
  if (!vertices || !indices || (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32) ||
      !PrimitiveInfo(type, primCount, &mode, &n))
    return ERR_INVALIDCALL;
  if (primCount == 0) return OK;
  Result r = PrepareDraw(stride);
  if (r != OK) return r;
  const bool wide = indexFormat == FMT_INDEX32;
  const uint32_t isz = wide ? 4 : 2;
  // Send only the vertices the indices reach.
  uint32_t lo, hi;
  // lo..hi limits what is sent: indices 100..140 with stride 20 send 40 * 20 bytes plus one
  // vertex, starting at vertex 100.
  IndexRange(indices, wide, n, &lo, &hi);
  // Without base-vertex draws everything from vertex 0 is sent, so the indices work unchanged.
  if (!gl.DrawElementsBaseVertex) lo = 0;
  const size_t bytes = size_t{hi - lo} * stride + VertexBytes();
  gl.BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), static_cast<const uint8_t*>(vertices) + size_t{lo} * stride,
                GL_STREAM_DRAW);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_t{n} * isz), indices, GL_STREAM_DRAW);
  SetupAttributes(0, stride);
  const GLenum itype = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // The negative base vertex shifts each index down by lo to match a buffer that starts at vertex
  // lo.
  if (lo)
    gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(n), itype, nullptr, -static_cast<GLint>(lo));
  else
    glDrawElements(mode, static_cast<GLsizei>(n), itype, nullptr);
  return OK;
}

Result GLDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) {
  CountCall(Call::DrawPrimitive);
  GLenum mode;
  uint32_t n;
  if (!stream_ || !PrimitiveInfo(type, primCount, &mode, &n)) return ERR_INVALIDCALL;
  if (primCount == 0) return OK;
  // 64-bit so a large start or count cannot wrap past the length check.
  const uint64_t end = (uint64_t{startVertex} + n - 1) * streamStride_ + VertexBytes();
  if (end > stream_->Length()) return ERR_INVALIDCALL;
  Result r = PrepareDraw(streamStride_);
  if (r != OK) return r;
  stream_->Data().Bind();
  // The draw starts at vertex 0 of attribute pointers already moved to startVertex.
  SetupAttributes(uintptr_t{startVertex} * streamStride_, streamStride_);
  glDrawArrays(mode, 0, static_cast<GLsizei>(n));
  return OK;
}

Result GLDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t, uint32_t, uint32_t startIndex,
                                      uint32_t primCount) {
  CountCall(Call::DrawIndexedPrimitive);
  GLenum mode;
  uint32_t n;
  if (!stream_ || !indices_ || !PrimitiveInfo(type, primCount, &mode, &n)) return ERR_INVALIDCALL;
  if (primCount == 0) return OK;
  const bool wide = indices_->IndexFormat() == FMT_INDEX32;
  const uint32_t isz = wide ? 4 : 2;
  // The index range must fit the index buffer before its indices are read.
  if ((uint64_t{startIndex} + n) * isz > indices_->Length()) return ERR_INVALIDCALL;
  // Every index must land inside the vertex buffer.
  uint32_t lo, hi;
  // Reads the CPU copy of the indices to find the highest vertex any index reaches.
  IndexRange(indices_->Data().Data() + size_t{startIndex} * isz, wide, n, &lo, &hi);
  // Base 10, highest index 5, stride 32 and 24 used bytes need 15 * 32 + 24 = 504 bytes in the
  // buffer.
  if ((uint64_t{baseVertex_} + hi) * streamStride_ + VertexBytes() > stream_->Length()) return ERR_INVALIDCALL;
  Result r = PrepareDraw(streamStride_);
  if (r != OK) return r;
  stream_->Data().Bind();
  // Binding sends any dirty bytes first.
  indices_->Data().Bind();
  SetupAttributes(uintptr_t{baseVertex_} * streamStride_, streamStride_);
  glDrawElements(mode, static_cast<GLsizei>(n), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(uintptr_t{startIndex} * isz));
  return OK;
}

// ---------------------------------------------------------------- system
class GLSystem final : public System {
 public:
  // Balances the load in CreateGLSystem; video is quit only if this system started it.
  ~GLSystem() override {
    SDL_GL_UnloadLibrary();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Backend Kind() const override { return Backend::GL; }
  Result GetAdapterIdentifier(AdapterIdentifier* out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = AdapterIdentifier{};
    std::snprintf(out->description, sizeof out->description, "%s", renderer_.c_str());
    std::snprintf(out->driver, sizeof out->driver, "OpenGL %s (%s)", version_.c_str(), vendor_.c_str());
    unsigned major = 0, minor = 0;
    std::sscanf(version_.c_str(), "%u.%u", &major, &minor);
    // "4.6.0 ..." gives high 4 and low 6 << 16.
    out->driverVersionHigh = major & 0xFFFF;
    out->driverVersionLow = (minor & 0xFFFF) << 16;
    return OK;
  }
  uint32_t GetAdapterModeCount() override { return static_cast<uint32_t>(modes_.size()); }
  Result EnumAdapterModes(uint32_t index, DisplayMode* out) override {
    if (!out || index >= modes_.size()) return ERR_INVALIDCALL;
    *out = modes_[index];
    return OK;
  }
  Result GetAdapterDisplayMode(DisplayMode* out) override {
    if (!out) return ERR_INVALIDCALL;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0 || m.w <= 0 || m.h <= 0) {
      *out = DisplayMode{800, 600, 60, FMT_X8R8G8B8};
      return OK;
    }
    *out = DisplayMode{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h),
                       static_cast<uint32_t>(m.refresh_rate > 0 ? m.refresh_rate : 60), FMT_X8R8G8B8};
    return OK;
  }
  // The back buffer format does not matter here.
  Result CheckTextureFormat(Format, Format textureFormat) override {
    return IsTextureFormat(textureFormat) ? OK : ERR_NOTAVAILABLE;
  }
  Result GetDeviceCaps(Caps* out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = MakeCaps(maxTexture_);
    return OK;
  }
  Result CreateDevice(DeviceLevel level, void* window, const PresentParams& params, Device** out) override;

  bool ownsVideo_ = false;
  std::string renderer_, vendor_, version_;
  uint32_t maxTexture_ = 2048;
  std::vector<DisplayMode> modes_;
};

// The device level is ignored.
Result GLSystem::CreateDevice(DeviceLevel, void* window, const PresentParams& params, Device** out) {
  if (!out) return ERR_INVALIDCALL;
  *out = nullptr;
  if (!window) return ERR_INVALIDCALL;
  auto* win = static_cast<SDL_Window*>(window);
  // The window must have been created for OpenGL.
  if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_OPENGL)) return ERR_INVALIDCALL;
  // Each device loads the library again; ~GLDevice unloads it.
  if (SDL_GL_LoadLibrary(nullptr) != 0) return ERR_NOTAVAILABLE;
  SetContextAttributes();
  SDL_GLContext c = SDL_GL_CreateContext(win);
  if (!c) {
    std::fprintf(stderr, "gl: cannot create a context: %s\n", SDL_GetError());
    SDL_GL_UnloadLibrary();
    return ERR_NOTAVAILABLE;
  }
  SDL_GL_MakeCurrent(win, c);
  if (!LoadGLFuncs()) {
    SDL_GL_DeleteContext(c);
    SDL_GL_UnloadLibrary();
    return ERR_NOTAVAILABLE;
  }
  SDL_GL_SetSwapInterval(0);  // frame pacing is the engine's
  auto shared = std::make_shared<GLShared>();
  shared->window = win;
  shared->ctx = c;
  auto* dev = new GLDevice(shared, maxTexture_);  // owns the context from here on
  const Result r = dev->Init(params);
  if (r != OK) {
    // Releasing the only reference deletes the device, whose destructor deletes the context.
    dev->Release();
    return r;
  }
  *out = dev;
  return OK;
}

void FillModes(std::vector<DisplayMode>* modes) {
  const int n = SDL_GetNumDisplayModes(0);
  // A single reported mode is not listed; SDL modes with bad sizes are skipped.
  if (n > 1) {
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m{};
      if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
      DisplayMode d{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h),
                    static_cast<uint32_t>(m.refresh_rate > 0 ? m.refresh_rate : 60), FMT_X8R8G8B8};
      modes->push_back(d);
    }
  }
  if (modes->size() <= 1) {
    // Virtual displays offer one mode or none: give the usual window sizes.
    *modes = {{640, 480, 60, FMT_X8R8G8B8}, {800, 600, 60, FMT_X8R8G8B8}, {1024, 768, 60, FMT_X8R8G8B8}};
    return;
  }
  auto less = [](const DisplayMode& a, const DisplayMode& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.refreshRate < b.refreshRate;
  };
  auto same = [](const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.refreshRate == b.refreshRate;
  };
  // Sorting by width, height and rate lets unique drop modes that differ only in what DisplayMode
  // does not keep, such as pixel format.
  std::sort(modes->begin(), modes->end(), less);
  modes->erase(std::unique(modes->begin(), modes->end(), same), modes->end());
}

}  // namespace

System* CreateGLSystem() {
  bool ownsVideo = false;
  // Video is started only if nobody has yet, and then quit on failure or by the system's
  // destructor.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    ownsVideo = true;
  }
  auto fail = [ownsVideo]() -> System* {
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  };
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    std::fprintf(stderr, "gl: cannot load the GL library: %s\n", SDL_GetError());
    return fail();
  }
  // A hidden window and a context of our own to ask the driver about itself.
  SDL_Window* prevWin = SDL_GL_GetCurrentWindow();
  // The caller's current window and context, restored once probing ends.
  SDL_GLContext prevCtx = SDL_GL_GetCurrentContext();
  SetContextAttributes();
  // A 16x16 hidden window is enough to create a probe context.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext c = probe ? SDL_GL_CreateContext(probe) : nullptr;
  if (!c) {
    std::fprintf(stderr, "gl: no OpenGL context: %s\n", SDL_GetError());
    if (probe) SDL_DestroyWindow(probe);
    SDL_GL_UnloadLibrary();
    return fail();
  }
  SDL_GL_MakeCurrent(probe, c);
  // Missing entry points are noted now, but the strings and size limit are still read before
  // failing.
  const bool funcs = LoadGLFuncs();
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return std::string(s ? reinterpret_cast<const char*>(s) : "");
  };
  auto* sys = new GLSystem;
  sys->ownsVideo_ = ownsVideo;
  sys->renderer_ = str(GL_RENDERER);
  sys->vendor_ = str(GL_VENDOR);
  sys->version_ = str(GL_VERSION);
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  // Otherwise the 2048 default stays.
  if (maxTex > 0) sys->maxTexture_ = static_cast<uint32_t>(maxTex);
  SDL_GL_MakeCurrent(probe, nullptr);
  SDL_GL_DeleteContext(c);
  SDL_DestroyWindow(probe);
  // The caller's current context, if any, becomes current again.
  if (prevCtx) SDL_GL_MakeCurrent(prevWin, prevCtx);
  if (!funcs) {
    sys->Release();  // unloads the library and video as it goes
    return nullptr;
  }
  FillModes(&sys->modes_);
  return sys;
}

}  // namespace platform::gfx
