// X-ROTOR from the title as a player would meet it: the arcade course with
// X-ROTOR unlocked in the run's own game.sys, its pick on the arcade
// selection, a fight against the course's first opponent, and the result with
// X-ROTOR's result picture and win message (headless, through EngineMain and
// the real scenes). Then a battle that runs the same with and without
// drawing, and a short scripted battle on OpenGL (SDL's offscreen driver) that
// saves a picture of X-ROTOR mid-move into ${TR2_BINARY_DIR}/screens/.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/characters/xrotor.h"
#include "game/effects/effect.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/shell/arcade.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/padinput.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"
#include "support/battle_fixture.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/route_support.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the route

struct Route : gamerun::ScriptedPlayer {
  std::vector<int32_t> visits;
  std::vector<std::string> errors;
  int tick = 0;
  int stateTicks = 0;
  int32_t lastState = -1;
  bool rotorOnTheRoster = false;  // X-ROTOR unlocked when the arcade selection opened
  MatchSetupData battleSetup{};
  int fightStart = -1;
  int rotorHits = 0;              // opponent's life lost to X-ROTOR in the fight
  BattleResult battle{};
  bool battleEnded = false;
  bool resultShown = false;
  bool resultPicture = false;
  std::u32string winText;
};
Route g_route;

void PlanMenu() {
  Route& r = g_route;
  switch (Menu.state) {
    case MENU_TITLE:
      if (r.stateTicks >= 25) r.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (r.stateTicks < 30) break;
      r.Press(Menu.choice != MENU_CHOICE_ARCADE ? BUTTON_LEFT : BUTTON_WA);
      break;
    case MENU_DIFFICULTY:
      r.Press(Menu.difficultyCursor != DIFFICULTY_EASY ? BUTTON_UP : BUTTON_WA);
      break;
    default:
      break;
  }
}

// X-ROTOR's moves by frame of the fight: blades, sticky missiles, bits, dash
// shots and bombs, each once the fighter is free again.
ButtonWord FightKeys(int f, const PlayerData& me) {
  const int t = f % 200;
  if (t < 15) return BUTTON_RIGHT;
  if (me.action != ACTION_NEUTRAL) return 0;
  if (t == 20 || t == 120) return BUTTON_WA;
  if (t == 60) return BUTTON_WB;
  if (t == 90) return BUTTON_SP | BUTTON_WB;
  if (t >= 150 && t < 165) return BUTTON_DASH | (t == 153 ? BUTTON_WA : 0);
  return 0;
}

void PlanBattle() {
  Route& r = g_route;
  if (PlayerList.size() < 2) return;
  if (r.fightStart >= 0) r.rotorHits = 1 - PlayerList[1].life;
  if (GameRoundTextRunning() || GameMatchState == 2) return;
  if (r.fightStart < 0) {
    r.fightStart = GameFrame;
    // The computer starts on its last legs (life 1): X-ROTOR's first hit
    // decides the match the same way on every run.
    PlayerList[1].life = 1;
    PlayerList[1].shownLife = 1;
  }
  r.queue.push_back(FightKeys(GameFrame - r.fightStart, PlayerList[0]));
}

void PlanResult() {
  Route& r = g_route;
  if (ResultScene.subState != RESULT_BOARD) return;
  if (!r.resultShown && r.tick >= 60) {
    r.resultShown = true;
    r.resultPicture = ResultScene.texChara != nullptr && ResultScene.texCharaSys != nullptr;
    r.winText = ResultScene.winMessageText;
    kiva::RequestExit();
  }
}

int32_t SubStateOf(int32_t id) {
  switch (id) {
    case SCENE_MENU: return Menu.state;
    case SCENE_RESULT: return ResultScene.subState;
    default: return 0;
  }
}

template <int Id>
void Wrapped() {
  Route& r = g_route;
  if (SceneNeedsInit != 0) {
    r.visits.push_back(Id);
    r.tick = 0;
    r.queue.clear();
    r.lastState = -1;
  }
  const bool entering = SceneNeedsInit != 0;
  if (Id == SCENE_ARCSELECT) {
    // X-ROTOR picked on the arcade selection against a fixed first opponent,
    // BEXIL, whom the fight starts at life 1 (PlanBattle).
    gamerun::ArcSelectPickAndPin(r, r.tick, CHARA_ROTOR, CHARA_BEXIL);
  } else {
    if (r.queue.empty() && SceneNeedsInit == 0) {
      switch (Id) {
        case SCENE_LOGO:
          if (r.tick % 60 == 59) r.Press(BUTTON_WA);
          break;
        case SCENE_MENU: PlanMenu(); break;
        case SCENE_BATTLE: PlanBattle(); break;
        case SCENE_RESULT: PlanResult(); break;
        default: break;
      }
    }
    gamerun::FeedNext(r);
    gamerun::OwnUpdate(Id)();
  }
  if (entering && Id == SCENE_ARCSELECT) r.rotorOnTheRoster = SystemData.charaUnlocked[CHARA_ROTOR] == 1;
  if (entering && Id == SCENE_BATTLE) {
    r.battleSetup = MatchSetup;
    GameTimer = 15;  // a short fight: time up soon
  }
  if (Id == SCENE_BATTLE && (SceneNeedsInit != 0 || CurrentScene != Id)) {
    r.battle = ResultData;
    r.battleEnded = true;
  }
  const int32_t state = SubStateOf(Id);
  r.stateTicks = state == r.lastState ? r.stateTicks + 1 : 0;
  r.lastState = state;
  if (++r.tick > 6000) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within 6000 frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kWrapped[kSceneCount] = {
    nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,  Wrapped<5>, Wrapped<6>,
    Wrapped<7>, Wrapped<8>, Wrapped<9>, Wrapped<10>, Wrapped<11>, nullptr};

TEST(RotorRoute, TitleArcadeXRotorFightAndItsResultAsAPlayer) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("xrotor-route");
  // This run's own game.sys: the defaults with X-ROTOR unlocked.
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  SystemData.charaUnlocked[CHARA_ROTOR] = 1;
  ASSERT_TRUE(SystemDataSave());
  SystemDataSetDefaults();
  g_route = Route{};
  const int rc = gamerun::RunGame(dirs, false, kWrapped, 20000);
  const fs::path root = dirs.root, log = dirs.log;

  const Route& r = g_route;
  EXPECT_EQ(rc, 0);
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  const std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT};
  EXPECT_EQ(r.visits, want);
  EXPECT_TRUE(r.rotorOnTheRoster);
  // The course's first battle: X-ROTOR against the pinned opponent.
  EXPECT_EQ(r.battleSetup.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(r.battleSetup.chara[0], CHARA_ROTOR);
  EXPECT_EQ(r.battleSetup.controller[1], CONTROLLER_CPU);
  EXPECT_EQ(r.battleSetup.chara[1], CHARA_BEXIL);
  ASSERT_TRUE(r.battleEnded);
  EXPECT_GT(r.rotorHits, 0) << "X-ROTOR never hit its opponent";
  EXPECT_EQ(r.battle.winner, 0);
  EXPECT_EQ(r.battle.winnerChara, CHARA_ROTOR);
  EXPECT_EQ(std::string(r.battle.winMessage).rfind("WIN_XR_", 0), 0u) << r.battle.winMessage;
  // The result with X-ROTOR's picture, caption and win message.
  EXPECT_TRUE(r.resultShown);
  EXPECT_TRUE(r.resultPicture);
  EXPECT_FALSE(r.winText.empty());
  for (const std::string& line : enginerun::LogFailureLines(enginerun::ReadText(log.string()))) ADD_FAILURE() << "log: " << line;
  fs::remove_all(root);
}

// ---------------------------------------------------------------- drawing changes nothing

// A digest of every record the draws could touch: actors, effects, missiles
// and lasers, field by field where the records hold padding.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
};

uint64_t WorldDigest() {
  Digest d;
  for (const EffectData& e : EffectList) {
    d.Add(e.kind); d.Add(e.code); d.Add(e.sub); d.Add(e.layer); d.Add(e.position); d.Add(e.age);
    d.Add(e.scale); d.Add(e.alpha); d.Add(e.aux); d.Add(e.angle); d.Add(e.param); d.Add(e.param2);
  }
  for (const EnemyData& e : EnemyList) {
    d.Add(e.id); d.Add(e.type); d.Add(e.pos); d.Add(e.angle); d.Add(e.heading); d.Add(e.scale); d.Add(e.shade);
    d.Add(e.speed); d.Add(e.age); d.Add(e.behaviour); d.Add(e.state); d.Add(e.stateFrame); d.Add(e.layer);
  }
  for (const MissileShot& m : MissileList) {
    d.Add(m.id); d.Add(m.pos); d.Add(m.angle); d.Add(m.moveAngle); d.Add(m.appear); d.Add(m.param); d.Add(m.age);
  }
  for (const LaserShot& l : LaserList) {
    d.Add(l.code); d.Add(l.origin); d.Add(l.angle); d.Add(l.age);
  }
  return d.h;
}

std::vector<uint64_t> g_digests;
// Both sides X-ROTOR on local keys: the moves that lay flames, sweeps and
// bits, looped; the digest of the world is taken as each frame's keys are read.
ButtonWord DrawTestKeys(void*, int side, int frame) {
  if (side == 0) g_digests.push_back(WorldDigest());
  const int t = (frame + side * 37) % 160;
  if (frame < 200) return 0;
  if (t == 0) return BUTTON_WA;
  if (t == 40) return BUTTON_SP | BUTTON_WB;
  if (t >= 80 && t < 110) return BUTTON_DASH | (t == 83 ? BUTTON_WA : 0);
  if (t == 130) return BUTTON_HYPER | BUTTON_DASH;
  return t % 7 == 0 ? BUTTON_LEFT : 0;
}

class RotorDrawBattleTest : public BattleTest {};

TEST_F(RotorDrawBattleTest, BattleRunsTheSameWithAndWithoutDrawing) {
  MatchSetupData m = LocalSetup();
  m.mode = GAMEMODE_PRACTICE;  // gauges fill: the specials run too
  m.chara[0] = m.chara[1] = CHARA_ROTOR;
  m.colour[1] = 1;
  ConfigData.noTimeLimit = 1;

  // Without a device nothing is drawn.
  g_digests.clear();
  const HeadlessBattleResult bare = RunBattleHeadless(m, &DrawTestKeys, nullptr, 900);
  const std::vector<uint64_t> bareDigests = g_digests;

  // On the null graphics device every draw of the battle runs.
  kiva::SetHeadless(1);
  kiva::SetWindowMode(1);
  kiva::SetScreenSize(800, 600);
  kiva::SetGraphicsBackend(platform::gfx::Backend::Null);
  platform::gfx::ResetNullBackend();
  platform::gfx::SetNullRasterisation(false);
  ASSERT_EQ(kiva::InitializeDirectXGraphics(), 1);
  kiva::InitializeCamera();
  kiva::InitializeTexture();
  kiva::InitializeSurface();
  kiva::InitializePrimitive();
  kiva::InitializeVertexShader();
  kiva::InitializeScene();
  kiva::InitializeModel();
  long flameDraws = 0;
  static long* counter = nullptr;
  counter = &flameDraws;
  const EffectDrawFn real = EffectDrawTable[CHARA_ROTOR];
  static EffectDrawFn realDraw = nullptr;
  realDraw = real;
  EffectDrawTable[CHARA_ROTOR] = [](const EffectData& e, int layer) {
    ++*counter;
    realDraw(e, layer);
  };
  g_digests.clear();
  const HeadlessBattleResult drawn = RunBattleHeadless(m, &DrawTestKeys, nullptr, 900);
  EffectDrawTable[CHARA_ROTOR] = real;
  kiva::DestroyModel();
  kiva::DestroyScene();
  kiva::DestroyVertexShader();
  kiva::DestroyPrimitive();
  kiva::DestroySurface();
  kiva::DestroyTexture();
  kiva::DestroyCamera();
  kiva::DestroyDirectXGraphics();
  platform::gfx::SetNullRasterisation(true);

  EXPECT_GT(flameDraws, 500);  // X-ROTOR's effects were drawn
  EXPECT_EQ(drawn.hashes, bare.hashes);
  EXPECT_EQ(g_digests, bareDigests);
  EXPECT_GT(bareDigests.size(), 800u);
}

// ---------------------------------------------------------------- a picture on OpenGL

std::string g_shot;
int g_saved = -1;
int g_pictureFrame = -1;

// Side 1 X-ROTOR: the bits first, then a blade stage once they fire.
ButtonWord PictureKeys(void*, int side, int frame) {
  if (side != 0 || g_pictureFrame < 0) return 0;
  const int f = frame - g_pictureFrame;
  if (f == 0) return BUTTON_SP | BUTTON_WB;
  if (f == 44) return BUTTON_WA;
  return 0;
}

void PictureInit() { enginerun::InitGraphicsOnly("TR2 X-ROTOR Picture"); }

int PictureMain(int, char**) {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  FadeInit();
  Mode3DInit();
  MatchSetupData m{};
  m.mode = GAMEMODE_PRACTICE;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = CHARA_ROTOR;
  m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;
  MatchSetup = m;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  SetBattleKeyScript(&PictureKeys, nullptr);
  while (kiva::RunFrame()) {
    GameUpdate();
    FadeUpdate();
    if (PlayerList.size() < 2) continue;
    if (g_pictureFrame < 0 && GameFrame >= 60 && !GameRoundTextRunning() && !FadeRunning()) {
      g_pictureFrame = GameFrame + 1;
      PlayerList[0].pos[0] = -120.0f;
      PlayerList[0].pos[1] = -40.0f;
      PlayerList[1].pos[0] = 110.0f;
      PlayerList[1].pos[1] = 30.0f;
    }
    // Mid-swing of the blade, its sweeps laying flames, the bits' beams out.
    const PlayerData& me = PlayerList[0];
    if (g_saved < 0 && me.action == ROTOR_ATKB && me.actionFrame == 9) {
      g_saved = kiva::SaveScreenshot(g_shot.c_str());
      if (EnemyList.empty() || LaserList.empty() || EffectList.empty()) g_saved = 5;
      kiva::RequestExit();
    }
    if (g_pictureFrame >= 0 && GameFrame > g_pictureFrame + 300) kiva::RequestExit();
  }
  GameEndReason = END_REASON_QUIT;
  GameExit();
  SetBattleKeyScript(nullptr, nullptr);
  Mode3DExit();
  FadeExit();
  return 0;
}

TEST(RotorPicture, ScriptedBattleOnOpenGlSavesAPictureOfXRotorMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path out = enginerun::ScreenPicturePath("xrotor_move.bmp");
  const fs::path dir = enginerun::FreshRunFolder("tr2_xrotor_picture");
  g_shot = out.string();
  const int code = enginerun::RunGameOnGlInChild(dir.string(), kiva::GameCallbacks{PictureInit, PictureMain},
                                                 "xrotor_road_test", [](int rc) {
                                                   if (rc != 0 || g_pictureFrame < 0) return 3;  // no OpenGL context
                                                   return g_saved == 1 ? 0 : 2;
                                                 });
  fs::remove_all(dir);
  if (code == 3) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "picture not saved, or X-ROTOR's bits, beams and flames were not all there";
  const std::string bmp = enginerun::ReadFileBytes(out.string());
  ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u);
  // X-ROTOR's silver body and its hot red-magenta shots (colour A).
  int silver = 0, hot = 0;
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 800; x += 2) {
      const uint32_t c = enginerun::BmpPixel(bmp, x, y);
      const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF);
      const int b = static_cast<int>(c & 0xFF);
      if (std::abs(r - 0xc0) <= 24 && std::abs(g - 0xc0) <= 24 && std::abs(b - 0xd0) <= 24) ++silver;
      if (r > 200 && g < 150 && b > 90 && r > b + 40) ++hot;
    }
  }
  EXPECT_GT(silver, 20) << "no X-ROTOR body in " << out;
  EXPECT_GT(hot, 20) << "no hot X-ROTOR shots in " << out;
}

}  // namespace
