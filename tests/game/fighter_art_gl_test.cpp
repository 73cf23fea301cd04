// The fighters' pictures in play on OpenGL (SDL's offscreen driver), for what
// a player of a versus game reads at a glance:
//
// - Colour A against colour B: every character against itself (the second
//   side takes colour B, as the battle gives it in a mirror match). Each
//   body's main colour is measured on the battle drawn without its stage
//   and the two must be clearly different colours.
// - A fighter under the brightest additive effects (EBBE's white hit flash
//   and rim flash, LUMEN's blasts, JESSA's white disc, the explosions): the
//   effect is made over a standing fighter and every frame of its life is
//   drawn; at its peak (the frame that washes most of the body out) the
//   fighter's body must still keep its colours, so it reads as a shape.
// - A fighter under every character's lasers and beams, the same way: each
//   weapon is fired at a standing fighter, every pair of characters in one
//   battle, each battle a case (and an OpenGL run) of its own, so that CTest
//   runs them side by side.
//
// Pictures: ${TR2_BINARY_DIR}/screens/fighter_art_mirror_NAME.bmp and
// fighter_art_blast_NAME.bmp (the blast's peak frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/battle_picture.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;
using namespace battlepicture;

// ---------------------------------------------------------------- the limits

// A body pixel is coloured when its chroma (CIE L*a*b*) is at least this; a
// body with fewer than kColouredShare of such pixels is grey.
constexpr double kColoured = 10.0;
constexpr double kColouredShare = 0.2;
// Hue bins of the main-hue histogram.
constexpr int kHueBins = 24;
// Colours A and B read as two colours at a glance when their bodies' main
// colours (the mean colour of the pixels in the body's most common hue) lie
// at least this far apart in hue and chroma (the a*b* plane of CIE L*a*b*,
// lightness left out: a light and a dark shade of one green, FENWY's old
// pair, are one colour to a player, 6 apart; PELLA's lime and orange 79).
constexpr double kMirrorApart = 30.0;

// Under an effect at its peak, at least this share of the body's pixels keep
// their colour (not washed out to white): a fighter under JESSA's old white
// disc kept 18%, one under EBBE's old hit flash 51%, one hit by LUMEN's
// large moon (white-cored slashes and flying flashes) 0%, one under her
// charged ball's blast 57%.
constexpr double kBodyKeptMin = 0.75;

// ---------------------------------------------------------------- what each case runs

struct Sitting {
  const char* name;
  CharaId chara[2];
  // A blast: the effect set (CharaId), its code and sub, made by side 1 at
  // side 2's place plus (dx, dy) arena units; set -1: a mirror sitting.
  int set = -1;
  int code = 0;
  int sub = 0;
  float dx = 0.0f, dy = 0.0f;
  // The blast is side 1's beam `code` of character `set` (flying along +x),
  // with all it lays and sets off, not an effect.
  bool beam = false;
};

void PrintTo(const Sitting& s, std::ostream* os) { *os << s.name; }

// ---------------------------------------------------------------- measuring

// A body's pixels: what the bare frame draws in the box, less a margin of
// `edge` pixels at its border where its rim lies.
std::vector<std::pair<int, int>> BodyPixels(const Frames& f, int x0, int y0, int x1, int y1, int edge) {
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(kWidth - 1, x1), y1 = std::min(kHeight - 1, y1);
  std::vector<std::pair<int, int>> body;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (DrawnWithin(f, x, y, edge)) body.push_back({x, y});
  return body;
}

// The box around a fighter's figure (it stands well inside its rings).
void FighterBox(const PlayerData& p, int* x0, int* y0, int* x1, int* y1) {
  float cx, cy;
  ToScreen(p.pos[0], p.pos[1], &cx, &cy);
  const int half = static_cast<int>(std::min(48.0, 40.0 * PixelsPerUnit(p.pos[0], p.pos[1])));
  const int x = static_cast<int>(std::lround(cx)), y = static_cast<int>(std::lround(cy));
  *x0 = x - half, *y0 = y - half, *x1 = x + half, *y1 = y + half;
}

double Hue(const Lab& c) {
  const double h = std::atan2(c.b, c.a) * 180.0 / 3.14159265358979;
  return h < 0 ? h + 360.0 : h;
}

// A body's main colour: of its coloured pixels, those in the most common
// hue (a bin of 15 degrees with its two neighbours), their mean colour; the
// mean colour of the whole body when it is grey.
struct MainColour {
  Lab colour{0, 0, 0};
  double colouredShare = 0;
  int pixels = 0;
};

MainColour MainColourOf(const std::vector<Lab>& body) {
  MainColour m;
  m.pixels = static_cast<int>(body.size());
  if (body.empty()) return m;
  int bins[kHueBins] = {};
  int coloured = 0;
  for (const Lab& c : body) {
    if (std::hypot(c.a, c.b) < kColoured) continue;
    ++coloured;
    ++bins[static_cast<int>(Hue(c) / (360.0 / kHueBins)) % kHueBins];
  }
  m.colouredShare = static_cast<double>(coloured) / static_cast<double>(body.size());
  const bool grey = m.colouredShare < kColouredShare;
  int best = 0, bestCount = -1;
  for (int b = 0; b < kHueBins; ++b) {
    const int n = bins[b] + bins[(b + 1) % kHueBins] + bins[(b + kHueBins - 1) % kHueBins];
    if (n > bestCount) best = b, bestCount = n;
  }
  double sl = 0, sa = 0, sb = 0;
  int n = 0;
  for (const Lab& c : body) {
    if (!grey) {
      if (std::hypot(c.a, c.b) < kColoured) continue;
      const int b = static_cast<int>(Hue(c) / (360.0 / kHueBins)) % kHueBins;
      const int d = std::min((b - best + kHueBins) % kHueBins, (best - b + kHueBins) % kHueBins);
      if (d > 1) continue;
    }
    sl += c.l, sa += c.a, sb += c.b;
    ++n;
  }
  if (n > 0) m.colour = {sl / n, sa / n, sb / n};
  return m;
}

// One picture's measures.
struct Measure {
  int frame = 0;
  MainColour body[2];   // mirror: each side's body
  double kept = -1;     // blast: share of side 2's body not washed out
};

Measure MeasureMirror(const Frames& f, int frame) {
  Measure m;
  m.frame = frame;
  for (size_t k = 0; k < 2 && k < PlayerList.size(); ++k) {
    int x0, y0, x1, y1;
    FighterBox(PlayerList[k], &x0, &y0, &x1, &y1);
    std::vector<Lab> body;
    for (const auto& [x, y] : BodyPixels(f, x0, y0, x1, y1, 5)) body.push_back(ToLab(f.At(f.bare, x, y)));
    m.body[k] = MainColourOf(body);
  }
  return m;
}

// Side 2 under the effect: f.bare is drawn without the stage and without the
// effects, so it tells where the body is; the share of it that keeps its
// colour in the battle frame.
Measure MeasureBlast(const Frames& f, int frame) {
  Measure m;
  m.frame = frame;
  if (PlayerList.size() < 2) return m;
  int x0, y0, x1, y1;
  FighterBox(PlayerList[1], &x0, &y0, &x1, &y1);
  const auto body = BodyPixels(f, x0, y0, x1, y1, 5);
  if (body.size() < 50) return m;
  int kept = 0;
  for (const auto& [x, y] : body) {
    const uint32_t c = f.At(f.battle, x, y);
    if (!WashedOut(c)) ++kept;
  }
  m.kept = static_cast<double>(kept) / static_cast<double>(body.size());
  return m;
}

// ---------------------------------------------------------------- the run (in the child)

Sitting g_sitting;
fs::path g_shots;
std::vector<Measure> g_seen;
// The frames read back for a picture; their room is kept from one picture to
// the next.
Frames g_frames;


void PictureInit() { enginerun::InitGraphicsOnly("TR2 Fighter Art"); }

std::string ShotName(const Sitting& s) {
  return std::string(s.set < 0 ? "fighter_art_mirror_" : "fighter_art_blast_") + s.name + ".bmp";
}

void NoEffectDraw(const EffectData&, int) {}
void NoBeamDraw(BeamShot&) {}
void NoLaserDraw(LaserShot&) {}
void NoMissileDraw(MissileShot&) {}
void NoSmokeDraw(SmokeData*, int) {}

// Whether the blast is still on: its effect lives; a beam, its beam or
// anything it left behind.
bool BlastLives(const Sitting& s) {
  if (s.beam) return !BeamList.empty() || !EffectList.empty();
  for (const EffectData& e : EffectList)
    if (e.code == s.code) return true;
  return false;
}

// The battle's frame without its stage and without what the weapons draw
// (effects, beams, lasers, missiles, smoke, particles and sparks): where the
// bodies are. Particles and sparks of colour -1 are not drawn; their colours
// are kept in `colours` (room reserved once) and put back.
std::vector<int32_t> g_colours;
void DrawBareWithoutEffects() {
  EffectDrawFn effects[kCharaCount];
  BeamDrawFn beams[kCharaCount];
  LaserDrawFn lasers[kCharaCount];
  MissileDrawFn missiles[kCharaCount];
  SmokeDrawFn smoke[kCharaCount];
  for (int i = 0; i < kCharaCount; ++i) {
    effects[i] = EffectDrawTable[i], beams[i] = BeamDrawTable[i], lasers[i] = LaserDrawTable[i];
    missiles[i] = MissileDrawTable[i], smoke[i] = SmokeDrawTable[i];
    if (effects[i] != nullptr) EffectDrawTable[i] = &NoEffectDraw;
    if (beams[i] != nullptr) BeamDrawTable[i] = &NoBeamDraw;
    if (lasers[i] != nullptr) LaserDrawTable[i] = &NoLaserDraw;
    if (missiles[i] != nullptr) MissileDrawTable[i] = &NoMissileDraw;
    if (smoke[i] != nullptr) SmokeDrawTable[i] = &NoSmokeDraw;
  }
  g_colours.clear();
  for (ParticleData& p : ParticleList) g_colours.push_back(p.colour), p.colour = -1;
  for (SparkData& k : SparkList) g_colours.push_back(k.colour), k.colour = -1;
  DrawBare();
  size_t n = 0;
  for (ParticleData& p : ParticleList) p.colour = g_colours[n++];
  for (SparkData& k : SparkList) k.colour = g_colours[n++];
  for (int i = 0; i < kCharaCount; ++i) {
    EffectDrawTable[i] = effects[i], BeamDrawTable[i] = beams[i], LaserDrawTable[i] = lasers[i];
    MissileDrawTable[i] = missiles[i], SmokeDrawTable[i] = smoke[i];
  }
}

// A mirror sitting takes three pictures of the two standing; a blast sitting
// makes its effect on the first and takes a picture every frame while it
// lives (at most 90), keeping the worst.
int PictureMain(int, char**) {
  const Sitting& s = g_sitting;
  const bool blast = s.set >= 0;
  BeginBattle(s.chara[0], s.chara[1], 5);  // TR, the wire-frame room
  const int pictures = blast ? 90 : 3;
  int frames = 0, taken = 0, started = -1;
  bool made = false;
  double worst = 2.0;
  while (taken < pictures && kiva::RunFrame()) {
    DrawThisFrame(PictureDue(frames, kFirstPicture));
    if (DrawingThisFrame() && blast && started < 0 && PlayerList.size() == 2) {
      const PlayerData& victim = PlayerList[1];
      const float at[3] = {victim.pos[0] + s.dx, victim.pos[1] + s.dy, 0.0f};
      const PlayerData& owner = PlayerList[0];
      if (s.beam)
        made = BeamCreateTable[s.set](s.code, at, 0.0f, owner.serial, 0, owner.side) >= 0;
      else
        made = EffectCreateTable[s.set](s.code, s.sub, at, 0.0f, owner.serial, 0, owner.side) != nullptr;
      started = frames;
    }
    GameUpdate();
    FadeUpdate();
    ++frames;
    if (SceneNeedsInit != 0) break;  // the battle ended
    if (!DrawingThisFrame()) continue;
    if (blast && !made) break;
    if (blast && !BlastLives(s)) break;  // the blast is over
    Frames& f = g_frames;
    enginerun::ReadBackBuffer(kWidth, kHeight, &f.battle);
    const std::string shot = (g_shots / ShotName(s)).string();
    if (blast) {
      DrawBareWithoutEffects();
      enginerun::ReadBackBuffer(kWidth, kHeight, &f.bare);
      Measure m = MeasureBlast(f, frames - started);
      const double score = m.kept;
      if (score < worst) {
        worst = score;
        // The picture of the peak: the battle frame again.
        GameDraw();
        kiva::SaveScreenshot(shot.c_str());
      }
      g_seen.push_back(m);
    } else {
      if (taken == 0) kiva::SaveScreenshot(shot.c_str());
      DrawBare();
      enginerun::ReadBackBuffer(kWidth, kHeight, &f.bare);
      g_seen.push_back(MeasureMirror(f, frames));
    }
    ++taken;
  }
  EndBattle();
  kiva::RequestExit();
  return 0;
}

// ---------------------------------------------------------------- the weapons (in the child)

// A weapon over a standing fighter: side 1's laser (L), beam (B) or missile (M) `code`
// of its own character, made `dx` arena units before side 2 (on the line
// from side 1 to side 2) and aimed at it, side 1 put `dx` + 150 units before
// it; or an effect of its own character (E) made on side 2. The rows of one pair share one battle: each row waits until the one
// before it has left nothing behind, then the two fighters are put back.
struct WeaponRow {
  const char* name;
  CharaId chara[2];
  char module;
  int code;
  float dx = 200.0f;
};


// A row's measures: the worst picture (least of the body kept) and how many
// pictures were taken.
struct WeaponSeen {
  int frame = -1;
  double kept = -1;
  int pictures = 0;
  bool made = false;
};

// Every this many frames of a weapon's first kWeaponFrames is a picture (a
// picture with its bare frame costs about as much as a hundred frames
// undrawn); an odd step takes both frames of a flicker.
constexpr int kWeaponStep = 3;
constexpr int kWeaponFrames = 96;

const WeaponRow* g_rows = nullptr;
size_t g_rowCount = 0;
std::vector<WeaponSeen> g_weaponSeen;

bool WeaponLives() {
  return !LaserList.empty() || !BeamList.empty() || !EffectList.empty() || !ParticleList.empty() ||
         !SparkList.empty() || !MissileList.empty();
}

// The pair standing where the row wants them, life full, still.
void PlaceForRow(const WeaponRow& r, const float home[2][3]) {
  for (int k = 0; k < 2; ++k) {
    PlayerData& p = PlayerList[static_cast<size_t>(k)];
    for (int i = 0; i < 3; ++i) p.pos[i] = p.prevPos[i] = home[k][i];
    p.speed = 0.0f;
    p.life = p.maxLife;
  }
  PlayerList[0].pos[0] = PlayerList[0].prevPos[0] = home[1][0] - r.dx - 150.0f;
  PlayerList[0].facing = 0.0f;
  PlayerList[1].facing = 3.14159265f;
}

// The rows of one battle, from `first`; the index after its last row.
size_t RunWeaponBattle(size_t first) {
  const WeaponRow& lead = g_rows[first];
  size_t end = first;
  while (end < g_rowCount && g_rows[end].chara[0] == lead.chara[0] && g_rows[end].chara[1] == lead.chara[1]) ++end;
  ConfigData.noTimeLimit = 1;
  BeginBattle(lead.chara[0], lead.chara[1], 5);  // TR, the wire-frame room
  int frames = 0;
  float home[2][3] = {};
  // To the first picture, undrawn.
  while (!PictureDue(frames, kFirstPicture) && kiva::RunFrame()) {
    GameUpdate();
    FadeUpdate();
    ++frames;
    if (SceneNeedsInit != 0) break;
  }
  if (SceneNeedsInit == 0 && PlayerList.size() == 2)
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 3; ++i) home[k][i] = PlayerList[static_cast<size_t>(k)].pos[i];
  const std::string prefix = (g_shots / "fighter_art_blast_").string();
  for (size_t n = first; n < end && SceneNeedsInit == 0 && PlayerList.size() == 2; ++n) {
    const WeaponRow& r = g_rows[n];
    WeaponSeen& seen = g_weaponSeen[n];
    // Until the row before has left nothing and both stand still again.
    for (int wait = 0; wait < 240 && (WeaponLives() || PlayerList[0].action != 0 || PlayerList[1].action != 0); ++wait) {
      DrawThisFrame(false);
      if (!kiva::RunFrame()) break;
      GameUpdate();
      FadeUpdate();
      if (SceneNeedsInit != 0) break;
    }
    if (SceneNeedsInit != 0) break;
    PlaceForRow(r, home);
    const PlayerData& owner = PlayerList[0];
    const float at[3] = {home[1][0] - r.dx, home[1][1], 0.0f};
    DrawThisFrame(true);
    const float on[3] = {home[1][0], home[1][1], 0.0f};
    if (r.module == 'E')
      seen.made = EffectCreateTable[r.chara[0]] != nullptr &&
                  EffectCreateTable[r.chara[0]](r.code, 0, on, 0.0f, owner.serial, 0, owner.side) != nullptr;
    else if (r.module == 'M')
      seen.made = MissileCreateTable[r.chara[0]] != nullptr &&
                  MissileCreateTable[r.chara[0]](r.code, at, 0.0f, owner.serial, 0, owner.side, owner.colourSlot) >= 0;
    else if (r.module == 'L')
      seen.made = LaserCreateTable[r.chara[0]] != nullptr &&
                  LaserCreateTable[r.chara[0]](r.code, at, 0.0f, owner.serial, owner.side, owner.colourSlot) >= 0;
    else
      seen.made = BeamCreateTable[r.chara[0]] != nullptr &&
                  BeamCreateTable[r.chara[0]](r.code, at, 0.0f, owner.serial, 0, owner.side) >= 0;
    if (!seen.made) continue;
    double worst = 2.0;
    const std::string shot = prefix + r.name + ".bmp";
    for (int k = 0; k < kWeaponFrames && kiva::RunFrame(); ++k) {
      const bool take = k % kWeaponStep == 0;
      DrawThisFrame(take);
      GameUpdate();
      FadeUpdate();
      if (SceneNeedsInit != 0 || !WeaponLives()) break;
      if (!take) continue;
      Frames& f = g_frames;
      enginerun::ReadBackBuffer(kWidth, kHeight, &f.battle);
      DrawBareWithoutEffects();
      enginerun::ReadBackBuffer(kWidth, kHeight, &f.bare);
      const Measure m = MeasureBlast(f, k);
      ++seen.pictures;
      if (m.kept >= 0 && m.kept < worst) {
        worst = m.kept;
        seen.kept = m.kept, seen.frame = k;
        GameDraw();
        kiva::SaveScreenshot(shot.c_str());
      }
    }
  }
  EndBattle();
  return end;
}

int WeaponsMain(int, char**) {
  g_weaponSeen.assign(g_rowCount, WeaponSeen{});
  g_colours.reserve(8192);
  for (size_t n = 0; n < g_rowCount;) n = RunWeaponBattle(n);
  kiva::RequestExit();
  return 0;
}

void WriteWeaponMeasures(const std::string& file) {
  std::ofstream out(file);
  for (const WeaponSeen& m : g_weaponSeen) out << m.made << ' ' << m.frame << ' ' << m.kept << ' ' << m.pictures << '\n';
}

std::vector<WeaponSeen> ReadWeaponMeasures(const std::string& text) {
  std::vector<WeaponSeen> all;
  std::istringstream in(text);
  WeaponSeen m;
  while (in >> m.made >> m.frame >> m.kept >> m.pictures) all.push_back(m);
  return all;
}

// The measures go from the child to the test as lines of numbers.
void WriteMeasures(const std::string& file) {
  std::ofstream out(file);
  for (const Measure& m : g_seen) {
    out << m.frame << ' ' << m.kept;
    for (const MainColour& b : m.body)
      out << ' ' << b.colour.l << ' ' << b.colour.a << ' ' << b.colour.b << ' ' << b.colouredShare << ' ' << b.pixels;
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
    s >> m.frame >> m.kept;
    for (MainColour& b : m.body) s >> b.colour.l >> b.colour.a >> b.colour.b >> b.colouredShare >> b.pixels;
    if (s) all.push_back(m);
  }
  return all;
}

// Runs the sitting on OpenGL: the measures of its pictures; empty, with the
// reason in *skip, when there is no data or no OpenGL context.
std::vector<Measure> RunSitting(const Sitting& sitting, std::string* skip) {
  g_shots = ScreensFolder();
  g_sitting = sitting;
  g_seen.clear();
  return ReadMeasures(enginerun::RunMeasuredOnGl("tr2_fighter_art", kiva::GameCallbacks{PictureInit, PictureMain}, "fighter_art_gl_test",
                                                 WriteMeasures, skip));
}

// ---------------------------------------------------------------- colour A against colour B

class MirrorColours : public testing::TestWithParam<Sitting> {};

TEST_P(MirrorColours, ColourBIsAnotherColour) {
  const Sitting& s = GetParam();
  std::string skip;
  const std::vector<Measure> seen = RunSitting(s, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(seen.size(), 3u) << "not every picture was taken";
  for (const Measure& m : seen) {
    SCOPED_TRACE(std::string(s.name) + " at battle frame " + std::to_string(m.frame) + " (" + ShotName(s) + ")");
    const MainColour& a = m.body[0];
    const MainColour& b = m.body[1];
    const double apart = std::hypot(a.colour.a - b.colour.a, a.colour.b - b.colour.b);
    std::printf("%s %d: A L%.0f a%.0f b%.0f hue %.0f (coloured %.2f, %d px), B L%.0f a%.0f b%.0f hue %.0f (coloured "
                "%.2f, %d px): apart %.1f\n",
                s.name, m.frame, a.colour.l, a.colour.a, a.colour.b, Hue(a.colour), a.colouredShare, a.pixels,
                b.colour.l, b.colour.a, b.colour.b, Hue(b.colour), b.colouredShare, b.pixels, apart);
    ASSERT_GE(a.pixels, 200) << "side 1's body was not found";
    ASSERT_GE(b.pixels, 200) << "side 2's body was not found";
    EXPECT_GE(apart, kMirrorApart) << "colour A's and colour B's main colours, hue and chroma (a*b*)";
  }
}

const Sitting kMirrors[] = {
    {"PELLA", {CHARA_PELLA, CHARA_PELLA}},   {"VIRNE", {CHARA_VIRNE, CHARA_VIRNE}},
    {"QUILL", {CHARA_QUILL, CHARA_QUILL}},   {"DOBRA", {CHARA_DOBRA, CHARA_DOBRA}},
    {"FENWY", {CHARA_FENWY, CHARA_FENWY}},   {"GORSE", {CHARA_GORSE, CHARA_GORSE}},
    {"XROTOR", {CHARA_ROTOR, CHARA_ROTOR}},  {"LUMEN", {CHARA_LUMEN, CHARA_LUMEN}},
    {"JESSA", {CHARA_JESSA, CHARA_JESSA}},   {"BEXIL", {CHARA_BEXIL, CHARA_BEXIL}},
    {"CORVI", {CHARA_CORVI, CHARA_CORVI}},   {"WREN", {CHARA_WREN, CHARA_WREN}},
    {"TAVIEL", {CHARA_TAVIEL, CHARA_TAVIEL}}, {"ROSK", {CHARA_ROSK, CHARA_ROSK}},
    {"EBBE", {CHARA_EBBE, CHARA_EBBE}},
};

INSTANTIATE_TEST_SUITE_P(Characters, MirrorColours, testing::ValuesIn(kMirrors),
                         [](const testing::TestParamInfo<Sitting>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a fighter under the brightest effects

class BlastOverFighter : public testing::TestWithParam<Sitting> {};

TEST_P(BlastOverFighter, KeepsItsColoursAtThePeak) {
  const Sitting& s = GetParam();
  std::string skip;
  const std::vector<Measure> seen = RunSitting(s, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_GE(seen.size(), 3u) << "the effect was not drawn";
  const Measure* peak = nullptr;
  for (const Measure& m : seen) {
    if (m.kept < 0) continue;
    if (peak == nullptr || m.kept < peak->kept) peak = &m;
  }
  ASSERT_NE(peak, nullptr) << "side 2's body was not found";
  std::printf("%s: peak at effect frame %d of %zu: body kept %.2f\n", s.name, peak->frame, seen.size(), peak->kept);
  SCOPED_TRACE(std::string(s.name) + " at effect frame " + std::to_string(peak->frame) + " (" + ShotName(s) + ")");
  EXPECT_GE(peak->kept, kBodyKeptMin) << "share of the body not washed out to white";
}

const Sitting kBlasts[] = {
    // EBBE's hit flash (white) and her beam's rim flash, LUMEN's hyper blast
    // (the whole screen) and her moon's blast, JESSA's white disc, the
    // explosions.
    {"EbbeHitFlash", {CHARA_EBBE, CHARA_PELLA}, CHARA_NONE, 2701, 13},
    {"EbbeRimFlash", {CHARA_EBBE, CHARA_PELLA}, CHARA_NONE, 1302, 0},
    {"LumenHyperBlast", {CHARA_LUMEN, CHARA_PELLA}, CHARA_LUMEN, 600, 0},
    {"LumenBallBlast", {CHARA_LUMEN, CHARA_PELLA}, CHARA_LUMEN, 210, 0, 0.0f, 0.0f, true},
    {"LumenLargeMoon", {CHARA_LUMEN, CHARA_PELLA}, CHARA_LUMEN, 350, 0, -120.0f, 0.0f, true},
    {"JessaDisc", {CHARA_JESSA, CHARA_PELLA}, CHARA_NONE, 600, 0},
    {"Explosion", {CHARA_PELLA, CHARA_LUMEN}, CHARA_NONE, 500, 0},
    {"LargeExplosion", {CHARA_PELLA, CHARA_LUMEN}, CHARA_NONE, 501, 0},
};

INSTANTIATE_TEST_SUITE_P(Effects, BlastOverFighter, testing::ValuesIn(kBlasts),
                         [](const testing::TestParamInfo<Sitting>& info) { return std::string(info.param.name); });


// Every character's lasers, beams and hyper beams over a standing fighter
// (one battle per pair, each a case of its own): at the frame that washes out
// most of the body, the same share as under the blasts keeps its colour.
// Before: LUMEN's special laser and hyper beam 0% (white streak sparks piling
// up; the beam's end glow a white quad up to 2380 pixels across); JESSA's
// bell 26% (a gold bell over a blue fighter, cyan and gold impacts and
// flying flashes at every beat), DOBRA's stream 68% (the hit slash's pale
// cyan core over a green fighter).
const WeaponRow kWeapons[] = {
    // LUMEN over PELLA: the special laser, the hyper beam, the satellite's
    // laser; the rifle, the dash rifle, the charged ball, the moons.
    {"LumenLaser", {CHARA_LUMEN, CHARA_PELLA}, 'L', 100},
    {"LumenHyperBeam", {CHARA_LUMEN, CHARA_PELLA}, 'L', 200},
    {"LumenSatelliteLaser", {CHARA_LUMEN, CHARA_PELLA}, 'L', 210},
    {"LumenRifle", {CHARA_LUMEN, CHARA_PELLA}, 'B', 100},
    {"LumenDashRifle", {CHARA_LUMEN, CHARA_PELLA}, 'B', 150},
    {"LumenChargedBall", {CHARA_LUMEN, CHARA_PELLA}, 'B', 200},
    {"LumenMoon", {CHARA_LUMEN, CHARA_PELLA}, 'B', 300},
    // PELLA over EBBE: the laser fan's laser, the rifle, the spread, the charged ball.
    {"PellaLaser", {CHARA_PELLA, CHARA_EBBE}, 'L', 100},
    {"PellaRifle", {CHARA_PELLA, CHARA_EBBE}, 'B', 100},
    {"PellaSpread", {CHARA_PELLA, CHARA_EBBE}, 'B', 200},
    {"PellaChargedBall", {CHARA_PELLA, CHARA_EBBE}, 'B', 300},
    // EBBE and JESSA over each other.
    {"EbbeLaser", {CHARA_EBBE, CHARA_JESSA}, 'L', 100},
    {"EbbeShot", {CHARA_EBBE, CHARA_JESSA}, 'B', 100},
    {"JessaBell", {CHARA_JESSA, CHARA_EBBE}, 'B', 100},
    {"JessaWisp", {CHARA_JESSA, CHARA_EBBE}, 'B', 200},
    {"JessaWispB", {CHARA_JESSA, CHARA_EBBE}, 'B', 210},
    {"JessaRing", {CHARA_JESSA, CHARA_EBBE}, 'B', 300},
    {"JessaRingB", {CHARA_JESSA, CHARA_EBBE}, 'B', 310},
    // Her wisps, grown around her in her hyper, and her bell's large flash.
    {"JessaWispGlow", {CHARA_JESSA, CHARA_EBBE}, 'E', 250},
    {"JessaWispGlowB", {CHARA_JESSA, CHARA_EBBE}, 'E', 260},
    {"JessaBellFlash", {CHARA_JESSA, CHARA_EBBE}, 'E', 300},
    // Her tambourine, which leaves an added copy of its body every frame
    // (ten of them fly out in a ring in her tambourine special).
    {"JessaTambourine", {CHARA_JESSA, CHARA_EBBE}, 'M', 200},
    // The others over PELLA.
    {"VirneBolt", {CHARA_VIRNE, CHARA_PELLA}, 'B', 100},
    {"QuillOrb", {CHARA_QUILL, CHARA_PELLA}, 'B', 100},
    {"QuillCurve", {CHARA_QUILL, CHARA_PELLA}, 'B', 200},
    {"QuillWideCurve", {CHARA_QUILL, CHARA_PELLA}, 'B', 220},
    {"QuillWall", {CHARA_QUILL, CHARA_PELLA}, 'B', 300},
    {"QuillLargeWall", {CHARA_QUILL, CHARA_PELLA}, 'B', 310},
    {"DobraStream", {CHARA_DOBRA, CHARA_PELLA}, 'L', 100},
    {"DobraHyperStream", {CHARA_DOBRA, CHARA_PELLA}, 'L', 150},
    {"DobraMine", {CHARA_DOBRA, CHARA_PELLA}, 'B', 110},
    {"DobraBlade", {CHARA_DOBRA, CHARA_PELLA}, 'B', 200},
    {"FenwyOrb", {CHARA_FENWY, CHARA_PELLA}, 'B', 100},
    {"FenwyCoreShot", {CHARA_FENWY, CHARA_PELLA}, 'B', 200},
    {"FenwyBolt", {CHARA_FENWY, CHARA_PELLA}, 'B', 300},
    {"GorseLaser", {CHARA_GORSE, CHARA_PELLA}, 'L', 100},
    {"GorseWideLaser", {CHARA_GORSE, CHARA_PELLA}, 'L', 200},
    {"GorseWiderLaser", {CHARA_GORSE, CHARA_PELLA}, 'L', 250},
    {"GorseWidestLaser", {CHARA_GORSE, CHARA_PELLA}, 'L', 260},
    {"GorseBolt", {CHARA_GORSE, CHARA_PELLA}, 'B', 100},
    {"GorseBall", {CHARA_GORSE, CHARA_PELLA}, 'B', 200},
    {"XrotorBroad", {CHARA_ROTOR, CHARA_PELLA}, 'L', 200},
    {"XrotorCannon", {CHARA_ROTOR, CHARA_PELLA}, 'L', 300},
    {"XrotorShot", {CHARA_ROTOR, CHARA_PELLA}, 'B', 100},
    {"BexilLaser", {CHARA_BEXIL, CHARA_PELLA}, 'L', 100},
    {"BexilHyperLaser", {CHARA_BEXIL, CHARA_PELLA}, 'L', 200},
    {"BexilShot", {CHARA_BEXIL, CHARA_PELLA}, 'B', 100},
    {"BexilBurst", {CHARA_BEXIL, CHARA_PELLA}, 'B', 150},
    {"CorviLaser", {CHARA_CORVI, CHARA_PELLA}, 'L', 100},
    {"CorviParallelLaser", {CHARA_CORVI, CHARA_PELLA}, 'L', 150},
    {"CorviRingLaser", {CHARA_CORVI, CHARA_PELLA}, 'L', 200},
    {"CorviFast", {CHARA_CORVI, CHARA_PELLA}, 'B', 100},
    {"CorviHeavy", {CHARA_CORVI, CHARA_PELLA}, 'B', 200},
    {"CorviOrb", {CHARA_CORVI, CHARA_PELLA}, 'B', 300},
    {"WrenMoon", {CHARA_WREN, CHARA_PELLA}, 'B', 100},
    {"WrenDashMoon", {CHARA_WREN, CHARA_PELLA}, 'B', 200},
    {"TavielLance", {CHARA_TAVIEL, CHARA_PELLA}, 'L', 100},
    {"TavielIcicle", {CHARA_TAVIEL, CHARA_PELLA}, 'B', 100},
    {"TavielDashShot", {CHARA_TAVIEL, CHARA_PELLA}, 'B', 200},
    {"RoskLaser", {CHARA_ROSK, CHARA_PELLA}, 'L', 100},
    {"RoskWideLaser", {CHARA_ROSK, CHARA_PELLA}, 'L', 150},
    {"RoskShot", {CHARA_ROSK, CHARA_PELLA}, 'B', 100},
};

// The rows of one battle: kWeapons[first, end), one pair of characters.
struct WeaponBattle {
  size_t first = 0, end = 0;
};

void PrintTo(const WeaponBattle& b, std::ostream* os) {
  *os << kWeapons[b.first].name << " .. " << kWeapons[b.end - 1].name;
}

std::vector<WeaponBattle> WeaponBattles() {
  std::vector<WeaponBattle> all;
  for (size_t n = 0; n < std::size(kWeapons); ++n) {
    const WeaponRow& r = kWeapons[n];
    if (all.empty() || r.chara[0] != kWeapons[all.back().first].chara[0] ||
        r.chara[1] != kWeapons[all.back().first].chara[1])
      all.push_back({n, n});
    all.back().end = n + 1;
  }
  return all;
}

// A case's name: the pair, e.g. LUMEN_PELLA.
std::string WeaponBattleName(const testing::TestParamInfo<WeaponBattle>& info) {
  std::string name;
  for (const CharaId c : kWeapons[info.param.first].chara) {
    if (!name.empty()) name += '_';
    for (const char* p = CharaNames[c]; *p != '\0'; ++p)
      if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

class WeaponsOverFighter : public testing::TestWithParam<WeaponBattle> {};

TEST_P(WeaponsOverFighter, KeepItsColoursAtThePeak) {
  const WeaponBattle& b = GetParam();
  g_shots = ScreensFolder();
  g_rows = kWeapons + b.first;
  g_rowCount = b.end - b.first;
  std::string skip;
  const std::vector<WeaponSeen> seen = ReadWeaponMeasures(enginerun::RunMeasuredOnGl(
      "tr2_fighter_art_weapons", kiva::GameCallbacks{PictureInit, WeaponsMain}, "fighter_art_gl_test",
      WriteWeaponMeasures, &skip));
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(seen.size(), g_rowCount) << "not every row was run";
  for (size_t n = 0; n < seen.size(); ++n) {
    const WeaponRow& r = g_rows[n];
    const WeaponSeen& m = seen[n];
    std::printf("%s: %s, %d pictures, peak at frame %d: body kept %.2f\n", r.name, m.made ? "made" : "NOT MADE",
                m.pictures, m.frame, m.kept);
    SCOPED_TRACE(std::string(r.name) + " at frame " + std::to_string(m.frame) + " (fighter_art_blast_" + r.name +
                 ".bmp)");
    EXPECT_TRUE(m.made) << "the weapon was not made";
    EXPECT_GE(m.pictures, 3) << "the weapon was not drawn";
    EXPECT_GE(m.kept, kBodyKeptMin) << "share of the body not washed out to white";
  }
}

INSTANTIATE_TEST_SUITE_P(Battles, WeaponsOverFighter, testing::ValuesIn(WeaponBattles()), WeaponBattleName);

}  // namespace
