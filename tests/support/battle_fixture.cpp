/*
 * Helpers for the battle tests: KeyScript feeds scripted button words to the battle through a
 * callback, TwoFighterMatch and LocalSetup build match setups, WithoutMoves takes a character's
 * action selectors out for a scope, and BattleTest drives GameUpdate frame by frame. Start makes a
 * setup current and hooks the script; Step and StepToFrame advance the battle; TearDown quits a
 * battle still running and unhooks the script.
 */
#include "support/battle_fixture.h"

#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/registry.h"
#include "game/battle/player.h"
#include "game/shell/replay.h"

// The words of all spans covering the frame for that side are ORed: Hold(0, 10, 20, A) with Tap(0,
// 15, B) gives A|B at frame 15 and A alone at 16.
ButtonWord KeyScript::Read(void* self, int side, int frame) {
  const auto* s = static_cast<const KeyScript*>(self);
  ButtonWord w = 0;
  for (const Span& span : s->spans) {
    if (span.side == side && frame >= span.from && frame < span.to) w |= span.word;
  }
  return w;
}

MatchSetupData TwoFighterMatch(CharaId side1, CharaId side2, int32_t controller1, int32_t controller2,
                               int32_t difficulty) {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  const bool computers = controller1 == CONTROLLER_CPU && controller2 == CONTROLLER_CPU;
  m.playType = computers ? PLAYTYPE_VS_CPU : PLAYTYPE_VS_LOCAL;
  m.difficulty = difficulty;
  m.controller[0] = controller1;
  m.controller[1] = controller2;
  m.chara[0] = side1;
  m.chara[1] = side2;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;
  m.bgm = 10;
  return m;
}

WithoutMoves::WithoutMoves(CharaId chara)
    : chara_(chara), selectA_(SelectActionTableA[chara]), selectB_(SelectActionTableB[chara]) {
  SelectActionTableA[chara] = nullptr;
  SelectActionTableB[chara] = nullptr;
}

WithoutMoves::~WithoutMoves() {
  SelectActionTableA[chara_] = selectA_;
  SelectActionTableB[chara_] = selectB_;
}

void BattleTest::SetUp() {
  SaveFolderTest::SetUp();
  ApplicationDataInit();
  ConfigDataSetDefaults();
  ConfigData.noTimeLimit = 0;
  DebugOption = DebugOptionData{};
  FadeInit();
}

void BattleTest::TearDown() {
  // Scene 2 with no init pending is a battle still running; it is quit before the key script it
  // reads is unhooked.
  if (SceneNeedsInit == 0 && CurrentScene == 2) {
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
  SetBattleKeyScript(nullptr, nullptr);
  FadeExit();
  SaveFolderTest::TearDown();
}

MatchSetupData BattleTest::LocalSetup() {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.difficulty = DIFFICULTY_NORMAL;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_ROSK;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 5;
  m.bgm = 10;
  return m;
}

void BattleTest::Start(const MatchSetupData& setup) {
  MatchSetup = setup;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  SetBattleKeyScript(&KeyScript::Read, &script);
  begun = false;
}

int BattleTest::Step(int n) {
  int i = 0;
  for (; i < n; ++i) {
    GameUpdate();
    begun = true;
    FadeUpdate();
    if (Ended()) return i + 1;
  }
  return i;
}

void BattleTest::StepToFrame(int frame) {
  // The first Step lets the battle start before GameFrame is compared.
  if (!begun) Step(1);
  while (GameFrame < frame && !Ended()) Step(1);
}

// Start leaves SceneNeedsInit at 1, so it counts as the battle's end only once a GameUpdate has
// run.
bool BattleTest::Ended() const { return begun && SceneNeedsInit != 0; }
