/*
 * Records what a character's moves spawn by swapping recorders into its create tables. Each
 * recorder notes the spawn in MoveLog, then calls the entry it replaced and returns that entry's
 * result. A note is kept only while a wrapped act handler runs (inAct above zero) and only for
 * side 1's fighter, so spawns by the opponent or from outside the moves stay out. MoveBattleTest
 * starts a battle at kMoveT0 and places the fighters. It then plays a case's keys and compares the
 * logged weapon spawns with the case.
 */
#include "support/move_script.h"

#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/mainloop.h"

std::vector<MoveSpawn> MoveLog;

namespace movelog_detail {
// Depth of wrapped act handlers now running. It is a counter, not a flag, so a handler that runs
// inside another stays counted until the outer one returns.
int inAct = 0;
ActionLogicFn acts[kActionCodeCount];
}  // namespace movelog_detail

namespace {

CharaId g_chara = CHARA_NONE;
// The entries the recorders replaced, one per kind; each recorder forwards to its own.
BeamCreateFn g_beam;
LaserCreateFn g_laser;
MissileCreateFn g_missile;
FlashCreateFn g_flash;
EffectCreateFn g_effect;

// Action, frame and gauges are read from the owner's player record at the moment of the spawn, so
// the log shows the state the move spawned in.
void Note(char module, int code, int owner) {
  const PlayerData* p = PlayerFindBySerial(owner);
  if (movelog_detail::inAct == 0 || p == nullptr || p->side != 1) return;
  MoveLog.push_back({module, code, p->action, p->actionFrame, p->energyA, p->energyB, p->hyper});
}
int RecBeam(int code, const float pos[3], float angle, int owner, int age, int side) {
  Note('B', code, owner);
  return g_beam(code, pos, angle, owner, age, side);
}
int RecLaser(int code, const float pos[3], float angle, int owner, int side, int slot) {
  Note('L', code, owner);
  return g_laser(code, pos, angle, owner, side, slot);
}
int RecMissile(int code, const float pos[3], float angle, int owner, int age, int side, int slot) {
  Note('M', code, owner);
  return g_missile(code, pos, angle, owner, age, side, slot);
}
int RecFlash(int code, const float pos[3], float angle, int owner, int reserved, int side) {
  Note('F', code, owner);
  return g_flash(code, pos, angle, owner, reserved, side);
}
EffectData* RecEffect(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('E', code, owner);
  return g_effect(code, sub, pos, angle, owner, delay, side);
}

}  // namespace

std::vector<MoveSpawn> MoveLogWeapons() {
  std::vector<MoveSpawn> out;
  for (const MoveSpawn& s : MoveLog) {
    if (s.module != 'E') out.push_back(s);
  }
  return out;
}

int MoveLogEffects(int code) {
  int n = 0;
  for (const MoveSpawn& s : MoveLog) n += s.module == 'E' && s.code == code;
  return n;
}

// Saves the current entries before overwriting them, so each recorder forwards to what was there.
// Clearing the log drops anything noted before.
void MoveLogInstallCreates(CharaId chara) {
  g_chara = chara;
  g_beam = BeamCreateTable[chara];
  g_laser = LaserCreateTable[chara];
  g_missile = MissileCreateTable[chara];
  g_flash = FlashCreateTable[chara];
  g_effect = EffectCreateTable[chara];
  BeamCreateTable[chara] = &RecBeam;
  LaserCreateTable[chara] = &RecLaser;
  MissileCreateTable[chara] = &RecMissile;
  FlashCreateTable[chara] = &RecFlash;
  EffectCreateTable[chara] = &RecEffect;
  MoveLog.clear();
}

// Takes the list by value and appends to it. The loop stops at the original size n, so the
// appended scheme-1 copies are never copied again. Example: cases A (scheme 0, plain keys) and B
// (scheme 0, HYPER held) give A, B, then A under scheme 1.
std::vector<MoveCase> MoveCasesWithSchemeB(std::vector<MoveCase> all) {
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    MoveCase c = all[i];
    bool ordinary = c.scheme == 0;
    for (const KeyScript::Span& k : c.keys) ordinary = ordinary && (k.word & (BUTTON_HYPER | BUTTON_GUARD)) == 0;
    if (!ordinary) continue;
    c.scheme = 1;
    all.push_back(c);
  }
  return all;
}

// With prefixOnly, extra spawns after the wanted ones pass; otherwise the counts must match. The
// ASSERT returns early, so the loop never reads past got. Energies are compared at the last wanted
// spawn only.
void ExpectMoveSpawns(const MoveCase& c, const std::vector<MoveSpawn>& got) {
  if (c.prefixOnly) {
    ASSERT_GE(got.size(), c.want.size()) << c.name;
  } else {
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
  }
  for (size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(got[i].module, c.want[i].module) << c.name << " #" << i;
    EXPECT_EQ(got[i].code, c.want[i].code) << c.name << " #" << i;
    EXPECT_EQ(got[i].action, c.want[i].action) << c.name << " #" << i;
    EXPECT_EQ(got[i].frame, c.want[i].frame) << c.name << " #" << i;
  }
  if (!c.want.empty()) {
    EXPECT_NEAR(got[c.want.size() - 1].energyA, c.energyA, 1e-4f) << c.name;
    EXPECT_NEAR(got[c.want.size() - 1].energyB, c.energyB, 1e-4f) << c.name;
  }
}

// Example: from 10, to 20, step 5 gives frames 10, 15 and 20; to is included when the steps land
// on it.
std::vector<MoveWant> MoveEvery(char module, int code, int action, int from, int to, int step) {
  std::vector<MoveWant> out;
  for (int f = from; f <= to; f += step) out.push_back({module, code, action, f});
  return out;
}

std::vector<MoveWant> MoveJoin(std::initializer_list<std::vector<MoveWant>> parts) {
  std::vector<MoveWant> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The log is cleared after the fighter is placed, so spawns during the run up to kMoveT0 are not
// counted.
void MoveBattleTest::Begin(int chara, int scheme, float distance, float hyper) {
  MatchSetupData m = LocalSetup();
  m.chara[0] = chara;
  m.controlScheme[0] = scheme;
  Start(m);
  StepToFrame(kMoveT0);
  // Distance to the left of the opponent, at the same height.
  P().pos[0] = O().pos[0] - distance;
  P().pos[1] = O().pos[1];
  P().hyper = hyper;
  P().energyA = P().energyB = 1.0f;
  MoveLog.clear();
}

void MoveBattleTest::End() {
  GameEndReason = END_REASON_QUIT;
  GameExit();
  // Marks the scene for initialisation again, so the next Begin starts a fresh battle.
  SceneNeedsInit = 1;
  CurrentScene = 0;
  script.spans.clear();
  MoveLog.clear();
}

std::vector<std::pair<int, int>> MoveBattleTest::Run(int n) {
  std::vector<std::pair<int, int>> trace;
  // Stops early once the battle has ended, so the trace may hold fewer than n entries.
  for (int i = 0; i < n && !Ended(); ++i) {
    Step(1);
    trace.emplace_back(P().action, P().actionFrame);
  }
  return trace;
}

void MoveBattleTest::RunCase(int chara, const MoveCase& c) {
  Begin(chara, c.scheme, c.distance, c.hyper);
  for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
  Run(c.frames);
  ExpectMoveSpawns(c, MoveLogWeapons());
  // A negative hyperAfter skips the gauge check.
  if (c.hyperAfter >= 0.0f) {
    EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f) << c.name;
  }
}
