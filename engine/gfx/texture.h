// Kiva textures: one device texture of one level in video memory with a
// system-memory copy of the same size and format, from which the video
// texture is rebuilt after the device is lost. A device that keeps its
// textures through a loss needs no copy: the video texture then holds the
// only pixels, and Lock reaches them directly. A texture also draws itself as
// a textured 2D quad in screen pixels.
#pragma once
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "platform/gfx/device.h"

namespace kiva {

class Surface;

using Color32 = uint32_t;

// Float rectangle and point taken by the float draw variants.
struct RectF {
  float l, t, r, b;
  float Left() const { return l; }
  float Top() const { return t; }
  float Right() const { return r; }
  float Bottom() const { return b; }
  float Width() const { return r - l; }
  float Height() const { return b - t; }
};
struct PointF {
  float px, py;
  float X() const { return px; }
  float Y() const { return py; }
};

// Integer rectangle (left, top, right, bottom) in pixels.
struct RectI {
  int32_t left, top, right, bottom;
};
struct PointI {
  int32_t x, y;
};

// One vertex of the 2D textured quads (XYZRHW | DIFFUSE | TEX1, 28 bytes).
struct Vertex2DTex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(Vertex2DTex) == 28);
constexpr uint32_t kFvf2DTex = platform::gfx::FVF_XYZRHW | platform::gfx::FVF_DIFFUSE |
                               platform::gfx::FVF_TEX1;

class Texture : public RefObject {
 public:
  Texture();
  ~Texture() override;

  virtual void OnLost();
  virtual void OnRestore();
  // (Re)creates the system-memory copy at textureWidth x textureHeight (none
  // when the device keeps its textures through a loss). 1 or 0.
  virtual int CreateBackup();
  // Copies (scaling when sizes differ) an image surface into the pixels (the
  // backup, then uploaded). Returns a message, or null on success.
  virtual const char* CopyFromSurface(platform::gfx::Surface* surface);
  virtual int GetTextureWidth() const { return textureWidth_; }
  virtual int GetTextureHeight() const { return textureHeight_; }
  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }
  virtual float GetInvWidth() const { return invWidth_; }
  virtual float GetInvHeight() const { return invHeight_; }
  virtual int GetFormat() const { return format_; }
  // The video texture (no reference added); null while lost or invalid.
  virtual platform::gfx::Texture* GetD3DTexture() const { return texture_; }
  virtual int SetAsRenderTarget();
  // Locks the pixels: the system-memory copy, or the video texture itself
  // when it has none (unlocking then sends the pixels to the device).
  virtual int Lock(void** bits, int* pitch);
  virtual void Unlock();
  // Uploads the system-memory copy to the video texture (nothing to do
  // without one).
  virtual void Update();
  virtual void CopyToRenderTarget(int x, int y, int left, int top, int right, int bottom);
  virtual void CopyFromRenderTarget(int x, int y, int left, int top, int right, int bottom);
  virtual void CopyFromBackBuffer(int x, int y, int left, int top, int right, int bottom);
  virtual void CopyFromSurfaceRect(int x, int y, int left, int top, int right, int bottom,
                                   Surface* surface);
  // 2D quads in screen pixels; each returns the polygons drawn (2, or 0 when
  // the texture is not valid). z is divided by 65536.
  virtual int DrawRectF(const RectF& dst, float z, const RectF& src, Color32 color, int blend);
  virtual int Draw(const RectI& dst, float z, const RectI& src, Color32 color, int blend);
  virtual int DrawRotateRectF(const RectF& dst, float z, const RectF& src, Angle16 angle,
                              Color32 color, int blend);
  virtual int DrawRotate(const RectI& dst, float z, const RectI& src, Angle16 angle, Color32 color,
                         int blend);
  // Points in the order top-left, top-right, bottom-right, bottom-left of the
  // source rectangle.
  virtual int DrawQuadF(const PointF points[4], float z, const RectF& src, Color32 color,
                        int blend);
  virtual int DrawQuad(const PointI points[4], float z, const RectI& src, Color32 color,
                       int blend);
  // The video texture and its system-memory copy (when it has one), in bytes.
  virtual int GetMemorySize() const;
  virtual int IsValid() const { return valid_; }
  // 24-bit BMP of the pixels, written whole (platform::ReplaceFile): a dump
  // that fails or is cut off keeps what was at path. 1 when written, else 0.
  virtual int SaveBMP(const char* path);
  virtual void Fill(Color32 color);

  int IsRenderTarget() const { return renderTarget_; }
  // The four vertices a 2D quad draws (top-left, top-right, bottom-right,
  // bottom-left): positions xy (without the pixel offset) and the source
  // rectangle in image pixels.
  void BuildQuad(const float xy[8], float z, float srcL, float srcT, float srcR, float srcB,
                 Color32 color, Vertex2DTex out[4]) const;

 private:
  friend struct TextureFactory;
  int DrawVertices(const float xy[8], float z, float srcL, float srcT, float srcR, float srcB,
                   Color32 color, int blend);
  void CopyRectDevice(int which, int x, int y, int left, int top, int right, int bottom);
  int FitVideoMemory(ProgressCallback progress);
  void Complete(ProgressCallback progress);
  // Where the pixels live: the backup, else (on a device that keeps its
  // textures) the video texture; null when there are none.
  platform::gfx::Texture* Pixels() const { return backup_ != nullptr ? backup_ : (deviceOnly_ ? texture_ : nullptr); }

  int renderTarget_ = 0;
  int locked_ = 0;
  int valid_ = 0;
  platform::gfx::Texture* texture_ = nullptr;
  platform::gfx::Texture* backup_ = nullptr;
  bool deviceOnly_ = false;  // no backup: the device keeps texture_ through a loss
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int format_ = 0;
  int width_ = 0;
  int height_ = 0;
  float invWidth_ = 0.0f;
  float invHeight_ = 0.0f;
  int countedBytes_ = 0;  // what creation added to the video-memory tally
};

// ---- factories: always return an object; IsValid() tells success ----
Texture* CreateTextureFromPack(const char* packPath, const char* name, int alpha,
                               ProgressCallback progress);
Texture* CreateTextureFromFile(const char* path, Color32 colorKey, int alpha,
                               ProgressCallback progress);
Texture* CreateBlankTexture(int width, int height, int alpha, ProgressCallback progress);
Texture* CreateScreenTexture(int width, int height, ProgressCallback progress);
Texture* CreateRenderTargetTexture(int width, int height, int alpha, ProgressCallback progress);

// ---- service ----
void InitializeTexture();
void DestroyTexture();
void TextureOnLostAll();
void TextureOnRestoreAll();
// The constant added to every 2D screen position (-0.5).
float GetPixelOffset();
// Number of textures alive in the service's list.
int GetTextureCount();

}  // namespace kiva
