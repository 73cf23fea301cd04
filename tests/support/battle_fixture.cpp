#include "support/battle_fixture.h"

#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/registry.h"
#include "game/battle/player.h"
#include "game/shell/replay.h"

ButtonWord KeyScript::Read(void* self, int side, int frame) {
  const auto* s = static_cast<const KeyScript*>(self);
  ButtonWord w = 0;
  for (const Span& span : s->spans) {
    if (span.side == side && frame >= span.from && frame < span.to) w |= span.word;
  }
  return w;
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
  if (!begun) Step(1);
  while (GameFrame < frame && !Ended()) Step(1);
}

bool BattleTest::Ended() const { return begun && SceneNeedsInit != 0; }

PlayerData& CharaMoveTest::P() { return PlayerList[0]; }
PlayerData& CharaMoveTest::O() { return PlayerList[1]; }

void CharaMoveTest::BeginMoves(CharaId chara, int scheme, float distance, float hyper) {
  MatchSetupData m = LocalSetup();
  m.chara[0] = chara;
  m.controlScheme[0] = scheme;
  Start(m);
  StepToFrame(kStartFrame);
  P().pos[0] = O().pos[0] - distance;
  P().pos[1] = O().pos[1];
  P().hyper = hyper;
  P().energyA = P().energyB = 1.0f;
}

void CharaMoveTest::Keys(int from, int to, ButtonWord w) {
  script.Hold(0, kStartFrame + from, kStartFrame + to, w);
}

std::vector<std::pair<int, int>> CharaMoveTest::Run(int n) {
  std::vector<std::pair<int, int>> trace;
  for (int i = 0; i < n && !Ended(); ++i) {
    Step(1);
    trace.emplace_back(P().action, P().actionFrame);
  }
  return trace;
}

void CharaMoveTest::EndMoves() {
  GameEndReason = END_REASON_QUIT;
  GameExit();
  SceneNeedsInit = 1;
  CurrentScene = 0;
  script.spans.clear();
}
