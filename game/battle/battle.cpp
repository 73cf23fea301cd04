// The battle scene.
#include "game/battle/battle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/actors/actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/battleinput.h"
#include "game/battle/battlenet.h"
#include "game/battle/caption.h"
#include "game/battle/collision.h"
#include "game/battle/hud.h"
#include "game/battle/pause.h"
#include "game/battle/popup.h"
#include "game/battle/stage.h"
#include "game/effects/blur.h"
#include "game/effects/cutin.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/smoke.h"
#include "game/effects/spark.h"
#include "game/effects/speedline.h"
#include "game/effects/whip.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/shell/charparam.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/shell/sound.h"
#include "platform/clock.h"

// ---------------------------------------------------------------- state

int32_t GameFrame = 0;
// Seconds left. 999 is treated as no limit: GameUpdate never counts it down.
int32_t GameTimer = 180;
// GameUpdate sets state 2 when the timer runs out, and collision passes stop while it holds.
int32_t GameMatchState = 0;
uint8_t GameMatchOver = 0;
int32_t GameEndReason = 0;
int32_t GameStage = 0;
int32_t PlayerSerialCounter = 100;
int32_t BeamSerialCounter = 0;
int32_t MissileSerialCounter = 0;
int32_t EnemyIdCounter = 0;
int32_t EnemySerialCounter = 0;
// Indexed by side (1 or 2). Columns 0 to 2 are the character's colour indices and column 3 is the
// colour slot. GameInit never writes row 0.
int32_t SideColourTable[3][4] = {};
ModelSet ModelTable[kColourSlotCount][kActionCodeCount];

kiva::Camera* BattleCamera = nullptr;
kiva::Texture* GameTexSystem = nullptr;
kiva::Texture* GameTexGauge = nullptr;
kiva::Texture* GameTexDamage = nullptr;
kiva::Texture* GameTexBgmName = nullptr;
kiva::Texture* GameTexHyper[3] = {};
kiva::Texture* GameTexNoise[4] = {};
kiva::Primitive3D* GameHyperArcBatches[3] = {};
kiva::Primitive3D* GameRingBatch = nullptr;
kiva::Primitive3D* GameNoiseQuads[4] = {};

BattleResult ResultData = {};
// When null, GameUpdate draws every frame. Otherwise it draws only when this returns true.
bool (*GameDrawWanted)() = nullptr;

namespace {

constexpr const char kSystemPack[] = "mdl\\systemMdl.dat";
// GameTimer is either 180 or 999 when the key vectors are laid out. 12000 words covers the 10800
// frames of a 180-second match at one second per 60 frames.
constexpr int kKeyVectorWords = 12000;

// BattleStateHash of the last battle's final frame.
uint64_t FinalStateHash = 0;

// GameGetPlayerDistance's cache.
float DistanceValue = 0.0f;
// -1 matches no frame, so the first GameGetPlayerDistance call always computes.
int32_t DistanceFrame = -1;

template <typename T>
void ReleaseHandle(T*& handle) {
  // The handle is cleared after release, so a second release of the same handle does nothing.
  if (handle != nullptr) {
    handle->Release();
    handle = nullptr;
  }
}

kiva::Texture* LoadSystemTexture(const char* key) { return kiva::CreateTextureFromPack(kSystemPack, key, 1, nullptr); }

// Row 0 of the loading texture is the loading picture and row 1 the connecting one. Either is
// drawn in the same 256-by-32 screen box on black.
void DrawLoadingFrame(int row, bool announce = false) {
  Mode3DBegin();
  if (kiva::BeginScene()) {
    kiva::ClearTarget(0xff000000u);
    kiva::ClearDepth(1.0f);
    if (kiva::Texture* tex = LoadingTexture()) {
      const kiva::RectI dst{664, 756, 920, 788};
      const kiva::RectI src = row == 0 ? kiva::RectI{0, 0, 255, 32} : kiva::RectI{0, 32, 256, 63};
      tex->Draw(dst, 0.0f, src, 0xffffffffu, 1);
    }
    if (announce) AnnounceDraw();
    kiva::EndScene();
  }
  Mode3DEnd();
}

int ColourSlotFor(int side, int chosen, bool sameChara) {
  // A chosen value of 2 picks automatically: side 2 gets slot 1 when both sides play the same
  // character, and slot 0 otherwise. Any other value outside the slot range falls back to 0.
  if (chosen == 2) return (side == 2 && sameChara) ? 1 : 0;
  if (chosen < 0 || chosen >= kColourSlotCount) return 0;
  return chosen;
}

void PlaceSide(PlayerData& p, int side, float x, float facing) {
  const int i = side - 1;
  p.side = side;
  p.colourSlot = ColourSlotFor(side, MatchSetup.colour[i], MatchSetup.chara[0] == MatchSetup.chara[1]);
  p.inputSource = MatchSetup.controller[i];
  p.pos[0] = x;
  p.facing = p.aim = facing;
  // The character's loader is called with the side's colour slot, only when the table has one for
  // this kind.
  if (const CharaLoadFn load = KindSlot(CharaLoadTable, p.chara)) load(p.colourSlot);
}

// Win messages: the two-letter code and up to three rivals of each CharaId.
struct WinMessageEntry {
  const char* code;
  int rival[3];  // 0: none
};
// Indexed by CharaId. The first three ids have no code, so GameSelectWinMessage only accepts ids 3
// to 18. A rival of 0 marks an empty place.
constexpr WinMessageEntry kWinMessages[kCharaCount] = {
    {nullptr, {0, 0, 0}},   {nullptr, {0, 0, 0}},  {nullptr, {0, 0, 0}},
    {"PL", {10, 16, 7}},    {"VN", {7, 15, 0}},    {"QL", {6, 14, 0}},  {"DB", {4, 13, 0}},
    {"FW", {5, 11, 3}},     {"GS", {9, 12, 0}},    {"XR", {8, 10, 0}},  {"LM", {16, 3, 9}},
    {"JS", {12, 7, 0}},     {"BX", {13, 8, 0}},    {"CV", {14, 6, 0}},  {"WN", {15, 5, 0}},
    {"TV", {11, 4, 0}},     {"RK", {10, 3, 0}},    {"EB", {0, 0, 0}},   {"EB", {0, 0, 0}},
};

void ChooseNextScene() {
  const int mode = MatchSetup.mode;
  const int reason = GameEndReason;
  if (mode == GAMEMODE_ARCADE) {
    if (reason == END_REASON_NORMAL) {
      // A normal end advances the arcade course. A retry rebuilds the course for side 1's
      // character and restarts it from step 0.
      ArcadeCourseNext(1);
    } else if (reason == END_REASON_RETRY) {
      ArcadeCourseBuild(MatchSetup.chara[0]);
      ArcadeCourseNext(0);
    } else {
      CurrentScene = 8;
    }
  } else if (mode == GAMEMODE_PRACTICE) {
    CurrentScene = 6;
  } else {
    if (reason == END_REASON_NORMAL) {
      CurrentScene = 3;
    } else if (reason == END_REASON_RETRY) {
      CurrentScene = 2;
    } else {
      // A non-normal, non-retry end of a versus battle goes to a different scene for network and
      // replay play than for local play.
      const bool menu = MatchSetup.playType == PLAYTYPE_NETWORK || MatchSetup.playType == PLAYTYPE_REPLAY;
      CurrentScene = menu ? 4 : 6;
    }
  }
}

// A held frame: the last battle picture (the connecting picture before the
// first frame has run) with the announcement of the wait or of the disconnect.
void DrawHeldFrame() {
  // Before the first frame has run there is no battle picture, so the connecting picture is shown
  // with the announcement.
  if (GameFrame == 0) {
    DrawLoadingFrame(1, true);
  } else if (GameDrawWanted == nullptr || GameDrawWanted()) {
    GameDraw();
  }
}

bool StageStays() {
  // The stage stays loaded when the next scene is 3, or when the arcade course's next step uses
  // the same stage.
  if (CurrentScene == 3) return true;
  if (MatchSetup.mode == GAMEMODE_ARCADE && CurrentScene == 5 && ArcadeCourseStepStage() == GameStage) return true;
  return false;
}

// Set by GameInit, cleared when the battle lets its objects go.
bool BattleHoldsObjects = false;

// The battle's own objects, the fighters and their pictures, and what the
// battle modules made (effects, beams, pop-ups, whips, ...). Its stage is left
// to the caller: a battle's end may keep it for the next scene.
void ReleaseBattleObjects() {
  BattleHoldsObjects = false;
  ReleaseHandle(BattleCamera);
  ReleaseHandle(GameRingBatch);
  ReleaseHandle(GameTexSystem);
  ReleaseHandle(GameTexGauge);
  ReleaseHandle(GameTexDamage);
  ReleaseHandle(GameTexBgmName);
  for (int i = 0; i < 3; ++i) {
    ReleaseHandle(GameHyperArcBatches[i]);
    ReleaseHandle(GameTexHyper[i]);
  }
  for (auto*& t : GameTexNoise) ReleaseHandle(t);
  for (auto*& q : GameNoiseQuads) ReleaseHandle(q);

  // The players are dropped before their models and textures in ModelTable are released.
  PlayerList.clear();
  for (auto& slot : ModelTable) {
    for (ModelSet& set : slot) {
      for (auto*& m : set.models) ReleaseHandle(m);
      for (auto*& t : set.textures) ReleaseHandle(t);
      set.models.clear();
      set.textures.clear();
    }
  }

  // The modules' exits follow their inits in GameInit, in the same order, with CameraExit first.
  CameraExit();
  EnemyExit();
  PlayerExit();
  EffectExit();
  SmokeExit();
  ParticleExit();
  SparkExit();
  BlurExit();
  BeamExit();
  MissileExit();
  FlashExit();
  LaserExit();
  DarkExit();
  SpeedlineExit();
  PauseExit();
  MessageExit();
  WhipExit();
}

}  // namespace

// ---------------------------------------------------------------- helpers

float* GameWorldToScreen(float pos[3]) {
  // Converts to a 1024-square screen centred at 512, with y flipped. For example, a point 100
  // units right of the camera centre at zoom 2 lands at x = 562.
  pos[0] = (pos[0] - CameraCentre[0]) / CameraZoom + 512.0f;
  pos[1] = 512.0f - (pos[1] - CameraCentre[1]) / CameraZoom;
  return pos;
}

float GameGetPlayerDistance(bool recompute) {
  // The distance is computed at most once per frame unless recompute is asked for. With fewer than
  // two players it is 0.
  if (recompute || DistanceFrame != GameFrame) {
    DistanceValue = PlayerList.size() >= 2 ? GetDistance(PlayerList[0].pos, PlayerList[1].pos) : 0.0f;
    DistanceFrame = GameFrame;
  }
  return DistanceValue;
}

bool GameIsInsideArena(const float pos[2], float margin) {
  // The arena is a circle about the origin, and the test is strict: a point exactly on the
  // enlarged radius counts as outside.
  const float r = kArenaRadius + margin;
  return pos[0] * pos[0] + pos[1] * pos[1] < r * r;
}

void GameSetRenderState() {
  namespace gfx = platform::gfx;
  kiva::SetBlendMode(1);
  kiva::SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_NONE);
  kiva::SetRenderStateCached(gfx::RS_FOGENABLE, 0);
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, 0);
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, 0);
  kiva::SetRenderStateCached(gfx::RS_ALPHABLENDENABLE, 1);
  kiva::EnableLight(0, 0);
}

void GameDrawLoading() { DrawLoadingFrame(0); }
void GameDrawConnecting() { DrawLoadingFrame(1); }

int GameTimeBonus(int seconds) {
  // seconds are the seconds elapsed. 60 or fewer gives the full 10000, 120 gives 5000, and 180 or
  // more gives 0.
  const float f = static_cast<float>(180 - seconds) / 120.0f * 10000.0f;
  int bonus = static_cast<int>(f);
  if (bonus < 0) bonus = 0;
  if (bonus > 10000) bonus = 10000;
  return bonus;
}

int GameSelectWinMessage(int winner, int stored) {
  // Out-of-range winners, missing players and characters without an entry return stored unchanged,
  // and ResultData.winMessage is not touched.
  if (winner < 0 || winner > 1 || PlayerList.size() < 2) return stored;
  const int chara = PlayerList[static_cast<size_t>(winner)].chara;
  const int loser = PlayerList[static_cast<size_t>(1 - winner)].chara;
  if (chara < 3 || chara > 18) return stored;
  const WinMessageEntry& e = kWinMessages[chara];
  int choice = stored;
  // With nothing stored, a random choice from 0 to 2 is made, and it is replaced by 10+i when the
  // loser is the entry's rival i. For example, winner 4 ("VN") over loser 15 gives choice 11 and
  // "WIN_VN_X1". The choice is returned so a replay can store it and repeat it.
  if (stored == -1) {
    const int r = kiva::RandInt(0, 100);
    choice = r % 3;
    for (int i = 0; i < 3; ++i) {
      if (e.rival[i] != 0 && e.rival[i] == loser) {
        choice = 10 + i;
        break;
      }
    }
  }
  const char* suffix = nullptr;
  switch (choice) {
    case 0: suffix = "0"; break;
    case 1: suffix = "1"; break;
    case 2: suffix = "2"; break;
    case 10: suffix = e.rival[0] != 0 ? "X0" : nullptr; break;
    case 11: suffix = e.rival[1] != 0 ? "X1" : nullptr; break;
    case 12: suffix = e.rival[2] != 0 ? "X2" : nullptr; break;
    default: break;
  }
  // A rival choice pointing at an empty rival place writes no message, but it is still returned.
  if (suffix != nullptr) {
    std::snprintf(ResultData.winMessage, sizeof ResultData.winMessage, "WIN_%s_%s", e.code, suffix);
  }
  return choice;
}

int GameComputeGrade(BattleResult result) {
  // life is read out of 10000. Only a full bar gives 1.0, and each lower band steps down to 0.1.
  const float lifeRatio = static_cast<float>(result.life) / 10000.0f;
  float b;
  if (lifeRatio == 1.0f) {
    b = 1.0f;
  } else if (lifeRatio >= 0.8f) {
    b = 0.8f;
  } else if (lifeRatio >= 0.6f) {
    b = 0.6f;
  } else if (lifeRatio >= 0.4f) {
    b = 0.4f;
  } else if (lifeRatio >= 0.2f) {
    b = 0.2f;
  } else {
    b = 0.1f;
  }
  // Time factor by the seconds left of a 180-second match.
  const int left = 180 - result.seconds;
  float t;
  if (left >= 120) {
    t = 1.0f;
  } else if (left >= 80) {
    t = 0.8f;
  } else if (left >= 50) {
    t = 0.6f;
  } else if (left >= 30) {
    t = 0.4f;
  } else if (left >= 10) {
    t = 0.2f;
  } else {
    t = 0.1f;
  }
  // Grades run from 0 (best) to 4. For example, life 7000 gives 0.6 and 70 seconds used leaves
  // 110, giving 0.8. The sum 1.4 falls in the 1.2 band, so the grade is 2.
  if (b == 1.0f && t >= 0.8f) return 0;
  const float s = t + b;
  if (s >= 1.7f) return 0;
  if (s >= 1.5f) return 1;
  if (s >= 1.2f) return 2;
  if (s >= 0.8f) return 3;
  return 4;
}

// ---------------------------------------------------------------- init

void GameInit() {
  kiva::LogPrintf("-------------------------->> Game Init start <<--------------------------\n");
  GameDrawLoading();
  // The flag is set before anything is created, so GameReleaseObjects will release whatever exists
  // if the battle ends early.
  BattleHoldsObjects = true;

  BattleCamera = kiva::CreateCamera();
  GameTexSystem = LoadSystemTexture("system");
  GameTexGauge = LoadSystemTexture("gauge");
  GameTexDamage = LoadSystemTexture("damage");
  GameTexBgmName = LoadSystemTexture("bgm_name");
  static const char* const kHyperKeys[3] = {"hyperB", "hyperG", "hyperR"};
  for (int i = 0; i < 3; ++i) {
    GameTexHyper[i] = LoadSystemTexture(kHyperKeys[i]);
    // Each hyper arc batch is textured with the hyper texture of the same index.
    GameHyperArcBatches[i] = kiva::CreatePrimitive3D(100, 1);
    GameHyperArcBatches[i]->SetTexture(GameTexHyper[i]);
  }
  GameRingBatch = kiva::CreatePrimitive3D(578, 2);
  static const char* const kNoiseKeys[4] = {"noise0", "noise1", "noise2", "noise3"};
  for (int i = 0; i < 4; ++i) GameTexNoise[i] = LoadSystemTexture(kNoiseKeys[i]);
  for (int i = 0; i < 4; ++i) {
    GameNoiseQuads[i] = kiva::CreatePrimitive3D(2, 1);
    GameNoiseQuads[i]->SetTexture(GameTexNoise[i]);
  }

  CameraInit();
  EnemyInit();
  EffectInit();
  SmokeInit();
  ParticleInit();
  SparkInit();
  BlurInit();
  BeamInit();
  MissileInit();
  FlashInit();
  LaserInit();
  DarkInit();
  SpeedlineInit();
  PauseInit();
  GameStartRoundText();
  GameResetFinishText();
  MessageInit();
  WhipInit();

  for (auto& slot : ModelTable) {
    for (ModelSet& set : slot) {
      // Swapping with an empty vector drops both contents and capacity. Handles left from an
      // earlier battle were released by ReleaseBattleObjects.
      std::vector<kiva::Model*>().swap(set.models);
      std::vector<kiva::Texture*>().swap(set.textures);
    }
  }

  PlayerList.clear();
  PlayerSerialCounter = 100;
  PlayerInit();
  // PlayerInit must leave two players in the list. Side 1 starts at x -150 facing 0, and side 2 at
  // 150 facing π.
  PlaceSide(PlayerList[0], 1, -150.0f, 0.0f);
  PlaceSide(PlayerList[1], 2, 150.0f, kPi);
  CharaLoadTable[0](0);

  for (int side = 1; side <= 2; ++side) {
    const PlayerData& p = PlayerList[static_cast<size_t>(side - 1)];
    // Colour slots 2 and above read the colour indices of slot 0. Column 3 keeps the actual slot.
    const int slot = p.colourSlot < 2 ? p.colourSlot : 0;
    for (int k = 0; k < 3; ++k) {
      SideColourTable[side][k] = (p.chara >= 0 && p.chara < kCharaCount) ? CharacterParamTable[p.chara].colourIndex[slot][k] : 0;
    }
    SideColourTable[side][3] = p.colourSlot;
  }

  GameStage = MatchSetup.stage;
  BackgroundLoad(GameStage);

  GameFrame = 0;
  GameMatchOver = 0;
  GameEndReason = 0;
  GameMatchState = 0;
  DistanceFrame = -1;
  DistanceValue = 0.0f;

  // The order matters: a network or arcade match is forced to 180 whatever the config says, and
  // practice, set last, is always untimed.
  GameTimer = ConfigData.noTimeLimit != 0 ? 999 : 180;
  if (MatchSetup.playType == PLAYTYPE_NETWORK || MatchSetup.mode == GAMEMODE_ARCADE) GameTimer = 180;
  if (MatchSetup.mode == GAMEMODE_PRACTICE) GameTimer = 999;

  // New serials continue after the players', counting from 100.
  PlayerSerialCounter = 100 + static_cast<int32_t>(PlayerList.size());
  BeamSerialCounter = 0;
  MissileSerialCounter = 0;
  EnemyIdCounter = 0;
  EnemySerialCounter = 0;

  // A replay plays back with the recorded time limit. Otherwise a new header is built, and the key
  // vectors are filled ahead with BUTTON_NOT_RECEIVED for a timed match, or only reserved for an
  // untimed one so they can grow past 12000.
  if (MatchSetup.playType == PLAYTYPE_REPLAY) {
    GameTimer = ReplayData.header.timeLimit;
  } else {
    ReplayHeader& h = ReplayData.header;
    ReplayMakeHeader(ReplayData, MatchSetup);
    for (int i = 0; i < 2; ++i) {
      h.chara[i] = MatchSetup.chara[i];
      h.colour[i] = MatchSetup.colour[i];
      h.handicap[i] = MatchSetup.handicap[i];
      h.controller[i] = MatchSetup.controller[i];
      h.controlScheme[i] = MatchSetup.controlScheme[i];
    }
    h.stage = MatchSetup.stage;
    h.bgm = MatchSetup.bgm;
    h.timeLimit = GameTimer;
    h.winMessage = -1;
    for (auto& keys : ReplayData.keys) {
      if (GameTimer != 999) {
        keys.assign(kKeyVectorWords, BUTTON_NOT_RECEIVED);
      } else {
        keys.reserve(kKeyVectorWords);
      }
    }
  }

  // Every battle starts from the same random state, which BattleStateHash includes.
  kiva::SeedRandom(0);
  FadeSet(19);
  SceneNeedsInit = 0;
  NetplayReset();

  if (MatchSetup.playType == PLAYTYPE_NETWORK) {
    GameDrawConnecting();
    (void)GameNetStartSync();
  }
  BgmRequest(MatchSetup.bgm, true, true);
  kiva::LogPrintf("-------------------------->> Game Init orver <<--------------------------\n");
}

// ---------------------------------------------------------------- frame

void GameUpdate() {
  // A pending scene init is done on the first update, so the first battle frame runs right after
  // GameInit.
  if (SceneNeedsInit != 0) GameInit();

  if (MatchSetup.playType == PLAYTYPE_NETWORK) {
    // A held network frame only redraws and returns, so nothing steps and GameFrame stays put.
    // Leaving ends the battle at once.
    switch (GameNetStep(&GameLocalDashDown)) {
      case NET_FRAME_HOLD:
        DrawHeldFrame();
        return;
      case NET_FRAME_LEAVE:
        GameExit();
        return;
      case NET_FRAME_RUN:
        break;
    }
  }

  // While paused only the pause menu steps: no inputs are gathered, no objects move and the timer
  // stands still.
  if (PauseIsOpen()) {
    PauseUpdate();
  } else {
    GameGatherInputs();
    PlayerUpdate();

    EnemyUpdate();
    BeamUpdate();
    MissileUpdate();
    LaserUpdate();
    EffectUpdate();
    SmokeUpdate();
    ParticleUpdate();
    SparkUpdate();
    BlurAfterimageUpdate();
    BlurUpdate();
    WhipUpdate();
    BackgroundUpdateAll();
    CutInUpdate();
    DarkUpdate();
    SpeedlineUpdate();
    MessageUpdate();
    CameraUpdate();
    GameUpdateRoundText();
    GameUpdateFinishText();

    // Once the match is over, objects still move but no longer hit anything. Orphaned actors are
    // swept every frame regardless.
    if (GameMatchState != 2) GameCollisionPasses();
    EnemySweepOrphans();

    GameFrame += 1;
    // The timer loses one second every 60 frames, never goes below 0, and never changes at 999.
    if (GameFrame % 60 == 0 && GameTimer != 999 && GameTimer >= 1) GameTimer -= 1;
    // A timer reaching 0 ends the match normally, once, and starts the finish text.
    if (GameTimer == 0 && GameMatchState != 2) {
      GameMatchState = 2;
      GameMatchOver = 1;
      GameEndReason = END_REASON_NORMAL;
      GameStartFinishText(1);
    }
    PauseCheck();
  }

  GameRollCaptionGlitches();
  // The battle exits only after the finish text and the fade have both run out, and not while the
  // network layer shows its notice. Until then it keeps drawing.
  if (GameMatchOver != 0 && !GameFinishTextRunning() && !FadeRunning() && GameNetState() != NET_STATE_NOTICE) {
    GameExit();
  } else if (GameDrawWanted == nullptr || GameDrawWanted()) {
    GameDraw();
  }
  // Flashes are cleared after drawing, so each one is seen for the frame that made it.
  FlashClear();
  FadeUpdate();
}

void GameDraw() {
  Mode3DBegin();
  if (kiva::BeginScene()) {
    // The first scene draws the background layers in the current view. The battle view is set only
    // after it.
    kiva::ClearTarget(0xff0055aau);
    kiva::ClearDepth(1.0f);
    BackgroundDrawAll(1);
    DarkDraw();
    SpeedlineDraw();
    CutInDraw();
    kiva::EndScene();
  }
  CameraSetBattleView();
  if (kiva::BeginScene()) {
    GameSetRenderState();
    GameDrawArena();
    SmokeDraw(0);
    EffectDraw(0);
    kiva::EndScene();
  }
  if (kiva::BeginScene()) {
    GameSetRenderState();
    WhipDraw();
    EnemyDraw(0);
    BlurAfterimageDraw();
    PlayerDraw();
    PlayerDrawShields();
    EnemyDraw(1);
    SmokeDraw(1);
    MissileDraw();
    ParticleDraw();
    LaserDraw();
    BeamDraw();
    EffectDraw(1);
    SparkDraw();
    BlurDraw();
    BlurCapture();
    MessageDraw();
    // The hit shapes are drawn only when the debug hit-box option is on.
    if (DebugOption.hitBoxDisplay != 0) HitDrawShapes();
    PlayerDrawEnergyRings();
    // The energy rings are drawn in the battle view. From here on, drawing uses the screen view
    // for HUD and text.
    CameraSetScreenView(BattleCamera);
    // The HUD is hidden while paused, during the round text, and while the finish text has any
    // level.
    if (!PauseIsOpen() && !GameRoundTextRunning() && !(GameFinishTextLevel() > 0.0f)) PlayerDrawHud();
    GameDrawRoundText();
    GameDrawFinishText();
    FadeDraw();
    PauseDraw();
    AnnounceDraw();
    kiva::EndScene();
  }
  Mode3DEnd();
}

// ---------------------------------------------------------------- exit

void GameExit() {
  kiva::LogPrintf("-------------------------->> Game Exit start <<--------------------------\n");
  kiva::LogPrintf("○終了フレーム[%d]\n", GameFrame);
  // The final hash is taken before the battle's objects and players are released, so it describes
  // the last frame.
  FinalStateHash = BattleStateHash();
  BgmRequest(0, true, false);
  StopSoundEffect(52);
  StopSoundEffect(53);
  StopSoundEffect(54);
  StopSoundEffect(55);

  if (GameEndReason == END_REASON_NORMAL && PlayerList.size() >= 2) {
    const PlayerData& p1 = PlayerList[0];
    const PlayerData& p2 = PlayerList[1];
    // A tie in life goes to side 2, because side 1 must have strictly more to win.
    ResultData.winner = p1.life > p2.life ? 0 : 1;
    const PlayerData& w = PlayerList[static_cast<size_t>(ResultData.winner)];
    ResultData.winnerChara = w.chara;
    const int choice = GameSelectWinMessage(ResultData.winner, ReplayData.header.winMessage);
    ResultData.life = w.life;
    ResultData.comboScore = w.bestComboDamage;
    ResultData.comboHits = w.bestComboHits;
    // Seconds used are whole frames divided by 60, rounded down, and feed both the time bonus and
    // the grade.
    const int s = GameFrame / 60;
    ResultData.timeBonus = GameTimeBonus(s);
    ResultData.seconds = s;
    ResultData.total = ResultData.life + ResultData.comboScore + ResultData.timeBonus;
    ResultData.grade = GameComputeGrade(ResultData);
    // Only an arcade win by side 1 adds to the course score.
    if (MatchSetup.mode == GAMEMODE_ARCADE && ResultData.winner == 0) ArcadeCourseAddScore(ResultData.total);
    if (MatchSetup.playType != PLAYTYPE_REPLAY) {
      // The key vectors were laid out for the whole time limit (and a network
      // match writes ahead): the replay keeps the frames the battle ran, so
      // its frame count is the battle's last frame. A playback keeps the
      // record it was given.
      const size_t ran = static_cast<size_t>(GameFrame > 0 ? GameFrame : 0);
      for (auto& keys : ReplayData.keys) {
        if (keys.size() > ran) keys.resize(ran);
      }
    }
    // A playback keeps the frame count of the record it was given. A recording takes it from the
    // trimmed key vectors.
    ReplayData.header.frameCount = static_cast<int32_t>(ReplayData.keys[0].size());
    ReplayData.header.winMessage = choice;
    ReplayData.header.winner = ResultData.winner;
    ReplaySetStateHash(ReplayData.header, FinalStateHash);
  }

  ReleaseBattleObjects();

  // SceneNeedsInit makes the next scene initialise itself. ChooseNextScene must run before
  // StageStays, which reads the chosen scene.
  PreviousScene = 2;
  SceneNeedsInit = 1;
  ChooseNextScene();
  if (!StageStays()) BackgroundUnload(GameStage);
  kiva::LogPrintf("-------------------------->> Game Exit orver <<--------------------------\n");
}

void GameReleaseObjects() {
  // A battle already released by GameExit is left alone. Otherwise the stage is unloaded too,
  // since no next scene is keeping it.
  if (!BattleHoldsObjects) return;
  ReleaseBattleObjects();
  BackgroundUnload(GameStage);
}

// ---------------------------------------------------------------- tests

namespace {
struct Fnv {
  // 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the prime. Its order
  // makes the hash depend on the order of the fields added.
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  template <typename T>
  void Add(const T& v) {
    // Hashes the raw bytes of the value, so any padding inside T would be hashed too. The player
    // record is therefore added field by field.
    Bytes(&v, sizeof v);
  }
};
}  // namespace

uint64_t BattleStateHash() {
  Fnv f;
  for (const PlayerData& p : PlayerList) {
    // Field by field: the record's padding bytes are not state.
    // The input source is left out: it is local on one machine and remote on
    // the other, while the battle itself is the same.
    f.Add(p.kind); f.Add(p.serial); f.Add(p.controlScheme); f.Add(p.chara);
    f.Add(p.side); f.Add(p.colourSlot); f.Add(p.buttons); f.Add(p.shape); f.Add(p.pos); f.Add(p.prevPos);
    f.Add(p.facing); f.Add(p.aim); f.Add(p.opponentOnRight); f.Add(p.moveScratch); f.Add(p.moveAngle);
    f.Add(p.speed); f.Add(p.friction); f.Add(p.clampToArena); f.Add(p.active); f.Add(p.conditionOn);
    f.Add(p.conditionTimer); f.Add(p.life); f.Add(p.maxLife); f.Add(p.shownLife); f.Add(p.recoverableLife);
    f.Add(p.heat); f.Add(p.hyper); f.Add(p.energyA); f.Add(p.energyB); f.Add(p.hyperGain); f.Add(p.shieldKind);
    f.Add(p.shieldTimer); f.Add(p.shieldRadius); f.Add(p.shieldScale); f.Add(p.shieldSpin); f.Add(p.comboDamage);
    f.Add(p.bestComboDamage); f.Add(p.comboHits); f.Add(p.bestComboHits); f.Add(p.comboTimer); f.Add(p.comboPop);
    f.Add(p.comboAlpha); f.Add(p.hitWindow); f.Add(p.stagger); f.Add(p.windowDamage); f.Add(p.windowHits);
    f.Add(p.action); f.Add(p.actionFrame); f.Add(p.meleeConnected); f.Add(p.cpuMode); f.Add(p.charaState);
    f.Add(p.charaState2);
  }
  f.Add(GameFrame); f.Add(GameTimer); f.Add(GameMatchState); f.Add(GameMatchOver); f.Add(GameEndReason);
  // Camera state and the list sizes are added as well, so two runs whose fighters agree but whose
  // camera or messages differ still hash differently.
  f.Add(CameraCentre); f.Add(CameraZoom); f.Add(CameraBaseZoom);
  f.Add(static_cast<uint64_t>(CameraFocusList.size()));
  f.Add(static_cast<uint64_t>(PlayerList.size()));
  f.Add(static_cast<uint64_t>(MessageList.size()));
  f.Add(kiva::GetRandomState());
  return f.h;
}

uint64_t BattleFinalStateHash() { return FinalStateHash; }

// True when the last network step held the frame instead of running it.
bool GameLastFrameHeld() { return GameNet().LastFrame() == NET_FRAME_HOLD; }

HeadlessBattleResult RunBattleHeadless(const MatchSetupData& setup, BattleKeyScript script, void* context,
                                       int maxFrames) {
  HeadlessBattleResult r;
  // The reservation is capped at 20000 frames, and a negative maxFrames reserves nothing.
  r.hashes.reserve(static_cast<size_t>(std::clamp(maxFrames, 0, 20000)));
  MatchSetup = setup;
  CurrentScene = 2;
  // SceneNeedsInit is set so the first GameUpdate runs GameInit with the given setup.
  SceneNeedsInit = 1;
  SetBattleKeyScript(script, context);
  // Only frames that ran count toward maxFrames. Held frames are counted apart and wait 1 ms each.
  while (r.frames < maxFrames) {
    GameUpdate();
    if (GameLastFrameHeld()) {
      // The battle waits on the link: time passes, no frame is counted.
      ++r.heldFrames;
      platform::GetClock()->SleepMs(1);
      continue;
    }
    ++r.frames;
    FadeUpdate();  // the main loop's second step of the fade
    // GameExit sets SceneNeedsInit, so this marks a battle that ended by itself. Its exit hash is
    // then already in FinalStateHash.
    if (SceneNeedsInit != 0) {
      r.ended = true;
      break;
    }
    // overFrame records the first frame at which the match was seen to be over.
    if (GameMatchOver != 0 && r.overFrame < 0) r.overFrame = GameFrame;
    // One hash is kept per frame that ran and did not end the battle.
    r.hashes.push_back(BattleStateHash());
  }
  if (!r.ended) {
    // A battle cut off by the frame limit is ended as a quit. This skips the result and replay
    // bookkeeping in GameExit but still releases everything.
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
  r.lastFrame = GameFrame;
  r.finalHash = FinalStateHash;
  r.nextScene = CurrentScene;
  SetBattleKeyScript(nullptr, nullptr);
  return r;
}
