// The stages' pictures over their own cycles on OpenGL (SDL's offscreen
// driver): every battle stage at several points of its clock (the desert's
// tornado and orbit, the moonlit clouds' shimmer and the pitch that brings the
// moon into view, the forest's turning clouds, the explosions' flashes), with
// two fighters standing in it. Each of those frames is drawn three times: as
// the battle draws it, the stage alone, and the battle without its stage
// (over the flat clear colour). The last tells where a fighter, its rings, a
// summon or a HUD name lie on the screen; the first two tell whether it
// stands out from the stage it is drawn over.
//
// Checked on every picture: the arena (the screen below the HUD bars) does not
// wash out to white; each fighter's body, and each of FENWY's summons, stands
// apart in colour from the stage around it; the fighters' weapon-energy rings
// brighten the stage under them; the HUD names' letters stand apart from what
// lies right around them. The battle pictures are saved as
// ${TR2_BINARY_DIR}/screens/stage_art_SS_FFFF.bmp (stage id, stage frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "support/battle_picture.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

using namespace battlepicture;

// The HUD's bars and panels cover the top of the screen; the arena lies below.
constexpr int kArenaTop = 60;

// ---------------------------------------------------------------- the limits

// A pixel has washed out when a channel is clipped and none is below 200:
// white or nearly so, its colour gone (the desert's sky added over the sand
// gave (255, 255, 230)). The arena may hold a few such pixels (the cores of
// shots and sparks), not a twentieth of its area.
constexpr double kWashedOutLimit = 0.05;

// Colours closer than this (CIE76) read as one colour at a glance.
constexpr double kAlike = 15.0;
// A colour is rare on a stage when at most this share of the arena shows it
// within kAlike.
constexpr double kRareShare = 0.02;
// A colour this far (CIE76) from every colour around it is a different colour.
constexpr double kApart = 25.0;
// A fighter (or a summon) is found at a glance when its body stands apart
// from the stage: a fighter wears a dark and a light colour, and one of them
// may match a stage (a dark one over a night sky), so at least this share
// of the better of the two halves of its body must stand apart
// (StandingApart).
constexpr double kApartMin = 0.75;

// The weapon-energy rings are drawn additively: where the stage under them
// is white they add nothing. At least this share of a ring's pixels must
// differ in brightness from the stage there by at least kRingStep.
constexpr double kRingStep = 0.1;
constexpr double kRingMin = 0.5;

// A HUD name's letters (and their outline) against what lies right around
// them (their backing plate, or the stage): at least this share must differ
// in brightness by at least kNameStep from it.
constexpr double kNameStep = 0.25;
constexpr double kNameMin = 0.3;

// ---------------------------------------------------------------- what each case runs

using KeyFn = ButtonWord (*)(int side, int frame);

struct Sitting {
  const char* name;
  BackgroundId stage;
  CharaId chara[2];
  // Stage frames (updates since its init) at which pictures are taken, in
  // rising order; the stage is run forward to each between battle frames.
  std::vector<int> points;
  KeyFn keys = nullptr;  // both sides' keys; null: both stand
};

// gtest names a failing case's parameter by this.
void PrintTo(const Sitting& s, std::ostream* os) { *os << s.name; }

// FENWY's summons on both sides: a wisp, then the two dwarves.
ButtonWord SummonKeys(int, int frame) {
  if (frame == 205) return BUTTON_WA;
  if (frame == 240) return BUTTON_SP | BUTTON_WB;
  return 0;
}

// The battle frames between pictures (the first, kFirstPicture, comes once
// the summons are out).
constexpr int kPictureStep = 6;

// ---------------------------------------------------------------- measuring

double ArenaWashedOut(const Frames& f) {
  long white = 0;
  for (int y = kArenaTop; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) white += WashedOut(f.At(f.battle, x, y)) ? 1 : 0;
  return static_cast<double>(white) / (static_cast<double>(kWidth) * (kHeight - kArenaTop));
}

// The stage's colours over the arena (every other pixel), in buckets of 5
// bits a channel: each bucket's mean colour and its share of the arena.
struct Palette {
  std::vector<Lab> colour;
  std::vector<double> share;
};
Palette ArenaPalette(const Frames& f) {
  std::vector<double> sum(32768 * 3, 0.0);
  std::vector<int> n(32768, 0);
  int total = 0;
  for (int y = kArenaTop; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const uint32_t c = f.At(f.stage, x, y);
      const size_t key = static_cast<size_t>(Channel(c, 2) >> 3) << 10 | static_cast<size_t>(Channel(c, 1) >> 3) << 5 |
                         static_cast<size_t>(Channel(c, 0) >> 3);
      const Lab l = ToLab(c);
      sum[key * 3] += l.l, sum[key * 3 + 1] += l.a, sum[key * 3 + 2] += l.b;
      ++n[key];
      ++total;
    }
  Palette p;
  for (size_t k = 0; k < n.size(); ++k) {
    if (n[k] == 0) continue;
    p.colour.push_back({sum[k * 3] / n[k], sum[k * 3 + 1] / n[k], sum[k * 3 + 2] / n[k]});
    p.share.push_back(static_cast<double>(n[k]) / total);
  }
  return p;
}

// How well a thing stands apart from the stage: its body is what the bare
// frame draws in the box, less a margin of `edge` pixels at its border where
// its rim lies. A body pixel stands apart when its colour is rare on the
// stage (kRareShare) or lies at least kApart from every colour of the stage
// pixels around it in the box. The body is split at its median lightness
// into a darker and a lighter half; the result is the share of pixels
// standing apart in the better half (a fighter of a dark and a light colour
// is found by either, whichever the stage does not share). -1 when the box
// holds fewer than `least` body pixels.
double StandingApart(const Frames& f, const Palette& pal, int x0, int y0, int x1, int y1, int edge, int least) {
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(kWidth - 1, x1), y1 = std::min(kHeight - 1, y1);
  std::vector<uint32_t> around;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (!Drawn(f, x, y)) around.push_back(f.At(f.stage, x, y));
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  std::vector<Lab> local;
  for (uint32_t c : around) local.push_back(ToLab(c));
  std::vector<std::pair<double, bool>> body;  // lightness, standing apart
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!DrawnWithin(f, x, y, edge)) continue;
      const Lab c = ToLab(f.At(f.battle, x, y));
      double alike = 0.0;
      for (size_t k = 0; k < pal.colour.size(); ++k)
        if (DeltaE(c, pal.colour[k]) < kAlike) alike += pal.share[k];
      bool unlike = !local.empty();
      for (size_t k = 0; k < local.size() && unlike; ++k) unlike = DeltaE(c, local[k]) >= kApart;
      body.push_back({c.l, alike <= kRareShare || unlike});
    }
  if (static_cast<int>(body.size()) < least) return -1.0;
  std::sort(body.begin(), body.end());
  const size_t half = body.size() / 2;
  const auto share = [&](size_t from, size_t to) {
    const auto apart = std::count_if(body.begin() + static_cast<std::ptrdiff_t>(from),
                                     body.begin() + static_cast<std::ptrdiff_t>(to), [](const auto& p) { return p.second; });
    return static_cast<double>(apart) / static_cast<double>(std::max<size_t>(1, to - from));
  };
  return std::max(share(0, half), share(half, body.size()));
}

// The share of what the battle draws in the ring between radii `inner` and
// `outer` around (cx, cy) whose brightness differs from the stage's there by
// at least kRingStep. -1 when it draws fewer than 20 pixels there.
double RingStandingOut(const Frames& f, double cx, double cy, double inner, double outer) {
  int drawn = 0, standing = 0;
  const int r = static_cast<int>(outer) + 1;
  const int x = static_cast<int>(std::lround(cx)), y = static_cast<int>(std::lround(cy));
  for (int py = std::max(0, y - r); py <= std::min(kHeight - 1, y + r); ++py)
    for (int px = std::max(0, x - r); px <= std::min(kWidth - 1, x + r); ++px) {
      const double d = std::hypot(px - cx, py - cy);
      if (d < inner || d > outer || !Drawn(f, px, py)) continue;
      ++drawn;
      if (std::abs(Luma(f.At(f.battle, px, py)) - Luma(f.At(f.stage, px, py))) >= kRingStep) ++standing;
    }
  return drawn < 20 ? -1.0 : static_cast<double>(standing) / drawn;
}

// A HUD name's letters against what lies right around them. The letters
// (with their outline) are what the bare frame draws strongly apart from the
// box's own median colour there (the backing plate, or the clear colour);
// the share of them whose brightness in the battle frame lies at least
// kNameStep from the mean brightness of the rest of the box (the plate, or
// the stage, that frames them). -1 when the box holds no letters.
double NameContrast(const Frames& f, int x0, int y0, int x1, int y1) {
  std::vector<int> channel[3];
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (int k = 0; k < 3; ++k) channel[k].push_back(Channel(f.At(f.bare, x, y), k));
  uint32_t median = 0;
  for (int k = 0; k < 3; ++k) {
    std::vector<int>& v = channel[k];
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    median |= static_cast<uint32_t>(v[v.size() / 2]) << (8 * k);
  }
  const auto letter = [&](int x, int y) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && Differ(f.At(f.bare, x, y), median, 64);
  };
  double around = 0;
  int aroundCount = 0;
  std::vector<double> letters;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double l = Luma(f.At(f.battle, x, y));
      if (letter(x, y)) {
        letters.push_back(l);
        continue;
      }
      bool touching = false;
      for (int dy = -1; dy <= 1 && !touching; ++dy)
        for (int dx = -1; dx <= 1 && !touching; ++dx) touching = letter(x + dx, y + dy);
      if (touching) continue;
      around += l;
      ++aroundCount;
    }
  if (letters.size() < 20 || aroundCount == 0) return -1.0;
  around /= aroundCount;
  const auto standing = std::count_if(letters.begin(), letters.end(),
                                      [&](double l) { return std::abs(l - around) >= kNameStep; });
  return static_cast<double>(standing) / static_cast<double>(letters.size());
}

// One picture's measures (-1: nothing of it to measure).
struct Measure {
  int point = 0;
  double washedOut = 0;
  double body[2] = {-1, -1};
  double ring[2] = {-1, -1};
  double name[2] = {-1, -1};
  std::vector<double> summons;
};

Measure MeasureFrames(const Frames& f, int point) {
  Measure m;
  m.point = point;
  m.washedOut = ArenaWashedOut(f);
  const Palette pal = ArenaPalette(f);
  for (size_t k = 0; k < PlayerList.size() && k < 2; ++k) {
    const PlayerData& p = PlayerList[k];
    float cx, cy, rx, ry;
    ToScreen(p.pos[0], p.pos[1], &cx, &cy);
    ToScreen(p.pos[0] + 75.0f, p.pos[1], &rx, &ry);
    const double unit = (rx - cx) / 75.0;  // pixels per arena unit
    // The figure stands well inside its rings (their glows reach in to 58 units).
    const int half = static_cast<int>(std::min(48.0, 40.0 * unit));
    const int x = static_cast<int>(std::lround(cx)), y = static_cast<int>(std::lround(cy));
    m.body[k] = StandingApart(f, pal, x - half, y - half, x + half, y + half, 5, 10);
    // The ring's body lies at 73 to 77 units; its glows reach 5 to 15 beyond.
    m.ring[k] = RingStandingOut(f, cx, cy, 68.0 * unit, 82.0 * unit);
  }
  // The name plates' letters: right of the left portrait, left of the right
  // one, above the life frame.
  m.name[0] = NameContrast(f, 144, 1, 240, 19);
  m.name[1] = NameContrast(f, 556, 1, 657, 19);
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_FENWY) continue;
    float sx, sy;
    ToScreen(e.pos[0], e.pos[1], &sx, &sy);
    const int x = static_cast<int>(std::lround(sx)), y = static_cast<int>(std::lround(sy));
    m.summons.push_back(StandingApart(f, pal, x - 24, y - 24, x + 24, y + 24, 4, 8));
  }
  return m;
}

// ---------------------------------------------------------------- the run (in the child)

Sitting g_sitting;
fs::path g_shots;
std::vector<Measure> g_seen;
int g_stageUpdates = 0;
BackgroundEntryFn g_stageUpdate = nullptr;

void CountedStageUpdate() {
  ++g_stageUpdates;
  g_stageUpdate();
}

ButtonWord ScriptKeys(void*, int side, int frame) { return g_sitting.keys != nullptr ? g_sitting.keys(side, frame) : 0; }

void PictureInit() { enginerun::InitGraphicsOnly("TR2 Stage Art"); }

std::string ShotName(int stage, int point) {
  char name[48];
  std::snprintf(name, sizeof name, "stage_art_%02d_%04d.bmp", stage, point);
  return name;
}

int PictureMain(int, char**) {
  const BackgroundId id = g_sitting.stage;
  BeginBattle(g_sitting.chara[0], g_sitting.chara[1], id);
  g_stageUpdate = BackgroundUpdateTable[id];
  BackgroundUpdateTable[id] = &CountedStageUpdate;
  SetBattleKeyScript(&ScriptKeys, nullptr);
  size_t next = 0;
  int frames = 0;
  while (next < g_sitting.points.size() && kiva::RunFrame()) {
    const int takeAt = kFirstPicture + static_cast<int>(next) * kPictureStep;
    DrawThisFrame(false);
    if (PictureDue(frames, takeAt)) {
      // Run the stage on to one update before the point; the battle frame
      // makes the last one.
      while (g_stageUpdates + 1 < g_sitting.points[next]) CountedStageUpdate();
      DrawThisFrame(true);
    }
    GameUpdate();
    FadeUpdate();
    ++frames;
    if (SceneNeedsInit != 0) break;  // the battle ended
    if (!DrawingThisFrame()) continue;
    Frames f;
    f.battle = enginerun::ReadBackBuffer(kWidth, kHeight);
    kiva::SaveScreenshot((g_shots / ShotName(id, g_stageUpdates)).c_str());
    DrawStageOnly();
    f.stage = enginerun::ReadBackBuffer(kWidth, kHeight);
    DrawBare();
    f.bare = enginerun::ReadBackBuffer(kWidth, kHeight);
    g_seen.push_back(MeasureFrames(f, g_stageUpdates));
    ++next;
  }
  SetBattleKeyScript(nullptr, nullptr);
  BackgroundUpdateTable[id] = g_stageUpdate;
  EndBattle();
  kiva::RequestExit();
  return 0;
}

// The measures go from the child to the test as lines of numbers.
void WriteMeasures(const std::string& file) {
  std::ofstream out(file);
  for (const Measure& m : g_seen) {
    out << m.point << ' ' << m.washedOut;
    for (int k = 0; k < 2; ++k) out << ' ' << m.body[k] << ' ' << m.ring[k] << ' ' << m.name[k];
    out << ' ' << m.summons.size();
    for (double s : m.summons) out << ' ' << s;
    out << '\n';
  }
}

std::vector<Measure> ReadMeasures(const std::string& text) {
  std::vector<Measure> all;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    Measure m;
    size_t n = 0;
    s >> m.point >> m.washedOut;
    for (int k = 0; k < 2; ++k) s >> m.body[k] >> m.ring[k] >> m.name[k];
    s >> n;
    m.summons.resize(n);
    for (double& v : m.summons) s >> v;
    if (s) all.push_back(m);
  }
  return all;
}

// Runs the sitting on OpenGL: the measures of its pictures; empty, with the
// reason in *skip, when there is no data or no OpenGL context.
std::vector<Measure> RunSitting(const Sitting& sitting, std::string* skip) {
  g_shots = ScreensFolder();
  g_sitting = sitting;
  return ReadMeasures(enginerun::RunMeasuredOnGl("tr2_stage_art", kiva::GameCallbacks{PictureInit, PictureMain}, "stage_art_gl_test",
                                                 WriteMeasures, skip));
}

class StageArt : public testing::TestWithParam<Sitting> {};

TEST_P(StageArt, ReadsOverItsCycle) {
  const Sitting& s = GetParam();
  std::string skip;
  const std::vector<Measure> seen = RunSitting(s, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(seen.size(), s.points.size()) << "not every picture was taken";
  for (const Measure& m : seen) {
    SCOPED_TRACE(std::string(s.name) + " at stage frame " + std::to_string(m.point) + " (" +
                 ShotName(s.stage, m.point) + ")");
    std::printf("%s %5d: washed out %.3f, bodies %.2f %.2f, rings %.2f %.2f, names %.2f %.2f, summons", s.name,
                m.point, m.washedOut, m.body[0], m.body[1], m.ring[0], m.ring[1], m.name[0], m.name[1]);
    for (double v : m.summons) std::printf(" %.2f", v);
    std::printf("\n");
    EXPECT_LE(m.washedOut, kWashedOutLimit) << "share of the arena washed out to white";
    for (int k = 0; k < 2; ++k) {
      EXPECT_GE(m.body[k], kApartMin) << "side " << k + 1 << ": share of its body standing apart from the stage";
      EXPECT_GE(m.ring[k], kRingMin) << "side " << k + 1 << ": share of its rings standing out from the stage";
      EXPECT_GE(m.name[k], kNameMin) << "side " << k + 1 << ": share of its HUD name apart from its surround";
    }
    for (size_t i = 0; i < m.summons.size(); ++i) {
      // A part too small to hold a body inside its rim (a dwarf's arm) is not measured.
      if (m.summons[i] < 0) continue;
      EXPECT_GE(m.summons[i], kApartMin) << "summon " << i << ": share of its body standing apart from the stage";
    }
  }
  if (s.keys == &SummonKeys) {
    const auto measured = std::count_if(seen.front().summons.begin(), seen.front().summons.end(),
                                        [](double v) { return v >= 0; });
    EXPECT_GE(measured, 6) << "FENWY's wisps and dwarves were not out when the pictures were taken";
  }
}

// Every battle stage (ids 14 and 17 draw the same stages as 12 and 16) with
// its own pair of fighters, light and dark ones, colour A against colour B;
// FENWY against herself on her forest with her summons out.
const Sitting kSittings[] = {
    {"TR", 5, {CHARA_PELLA, CHARA_PELLA}, {300, 1200, 2500}},
    {"BF", 6, {CHARA_WREN, CHARA_ROSK}, {300, 500, 705, 1200}},
    {"GR", 7, {CHARA_JESSA, CHARA_QUILL}, {300, 1300, 2500}},
    {"DR", 8, {CHARA_WREN, CHARA_JESSA}, {300, 800, 1300, 1700, 2000, 2400, 3000}},
    {"RI", 9, {CHARA_PELLA, CHARA_ROSK}, {300, 1000, 2000}},
    {"SE", 10, {CHARA_TAVIEL, CHARA_PELLA}, {300, 1000, 2000}},
    {"BG", 11, {CHARA_LUMEN, CHARA_DOBRA}, {300, 1200, 2500, 4000}},
    {"CY", 12, {CHARA_GORSE, CHARA_CORVI}, {300, 2000, 4000}},
    {"IW", 13, {CHARA_VIRNE, CHARA_BEXIL}, {300, 1000, 2000}},
    {"FT", 15, {CHARA_FENWY, CHARA_FENWY}, {300, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}, &SummonKeys},
    {"HL", 16, {CHARA_ROTOR, CHARA_PELLA}, {300, 350, 400, 450}},
    {"ML", 18, {CHARA_CORVI, CHARA_WREN}, {300, 425, 550, 675, 2000, 4000}},
    {"SP", 19, {CHARA_EBBE, CHARA_PELLA}, {300, 1000, 2000}},
};

INSTANTIATE_TEST_SUITE_P(Stages, StageArt, testing::ValuesIn(kSittings),
                         [](const testing::TestParamInfo<Sitting>& info) { return std::string(info.param.name); });

}  // namespace
