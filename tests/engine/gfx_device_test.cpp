// The graphics device service on the null backend: start-up choices and their
// log, device rebuild after loss, back-buffer lock, screenshots and tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gfx_device_env.h"

namespace kiva {
namespace {

using gfxtest::GfxEnvTest;
using gfxtest::GfxStartedTest;
namespace pg = platform::gfx;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- start

TEST_F(GfxEnvTest, WindowedStartChoosesFormatsLevelAndLogsThem) {
  // The null backend reports an 800x600 desktop at 60 Hz in X8R8G8B8, so a windowed start takes
  // that format for the back buffer.
  ASSERT_EQ(InitializeDirectXGraphics(), 1);
  EXPECT_EQ(GetBackBufferFormat(), pg::FMT_X8R8G8B8);
  EXPECT_EQ(GetTextureFormatNormal(), pg::FMT_A1R5G5B5);
  EXPECT_EQ(GetTextureFormatAlpha(), pg::FMT_A4R4G4B4);
  EXPECT_EQ(GetDeviceLevel(), pg::DeviceLevel::HardwareTnL);
  EXPECT_EQ(IsSoftwareVertexProcessing(), 0);
  // Derived from the 256 constant registers the log reports: (256 - 27) / 3 = 229 / 3, which is 76
  // by integer division.
  EXPECT_EQ(GetSkinningMatrixCount(), (256u - 27u) / 3u);
  EXPECT_EQ(GetMaxTextureWidth(), 4096u);
  EXPECT_EQ(GetMaxTextureHeight(), 4096u);
  EXPECT_EQ(GetFreeVideoMemoryMB(), 128u);
  // Back buffer plus a desktop-sized front buffer, 4 bytes a pixel.
  EXPECT_EQ(GetVideoMemory(), 2 * 800 * 600 * 4);
  pg::Rect vp{};
  GetViewportRect(&vp);
  EXPECT_EQ(vp.left, 0);
  EXPECT_EQ(vp.top, 0);
  EXPECT_EQ(vp.right, 800);
  EXPECT_EQ(vp.bottom, 600);

  // Both texture formats switch to A8R8G8B8 only after this call, not at start-up.
  SetFullColorTexture();
  EXPECT_EQ(GetTextureFormatNormal(), pg::FMT_A8R8G8B8);
  EXPECT_EQ(GetTextureFormatAlpha(), pg::FMT_A8R8G8B8);

  // The destroy lines and the peak-usage line are written only by this call, so the log is read
  // after it.
  DestroyDirectXGraphics();
  const std::string log = Log();
  // Each line is searched for separately, so only their presence is checked, not their order or
  // adjacency.
  for (const char* line : {
           "\n============================================== Initialize DirectXGraphics\n",
           "  ■ DLLを読みこみ\n",
           "  ■ 関数 \"Direct3DCreate8\" を読みこみ\n",
           "  ■ Direct3DObjectを生成\n",
           "      * Adapter [Null device]\n",
           "      * Screen Data [800 x 600 x 60 X8R8G8B8]\n",
           "      * ターゲット [X8R8G8B8] で使用可能なテクスチャフォーマット\n",
           "          A8R8G8B8\n",
           "          Select Normal    Texture [A1R5G5B5]\n",
           "          Select Alpha     Texture [A4R4G4B4]\n",
           "          Select FullColor Texture [A8R8G8B8]\n",
           "  ■ 現在の設定ではDirect3Dデバイスを ハードウェアＴｎＬ で作成可能です\n",
           "  ■ Direct3Dデバイスを ハードウェアＴｎＬ で生成\n",
           "  ■ 空きビデオメモリ量 [128MB]\n",
           "  ■ 使用ビデオメモリ量 [3.662MB]\n",
           "       最大テクスチャサイズ                [4096x4096]\n",
           "       頂点シェーダーのバージョン          [1.1]\n",
           "       定数レジスタの個数                  [256]\n",
           "       ウィンドウモードで起動\n",
           "       頂点シェーダー              [1.1]\n",
           "\n============================================== Destroy DirectXGraphics\n",
           "  ■ Direct3DDeviceを解体 [参照カウント0]\n",
           "  ■ Direct3DObjectを解体 [参照カウント0]\n",
           "  >>> ビデオメモリ最大使用量 [3.662 MB]\n",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Windowed: no mode enumeration.
  EXPECT_EQ(log.find("ScreenFormat <"), std::string::npos);
}

TEST_F(GfxEnvTest, StartClearsTheBackBufferToBlack) {
  ASSERT_EQ(InitializeDirectXGraphics(), 1);
  // Start-up issues exactly one Clear. The pixel checks mask off the top byte because the X8 byte
  // of the format carries no colour.
  EXPECT_EQ(pg::GetCallCount(pg::Call::Clear), 1u);
  EXPECT_EQ(BackPixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(BackPixel(799, 599) & 0xFFFFFF, 0u);
}

TEST_F(GfxEnvTest, FullScreenAtUnsupportedSizeFallsBackToWindowed) {
  // There is no 1280x720 mode in the null mode list, so a full-screen request at this size cannot
  // be met.
  SetScreenSize(1280, 720);
  SetWindowMode(0);
  ASSERT_EQ(InitializeDirectXGraphics(), 1);
  EXPECT_EQ(IsWindowMode(), 1);
  EXPECT_EQ(GetBackBufferFormat(), pg::FMT_X8R8G8B8);  // the desktop's
  const std::string log = Log();
  // Mode enumeration is logged only on the full-screen path, unlike the windowed start above.
  EXPECT_NE(log.find("ScreenFormat <0/6><640*480> 22\n"), std::string::npos);
  const std::string fallback =
      "    エラー : 要求された解像度はサポートされていません。\n"
      "             自動的にウィンドウモードに移行します。\n";
  EXPECT_NE(log.find(fallback), std::string::npos);
  pg::Surface* back = nullptr;
  ASSERT_EQ(GetBackBuffer(&back), 1);
  // After the fallback, the back buffer keeps the asked width rather than taking the desktop's
  // 800.
  EXPECT_EQ(back->GetDesc().width, 1280u);
  back->Release();
}

// One table row pairs the modes the null device offers and whether full colour was asked with the
// back-buffer format that must result.
struct FullScreenCase {
  const char* name;
  std::vector<pg::DisplayMode> modes;
  bool fullColor;
  pg::Format expected;
};

TEST_F(GfxEnvTest, FullScreenFormatFollowsModesAndRequest) {
  // Each case below leaves the screen at 800x600, and only modes of that size count. In the first
  // case, the 32-bit 640x480 mode is passed over and R5G6B5 is chosen.
  const pg::DisplayMode desktop{1024, 768, 60, pg::FMT_X8R8G8B8};
  const std::vector<FullScreenCase> cases = {
      {"16-bit only, full colour asked",
       {{800, 600, 60, pg::FMT_R5G6B5}, {640, 480, 60, pg::FMT_X8R8G8B8}},
       true,
       pg::FMT_R5G6B5},
      {"both, full colour asked", {{800, 600, 60, pg::FMT_X8R8G8B8}, {800, 600, 60, pg::FMT_R5G6B5}}, true,
       pg::FMT_X8R8G8B8},
      {"both, not asked", {{800, 600, 60, pg::FMT_X8R8G8B8}, {800, 600, 60, pg::FMT_R5G6B5}}, false,
       pg::FMT_R5G6B5},
      // No 16-bit mode at the size: the 32-bit one serves.
      {"32-bit only, not asked", {{800, 600, 60, pg::FMT_X8R8G8B8}}, false, pg::FMT_X8R8G8B8},
  };
  for (const FullScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The full-colour request survives a destroy, so it is cleared before each case; otherwise
    // case two's request would leak into case three.
    ResetFullColorRequests();
    if (c.fullColor) SetFullColorScreen();
    pg::SetNullDisplayModes(c.modes.data(), static_cast<uint32_t>(c.modes.size()), desktop);
    SetWindowMode(0);
    ASSERT_EQ(InitializeDirectXGraphics(), 1);
    EXPECT_EQ(IsWindowMode(), 0);
    EXPECT_EQ(GetBackBufferFormat(), c.expected);
    pg::Surface* back = nullptr;
    ASSERT_EQ(GetBackBuffer(&back), 1);
    EXPECT_EQ(back->GetDesc().format, c.expected);
    back->Release();
    // Each case destroys the device so that the next InitializeDirectXGraphics starts afresh.
    DestroyDirectXGraphics();
  }
  // The log accumulates across all four cases, so these lines are checked once after the loop.
  EXPECT_TRUE(LogHas("       32Bitカラーの画面を使用する\n"));
  EXPECT_TRUE(LogHas("       フルスクリーンモードで起動\n"));
}

TEST_F(GfxEnvTest, DeviceCreationWalksDownTheLevels) {
  pg::SetNullCreateDeviceFailures(1u << 1);  // hardware T&L fails
  ASSERT_EQ(InitializeDirectXGraphics(), 1);
  EXPECT_EQ(GetDeviceLevel(), pg::DeviceLevel::SoftwareTnL);
  EXPECT_EQ(IsSoftwareVertexProcessing(), 1);
  EXPECT_TRUE(LogHas("  ■ Direct3Dデバイスを ソフトウェアＴｎＬ で生成\n"));
  DestroyDirectXGraphics();

  // All four low bits are set, so creation fails at every level tried. Initialization then returns
  // 0, leaves no device and logs the error text of ERR_NOTAVAILABLE.
  pg::SetNullCreateDeviceFailures(0xF);
  EXPECT_EQ(InitializeDirectXGraphics(), 0);
  EXPECT_EQ(GetDevice(), nullptr);
  EXPECT_TRUE(LogHas(std::string("  エラー : デバイスの作成に失敗 [") + D3DErrorText(pg::ERR_NOTAVAILABLE) + "]\n"));
}

// ---------------------------------------------------------------- loss and rebuild

std::vector<std::string> g_calls;

// Each slot gets its own instantiation, so the recorded name shows which slot's handler ran and in
// what order.
template <int Slot>
void Lost() {
  g_calls.push_back("lost" + std::to_string(Slot));
}
template <int Slot>
void Restore() {
  g_calls.push_back("restore" + std::to_string(Slot));
}
void Camera() { g_calls.push_back("camera"); }

struct Owner : RenderTargetOwner {
  // The force argument is recorded so that tests can tell a forced rebuild from one caused by a
  // loss.
  void ReapplyTarget(int force) override { g_calls.push_back("target" + std::to_string(force)); }
};

// The fold expression registers a lost/restore pair for every slot from 0 to LOSS_SLOT_COUNT - 1,
// in ascending order.
template <int... Slots>
void RegisterAll(std::integer_sequence<int, Slots...>) {
  (SetDeviceLossHandler(static_cast<DeviceLossSlot>(Slots), &Lost<Slots>, &Restore<Slots>), ...);
}

class GfxLossTest : public GfxStartedTest {
 protected:
  void SetUp() override {
    GfxStartedTest::SetUp();
    // g_calls is a global, so it is emptied before each test to avoid seeing an earlier test's
    // calls.
    g_calls.clear();
    RegisterAll(std::make_integer_sequence<int, LOSS_SLOT_COUNT>{});
    SetCameraReapplyHook(&Camera);
    SetRenderTargetOwner(&owner_);
  }
  Owner owner_;
};

// A null output pointer only asks whether a state is cached; the 0-or-1 results are summed into a
// count.
int KnownRenderStates() {
  int n = 0;
  for (uint32_t s = 0; s < 256; ++s) n += GetCachedRenderState(s, nullptr);
  return n;
}
int KnownStageStates() {
  int n = 0;
  for (uint32_t stage = 0; stage < 4; ++stage)
    for (uint32_t s = 0; s < 256; ++s) n += GetCachedTextureStageState(stage, s, nullptr);
  return n;
}

TEST_F(GfxLossTest, LostPresentRebuildsAndResendsCachedStates) {
  SetRenderStateCached(pg::RS_ALPHAREF, 0x40);
  SetTextureStageStateCached(2, pg::TSS_TEXCOORDINDEX, 1);
  const int renderStates = KnownRenderStates();
  const int stageStates = KnownStageStates();
  ASSERT_GT(renderStates, 10);
  ASSERT_GT(stageStates, 40);
  // Counts are zeroed so that the checks below see only the calls made by the rebuild.
  pg::ResetCallCounts();

  pg::ForceDeviceLoss();
  FlipScreen();

  std::vector<std::string> expected;
  // Every lost handler runs, in slot order, before any restore handler; then the camera hook runs,
  // then the target owner with force 0.
  for (int s = 0; s < LOSS_SLOT_COUNT; ++s) expected.push_back("lost" + std::to_string(s));
  for (int s = 0; s < LOSS_SLOT_COUNT; ++s) expected.push_back("restore" + std::to_string(s));
  expected.push_back("camera");
  expected.push_back("target0");
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(pg::GetCallCount(pg::Call::Present), 1u);
  EXPECT_EQ(pg::GetCallCount(pg::Call::Reset), 1u);
  // Each cached state is sent exactly once on rebuild, so the call count equals the number of
  // cached states.
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetRenderState), static_cast<uint64_t>(renderStates));
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetTextureStageState), static_cast<uint64_t>(stageStates));
  EXPECT_EQ(dev_->TestCooperativeLevel(), pg::OK);
  uint32_t v = 0;
  ASSERT_EQ(dev_->GetRenderState(pg::RS_ALPHAREF, &v), pg::OK);
  EXPECT_EQ(v, 0x40u);
  // The first Reset succeeds, so no wait is taken between tries.
  EXPECT_EQ(clock_.slept, 0u);
  EXPECT_EQ(IsExitRequested(), 0);

  // The next present is fine again and nothing is rebuilt.
  g_calls.clear();
  FlipScreen();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GfxLossTest, RecoverOnHealthyDeviceOnlyWhenForced) {
  // With force 0 on a healthy device, no handler runs and no Reset is issued; force 1 rebuilds
  // anyway and passes 1 to ReapplyTarget.
  RecoverDevice(0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(pg::GetCallCount(pg::Call::Reset), 0u);
  RecoverDevice(1);
  EXPECT_EQ(pg::GetCallCount(pg::Call::Reset), 1u);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.back(), "target1");
}

TEST_F(GfxLossTest, NineFailedResetsThenSuccessRebuilds) {
  pg::SetResetFailures(9);
  pg::ForceDeviceLoss();
  FlipScreen();
  // Nine failures plus one success make 10 Resets. A wait of 100 follows each failure: 9 * 100 =
  // 900.
  EXPECT_EQ(pg::GetCallCount(pg::Call::Reset), 10u);
  EXPECT_EQ(clock_.slept, 900u);
  EXPECT_EQ(IsExitRequested(), 0);
  EXPECT_EQ(g_calls.back(), "target0");
}

TEST_F(GfxLossTest, TenFailedResetsAskTheProgramToExit) {
  pg::SetResetFailures(10);
  pg::ForceDeviceLoss();
  FlipScreen();
  // The tries stop at 10. All ten fail, so ten waits of 100 make 1000, and the program is asked to
  // exit.
  EXPECT_EQ(pg::GetCallCount(pg::Call::Reset), 10u);
  EXPECT_EQ(clock_.slept, 1000u);
  EXPECT_EQ(IsExitRequested(), 1);
  // Lost was told, restore never.
  ASSERT_EQ(g_calls.size(), static_cast<size_t>(LOSS_SLOT_COUNT));
  // The last entry is the slot-8 lost handler, and no restore, camera or target call follows it.
  EXPECT_EQ(g_calls.back(), "lost8");
  EXPECT_TRUE(LogHas("--------------------------------------------------\n"
                     "         デバイスの復旧が出来ませんでした         \n"
                     "--------------------------------------------------\n"));
}

// ---------------------------------------------------------------- back buffer

TEST_F(GfxStartedTest, LockingTwiceLocksOnce) {
  void* a = nullptr;
  void* b = nullptr;
  int32_t pa = 0, pb = 0;
  // Unlocking with no lock held reports 0.
  EXPECT_EQ(UnlockBackBuffer(), 0);
  ASSERT_EQ(LockBackBuffer(&a, &pa), 1);
  // A second lock hands out the same pointer and pitch, without taking a new lock on the surface.
  ASSERT_EQ(LockBackBuffer(&b, &pb), 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(pa, pb);
  // Pitch is 800 pixels * 4 bytes = 3200.
  EXPECT_EQ(pa, 800 * 4);
  EXPECT_EQ(UnlockBackBuffer(), 1);
  // One unlock releases both locks above; the second unlock finds nothing held.
  EXPECT_EQ(UnlockBackBuffer(), 0);
  // The surface itself is unlocked again: a fresh lock works.
  ASSERT_EQ(LockBackBuffer(&a, &pa), 1);
  EXPECT_EQ(UnlockBackBuffer(), 1);
}

uint32_t Le32(const std::string& s, size_t at) {
  // The top byte is widened to uint32_t before the shift by 24, so it is not shifted into the sign
  // bit of an int.
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint32_t Le16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
// Blue, green, red of screen pixel (x, y) in an 800x600 BMP.
uint32_t BmpPixel(const std::string& s, int x, int y) {
  // Rows are stored bottom-up after the 54-byte header, with 2400 bytes each, a multiple of 4, so
  // there is no padding. For example, (799, 599) gives 54 + 799 * 3 = 2451.
  size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + x) * 3;
  // The file stores blue, green, red; they are reassembled here as 0xRRGGBB.
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 | static_cast<uint8_t>(s[at]);
}

TEST_F(GfxStartedTest, ScreenshotIsA24BitBottomUpBmp) {
  ClearTarget(0x00102030);
  Begin2DBlend(BlendNone);
  DrawRect(pg::Rect{0, 0, 10, 10}, 0xFFFF8040);
  DrawRect(pg::Rect{790, 590, 800, 600}, 0xFF0000FF);
  const std::string path = PathIn("shot.bmp");
  ASSERT_EQ(SaveScreenshot(path.c_str()), 1);
  const std::string bmp = gfxtest::ReadFileText(path);
  // 54 header bytes + 800 * 600 * 3 = 1,440,054.
  ASSERT_EQ(bmp.size(), 1440054u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), 1440054u);
  EXPECT_EQ(Le32(bmp, 6), 0u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 800u);
  // A positive height marks the rows as bottom-up.
  EXPECT_EQ(Le32(bmp, 22), 600u);
  EXPECT_EQ(Le16(bmp, 26), 1u);
  EXPECT_EQ(Le16(bmp, 28), 24u);
  // Compression, image size, resolution and palette counts are all written as zero.
  for (size_t at = 30; at < 54; ++at) EXPECT_EQ(bmp[at], 0) << at;
  // The alpha of 0xFFFF8040 is dropped in the 24-bit file.
  EXPECT_EQ(BmpPixel(bmp, 0, 0), 0xFF8040u);
  EXPECT_EQ(BmpPixel(bmp, 9, 9), 0xFF8040u);
  // The rect's right edge is exclusive, so x 10 keeps the clear colour.
  EXPECT_EQ(BmpPixel(bmp, 10, 0), 0x102030u);
  EXPECT_EQ(BmpPixel(bmp, 799, 599), 0x0000FFu);
  EXPECT_EQ(BmpPixel(bmp, 400, 300), 0x102030u);
  // The screenshot unlocked what it locked.
  EXPECT_EQ(UnlockBackBuffer(), 0);
}

TEST_F(GfxStartedTest, ScreenshotToUnwritablePathFailsAndUnlocks) {
  const std::string path = PathIn("no-such-folder/shot.bmp");
  // A failed write returns 0, leaves no file behind, and still releases the lock.
  EXPECT_EQ(SaveScreenshot(path.c_str()), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(UnlockBackBuffer(), 0);
}

TEST_F(GfxEnvTest, ScreenshotOf16BitScreenExpandsChannels) {
  const pg::DisplayMode modes[] = {{800, 600, 60, pg::FMT_R5G6B5}};
  pg::SetNullDisplayModes(modes, 1, modes[0]);
  ASSERT_EQ(InitializeDirectXGraphics(), 1);
  ASSERT_EQ(GetBackBufferFormat(), pg::FMT_R5G6B5);
  // In R5G6B5, 0x80 keeps its top 5 bits for red and blue (16) and its top 6 bits for green (32).
  ClearTarget(0x00808080);  // packs to r 16, g 32, b 16
  const std::string path = PathIn("shot16.bmp");
  ASSERT_EQ(SaveScreenshot(path.c_str()), 1);
  const std::string bmp = gfxtest::ReadFileText(path);
  ASSERT_EQ(bmp.size(), 1440054u);
  // The channels are widened by scaling: 16 * 255 / 31 = 131 and 32 * 255 / 63 = 129.
  const uint32_t r = 16 * 255 / 31, g = 32 * 255 / 63, b = 16 * 255 / 31;
  EXPECT_EQ(BmpPixel(bmp, 123, 456), r << 16 | g << 8 | b);
}

// ---------------------------------------------------------------- tables and tally

TEST(GfxTables, FormatNames) {
  // Both format code 0 and an unlisted code (42) fall back to the same name, spelled as it stands.
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "UnKnwon"},
      {pg::FMT_P8, "INDEX"},
      {pg::FMT_D16_LOCKABLE, "D16LOCKENABLE"},
      {pg::FMT_D15S1, "D16S1"},
      {pg::FMT_A8R8G8B8, "A8R8G8B8"},
      {pg::FMT_X4R4G4B4, "X4R4G4B4"},
      {pg::FMT_W11V11U10, "W11V11U10"},
      {pg::FMT_INDEX16, "INDEX16"},
      {pg::FMT_DXT5, "DXT5"},
      {pg::FMT_UYVY, "UYVY"},
      {42, "UnKnwon"},
  };
  for (const auto& [format, name] : cases) EXPECT_STREQ(FormatName(format), name) << format;
  char out[32] = {};
  // Given a buffer, FormatName copies the name into it as well as returning it.
  EXPECT_STREQ(FormatName(pg::FMT_R5G6B5, out), "R5G6B5");
  EXPECT_STREQ(out, "R5G6B5");
}

TEST(GfxTables, BytesPerPixel) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {pg::FMT_R8G8B8, 3},  {pg::FMT_X8R8G8B8, 4}, {pg::FMT_D24S8, 4}, {pg::FMT_A8R3G3B2, 2},
      {pg::FMT_D16, 2},     {pg::FMT_A4L4, 1},     {pg::FMT_DXT1, 0},  {0, 0},
  };
  // Block-compressed DXT1 and format code 0 both report 0 bytes per pixel.
  for (const auto& [format, bytes] : cases) EXPECT_EQ(BytesPerPixel(format), bytes) << format;
}

TEST(GfxTables, ErrorTexts) {
  EXPECT_STREQ(D3DErrorText(pg::OK), "エラーは発生していない。");
  EXPECT_STREQ(D3DErrorText(pg::ERR_DEVICELOST, 1),
               "デバイスが失われていて、現時点では復元できないため、レンダリングは不可能である。");
  // Texts are compared exactly, including the trailing space.
  EXPECT_STREQ(D3DErrorText(pg::XERR_INVALIDMESH), "メッシュが無効である。 ");
  // An unlisted code gets the generic unknown-error text.
  EXPECT_STREQ(D3DErrorText(0x12345), "未知のエラー。");
}

TEST_F(GfxStartedTest, VideoMemoryTallyKeepsPeak) {
  // Start-up has already counted the screen buffers, so the tally starts from base and not from
  // zero.
  const int32_t base = GetVideoMemory();
  AddVideoMemory(1000);
  AddVideoMemory(-1500);
  EXPECT_EQ(GetVideoMemory(), base - 500);
  // The peak keeps the highest value reached, base + 1000, even after the total falls to base -
  // 500.
  EXPECT_EQ(GetVideoMemoryPeak(), base + 1000);
}

}  // namespace
}  // namespace kiva
