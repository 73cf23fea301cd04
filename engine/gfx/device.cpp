// Kiva graphics device service (see device.h).
#include "engine/gfx/device.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/gfx/nulldev.h"

namespace kiva {

namespace {

// Compared with the low 16 bits of the device's vertex shader version, major in the high byte and
// minor in the low one, so a 2.0 device (0x0200) passes and 1.0 (0x0100) does not.
constexpr uint32_t kRequiredVertexShader = 0x0101;  // 1.1
constexpr uint32_t kRequiredPixelShader = 0x0000;   // none
// Kept as the skinning matrix count when the caps cannot be read or report no vertex shader
// constants; StoreCaps replaces it otherwise.
constexpr uint32_t kDefaultSkinningMatrices = 23;
// RecoverDevice tries Reset this many times and sleeps kResetRetryMs after each failure, so giving
// up takes about 10 × 100 ms = 1 second of sleeping.
constexpr int kResetAttempts = 10;
constexpr uint32_t kResetRetryMs = 100;
// Example: 3,145,728 bytes log as 3.000 MB.
constexpr double kBytesToMB = 1.0 / 1048576.0;

// Everything that a start clears.
struct ServiceState {
  gfx::System* system = nullptr;
  gfx::Device* device = nullptr;
  gfx::PresentParams params{};
  gfx::Format desktopFormat = gfx::FMT_UNKNOWN;
  gfx::DisplayMode desktopMode{};
  gfx::Format fullScreenFormat = gfx::FMT_UNKNOWN;
  gfx::Format candidate16 = gfx::FMT_UNKNOWN;
  gfx::Format candidate32 = gfx::FMT_UNKNOWN;
  gfx::Format backBufferFormat = gfx::FMT_UNKNOWN;
  gfx::Format textureNormal = gfx::FMT_UNKNOWN;
  gfx::Format textureAlpha = gfx::FMT_UNKNOWN;
  gfx::Format textureFullColor = gfx::FMT_UNKNOWN;
  gfx::Caps caps{};
  uint32_t requiredVertexShader = 0;
  uint32_t requiredPixelShader = 0;
  uint32_t skinningMatrices = 0;
  int level = 0;
  int softwareVertexProcessing = 0;
  gfx::Viewport viewport{};
  // Running total of what AddVideoMemory has counted; the peak only rises until the next start
  // resets both.
  int32_t videoMemory = 0;
  int32_t videoMemoryPeak = 0;
  // While set, lockedSurface holds a surface reference that UnlockBackBuffer releases, and
  // lockedBits and lockedPitch stay valid until then.
  int backBufferLocked = 0;
  gfx::Surface* lockedSurface = nullptr;
  void* lockedBits = nullptr;
  int32_t lockedPitch = 0;
  // Not owned: DestroyDirectXGraphics only forgets it, and RecoverDevice asks it to reapply its
  // target after a reset.
  RenderTargetOwner* owner = nullptr;
};

// One state for the whole service; each start assigns a fresh ServiceState, so nothing in it
// survives a restart.
ServiceState g;

// Kept across starts: set before the service starts or by other services.
int g_fullColorScreen = 0;
// Read whenever a texture format is queried, so it takes effect at once, while g_fullColorScreen
// is read only when a start chooses the full-screen mode.
int g_fullColorTexture = 0;
gfx::Backend g_backend = gfx::Backend::Null;
// The backend the current system was made with.
gfx::Backend g_systemBackend = gfx::Backend::Null;
struct LossHandler {
  void (*lost)();
  void (*restore)();
};
// One hook pair per DeviceLossSlot; RecoverDevice calls every lost hook, then after a successful
// reset every restore hook, in array order.
LossHandler g_lossHandlers[LOSS_SLOT_COUNT] = {};
// Run after the restore hooks so the camera's matrices reach the reset device.
void (*g_cameraReapply)() = nullptr;

// Indexed by the device level for logging, so the level must stay within 0 to 3.
const char* const kLevelNames[4] = {"ピュアデバイス", "ハードウェアＴｎＬ", "ソフトウェアＴｎＬ", "リファレンスラスタライザー"};

// Any negative result is a failure; zero and positive codes pass.
bool Failed(gfx::Result r) { return r < 0; }

const char* Support(int flag) { return flag ? "Support" : "Not Support"; }

// Example: 0x0101 gives major 1 and minor 1.
uint32_t VersionMajor(uint32_t v) { return (v >> 8) & 0xFF; }
uint32_t VersionMinor(uint32_t v) { return v & 0xFF; }

// Reads the window mode and screen size on every call, so RecoverDevice calls it again to pick up
// changes; it needs the desktop and full-screen formats chosen first. Negative sizes become 0.
void FillPresentParams() {
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  const int windowed = IsWindowMode() ? 1 : 0;
  g.params = gfx::PresentParams{};
  g.params.backBufferWidth = static_cast<uint32_t>(w > 0 ? w : 0);
  g.params.backBufferHeight = static_cast<uint32_t>(h > 0 ? h : 0);
  g.params.backBufferFormat = windowed ? g.desktopFormat : g.fullScreenFormat;
  g.params.backBufferCount = 1;
  g.params.windowed = windowed;
  g.params.depthFormat = gfx::FMT_D16;
  // Asks for a back buffer that LockBackBuffer and the screenshot code can lock.
  g.params.lockableBackBuffer = 1;
}

void LibraryFailure(const char* logLine, const char* caption) {
  LogPrintf("%s", logLine);
  LogPrintf("    [ DirectX8.1以降をインストールしてください。 ]\n");
  MsgBox(MB_ICONERROR, caption, "DirectX8.1が正しくインストールされていない可能性があります");
}

bool CreateBackendSystem() {
  LogPrintf("  ■ DLLを読みこみ\n");
  // Only the Null and GL backends are made; any other stops the start before a system exists.
  if (g_backend != gfx::Backend::Null && g_backend != gfx::Backend::GL) {
    LibraryFailure("  エラー : \"D3D8.DLL\"が見つかりません。\n", "ERROR Can't Find \"D3D8.DLL\"");
    return false;
  }
  LogPrintf("  ■ 関数 \"Direct3DCreate8\" を読みこみ\n");
  LogPrintf("  ■ Direct3DObjectを生成\n");
  g.system = gfx::CreateSystem(g_backend);
  // Recorded whether or not creation succeeds; DeviceShowsPixels reads it.
  g_systemBackend = g_backend;
  if (!g.system) {
    LibraryFailure("  エラー : Direct3Dオブジェクトの作成に失敗しました。\n", "ERROR Can't Create Direct3DObject");
    return false;
  }
  return true;
}

void ReportAdapter() {
  LogPrintf("  ■ アダプター情報の取得\n");
  gfx::AdapterIdentifier id{};
  if (Failed(g.system->GetAdapterIdentifier(&id))) return;
  // Forces a terminator into the fixed-size name arrays in case they are filled to the end.
  id.description[sizeof(id.description) - 1] = '\0';
  id.driver[sizeof(id.driver) - 1] = '\0';
  LogPrintf("      * Adapter [%s]\n", id.description);
  LogPrintf("           Driver     [%s]\n", id.driver);
  // Product is the high 16 bits of the high version word; the version line prints its low 16 bits,
  // then the two halves of the low word.
  LogPrintf("           Product    [%u]\n", id.driverVersionHigh >> 16);
  LogPrintf("           Version    [%u.%u.%u]\n", id.driverVersionHigh & 0xFFFF, id.driverVersionLow >> 16,
            id.driverVersionLow & 0xFFFF);
  LogPrintf("           Windows Hardware Quality Lab (WHQL) 認証レベル\n");
  LogPrintf("               認証されていない。\n");
}

void ChooseFullScreenMode() {
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  const uint32_t count = g.system->GetAdapterModeCount();
  bool matched = false;
  for (uint32_t i = 0; i < count; ++i) {
    gfx::DisplayMode m{};
    if (Failed(g.system->EnumAdapterModes(i, &m))) continue;
    LogPrintf("ScreenFormat <%d/%d><%d*%d> %d\n", static_cast<int>(i), static_cast<int>(count),
              static_cast<int>(m.width), static_cast<int>(m.height), static_cast<int>(m.format));
    // Only modes of exactly the screen size count; a later match overwrites an earlier one, so the
    // last 16-bit and the last 32-bit mode listed win.
    if (static_cast<int>(m.width) != w || static_cast<int>(m.height) != h) continue;
    if (m.format == gfx::FMT_R5G6B5 || m.format == gfx::FMT_X1R5G5B5) {
      g.candidate16 = m.format;
      matched = true;
    } else if (m.format == gfx::FMT_A8R8G8B8 || m.format == gfx::FMT_X8R8G8B8) {
      g.candidate32 = m.format;
      matched = true;
    }
  }
  // With no mode of this size the service drops to window mode, and ChooseFormats then takes the
  // desktop format for the back buffer.
  if (!matched) {
    LogPrintf("    エラー : 要求された解像度はサポートされていません。\n");
    LogPrintf("             自動的にウィンドウモードに移行します。\n");
    SetWindowMode(1);
    ApplyWindowStyle();
  }
  // Full colour takes the 32-bit mode when there is one. Without a 16-bit
  // mode at this size the 32-bit one serves as well.
  if ((g_fullColorScreen && g.candidate32 != gfx::FMT_UNKNOWN) || g.candidate16 == gfx::FMT_UNKNOWN)
    g.fullScreenFormat = g.candidate32;
  else
    g.fullScreenFormat = g.candidate16;
  // Example: with both depths found and full colour off the 16-bit mode is kept; with neither
  // found fullScreenFormat stays FMT_UNKNOWN. In window mode the back buffer format is left to
  // ChooseFormats.
  if (!IsWindowMode()) g.backBufferFormat = g.fullScreenFormat;
}

void ChooseTextureFormats() {
  // Each candidate is checked against the back buffer format, so that must be chosen first; only
  // three of these formats change the picks.
  static const gfx::Format kCandidates[] = {
      gfx::FMT_A8R8G8B8, gfx::FMT_A4R4G4B4, gfx::FMT_A1R5G5B5, gfx::FMT_R8G8B8, gfx::FMT_X4R4G4B4,
      gfx::FMT_X1R5G5B5, gfx::FMT_R5G6B5,   gfx::FMT_X8R8G8B8, gfx::FMT_A8P8,   gfx::FMT_P8,
      gfx::FMT_L8,       gfx::FMT_A8L8,     gfx::FMT_A4L4,     gfx::FMT_V8U8,   gfx::FMT_L6V5U5,
      gfx::FMT_X8L8V8U8, gfx::FMT_Q8W8V8U8, gfx::FMT_V16U16,   gfx::FMT_W11V11U10, gfx::FMT_UYVY,
      gfx::FMT_YUY2,     gfx::FMT_DXT1,     gfx::FMT_DXT2,     gfx::FMT_DXT3,   gfx::FMT_DXT4,
      gfx::FMT_DXT5,
  };
  LogPrintf("      * ターゲット [%s] で使用可能なテクスチャフォーマット\n", FormatName(g.backBufferFormat));
  for (gfx::Format f : kCandidates) {
    if (Failed(g.system->CheckTextureFormat(g.backBufferFormat, f))) continue;
    LogPrintf("          %s\n", FormatName(f));
    // Later checks overwrite earlier ones: with all three available the picks end as full colour
    // A8R8G8B8, alpha A4R4G4B4 and normal A1R5G5B5.
    if (f == gfx::FMT_A8R8G8B8) {
      g.textureFullColor = g.textureNormal = g.textureAlpha = f;
    } else if (f == gfx::FMT_A4R4G4B4) {
      g.textureNormal = g.textureAlpha = f;
    } else if (f == gfx::FMT_A1R5G5B5) {
      g.textureNormal = f;
    }
  }
  // Relies on the picks starting as FMT_UNKNOWN, which the reset of g at each start provides.
  if (g.textureNormal == gfx::FMT_UNKNOWN && g.textureAlpha == gfx::FMT_UNKNOWN) {
    LogPrintf("      エラー :  有効なテクスチャフォーマットが見つかりませんでした。\n");
    LogPrintf("                強制的に一般的な32Bitフォーマットでの起動をします。\n");
    g.textureNormal = g.textureAlpha = gfx::FMT_A8R8G8B8;
  } else if (g.textureAlpha == gfx::FMT_UNKNOWN) {
    // Reached when only A1R5G5B5 was found, so the alpha pick falls back to it.
    g.textureAlpha = g.textureFullColor != gfx::FMT_UNKNOWN ? g.textureFullColor : g.textureNormal;
  }
  // After this line all three picks are set.
  if (g.textureFullColor == gfx::FMT_UNKNOWN) g.textureFullColor = g.textureAlpha;
  LogPrintf("\n");
  LogPrintf("          Select Normal    Texture [%s]\n", FormatName(g.textureNormal));
  LogPrintf("          Select Alpha     Texture [%s]\n", FormatName(g.textureAlpha));
  LogPrintf("          Select FullColor Texture [%s]\n", FormatName(g.textureFullColor));
  LogPrintf("\n");
}

// Adapter report and format choice; false when the start must stop.
bool ChooseFormats() {
  // The full-screen choice runs before the desktop mode is read because it may switch to window
  // mode, and the window-mode check below must see that switch.
  ReportAdapter();
  if (!IsWindowMode()) ChooseFullScreenMode();

  gfx::DisplayMode mode{};
  // If the desktop mode cannot be read, desktopFormat and, in window mode, the back buffer format
  // stay FMT_UNKNOWN.
  if (!Failed(g.system->GetAdapterDisplayMode(&mode))) {
    g.desktopMode = mode;
    g.desktopFormat = mode.format;
    if (IsWindowMode()) g.backBufferFormat = mode.format;
    LogPrintf("      * Screen Data [%d x %d x %d %s]\n", static_cast<int>(mode.width), static_cast<int>(mode.height),
              static_cast<int>(mode.refreshRate), FormatName(mode.format));
  }
  // A 24-bit back buffer stops the start with a message box, and InitializeDirectXGraphics returns
  // 0.
  if (g.backBufferFormat == gfx::FMT_R8G8B8) {
    MsgBox(MB_ICONERROR, "ERROR Can't Support 24Bit ScreenMode", "24Bitの画面モードはDirectX8.1ではサポートされていません");
    return false;
  }
  ChooseTextureFormats();
  return true;
}

void StoreCaps(const gfx::Caps& caps) {
  g.caps = caps;
  // Zero constants leave the count as it was. Example: 256 constants give (256 - 27) / 3 = 76
  // matrices; 27 or fewer give 0.
  if (caps.maxVertexShaderConst != 0) {
    // Three constants per matrix after the 27 the composed shaders keep.
    g.skinningMatrices = caps.maxVertexShaderConst > 27 ? (caps.maxVertexShaderConst - 27) / 3 : 0;
  }
}

// Picks the starting level, lower numbers asking more of the hardware; CreateDevice tries from
// here toward 3. Unreadable caps give level 2.
void ChooseDeviceLevel() {
  gfx::Caps caps{};
  if (Failed(g.system->GetDeviceCaps(&caps))) {
    g.level = 2;
    g.softwareVertexProcessing = 1;
    LogPrintf("      エラー :  デバイスの性能が取得できませんでした。\n");
  } else {
    StoreCaps(caps);
    // Example: hardware rasterisation and TnL with vertex shader 1.1 or better give level 1, or 0
    // with a pure device; rasterisation alone gives 2; neither gives 3.
    g.level = 3;
    g.softwareVertexProcessing = 1;
    if (caps.hwRasterization) {
      g.level = 2;
      if (caps.hwTransformAndLight && (caps.vertexShaderVersion & 0xFFFF) >= g.requiredVertexShader) {
        g.level = caps.pureDevice ? 0 : 1;
        g.softwareVertexProcessing = 0;
      }
    }
  }
  LogPrintf("  ■ 現在の設定ではDirect3Dデバイスを %s で作成可能です\n", kLevelNames[g.level]);
}

bool CreateDevice() {
  LogPrintf("\n");
  gfx::Result last = gfx::E_FAIL_;
  // Each failure moves to the next higher-numbered level, ending at 3; the first device made is
  // kept and its level recorded.
  for (int level = g.level; level <= 3; ++level) {
    gfx::Device* dev = nullptr;
    last = g.system->CreateDevice(static_cast<gfx::DeviceLevel>(level), GetWindowHandle(), g.params, &dev);
    if (Failed(last) || !dev) continue;
    g.device = dev;
    g.level = level;
    // Levels 2 and 3 process vertices in software.
    g.softwareVertexProcessing = level >= 2 ? 1 : 0;
    LogPrintf("  ■ Direct3Dデバイスを %s で生成\n", kLevelNames[level]);
    LogPrintf("  ■ 空きビデオメモリ量 [%uMB]\n", dev->GetAvailableTextureMem() >> 20);
    const int32_t bpp = static_cast<int32_t>(BytesPerPixel(g.params.backBufferFormat));
    // Counts the back buffers: e.g. 640 × 480 at 2 bytes with one buffer adds 614,400 bytes.
    AddVideoMemory(bpp * static_cast<int32_t>(g.params.backBufferCount) *
                   static_cast<int32_t>(g.params.backBufferHeight) * static_cast<int32_t>(g.params.backBufferWidth));
    // Also counts one more screen-sized surface at the back buffer's bytes per pixel: the desktop
    // size in window mode, the back buffer size in full screen. The full-screen example totals
    // 1,228,800 bytes, logged as 1.172 MB.
    if (g.params.windowed)
      AddVideoMemory(static_cast<int32_t>(g.desktopMode.width) * static_cast<int32_t>(g.desktopMode.height) * bpp);
    else
      AddVideoMemory(static_cast<int32_t>(g.params.backBufferHeight) * static_cast<int32_t>(g.params.backBufferWidth) *
                     bpp);
    LogPrintf("  ■ 使用ビデオメモリ量 [%.3lfMB]\n", static_cast<double>(g.videoMemory) * kBytesToMB);
    dev->ResourceManagerDiscardBytes(0);
    return true;
  }
  // Reached only when every level failed; last holds the final attempt's result.
  LogPrintf("  エラー : デバイスの作成に失敗 [%s]\n", D3DErrorText(last, 0));
  LogPrintf("           DirectX側のエラーで無い場合は他のソフトがビデオカードを占有してる可能性があります。");
  return false;
}

// Re-reads the caps from the created device, replacing those the system gave; the table below is
// logged from g.caps either way.
void ReportCaps() {
  gfx::Caps caps{};
  if (Failed(g.device->GetDeviceCaps(&caps))) {
    LogPrintf("      エラー :  デバイスの性能が調査できませんでした。\n");
    g.level = 2;
    g.softwareVertexProcessing = 1;
  } else {
    StoreCaps(caps);
  }
  const gfx::Caps& c = g.caps;
  LogPrintf("\n    □ ハードウェア性能の列挙\n");
  LogPrintf("       ハードウェアラスタライズ            [%s]\n", Support(c.hwRasterization));
  LogPrintf("       ハードウェアＴｎＬ                  [%s]\n", Support(c.hwTransformAndLight));
  LogPrintf("       ピュアデバイス                      [%s]\n", Support(c.pureDevice));
  LogPrintf("       Ｗバッファ                          [%s]\n", Support(c.wBuffer));
  LogPrintf("       異方性フィルタリング                [%s]\n", Support(c.anisotropy));
  LogPrintf("       最大テクスチャサイズ                [%ux%u]\n", c.maxTextureWidth, c.maxTextureHeight);
  LogPrintf("       ブレンディングステージの最大数      [%u]\n", c.maxTextureBlendStages);
  LogPrintf("       ブレンディングテクスチャの最大数    [%u]\n", c.maxSimultaneousTextures);
  LogPrintf("       最大ポリゴン数                      [%u]\n", c.maxPrimitiveCount);
  LogPrintf("       最大頂点インデックス数              [%u]\n", c.maxVertexIndex);
  LogPrintf("       最大ポイントサイズ                  [%.3lf]\n", static_cast<double>(c.maxPointSize));
  LogPrintf("       最大ハードウェアライト数            [%u]\n", c.maxActiveLights);
  LogPrintf("       ピクセルシェーダーのバージョン      [%u.%u]\n", VersionMajor(c.pixelShaderVersion),
            VersionMinor(c.pixelShaderVersion));
  LogPrintf("       頂点シェーダーのバージョン          [%u.%u]\n", VersionMajor(c.vertexShaderVersion),
            VersionMinor(c.vertexShaderVersion));
  LogPrintf("       定数レジスタの個数                  [%u]\n", c.maxVertexShaderConst);
  LogPrintf("       行列パレットの最大数                [%u]\n", c.maxVertexBlendMatrixIndex);
  LogPrintf("       ブレンドオペレーション              [%s]\n", Support(c.blendOp));
  LogPrintf("\n    □ テクスチャ情報\n");
  LogPrintf("       ２のべき乗以外のサイズ              [%s]\n", Support(c.texNonPow2));
  LogPrintf("       正方形以外のサイズ                  [%s]\n", Support(c.texNonSquare));
  LogPrintf("       ミップマップ化テクスチャ            [%s]\n", Support(c.texMipmap));
  LogPrintf("       キューブテクスチャ                  [%s]\n", Support(c.texCube));
  LogPrintf("       ボリュームテクスチャ                [%s]\n", Support(c.texVolume));
  LogPrintf("\n    □ ユーザー要求仕様\n");
  LogPrintf("       %sによる処理\n", "ハードウェア");
  LogPrintf("       VSyncによる画面書き換えを%s\n", "しない");
  LogPrintf("       32Bitカラーの画面を使用%s\n", g_fullColorScreen ? "する" : "しない");
  LogPrintf("       32Bitカラーのテクスチャを使用%s\n", g_fullColorTexture ? "する" : "しない");
  LogPrintf("       %sモードで起動\n", IsWindowMode() ? "ウィンドウ" : "フルスクリーン");
  LogPrintf("       %sウィンドウで起動\n", "サイズ固定");
  LogPrintf("       テクスチャブレンド数        [%u]\n", 0u);
  LogPrintf("       ピクセルシェーダー          [%u.%u]\n", VersionMajor(g.requiredPixelShader),
            VersionMinor(g.requiredPixelShader));
  LogPrintf("       頂点シェーダー              [%u.%u]\n", VersionMajor(g.requiredVertexShader),
            VersionMinor(g.requiredVertexShader));
}

}  // namespace

// ---------------------------------------------------------------- service

int InitializeDirectXGraphics() {
  // A second start without an end first ends the running one.
  if (g.device || g.system) DestroyDirectXGraphics();
  LogPrintf("\n============================================== Initialize DirectXGraphics\n");
  // Assigned after the destroy above, which still needs the old pointers; this also zeroes the
  // video memory total and peak, the cached viewport and the render target owner.
  g = ServiceState{};
  g.requiredVertexShader = kRequiredVertexShader;
  g.requiredPixelShader = kRequiredPixelShader;
  g.skinningMatrices = kDefaultSkinningMatrices;

  // Each step needs the one before: formats need the system, FillPresentParams needs the chosen
  // formats, CreateDevice starts from the chosen level and the caps report needs the device. A
  // failed step returns 0 and leaves what was built in g for DestroyDirectXGraphics or the next
  // start to release.
  if (!CreateBackendSystem()) return 0;
  if (!ChooseFormats()) return 0;
  ChooseDeviceLevel();
  FillPresentParams();
  if (!CreateDevice()) return 0;
  ReportCaps();
  ResetDeviceStates();
  ClearTarget(0x00000000u);
  return 1;
}

void DestroyDirectXGraphics() {
  LogPrintf("\n============================================== Destroy DirectXGraphics\n");
  // Unlocks first, since the locked surface holds a reference from the device; the owner is
  // forgotten without a call, and the device is released before the system that made it.
  if (g.backBufferLocked) UnlockBackBuffer();
  g.owner = nullptr;
  if (g.device) {
    uint32_t n = g.device->Release();
    g.device = nullptr;
    LogPrintf("  ■ Direct3DDeviceを解体 [参照カウント%u]\n", n);
  }
  if (g.system) {
    uint32_t n = g.system->Release();
    g.system = nullptr;
    LogPrintf("  ■ Direct3DObjectを解体 [参照カウント%u]\n", n);
    LogPrintf("  ■ DLLの開放\n");
  }
  LogPrintf("----------------------------------------\n");
  // The peak covers only this start, since the next start resets it.
  LogPrintf("  >>> ビデオメモリ最大使用量 [%.3lf MB]\n", static_cast<double>(g.videoMemoryPeak) * kBytesToMB);
  LogPrintf("----------------------------------------\n");
}

// These requests persist across starts; screen depth is read when a start chooses the full-screen
// mode, texture depth whenever a texture format is queried.
void SetFullColorScreen() { g_fullColorScreen = 1; }
void SetFullColorTexture() { g_fullColorTexture = 1; }
void ResetFullColorRequests() {
  g_fullColorScreen = 0;
  g_fullColorTexture = 0;
}
// Takes effect at the next start; the running system keeps the backend it was made with.
void SetGraphicsBackend(gfx::Backend backend) { g_backend = backend; }
gfx::Backend GetGraphicsBackend() { return g_backend; }

void SetDeviceLossHandler(DeviceLossSlot slot, void (*lost)(), void (*restore)()) {
  // Out-of-range slots are ignored; setting a slot again replaces both hooks, and null hooks are
  // skipped when called.
  if (slot < 0 || slot >= LOSS_SLOT_COUNT) return;
  g_lossHandlers[slot] = LossHandler{lost, restore};
}

void SetRenderTargetOwner(RenderTargetOwner* owner) { g.owner = owner; }
RenderTargetOwner* GetRenderTargetOwner() { return g.owner; }
void SetCameraReapplyHook(void (*reapply)()) { g_cameraReapply = reapply; }

// ---------------------------------------------------------------- frames and loss

void FlipScreen() {
  // Only a device-lost result from Present starts recovery, unforced, so the cooperative level is
  // checked first; the frame count rises even without a device.
  if (g.device && g.device->Present() == gfx::ERR_DEVICELOST) RecoverDevice(0);
  AddFrameCount(1);
}

void RecoverDevice(int force) {
  if (!g.device) return;
  // A forced call resets even when the device reports itself usable.
  if (!force && g.device->TestCooperativeLevel() == gfx::OK) return;
  // Re-read before the reset so a changed window mode or screen size goes into the new parameters;
  // the lost hooks then run before any Reset attempt.
  FillPresentParams();
  for (const LossHandler& h : g_lossHandlers)
    if (h.lost) h.lost();
  bool reset = false;
  for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
    if (!Failed(g.device->Reset(g.params))) {
      reset = true;
      break;
    }
    platform::GetClock()->SleepMs(kResetRetryMs);
  }
  // After ten failed resets the program is asked to exit and no restore hook runs.
  if (!reset) {
    LogPrintf("--------------------------------------------------\n");
    LogPrintf("         デバイスの復旧が出来ませんでした         \n");
    LogPrintf("--------------------------------------------------\n");
    RequestExit();
    return;
  }
  // After a reset the order is restore hooks, camera matrices, cached render states, then the
  // render target owner, which receives the force flag.
  g.device->ResourceManagerDiscardBytes(0);
  for (const LossHandler& h : g_lossHandlers)
    if (h.restore) h.restore();
  if (g_cameraReapply) g_cameraReapply();
  ResendCachedStates();
  if (g.owner) g.owner->ReapplyTarget(force);
}

// ---------------------------------------------------------------- queries

gfx::Device* GetDevice() { return g.device; }
int DeviceShowsPixels() {
  if (g.device == nullptr) return 0;
  // With the Null backend pixels exist only when the null device rasterises.
  return g_systemBackend != gfx::Backend::Null || platform::gfx::NullRasterisation() ? 1 : 0;
}
gfx::Format GetBackBufferFormat() { return g.backBufferFormat; }
// While a full-colour texture request is set, both getters return the full-colour pick.
gfx::Format GetTextureFormatNormal() { return g_fullColorTexture ? g.textureFullColor : g.textureNormal; }
gfx::Format GetTextureFormatAlpha() { return g_fullColorTexture ? g.textureFullColor : g.textureAlpha; }
int IsSoftwareVertexProcessing() { return g.softwareVertexProcessing; }
uint32_t GetSkinningMatrixCount() { return g.skinningMatrices; }
uint32_t GetMaxTextureWidth() { return g.caps.maxTextureWidth; }
uint32_t GetMaxTextureHeight() { return g.caps.maxTextureHeight; }
uint32_t GetFreeVideoMemoryMB() { return g.device ? g.device->GetAvailableTextureMem() >> 20 : 0; }
gfx::DeviceLevel GetDeviceLevel() { return static_cast<gfx::DeviceLevel>(g.level); }
const gfx::Caps& GetDeviceCapsCached() { return g.caps; }

// Reads the viewport cached by SetDeviceViewport, not the device; right and bottom are exclusive,
// so x 0 and width 640 give right 640. Before any viewport is set after a start, every field is 0.
void GetViewportRect(gfx::Rect* out) {
  if (!out) return;
  out->left = static_cast<int32_t>(g.viewport.x);
  out->top = static_cast<int32_t>(g.viewport.y);
  out->right = static_cast<int32_t>(g.viewport.x + g.viewport.width);
  out->bottom = static_cast<int32_t>(g.viewport.y + g.viewport.height);
}

int GetBackBuffer(gfx::Surface** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!g.device) return 0;
  return Failed(g.device->GetBackBuffer(out)) ? 0 : 1;
}

void SetDeviceViewport(const gfx::Viewport& viewport) {
  g.viewport = viewport;
  if (g.device) g.device->SetViewport(viewport);
}

// ---------------------------------------------------------------- video memory

void AddVideoMemory(int32_t bytes) {
  // Negative amounts take memory off the total; the peak only rises.
  g.videoMemory += bytes;
  if (g.videoMemory > g.videoMemoryPeak) g.videoMemoryPeak = g.videoMemory;
}
int32_t GetVideoMemory() { return g.videoMemory; }
int32_t GetVideoMemoryPeak() { return g.videoMemoryPeak; }

// ---------------------------------------------------------------- back buffer

int LockBackBuffer(void** bits, int32_t* pitch) {
  // A second lock while locked returns the same pointer and pitch without locking again, and one
  // UnlockBackBuffer ends it.
  if (!g.backBufferLocked) {
    if (!g.device) return 0;
    gfx::Surface* s = nullptr;
    if (Failed(g.device->GetBackBuffer(&s)) || !s) return 0;
    gfx::LockedRect lr{};
    // A failed lock gives back the surface reference taken just above.
    if (Failed(s->LockRect(&lr, nullptr, 0))) {
      s->Release();
      return 0;
    }
    g.lockedSurface = s;
    g.lockedBits = lr.bits;
    g.lockedPitch = lr.pitch;
    g.backBufferLocked = 1;
  }
  if (bits) *bits = g.lockedBits;
  if (pitch) *pitch = g.lockedPitch;
  return 1;
}

int UnlockBackBuffer() {
  // Returns 0 when nothing is locked, so an unlock without a lock changes nothing.
  if (!g.backBufferLocked) return 0;
  g.lockedSurface->UnlockRect();
  g.lockedSurface->Release();
  g.lockedSurface = nullptr;
  g.lockedBits = nullptr;
  g.lockedPitch = 0;
  g.backBufferLocked = 0;
  return 1;
}

namespace {

// Little-endian: Put32 with 0x12345678 writes 78 56 34 12.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

// Rows of 24-bit pixels are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16,
// width 4 gets exactly 12.
int BmpRowBytes24(int width) { return (width * 3 + 3) & ~3; }

// Bitmap file header then a 40-byte info header: file size at offset 2, pixel data offset at 10,
// width at 18, height at 22, one plane and 24 bits per pixel. Fields left at 0 by the memset
// include the compression, meaning uncompressed rows; a positive height means rows are stored
// bottom-up.
void WriteBmpHeader24(uint8_t* header, int width, int height) {
  const uint32_t imageBytes = static_cast<uint32_t>(BmpRowBytes24(width)) * static_cast<uint32_t>(height);
  std::memset(header, 0, kBmpHeaderBytes);
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, kBmpHeaderBytes + imageBytes);
  Put32(header + 10, kBmpHeaderBytes);
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<uint32_t>(width));
  Put32(header + 22, static_cast<uint32_t>(height));
  Put16(header + 26, 1);
  Put16(header + 28, 24);
}

namespace {

// One back-buffer pixel as blue, green, red.
void PixelToBgr(gfx::Format format, const uint8_t* src, uint8_t* bgr) {
  switch (format) {
    // Little-endian 32-bit pixels hold blue, green and red in their first three bytes; the fourth
    // is dropped.
    case gfx::FMT_A8R8G8B8:
    case gfx::FMT_X8R8G8B8:
      bgr[0] = src[0];
      bgr[1] = src[1];
      bgr[2] = src[2];
      return;
    case gfx::FMT_R5G6B5: {
      uint32_t p = static_cast<uint32_t>(src[0]) | static_cast<uint32_t>(src[1]) << 8;
      // Scales each field to 0-255: a 5-bit 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
      bgr[0] = static_cast<uint8_t>((p & 31) * 255 / 31);
      bgr[1] = static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63);
      bgr[2] = static_cast<uint8_t>((p >> 11) * 255 / 31);
      return;
    }
    case gfx::FMT_X1R5G5B5: {
      uint32_t p = static_cast<uint32_t>(src[0]) | static_cast<uint32_t>(src[1]) << 8;
      bgr[0] = static_cast<uint8_t>((p & 31) * 255 / 31);
      bgr[1] = static_cast<uint8_t>(((p >> 5) & 31) * 255 / 31);
      bgr[2] = static_cast<uint8_t>(((p >> 10) & 31) * 255 / 31);
      return;
    }
    // Other formats give black pixels.
    default:
      bgr[0] = bgr[1] = bgr[2] = 0;
      return;
  }
}

}  // namespace

int EncodeScreenshot(std::vector<uint8_t>* bmp) {
  if (bmp == nullptr) return 0;
  bmp->clear();
  // Remembered so the back buffer stays locked afterwards if the caller had locked it.
  const int wasLocked = g.backBufferLocked;
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!LockBackBuffer(&bits, &pitch)) return 0;
  int w = 0, h = 0;
  // The image takes the screen size, not the surface's; the surface's own size only bounds the
  // pixels read.
  GetScreenSize(&w, &h);
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  const gfx::SurfaceDesc desc = g.lockedSurface->GetDesc();
  const gfx::Format format = desc.format;
  const uint32_t bpp = BytesPerPixel(format);

  const size_t rowBytes = static_cast<size_t>(BmpRowBytes24(w));
  // Zero-filled, so row padding and unread pixels are black.
  bmp->assign(kBmpHeaderBytes + rowBytes * static_cast<size_t>(h), 0);
  WriteBmpHeader24(bmp->data(), w, h);
  // Bottom-up rows: the last screen row comes first.
  for (int y = h - 1; y >= 0; --y) {
    // Screen row y goes to file row h - 1 - y; with h 480, row 479 is written first, at the start
    // of the pixel data.
    uint8_t* out = bmp->data() + kBmpHeaderBytes + rowBytes * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x, out += 3) {
      // Pixels beyond the back buffer (never, while it has the screen size) stay black.
      if (static_cast<uint32_t>(x) < desc.width && static_cast<uint32_t>(y) < desc.height && bpp != 0) {
        // y rows of pitch bytes plus x pixels of bpp bytes; pitch can exceed width × bpp.
        const uint8_t* src = static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch + x * bpp;
        PixelToBgr(format, src, out);
      }
    }
  }
  if (!wasLocked) UnlockBackBuffer();
  return 1;
}

int SaveScreenshot(const char* path) {
  if (!path) return 0;
  std::vector<uint8_t> bmp;
  if (!EncodeScreenshot(&bmp)) return 0;
  // Written whole as every save is: a failure keeps what was at the name.
  return platform::ReplaceFile(path, bmp.data(), bmp.size()) ? 1 : 0;
}

// ---------------------------------------------------------------- tables

uint32_t BytesPerPixel(uint32_t format) {
  // Compressed, YUV and unlisted formats give 0, so screenshot pixels stay black and CreateDevice
  // counts no memory for them.
  switch (format) {
    case gfx::FMT_R8G8B8: return 3;
    case gfx::FMT_A8R8G8B8: case gfx::FMT_X8R8G8B8: case gfx::FMT_X8L8V8U8: case gfx::FMT_Q8W8V8U8:
    case gfx::FMT_V16U16: case gfx::FMT_W11V11U10: case gfx::FMT_D32: case gfx::FMT_D24S8:
    case gfx::FMT_D24X8: case gfx::FMT_D24X4S4:
      return 4;
    case gfx::FMT_R5G6B5: case gfx::FMT_X1R5G5B5: case gfx::FMT_A1R5G5B5: case gfx::FMT_A4R4G4B4:
    case gfx::FMT_A8R3G3B2: case gfx::FMT_X4R4G4B4: case gfx::FMT_A8P8: case gfx::FMT_A8L8:
    case gfx::FMT_V8U8: case gfx::FMT_L6V5U5: case gfx::FMT_D16_LOCKABLE: case gfx::FMT_D15S1:
    case gfx::FMT_D16:
      return 2;
    case gfx::FMT_R3G3B2: case gfx::FMT_A8: case gfx::FMT_P8: case gfx::FMT_L8: case gfx::FMT_A4L4:
      return 1;
    default:
      return 0;
  }
}

const char* FormatName(uint32_t format, char* out) {
  // Each call overwrites this static buffer, so a returned pointer holds only the latest name;
  // out, when given, receives a copy and needs room for 32 bytes.
  static char buffer[32];
  // Unlisted formats get the same name as FMT_UNKNOWN.
  const char* name = "UnKnwon";
  switch (format) {
    case gfx::FMT_UNKNOWN: name = "UnKnwon"; break;
    case gfx::FMT_R8G8B8: name = "R8G8B8"; break;
    case gfx::FMT_A8R8G8B8: name = "A8R8G8B8"; break;
    case gfx::FMT_X8R8G8B8: name = "X8R8G8B8"; break;
    case gfx::FMT_R5G6B5: name = "R5G6B5"; break;
    case gfx::FMT_X1R5G5B5: name = "X1R5G5B5"; break;
    case gfx::FMT_A1R5G5B5: name = "A1R5G5B5"; break;
    case gfx::FMT_A4R4G4B4: name = "A4R4G4B4"; break;
    case gfx::FMT_R3G3B2: name = "R3G3B2"; break;
    case gfx::FMT_A8: name = "A8"; break;
    case gfx::FMT_A8R3G3B2: name = "A8R3G3B2"; break;
    case gfx::FMT_X4R4G4B4: name = "X4R4G4B4"; break;
    case gfx::FMT_A8P8: name = "A8P8"; break;
    case gfx::FMT_P8: name = "INDEX"; break;
    case gfx::FMT_L8: name = "L8"; break;
    case gfx::FMT_A8L8: name = "A8L8"; break;
    case gfx::FMT_A4L4: name = "A4L4"; break;
    case gfx::FMT_V8U8: name = "V8U8"; break;
    case gfx::FMT_L6V5U5: name = "L6V5U5"; break;
    case gfx::FMT_X8L8V8U8: name = "X8L8V8U8"; break;
    case gfx::FMT_Q8W8V8U8: name = "Q8W8V8U8"; break;
    case gfx::FMT_V16U16: name = "V16U16"; break;
    case gfx::FMT_W11V11U10: name = "W11V11U10"; break;
    case gfx::FMT_D16_LOCKABLE: name = "D16LOCKENABLE"; break;
    case gfx::FMT_D32: name = "D32"; break;
    case gfx::FMT_D15S1: name = "D16S1"; break;
    case gfx::FMT_D24S8: name = "D24S8"; break;
    case gfx::FMT_D24X8: name = "D24X8"; break;
    case gfx::FMT_D24X4S4: name = "D24X4S4"; break;
    case gfx::FMT_D16: name = "D16"; break;
    case gfx::FMT_VERTEXDATA: name = "VERTEXDATA"; break;
    case gfx::FMT_INDEX16: name = "INDEX16"; break;
    case gfx::FMT_INDEX32: name = "INDEX32"; break;
    case gfx::FMT_DXT1: name = "DXT1"; break;
    case gfx::FMT_DXT2: name = "DXT2"; break;
    case gfx::FMT_DXT3: name = "DXT3"; break;
    case gfx::FMT_DXT4: name = "DXT4"; break;
    case gfx::FMT_DXT5: name = "DXT5"; break;
    case gfx::FMT_YUY2: name = "YUY2"; break;
    case gfx::FMT_UYVY: name = "UYVY"; break;
    default: break;
  }
  std::snprintf(buffer, sizeof(buffer), "%s", name);
  if (out) std::strcpy(out, buffer);
  return buffer;
}

// The flag is ignored, and unlisted codes get a fixed unknown-error text; every result is a string
// literal, so the pointer stays valid.
const char* D3DErrorText(gfx::Result code, int /*flag*/) {
  switch (code) {
    case gfx::OK: return "エラーは発生していない。";
    case gfx::E_FAIL_: return "Direct3D サブシステム内で原因不明のエラーが発生した。";
    case gfx::E_OUTOFMEMORY_: return "Direct3D が呼び出しを完了するための十分なメモリを割り当てることができなかった。";
    case gfx::E_INVALIDARG_: return "無効なパラメータが戻ってくる関数に渡された。";
    case gfx::ERR_OUTOFVIDEOMEMORY: return "Direct3D が処理を行うのに十分なディスプレイ メモリがない。";
    case gfx::ERR_WRONGTEXTUREFORMAT: return "テクスチャ サーフェスのピクセル フォーマットが有効でない。";
    case gfx::ERR_UNSUPPORTEDCOLOROPERATION:
      return "カラー値に対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。";
    case gfx::ERR_UNSUPPORTEDCOLORARG:
      return "カラー値に対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。";
    case gfx::ERR_UNSUPPORTEDALPHAOPERATION:
      return "アルファ チャネルに対して指定されているテクスチャ ブレンディング処理を、デバイスがサポートしていない。";
    case gfx::ERR_UNSUPPORTEDALPHAARG:
      return "アルファ チャネルに対して指定されているテクスチャ ブレンディング引数を、デバイスがサポートしていない。";
    case gfx::ERR_TOOMANYOPERATIONS:
      return "デバイスがサポートしている以上のテクスチャ フィルタリング処理を、アプリケーションが要求している。";
    case gfx::ERR_CONFLICTINGTEXTUREFILTER: return "現在のテクスチャ フィルタは一緒に使用できない。";
    case gfx::ERR_UNSUPPORTEDFACTORVALUE: return "デバイスが指定されたテクスチャ係数値をサポートしていない。";
    case gfx::ERR_CONFLICTINGRENDERSTATE: return "現在設定されているレンダリング ステートは一緒に使用できない。";
    case gfx::ERR_UNSUPPORTEDTEXTUREFILTER: return "デバイスが指定されたテクスチャ フィルタをサポートしていない。";
    case gfx::ERR_CONFLICTINGTEXTUREPALETTE:
      return "現在のテクスチャは同時に使用できない。一般にマルチテクスチャ デバイスにおいて、同時に有効にされたパレット化テクスチャで同じパレットを共有する必要がある場合に発生する。";
    case gfx::ERR_DRIVERINTERNALERROR: return "内部ドライバ エラー。";
    case gfx::ERR_NOTFOUND: return "要求された項目が見つからなかった。";
    case gfx::ERR_MOREDATA: return "指定されたバッファ サイズに保持できる以上のデータが存在する。";
    case gfx::ERR_DEVICELOST: return "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。";
    case gfx::ERR_DEVICENOTRESET: return "デバイスはリセットできない。";
    case gfx::ERR_NOTAVAILABLE: return "このデバイスは、照会されたテクニックをサポートしていない。";
    case gfx::ERR_INVALIDDEVICE: return "要求されたデバイスの種類が有効でない。";
    case gfx::ERR_INVALIDCALL:
      return "メソッドの呼び出しが無効である。たとえば、メソッドのパラメータに無効な値が設定されている場合など。";
    case gfx::XERR_CANNOTMODIFYINDEXBUFFER: return "インデックス バッファを変更できない。 ";
    case gfx::XERR_INVALIDMESH: return "メッシュが無効である。 ";
    case gfx::XERR_CANNOTATTRSORT:
      return "最適化テクニックとして属性のソート (D3DXMESHOPT_ATTRSORT) はサポートされていない。 ";
    case gfx::XERR_SKINNINGNOTSUPPORTED: return "スキニングはサポートされていない。 ";
    case gfx::XERR_TOOMANYINFLUENCES: return "指定された影響が多すぎる。 ";
    case gfx::XERR_INVALIDDATA: return "データが無効である。";
    default: return "未知のエラー。";
  }
}

}  // namespace kiva
