// One battle picture per battle stage on OpenGL (SDL's offscreen driver),
// saved as ${TR2_BINARY_DIR}/screens/stage_NN.bmp for a person to look at:
// PELLA against PELLA (colour A against colour B), both sides the computer,
// a little after the opening. Each picture must be a real picture of its
// own, and both fighters must stay visible over the stage. Every fighter's
// standing pose (both colours) must also stand out from every stage's
// average colour as these pictures show it: the ring just outside the
// pose's solid body (its rim) contrasts with that colour.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/surface.h"
#include "engine/resource/imageloader.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/battle/replaycheck.h"
#include "game/battle/stage.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "platform/sysinfo.h"
#include "platform/window.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstStage = 5;
constexpr int kStageCount = kBackgroundIdCount - kFirstStage;
// Frames into the battle at which each picture is taken: the opening caption
// and the fade-in are over and both fighters have moved.
constexpr int kPictureFrame = 240;

fs::path g_shots;
int g_saved[kStageCount] = {};
int g_frames = 0;  // battle frames of the stage being pictured

// The frames just before the picture are drawn (the stages' own lights and
// blurs settle in a few); the others only update.
bool DrawNearThePicture() { return g_frames + 4 >= kPictureFrame; }

std::string ShotName(int stage) {
  char name[32];
  std::snprintf(name, sizeof name, "stage_%02d.bmp", stage);
  return name;
}

void PictureInit() { enginerun::InitGraphicsOnly("TR2 Stage Pictures"); }

// Every battle stage in turn, each its own battle from the start.
int PictureMain(int, char**) {
  HeadlessBattleServicesInit();
  Mode3DInit();
  for (int i = 0; i < kStageCount; ++i) {
    const int stage = kFirstStage + i;
    MatchSetupData m{};
    m.mode = GAMEMODE_MATCH;
    m.playType = PLAYTYPE_VS_CPU;
    m.difficulty = DIFFICULTY_NORMAL;
    m.controller[0] = CONTROLLER_CPU;
    m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_PELLA;
    m.chara[1] = CHARA_PELLA;
    m.colour[1] = 1;
    m.handicap[0] = m.handicap[1] = 2;
    m.stage = stage;
    m.bgm = 10;
    MatchSetup = m;
    CurrentScene = 2;
    SceneNeedsInit = 1;
    g_frames = 0;
    g_saved[i] = -1;
    GameDrawWanted = &DrawNearThePicture;
    while (kiva::RunFrame()) {
      GameUpdate();
      FadeUpdate();
      if (++g_frames >= kPictureFrame && !GameRoundTextRunning() && !FadeRunning()) {
        g_saved[i] = kiva::SaveScreenshot((g_shots / ShotName(stage)).c_str());
        break;
      }
      if (SceneNeedsInit != 0) break;  // the battle ended early
    }
    if (SceneNeedsInit == 0) {
      GameEndReason = END_REASON_QUIT;
      GameExit();
    }
    BackgroundExitAll();
  }
  GameDrawWanted = nullptr;
  Mode3DExit();
  HeadlessBattleServicesExit();
  kiva::RequestExit();
  return 0;
}

struct Picture {
  std::string bytes;
  double mean[3] = {};  // average red, green, blue (0..1)
  int lit = 0;       // pixels brighter than near-black
  int green = 0;     // PELLA colour A
  int orange = 0;    // PELLA colour B
  int distinct = 0;  // distinct colours (coarse)
};

Picture Read(const fs::path& path) {
  Picture p;
  p.bytes = enginerun::ReadFileBytes(path.string());
  if (p.bytes.size() != 54u + 800u * 600u * 3u) return p;
  std::vector<bool> seen(1u << 15, false);
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 800; x += 2) {
      const uint32_t c = enginerun::BmpPixel(p.bytes, x, y);
      const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF);
      const int b = static_cast<int>(c & 0xFF);
      if (r + g + b > 60) ++p.lit;
      p.mean[0] += r / (255.0 * 120000.0);
      p.mean[1] += g / (255.0 * 120000.0);
      p.mean[2] += b / (255.0 * 120000.0);
      const uint32_t key = static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      if (!seen[key]) {
        seen[key] = true;
        ++p.distinct;
      }
      if (std::abs(r - 0xaa) <= 24 && std::abs(g - 0xf0) <= 24 && std::abs(b - 0x46) <= 24) ++p.green;
      if (std::abs(r - 0xf0) <= 24 && std::abs(g - 0x6a) <= 24 && std::abs(b - 0x46) <= 24) ++p.orange;
    }
  }
  return p;
}

// ---------------------------------------------------------------- fighters against the stages

// The standing pose of every fighter, both colours.
struct PoseEntry {
  const char* pack;
  const char* key;
};
constexpr PoseEntry kPoses[] = {
    {"mdl/charaPellaA.dat", "pl_std00"},  {"mdl/charaPellaB.dat", "pl_std00"},
    {"mdl/charaVirneA.dat", "vn_std00"},  {"mdl/charaVirneB.dat", "vn_std00"},
    {"mdl/charaQuillA.dat", "ql_std00"},  {"mdl/charaQuillB.dat", "ql_std00"},
    {"mdl/charaDobraA.dat", "db_std00"},  {"mdl/charaDobraB.dat", "db_std00"},
    {"mdl/charaFenwyA.dat", "fw_std00"},  {"mdl/charaFenwyB.dat", "fw_std00"},
    {"mdl/charaGorseA.dat", "gs_std00"},  {"mdl/charaGorseB.dat", "gs_std00"},
    {"mdl/charaRotorA.dat", "xr_std00"},  {"mdl/charaRotorB.dat", "xr_std00"},
    {"mdl/charaLumenA.dat", "lm_std00"},  {"mdl/charaLumenB.dat", "lm_std00"},
    {"mdl/charaJessaA.dat", "js_std00"},  {"mdl/charaJessaB.dat", "js_std00"},
    {"mdl/charaBexilA.dat", "bx_std00"},  {"mdl/charaBexilB.dat", "bx_std00"},
    {"mdl/charaCorviA.dat", "cv_std00"},  {"mdl/charaCorviB.dat", "cv_std00"},
    {"mdl/charaWrenA.dat", "wn_std00"},   {"mdl/charaWrenB.dat", "wn_std00"},
    {"mdl/charaTavielA.dat", "tv_std00"}, {"mdl/charaTavielB.dat", "tv_std00"},
    {"mdl/charaRoskA.dat", "rk_std00"},   {"mdl/charaRoskB.dat", "rk_std00"},
    {"mdl/charaAdd.dat", "ebB_std00"},
};

double Luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// A pose's rim: its pixels that lie outside its solid body (alpha below 0.99)
// but near it, within 4.2% of the picture's width (the extent of the rim
// ART.md asks for: 4.2 units of the figure's 100-unit box) plus half a pixel;
// with their colour and alpha (0..1).
struct RimPixel {
  double r, g, b, a;
};
std::vector<RimPixel> RimOf(const PoseEntry& pose, std::string* why) {
  std::vector<RimPixel> rim;
  kiva::ImageLoader* loader = kiva::CreateImageLoader();
  // The pack beside the program (its data is linked there), wherever the
  // test is started from.
  const std::string pack = (std::filesystem::path(platform::GetExecutableDirectory()) / pose.pack).string();
  const char* message = loader->LoadFromPack(pack.c_str(), pose.key, nullptr);
  const uint8_t* px = nullptr;
  int pitch = 0, w = 0, h = 0;
  loader->GetPixels(&px, &pitch);
  loader->GetSize(&w, &h);
  if (message != nullptr || px == nullptr) {
    *why = std::string(pose.pack) + " " + pose.key + ": " + (message != nullptr ? message : "no pixels");
    loader->Release();
    return rim;
  }
  const auto at = [&](int x, int y) { return px + static_cast<size_t>(y) * static_cast<size_t>(pitch) + x * 4; };
  const auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && at(x, y)[3] >= 253; };
  const double reach = 0.042 * w + 0.5;
  const int k = static_cast<int>(reach);
  // Only pixels near the body's bounding box can be near the body.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!solid(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  for (int y = std::max(0, top - k); y <= std::min(h - 1, bottom + k); ++y) {
    for (int x = std::max(0, left - k); x <= std::min(w - 1, right + k); ++x) {
      if (solid(x, y)) continue;
      bool near = false;
      for (int dy = -k; dy <= k && !near; ++dy)
        for (int dx = -k; dx <= k && !near; ++dx) near = dx * dx + dy * dy <= reach * reach && solid(x + dx, y + dy);
      if (!near) continue;
      const uint8_t* p = at(x, y);  // B, G, R, A
      rim.push_back(RimPixel{p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, p[3] / 255.0});
    }
  }
  loader->Release();
  return rim;
}

// The share of the rim that stands out from a ground of colour (r, g, b)
// (0..1): laid over the ground, its brightness differs by more than a fifth.
double RimContrast(const std::vector<RimPixel>& rim, double r, double g, double b) {
  if (rim.empty()) return 0.0;
  const double ground = Luma(r, g, b);
  int standing = 0;
  for (const RimPixel& p : rim) {
    const double over = Luma(p.r * p.a + r * (1 - p.a), p.g * p.a + g * (1 - p.a), p.b * p.a + b * (1 - p.a));
    if (std::abs(over - ground) > 0.2) ++standing;
  }
  return static_cast<double>(standing) / static_cast<double>(rim.size());
}

// A fighter holds its own on a stage when at least this share of its rim
// stands out from the stage's average colour. A dark edge and a light halo
// (ART.md) give 0.38 and more on every stage, light or dark (one of the two
// stands out); the thin edge of a body's own outline alone gives at most
// 0.15, and nothing at all on the dark stages.
constexpr double kRimContrastMin = 0.3;

TEST(StagePictures, EveryBattleStageOnOpenGlSavesAPictureOfItsOwn) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  g_shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(g_shots);
  for (int i = 0; i < kStageCount; ++i) fs::remove(g_shots / ShotName(kFirstStage + i));
  const fs::path dir = fs::temp_directory_path() / ("tr2_stage_pictures_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "documents");
  const int code = enginerun::RunInChild([&] {
    setenv("TR2_LOCK_DIR", dir.c_str(), 1);
    setenv("TR2_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
    kiva::ResetApplicationState();
    platform::SetMessageBoxesEnabled(false);
    enginerun::UseBackend(kiva::gfx::Backend::GL);
    char arg0[] = "stage_gl_test";
    char* argv[] = {arg0, nullptr};
    const int rc = kiva::EngineMain(kiva::GameCallbacks{PictureInit, PictureMain}, 1, argv);
    if (rc != 0 || g_saved[0] < 0) return 3;  // no OpenGL context
    for (int i = 0; i < kStageCount; ++i) {
      if (g_saved[i] != 1) return 10 + i;
    }
    return 0;
  });
  fs::remove_all(dir);
  if (code == 3) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "a picture was not saved (10 + its index among the stages from id 5)";

  std::vector<std::string> seen;
  for (int i = 0; i < kStageCount; ++i) {
    const int stage = kFirstStage + i;
    const fs::path path = g_shots / ShotName(stage);
    SCOPED_TRACE(path.string());
    const Picture p = Read(path);
    ASSERT_EQ(p.bytes.size(), 54u + 800u * 600u * 3u);
    EXPECT_GT(p.lit, 120000 / 4) << "mostly black";
    EXPECT_GT(p.distinct, 60) << "too few colours for a stage";
    // Both fighters in their side colours over the stage.
    EXPECT_GT(p.green, 25) << "side 1 (green) not visible";
    EXPECT_GT(p.orange, 25) << "side 2 (orange) not visible";
    // Ids 12/14 and 16/17 are one stage each, seen at the same frame: only
    // stages of their own must differ.
    if (stage == 14 || stage == 17) continue;
    for (const std::string& other : seen) EXPECT_TRUE(p.bytes != other) << "the same picture as another stage";
    seen.push_back(p.bytes);
  }

  // Every fighter against every stage's average colour.
  std::vector<std::vector<RimPixel>> rims;
  for (const PoseEntry& pose : kPoses) {
    std::string why;
    rims.push_back(RimOf(pose, &why));
    ASSERT_TRUE(why.empty()) << why;
  }
  for (int i = 0; i < kStageCount; ++i) {
    const Picture p = Read(g_shots / ShotName(kFirstStage + i));
    for (size_t k = 0; k < rims.size(); ++k) {
      const double c = RimContrast(rims[k], p.mean[0], p.mean[1], p.mean[2]);
      EXPECT_GE(c, kRimContrastMin) << kPoses[k].pack << " on stage " << kFirstStage + i;
    }
  }
}

}  // namespace
