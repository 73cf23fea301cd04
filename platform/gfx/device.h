// Our graphics device: the subset of a Direct3D-8-shaped device that the Kiva
// engine uses, with two backends: "gl" (OpenGL compatibility context through
// SDL2) and "null" (CPU images; draws counted and logged). Numbers of states,
// formats, vertex formats and result codes follow the Direct3D 8 numbering so
// the engine's caches and tables keep their meaning.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::gfx {

// ---------------------------------------------------------------- results
using Result = int32_t;
constexpr Result OK = 0;
constexpr Result MakeResult(uint32_t code) { return static_cast<Result>(0x88760000u | code); }
constexpr Result E_FAIL_ = static_cast<Result>(0x80004005u);
constexpr Result E_OUTOFMEMORY_ = static_cast<Result>(0x8007000Eu);
constexpr Result E_INVALIDARG_ = static_cast<Result>(0x80070057u);
constexpr Result ERR_OUTOFVIDEOMEMORY = MakeResult(380);
constexpr Result ERR_WRONGTEXTUREFORMAT = MakeResult(2072);
constexpr Result ERR_UNSUPPORTEDCOLOROPERATION = MakeResult(2073);
constexpr Result ERR_UNSUPPORTEDCOLORARG = MakeResult(2074);
constexpr Result ERR_UNSUPPORTEDALPHAOPERATION = MakeResult(2075);
constexpr Result ERR_UNSUPPORTEDALPHAARG = MakeResult(2076);
constexpr Result ERR_TOOMANYOPERATIONS = MakeResult(2077);
constexpr Result ERR_CONFLICTINGTEXTUREFILTER = MakeResult(2078);
constexpr Result ERR_UNSUPPORTEDFACTORVALUE = MakeResult(2079);
constexpr Result ERR_CONFLICTINGRENDERSTATE = MakeResult(2081);
constexpr Result ERR_UNSUPPORTEDTEXTUREFILTER = MakeResult(2082);
constexpr Result ERR_CONFLICTINGTEXTUREPALETTE = MakeResult(2086);
constexpr Result ERR_DRIVERINTERNALERROR = MakeResult(2087);
constexpr Result ERR_NOTFOUND = MakeResult(2150);
constexpr Result ERR_MOREDATA = MakeResult(2151);
constexpr Result ERR_DEVICELOST = MakeResult(2152);
constexpr Result ERR_DEVICENOTRESET = MakeResult(2153);
constexpr Result ERR_NOTAVAILABLE = MakeResult(2154);
constexpr Result ERR_INVALIDDEVICE = MakeResult(2155);
constexpr Result ERR_INVALIDCALL = MakeResult(2156);
constexpr Result XERR_CANNOTMODIFYINDEXBUFFER = MakeResult(2900);
constexpr Result XERR_INVALIDMESH = MakeResult(2901);
constexpr Result XERR_CANNOTATTRSORT = MakeResult(2902);
constexpr Result XERR_SKINNINGNOTSUPPORTED = MakeResult(2903);
constexpr Result XERR_TOOMANYINFLUENCES = MakeResult(2904);
constexpr Result XERR_INVALIDDATA = MakeResult(2905);

// ---------------------------------------------------------------- formats
enum Format : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20, FMT_A8R8G8B8 = 21, FMT_X8R8G8B8 = 22, FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24, FMT_A1R5G5B5 = 25, FMT_A4R4G4B4 = 26, FMT_R3G3B2 = 27,
  FMT_A8 = 28, FMT_A8R3G3B2 = 29, FMT_X4R4G4B4 = 30,
  FMT_A8P8 = 40, FMT_P8 = 41,
  FMT_L8 = 50, FMT_A8L8 = 51, FMT_A4L4 = 52,
  FMT_V8U8 = 60, FMT_L6V5U5 = 61, FMT_X8L8V8U8 = 62, FMT_Q8W8V8U8 = 63,
  FMT_V16U16 = 64, FMT_W11V11U10 = 65,
  FMT_D16_LOCKABLE = 70, FMT_D32 = 71, FMT_D15S1 = 73, FMT_D24S8 = 75,
  FMT_D24X8 = 77, FMT_D24X4S4 = 79, FMT_D16 = 80,
  FMT_VERTEXDATA = 100, FMT_INDEX16 = 101, FMT_INDEX32 = 102,
  FMT_UYVY = 0x59565955u,  // 'U','Y','V','Y'
  FMT_YUY2 = 0x32595559u,  // 'Y','U','Y','2'
  FMT_DXT1 = 0x31545844u, FMT_DXT2 = 0x32545844u, FMT_DXT3 = 0x33545844u,
  FMT_DXT4 = 0x34545844u, FMT_DXT5 = 0x35545844u,
};

enum Pool : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2, POOL_SCRATCH = 3 };
enum Usage : uint32_t { USAGE_RENDERTARGET = 0x1, USAGE_DEPTHSTENCIL = 0x2, USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200 };
enum LockFlags : uint32_t { LOCK_READONLY = 0x10, LOCK_DISCARD = 0x2000, LOCK_NOOVERWRITE = 0x1000 };

// ---------------------------------------------------------------- states
enum RenderState : uint32_t {
  RS_ZENABLE = 7, RS_FILLMODE = 8, RS_SHADEMODE = 9, RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15, RS_LASTPIXEL = 16, RS_SRCBLEND = 19, RS_DESTBLEND = 20,
  RS_CULLMODE = 22, RS_ZFUNC = 23, RS_ALPHAREF = 24, RS_ALPHAFUNC = 25,
  RS_DITHERENABLE = 26, RS_ALPHABLENDENABLE = 27, RS_FOGENABLE = 28,
  RS_SPECULARENABLE = 29, RS_FOGCOLOR = 34, RS_FOGTABLEMODE = 35,
  RS_FOGSTART = 36, RS_FOGEND = 37, RS_FOGDENSITY = 38, RS_ZBIAS = 47,
  RS_RANGEFOGENABLE = 48, RS_STENCILENABLE = 52, RS_TEXTUREFACTOR = 60,
  RS_WRAP0 = 128, RS_CLIPPING = 136, RS_LIGHTING = 137, RS_AMBIENT = 139,
  RS_FOGVERTEXMODE = 140, RS_COLORVERTEX = 141, RS_LOCALVIEWER = 142,
  RS_NORMALIZENORMALS = 143, RS_DIFFUSEMATERIALSOURCE = 145,
  RS_SPECULARMATERIALSOURCE = 146, RS_AMBIENTMATERIALSOURCE = 147,
  RS_EMISSIVEMATERIALSOURCE = 148, RS_VERTEXBLEND = 151, RS_CLIPPLANEENABLE = 152,
  RS_SOFTWAREVERTEXPROCESSING = 153, RS_POINTSIZE = 154, RS_POINTSIZE_MIN = 155,
  RS_POINTSPRITEENABLE = 156, RS_POINTSCALEENABLE = 157, RS_POINTSCALE_A = 158,
  RS_POINTSCALE_B = 159, RS_POINTSCALE_C = 160, RS_MULTISAMPLEANTIALIAS = 161,
  RS_POINTSIZE_MAX = 166, RS_INDEXEDVERTEXBLENDENABLE = 167,
  RS_COLORWRITEENABLE = 168, RS_TWEENFACTOR = 170, RS_BLENDOP = 171,
};
constexpr int kRenderStateCount = 256;

enum Blend : uint32_t {
  BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8, BLEND_DESTCOLOR = 9, BLEND_INVDESTCOLOR = 10,
  BLEND_SRCALPHASAT = 11,
};
enum BlendOp : uint32_t { BLENDOP_ADD = 1, BLENDOP_SUBTRACT = 2, BLENDOP_REVSUBTRACT = 3, BLENDOP_MIN = 4, BLENDOP_MAX = 5 };
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum Fill : uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum Shade : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum Cmp : uint32_t {
  CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4,
  CMP_GREATER = 5, CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8,
};
enum FogMode : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };

enum TextureStageState : uint32_t {
  TSS_COLOROP = 1, TSS_COLORARG1 = 2, TSS_COLORARG2 = 3, TSS_ALPHAOP = 4,
  TSS_ALPHAARG1 = 5, TSS_ALPHAARG2 = 6, TSS_TEXCOORDINDEX = 11,
  TSS_ADDRESSU = 13, TSS_ADDRESSV = 14, TSS_BORDERCOLOR = 15,
  TSS_MAGFILTER = 16, TSS_MINFILTER = 17, TSS_MIPFILTER = 18,
  TSS_MIPMAPLODBIAS = 19, TSS_MAXMIPLEVEL = 20, TSS_MAXANISOTROPY = 21,
  TSS_TEXTURETRANSFORMFLAGS = 24, TSS_ADDRESSW = 25, TSS_COLORARG0 = 26,
  TSS_ALPHAARG0 = 27, TSS_RESULTARG = 28,
};
constexpr int kTextureStageStateCount = 256;
constexpr int kMaxTextureStages = 4;

enum TextureOp : uint32_t {
  TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4,
  TOP_MODULATE2X = 5, TOP_MODULATE4X = 6, TOP_ADD = 7, TOP_ADDSIGNED = 8,
  TOP_ADDSIGNED2X = 9, TOP_SUBTRACT = 10, TOP_ADDSMOOTH = 11,
  TOP_BLENDDIFFUSEALPHA = 12, TOP_BLENDTEXTUREALPHA = 13,
  TOP_BLENDFACTORALPHA = 14, TOP_BLENDTEXTUREALPHAPM = 15,
  TOP_BLENDCURRENTALPHA = 16, TOP_PREMODULATE = 17,
  TOP_MODULATEALPHA_ADDCOLOR = 18, TOP_MODULATECOLOR_ADDALPHA = 19,
  TOP_MODULATEINVALPHA_ADDCOLOR = 20, TOP_MODULATEINVCOLOR_ADDALPHA = 21,
  TOP_BUMPENVMAP = 22, TOP_BUMPENVMAPLUMINANCE = 23, TOP_DOTPRODUCT3 = 24,
  TOP_MULTIPLYADD = 25, TOP_LERP = 26,
};
enum TextureArg : uint32_t {
  TA_SELECTMASK = 0x0F, TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2,
  TA_TFACTOR = 3, TA_SPECULAR = 4, TA_TEMP = 5,
  TA_COMPLEMENT = 0x10, TA_ALPHAREPLICATE = 0x20,
};
enum TextureAddress : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3, TADDRESS_BORDER = 4, TADDRESS_MIRRORONCE = 5 };
enum TextureFilter : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2, TEXF_ANISOTROPIC = 3 };

enum TransformState : uint32_t { TS_VIEW = 2, TS_PROJECTION = 3, TS_TEXTURE0 = 16, TS_WORLD = 256 };

// ---------------------------------------------------------------- vertices
enum VertexFormatBits : uint32_t {
  FVF_XYZ = 0x002, FVF_XYZRHW = 0x004, FVF_XYZB1 = 0x006, FVF_XYZB2 = 0x008,
  FVF_XYZB3 = 0x00A, FVF_XYZB4 = 0x00C, FVF_XYZB5 = 0x00E, FVF_POSITION_MASK = 0x00E,
  FVF_NORMAL = 0x010, FVF_PSIZE = 0x020, FVF_DIFFUSE = 0x040, FVF_SPECULAR = 0x080,
  FVF_TEXCOUNT_MASK = 0xF00, FVF_TEXCOUNT_SHIFT = 8,
  FVF_TEX0 = 0x000, FVF_TEX1 = 0x100, FVF_TEX2 = 0x200, FVF_TEX3 = 0x300, FVF_TEX4 = 0x400,
};
// Size in bytes of one vertex of a vertex format (2D texture coordinates).
uint32_t VertexSize(uint32_t fvf);

enum PrimitiveType : uint32_t {
  PT_POINTLIST = 1, PT_LINELIST = 2, PT_LINESTRIP = 3,
  PT_TRIANGLELIST = 4, PT_TRIANGLESTRIP = 5, PT_TRIANGLEFAN = 6,
};

enum ClearFlags : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };

// Handles given to SetVertexShader: a vertex format (FVF bits, < 0x10000) or
// a shader handle returned by CreateVertexShader (>= kShaderHandleBase).
constexpr uint32_t kShaderHandleBase = 0x10000;

// ---------------------------------------------------------------- vertex shaders
// A composed vertex shader: which computation each group performs (the
// engine's shader selection) and where each input register v0..v7 lies in
// stream 0. The backend turns the selection into its own program; constant
// registers c0..c95 feed it (SetVertexShaderConstant).
enum VertexShaderKind : uint32_t {
  VSKIND_COMPOSED = 0,  // selection below
  VSKIND_SCENE = 1,     // oPos = v0 * c0..c3, oD0 = v1 * c4, oT0 = v2
};
// Selection groups (one value from each).
enum VertexShaderBits : uint32_t {
  VS_TRANSFORM_PLAIN = 0x1, VS_TRANSFORM_MORPH = 0x2, VS_TRANSFORM_SKIN = 0x4, VS_TRANSFORM_SKINMORPH = 0x8,
  VS_LIGHT_NONE = 0x100, VS_LIGHT_VERTEX = 0x200, VS_LIGHT_MATERIAL = 0x400, VS_LIGHT_DIRECTIONAL = 0x800,
  VS_LIGHT_HEMISPHERE = 0x1000, VS_LIGHT_DEPTH = 0x2000,
  VS_EFFECT_TEXTURE = 0x10000, VS_EFFECT_TOON0 = 0x20000, VS_EFFECT_TOON1 = 0x200000,
  VS_EFFECT_STEALTH0 = 0x40000, VS_EFFECT_STEALTH1 = 0x400000, VS_EFFECT_REFLECT0 = 0x80000,
  VS_EFFECT_REFLECT1 = 0x800000, VS_EFFECT_SHADOW0 = 0x100000, VS_EFFECT_SHADOW1 = 0x1000000,
  VS_EFFECT_TOON_REFLECT = 0x2000000, VS_EFFECT_REFLECT_TOON = 0x4000000,
  VS_FOG_NONE = 0x10000000, VS_FOG_LINEAR = 0x20000000, VS_FOG_RADIAL = 0x40000000,
};
// Input registers and how each is read.
enum VertexInputType : uint8_t { VIN_NONE = 0, VIN_FLOAT2 = 2, VIN_FLOAT3 = 3, VIN_COLOR = 4 };
constexpr uint32_t kVertexShaderInputs = 8;
constexpr uint32_t kVertexShaderConstants = 96;
struct VertexShaderDesc {
  uint32_t kind = VSKIND_COMPOSED;
  uint32_t transform = 0, lighting = 0, effect = 0, fog = 0;
  uint32_t stride = 0;
  uint8_t inputType[kVertexShaderInputs] = {};
  uint32_t inputOffset[kVertexShaderInputs] = {};
  const char* text = nullptr;  // the shader's text, for logs only (may be null)
};
constexpr uint32_t kMaxClipPlanes = 6;

// ---------------------------------------------------------------- records
struct Rect { int32_t left, top, right, bottom; };
struct Point { int32_t x, y; };
struct Viewport { uint32_t x, y, width, height; float minZ, maxZ; };
struct LockedRect { int32_t pitch; void* bits; };
struct SurfaceDesc { Format format; uint32_t usage; Pool pool; uint32_t width, height; };

struct PresentParams {
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  Format backBufferFormat = FMT_UNKNOWN;
  uint32_t backBufferCount = 1;
  int windowed = 1;
  Format depthFormat = FMT_D16;  // no automatic depth buffer is created
  int lockableBackBuffer = 1;
};

struct DisplayMode { uint32_t width, height, refreshRate; Format format; };

struct AdapterIdentifier {
  char driver[512];
  char description[512];
  uint32_t driverVersionHigh, driverVersionLow;
};

struct Caps {
  int hwRasterization, hwTransformAndLight, pureDevice, wBuffer, anisotropy;
  uint32_t maxTextureWidth, maxTextureHeight;
  uint32_t maxTextureBlendStages, maxSimultaneousTextures;
  uint32_t maxPrimitiveCount, maxVertexIndex;
  float maxPointSize;
  uint32_t maxActiveLights;
  uint32_t pixelShaderVersion, vertexShaderVersion;  // 0xFFFF0000 | major<<8 | minor
  uint32_t maxVertexShaderConst, maxVertexBlendMatrixIndex;
  int blendOp;
  int texNonPow2, texNonSquare, texMipmap, texCube, texVolume;
  // Our own: 1 when a lost device keeps its textures and their pixels through
  // Reset (nothing needs rebuilding from a system-memory copy).
  int keepsTexturesWhenLost;
};

enum class DeviceLevel { Pure = 0, HardwareTnL = 1, SoftwareTnL = 2, Reference = 3 };

// ---------------------------------------------------------------- resources
// Device resources are reference counted: created with count 1, freed by the
// Release that brings the count to 0.
class Resource {
 public:
  virtual ~Resource() = default;
  void AddRef() { ++refs_; }
  uint32_t Release() {
    uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  uint32_t RefCount() const { return refs_; }

 private:
  uint32_t refs_ = 1;
};

class Surface : public Resource {
 public:
  virtual SurfaceDesc GetDesc() const = 0;
  // rect null: the whole surface.
  virtual Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect() = 0;
};

class Texture : public Resource {
 public:
  virtual uint32_t GetLevelCount() const = 0;
  virtual Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const = 0;
  virtual Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect(uint32_t level) = 0;
  // The level as a surface (a new reference; Release it).
  virtual Result GetSurfaceLevel(uint32_t level, Surface** out) = 0;
};

class VertexBuffer : public Resource {
 public:
  virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual Result Unlock() = 0;
  virtual uint32_t Length() const = 0;
};

class IndexBuffer : public Resource {
 public:
  virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual Result Unlock() = 0;
  virtual uint32_t Length() const = 0;
  virtual Format IndexFormat() const = 0;
};

// ---------------------------------------------------------------- device
class Device : public Resource {
 public:
  // Frame
  virtual Result TestCooperativeLevel() = 0;
  virtual Result Reset(const PresentParams& params) = 0;
  virtual Result Present() = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
  virtual uint32_t GetAvailableTextureMem() = 0;
  virtual Result ResourceManagerDiscardBytes(uint32_t bytes) = 0;
  virtual Result GetDeviceCaps(Caps* out) = 0;

  // Surfaces and targets (Get* return new references)
  virtual Result GetBackBuffer(Surface** out) = 0;
  virtual Result GetRenderTarget(Surface** out) = 0;
  virtual Result GetDepthStencilSurface(Surface** out) = 0;
  virtual Result SetRenderTarget(Surface* color, Surface* depth) = 0;
  // Our own: the rectangle of the current render target whose pixels are
  // ever read again (null: all of it). Draws and clears may leave the pixels
  // outside it as they were. Choosing a render target drops the limit.
  virtual Result SetDrawLimit(const Rect* rect) = 0;
  virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool, Texture** out) = 0;
  virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** out) = 0;
  virtual Result CreateImageSurface(uint32_t width, uint32_t height, Format format, Surface** out) = 0;
  virtual Result CopyRects(Surface* src, const Rect* srcRects, uint32_t count, Surface* dst, const Point* dstPoints) = 0;
  virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) = 0;
  virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) = 0;

  // States
  virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual Result GetRenderState(uint32_t state, uint32_t* value) = 0;
  virtual Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
  virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual Result SetTransform(uint32_t state, const float matrix[16]) = 0;
  virtual Result GetTransform(uint32_t state, float matrix[16]) = 0;
  virtual Result SetViewport(const Viewport& vp) = 0;
  virtual Result GetViewport(Viewport* vp) = 0;

  // Vertex processing: a vertex format, or a shader created here.
  virtual Result SetVertexShader(uint32_t handle) = 0;
  virtual Result SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count4) = 0;
  // Composed vertex shaders: handles are >= kShaderHandleBase.
  virtual Result CreateVertexShader(const VertexShaderDesc& desc, uint32_t* handle) = 0;
  virtual Result DeleteVertexShader(uint32_t handle) = 0;
  // The handle or vertex format last set by SetVertexShader.
  virtual Result GetVertexShader(uint32_t* handle) = 0;
  // User clip plane (a, b, c, d) in clip space; enabled by RS_CLIPPLANEENABLE
  // bits. A point p is kept when a*x + b*y + c*z + d*w >= 0.
  virtual Result SetClipPlane(uint32_t index, const float plane[4]) = 0;
  virtual Result SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) = 0;
  virtual Result SetIndices(IndexBuffer* ib, uint32_t baseVertex) = 0;

  // Draws
  virtual Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride) = 0;
  virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t primCount,
                                        const void* indices, Format indexFormat, const void* vertices, uint32_t stride) = 0;
  virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) = 0;
  virtual Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex, uint32_t primCount) = 0;
};

// ---------------------------------------------------------------- system
enum class Backend { Null, GL };

// The "Direct3D object": adapter queries and device creation.
class System : public Resource {
 public:
  virtual Backend Kind() const = 0;
  virtual Result GetAdapterIdentifier(AdapterIdentifier* out) = 0;
  virtual uint32_t GetAdapterModeCount() = 0;
  virtual Result EnumAdapterModes(uint32_t index, DisplayMode* out) = 0;
  virtual Result GetAdapterDisplayMode(DisplayMode* out) = 0;
  virtual Result CheckTextureFormat(Format backBufferFormat, Format textureFormat) = 0;
  virtual Result GetDeviceCaps(Caps* out) = 0;
  // window: the platform window (see platform/window.h); null for the null backend.
  virtual Result CreateDevice(DeviceLevel level, void* window, const PresentParams& params, Device** out) = 0;
};

// Creates the system of a backend; null when the backend cannot start.
System* CreateSystem(Backend backend);

// ---------------------------------------------------------------- test hooks
// Loss never happens on its own here: these make the next presents report a
// lost device and the next resets fail, so restore paths can run.
void ForceDeviceLoss();
void SetResetFailures(int count);
// Overrides GetAvailableTextureMem (bytes); 0 returns to the backend's figure.
void SetAvailableTextureMemOverride(uint32_t bytes);
// Null backend bookkeeping: how many times each device call reached the device.
enum class Call {
  SetRenderState, SetTextureStageState, SetTexture, SetTransform, SetViewport,
  SetVertexShader, DrawPrimitiveUP, DrawIndexedPrimitiveUP, DrawPrimitive,
  DrawIndexedPrimitive, Clear, Present, Reset, BeginScene, EndScene,
  SetRenderTarget, CopyRects, Count_
};
uint64_t GetCallCount(Call call);
void ResetCallCounts();

}  // namespace platform::gfx
