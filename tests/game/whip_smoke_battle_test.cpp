// Whips, smoke and cut-ins inside a running battle: the battle updates and
// draws them in its fixed order, records that actors create during their
// pass are updated in the same frame, the battle's end empties them; and a
// small scripted battle on OpenGL (SDL's offscreen driver) saves a picture of
// whips and smoke puffs into ${TR2_BINARY_DIR}/screens/ for a person to
// look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/resource/qpkwriter.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/pause.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/effects/cutin.h"
#include "game/effects/effect.h"
#include "game/effects/smoke.h"
#include "game/effects/whip.h"
#include "game/shell/charparam.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"
#include "support/battle_fixture.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the order in a battle

std::vector<std::string> g_calls;

bool ProbeActorUpdate(EnemyData&) {
  g_calls.push_back("actor");
  return true;
}
void ProbeActorDraw(EnemyData& e) { g_calls.push_back("actor" + std::to_string(e.layer)); }
bool ProbeEffectUpdate(EffectData&) {
  g_calls.push_back("effect");
  return true;
}
void ProbeEffectDraw(const EffectData&, int layer) { g_calls.push_back("effect" + std::to_string(layer)); }
bool ProbeSmokeUpdate(SmokeData*) {
  g_calls.push_back("smoke");
  return true;
}
void ProbeSmokeDraw(SmokeData*, int layer) { g_calls.push_back("smoke" + std::to_string(layer)); }
bool ProbeWhipUpdate(WhipData*) {
  g_calls.push_back("whip");
  return true;
}
void ProbeWhipDraw(WhipData*) { g_calls.push_back("whip"); }

struct ProbePicture : kiva::Texture {
  int DrawRotate(const kiva::RectI&, float, const kiva::RectI&, kiva::Angle16, kiva::Color32, int) override {
    g_calls.push_back("cutin");
    return 2;
  }
};

class WhipSmokeBattleTest : public BattleTest {
 protected:
  void TearDown() override {
    BattleTest::TearDown();
    CutInInit();  // nothing in the battle empties the cut-ins
  }
  // Side 1's cut-in set holds a picture that records its draws.
  static void ProbeCutInPicture() {
    const PlayerData& p = PlayerList[0];
    ModelTable[p.colourSlot][CharacterParamTable[p.chara].actionCode[1]].textures.push_back(new ProbePicture);
  }
  static void AddActor(int kind, int layer) {
    EnemyData e{};
    EnemyDataInit(e, 100, 1, 0);
    e.kind = kind;
    e.layer = layer;
    EnemyAppend(e);
  }
  static void AddEffect(int kind, int layer) {
    const float pos[3] = {0.0f, 0.0f, 0.0f};
    EffectData e = EffectNewRecord(kind, 1, 0, pos, 0.0f, 100, 0, 1);
    e.layer = layer;
    EffectAppend(e);
  }
  static void AddPuff(int layer) {
    SmokeData s{};
    s.kind = CHARA_ROTOR;
    s.layer = layer;
    SmokeList.PushBack(s);
  }
};

// The battle on the null graphics device, so that its draw blocks run.
class WhipSmokeDrawOrderTest : public WhipSmokeBattleTest {
 protected:
  void SetUp() override {
    WhipSmokeBattleTest::SetUp();
    kiva::SetHeadless(1);
    kiva::SetWindowMode(1);
    kiva::SetScreenSize(800, 600);
    kiva::SetGraphicsBackend(platform::gfx::Backend::Null);
    platform::gfx::ResetNullBackend();
    platform::gfx::SetNullRasterisation(false);  // nobody looks at these pixels
    ASSERT_EQ(kiva::InitializeDirectXGraphics(), 1);
    kiva::InitializeCamera();
    kiva::InitializeTexture();
    kiva::InitializeSurface();
    kiva::InitializePrimitive();
    kiva::InitializeVertexShader();
    kiva::InitializeScene();
    kiva::InitializeModel();
    started_ = true;
  }
  void TearDown() override {
    WhipSmokeBattleTest::TearDown();  // the battle's end releases what it made
    if (!started_) return;
    kiva::DestroyModel();
    kiva::DestroyScene();
    kiva::DestroyVertexShader();
    kiva::DestroyPrimitive();
    kiva::DestroySurface();
    kiva::DestroyTexture();
    kiva::DestroyCamera();
    kiva::DestroyDirectXGraphics();
    platform::gfx::SetNullRasterisation(true);
  }
  bool started_ = false;
};

TEST_F(WhipSmokeDrawOrderTest, BattleUpdatesAndDrawsThemInItsOrder) {
  Start(LocalSetup());
  Step(1);
  EnemyUpdateTable[CHARA_BEXIL] = &ProbeActorUpdate;
  EnemyDrawTable[CHARA_BEXIL] = &ProbeActorDraw;
  EffectUpdateTable[CHARA_CORVI] = &ProbeEffectUpdate;
  EffectDrawTable[CHARA_CORVI] = &ProbeEffectDraw;
  SmokeUpdateTable[CHARA_ROTOR] = &ProbeSmokeUpdate;
  SmokeDrawTable[CHARA_ROTOR] = &ProbeSmokeDraw;
  WhipUpdateTable[CHARA_DOBRA] = &ProbeWhipUpdate;
  WhipDrawTable[CHARA_DOBRA] = &ProbeWhipDraw;
  AddActor(CHARA_BEXIL, 1);
  AddActor(CHARA_BEXIL, 0);
  AddEffect(CHARA_CORVI, 1);
  AddEffect(CHARA_CORVI, 0);
  AddPuff(1);
  AddPuff(0);
  WhipData whip{};
  whip.kind = CHARA_DOBRA;
  WhipList.push_back(whip);
  ProbeCutInPicture();
  CutInAdd();
  g_calls.clear();
  Step(1);
  const std::vector<std::string> want = {
      // Updates: actors, weapons, effects, smoke, particles, ..., blur, whips.
      "actor", "actor", "effect", "effect", "smoke", "smoke", "whip",
      // Draws: the cut-in over the stage; the floor's layer-0 smoke and
      // effects; whips first in the world block, then the actors; the
      // upper smoke over the fighters; the upper effects after the weapons.
      "cutin", "cutin", "smoke0", "effect0", "whip", "actor0", "actor1", "smoke1", "effect1"};
  EXPECT_EQ(g_calls, want);
  EXPECT_EQ(CutInList.size(), 1u);
  EXPECT_EQ(CutInList[0].timer, 1);  // updated before it was drawn

  // While the pause menu is open nothing updates and everything is drawn.
  Pause.active = 1;
  g_calls.clear();
  Step(1);
  Pause.active = 0;
  const std::vector<std::string> paused = {"cutin", "cutin", "smoke0", "effect0", "whip", "actor0", "actor1",
                                           "smoke1", "effect1"};
  EXPECT_EQ(g_calls, paused);
  EXPECT_EQ(CutInList[0].timer, 1);
}

// What an actor of X-ROTOR leaves and what FENWY's wisp ties to itself, in
// the actors' pass.
bool EmittingActor(EnemyData& e) {
  if (e.age == 0) {
    SmokeCreateTable[CHARA_ROTOR](100, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
    SmokeCreateTable[CHARA_ROTOR](101, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
    WhipCreateTable[CHARA_FENWY](2, e.colourSlot, e.id);
  }
  e.pos[0] += 3.0f;
  return e.age < 5;
}

TEST_F(WhipSmokeBattleTest, WhatActorsCreateIsUpdatedInTheSameFrameAndEndsWithThem) {
  Start(LocalSetup());
  Step(1);
  EnemyUpdateTable[CHARA_ROTOR] = &EmittingActor;
  EnemyData e{};
  EnemyDataInit(e, PlayerList[1].serial, 2, 0);
  e.kind = CHARA_ROTOR;
  e.pos[0] = 40.0f;
  e.angle = 1.0f;
  EnemyAppend(e);
  Step(1);
  ASSERT_EQ(SmokeList.size(), 2u);
  for (const SmokeData& p : SmokeList) {
    EXPECT_EQ(p.age, 1);
    EXPECT_EQ(p.layer, 0);
  }
  ASSERT_EQ(WhipList.size(), 1u);
  EXPECT_EQ(WhipList[0].age, 1);
  EXPECT_EQ(WhipList[0].points[19].present, 1);  // its first section, at the moved actor
  EXPECT_NEAR(0.5f * (WhipList[0].points[19].edgeA[0] + WhipList[0].points[19].edgeB[0]), 43.0f, 1e-4f);

  // The actor leaves after its sixth update; the whip ends in that frame.
  for (int n = 0; n < 5; ++n) Step(1);
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_TRUE(WhipList.empty());
  ASSERT_EQ(SmokeList.size(), 2u);
  for (int n = 0; n < 5; ++n) Step(1);  // ages 7 to 11: the fade has begun
  for (const SmokeData& p : SmokeList) EXPECT_EQ(p.layer, 1);
}

TEST_F(WhipSmokeBattleTest, BattleEndEmptiesWhipsAndSmokeAndReleasesTheRows) {
  Start(LocalSetup());
  Step(1);
  WhipTextureTable[1][4] = kiva::CreateBlankTexture(16, 16, 1, nullptr);
  WhipPrimitiveTable[1][4] = kiva::CreatePrimitive3D(2, kiva::BlendAdd);
  WhipList.push_back(WhipData{});
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(RotorSmokeCreate(100, pos, 0.0f, 100, 1, 0), nullptr);
  GameEndReason = END_REASON_QUIT;
  GameExit();
  EXPECT_TRUE(WhipList.empty());
  EXPECT_TRUE(SmokeList.empty());
  EXPECT_EQ(WhipTextureTable[1][4], nullptr);
  EXPECT_EQ(WhipPrimitiveTable[1][4], nullptr);
}

// ---------------------------------------------------------------- a picture on OpenGL

// The pack a character's loader would read: whip textures and smoke frames.
std::string g_pack;
std::string g_shot;
int g_saved = -1;

std::vector<uint8_t> Image(int w, int h, uint32_t (*argb)(int x, int y)) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = argb(x, y);
      uint8_t* p = &out[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = static_cast<uint8_t>(c >> 24);
    }
  return out;
}

// A chain: links across the middle half, a dark gap every 16 texels along.
uint32_t ChainTexel(int u, int v) {
  const int across = std::abs(u - 128);
  if (across > 72) return 0x00000000u;
  const bool gap = v % 16 < 3;
  const uint32_t a = across > 56 ? 0x80u : 0xFFu;
  return (a << 24) | (gap ? 0x303030u : 0xF0D060u);
}
// The beam strip: a soft glow in the top band, a hard core in the bottom one.
uint32_t BeamTexel(int, int v) {
  if (v < 64) return std::abs(v - 32) < 10 ? 0xFFFFFFFFu : 0x00000000u;
  const uint32_t a = static_cast<uint32_t>(255 - std::min(255, std::abs(v - 96) * 8));
  return (a << 24) | 0x60C0FFu;
}
// A puff: a soft disc.
uint32_t PuffTexel(int x, int y) {
  const int dx = x - 32, dy = y - 32;
  const int d2 = dx * dx + dy * dy;
  if (d2 >= 30 * 30) return 0;
  const uint32_t a = static_cast<uint32_t>(255 - d2 * 255 / (30 * 30));
  return (a << 24) | 0xE0E0E0u;
}

bool WritePicturePack(const std::string& path) {
  kiva::QpkWriter w;
  bool ok = w.AddImage("db_whip0", 256, 256, 1, Image(256, 256, &ChainTexel).data());
  ok = ok && w.AddImage("bx_whip0", 256, 256, 1, Image(256, 256, &ChainTexel).data());
  ok = ok && w.AddImage("fw_whip1", 256, 128, 1, Image(256, 128, &BeamTexel).data());
  for (int f = 0; f < 6; ++f) {
    ok = ok && w.AddImage("xr_flamer" + std::to_string(f), 64, 64, 1, Image(64, 64, &PuffTexel).data());
  }
  return ok && w.Save(path);
}

// Side 2's loader in the picture: besides nothing of its own, what the
// loaders of DOBRA, BEXIL, FENWY and X-ROTOR give the whip and smoke modules.
void PictureLoader(int colourSlot) {
  WhipLoadVariant(colourSlot, 0, g_pack.c_str(), "db_whip0");
  WhipLoadVariant(colourSlot, 6, g_pack.c_str(), "bx_whip0");
  WhipLoadVariant(colourSlot, 3, g_pack.c_str(), "fw_whip1");
  static const CharaSpriteSet kSmoke[] = {{kRotorSmokeSet, "xr_flameR%d", 6, 64.0f}};
  CharaLoadSets(colourSlot, g_pack.c_str(), kSmoke);
}

// Anchors of the picture: a bit spiralling out (BEXIL), a smoke emitter on a
// circle (X-ROTOR), a knife weaving across (DOBRA) and a beam on a loop (FENWY).
bool SpiralBit(EnemyData& e) {
  const float t = static_cast<float>(e.age);
  const float r = std::min(30.0f + 3.0f * t, 170.0f);
  e.pos[0] = -120.0f + r * GameCos(0.09f * t);
  e.pos[1] = 60.0f + r * GameSin(0.09f * t);
  return true;
}
bool SmokeEmitter(EnemyData& e) {
  const float t = 0.05f * static_cast<float>(e.age);
  e.pos[0] = 150.0f + 110.0f * GameCos(t);
  e.pos[1] = -40.0f + 110.0f * GameSin(t);
  e.angle = t + kPi;  // the puffs drift back along the path
  if (e.age % 2 == 0) {
    SmokeCreateTable[CHARA_ROTOR](100, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
    SmokeCreateTable[CHARA_ROTOR](101, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
  }
  return true;
}
bool WeavingKnife(MissileShot& m) {
  m.moveAngle = 0.9f * GameSin(0.15f * static_cast<float>(m.age));
  m.angle = m.moveAngle;
  m.pos[0] += 6.0f * GameCos(m.moveAngle);
  m.pos[1] += 6.0f * GameSin(m.moveAngle);
  if (m.pos[0] > 260.0f) m.pos[0] = -260.0f;
  return true;
}
bool LoopingBeam(BeamShot& b) {
  b.moveAngle += 0.06f;
  b.pos[0] += 9.0f * GameCos(b.moveAngle);
  b.pos[1] += 9.0f * GameSin(b.moveAngle);
  return true;
}

void SetUpPictureBattle() {
  const PlayerData& side2 = PlayerList[1];
  const int slot = side2.colourSlot;
  EnemyUpdateTable[CHARA_BEXIL] = &SpiralBit;
  EnemyUpdateTable[CHARA_ROTOR] = &SmokeEmitter;
  MissileUpdateTable[CHARA_DOBRA] = &WeavingKnife;
  BeamUpdateTable[CHARA_FENWY] = &LoopingBeam;
  for (CharaId kind : {CHARA_BEXIL, CHARA_ROTOR}) {
    EnemyData e{};
    EnemyDataInit(e, side2.serial, side2.side, slot);
    e.kind = kind;
    const int i = EnemyAppend(e);
    if (kind == CHARA_BEXIL) WhipCreateTable[CHARA_BEXIL](6, slot, EnemyList[static_cast<size_t>(i)].id);
  }
  MissileShot m{};
  const float from[3] = {-240.0f, -160.0f, 0.0f};
  MissileShotInit(m, 100, from, 0.0f, side2.serial, 0, side2.side, slot);
  m.kind = CHARA_DOBRA;
  m.active = 0;  // nothing to hit in the picture
  const int mi = MissileAppend(m);
  WhipCreateTable[CHARA_DOBRA](0, slot, MissileList[static_cast<size_t>(mi)].id);
  BeamShot b{};
  const float at[3] = {40.0f, -100.0f, 0.0f};
  BeamShotInit(b, 100, at, 0.0f, side2.serial, 0, side2.side);
  b.kind = CHARA_FENWY;
  b.active = 0;
  const int bi = BeamAppend(b);
  WhipCreateTable[CHARA_FENWY](3, slot, BeamList[static_cast<size_t>(bi)].id);
}

void PictureInit() { enginerun::InitGraphicsOnly("TR2 Whip Picture"); }

int PictureMain(int, char**) {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  FadeInit();
  Mode3DInit();
  CharaLoadTable[CHARA_ROSK] = &PictureLoader;
  MatchSetupData m{};
  m.mode = GAMEMODE_PRACTICE;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_ROSK;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;
  MatchSetup = m;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  SetBattleKeyScript([](void*, int, int) -> ButtonWord { return 0; }, nullptr);
  int frames = 0;
  while (kiva::RunFrame()) {
    GameUpdate();
    FadeUpdate();
    if (++frames == 1) SetUpPictureBattle();
    // Once the opening caption and the fade-in are over.
    if (frames >= 60 && !GameRoundTextRunning() && !FadeRunning() && g_saved < 0) {
      g_saved = kiva::SaveScreenshot(g_shot.c_str());
      if (WhipList.size() != 3 || SmokeList.size() < 20) g_saved = 5;
      kiva::RequestExit();
    }
  }
  GameEndReason = END_REASON_QUIT;
  GameExit();
  SetBattleKeyScript(nullptr, nullptr);
  Mode3DExit();
  FadeExit();
  return 0;
}

TEST(WhipSmokePicture, ScriptedBattleOnOpenGlSavesAPictureOfWhipsAndSmoke) {
  const fs::path out = enginerun::ScreenPicturePath("whip_smoke.bmp");
  const fs::path dir = enginerun::FreshRunFolder("tr2_whip_picture");
  g_pack = (dir / "chara.dat").string();
  ASSERT_TRUE(WritePicturePack(g_pack));
  g_shot = out.string();
  const int code = enginerun::RunGameOnGlInChild(dir.string(), kiva::GameCallbacks{PictureInit, PictureMain},
                                                 "whip_smoke_battle_test", [](int rc) {
                                                   if (rc != 0 || g_saved < 0) return 3;  // no OpenGL context
                                                   return g_saved == 1 ? 0 : 2;
                                                 });
  fs::remove_all(dir);
  if (code == 3) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "picture not saved, or the whips and puffs were not all there";
  const std::string bmp = enginerun::ReadFileBytes(out.string());
  ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u);
  // The chain links (their gold added at half strength to the stage's blue)
  // and the small puffs reddening as they fade.
  int chain = 0;
  int red = 0;
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 800; x += 2) {
      const uint32_t c = enginerun::BmpPixel(bmp, x, y);
      const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF);
      const int b = static_cast<int>(c & 0xFF);
      if (std::abs(r - 120) <= 12 && std::abs(g - 190) <= 12 && std::abs(b - 218) <= 12) ++chain;
      if (r > g + 40 && r > b + 40) ++red;
    }
  }
  EXPECT_GT(chain, 100) << "no chain links in " << out;
  EXPECT_GT(red, 20) << "no fading puffs in " << out;
}

}  // namespace
