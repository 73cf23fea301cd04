#include "rand_order/setup.h"

#include <gtest/gtest.h>

#include <list>

#include "engine/app/math.h"
#include "game/shell/mainloop.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

// Every field is set before log.Start(), so nothing the set-up draws is noted; a `form` of 0
// leaves charaState as it was.
void ActAt(RandomLog& log, bool (*act)(PlayerData*), int action, int frame, float speed, int form) {
  PlayerData& p = PlayerList[0];
  p.action = action;
  p.actionFrame = frame;
  p.speed = speed;
  p.energyA = p.energyB = 3.0f;
  p.hyper = 3.0f;
  if (form != 0) p.charaState = form;
  log.Start();
  (void)act(&p);
}

// Updates before log.Start() go unnoted; with `age` 0 the loop never runs and the first update is
// the one noted.
void MissileAtAge(RandomLog& log, CharaId chara, int code, int age) {
  const float from[3] = {-200.0f, 0.0f, 0.0f};
  ASSERT_GE(MissileCreateTable[chara](code, from, 0.0f, kSerial1, 0, 1, 0), 0);
  while (MissileList[0].age < age) MissileUpdate();
  log.Start();
  MissileUpdate();
}

void FlashTouch(RandomLog& log, CharaId chara, int code, void (*onHit)(FlashHit&, PlayerData&)) {
  PlayerData& victim = PlayerList[1];
  const int i = FlashCreateTable[chara](code, victim.pos, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  log.Start();
  onHit(FlashList[static_cast<size_t>(i)], victim);
}

void InMove(int frame, float heat) {
  PlayerData& p = PlayerList[0];
  p.action = ACTION_SHIELD;
  p.actionFrame = frame;
  p.heat = heat;
}

ButtonWord CpuKeys(RandomLog& log, void (*cpu)(PlayerData*, ButtonWord*), int frame, ActionCode opponentAction,
                   float distance, int mode) {
  PlayerData& p = PlayerList[0];
  PlayerData& o = PlayerList[1];
  p.pos[0] = -distance / 2.0f;
  o.pos[0] = distance / 2.0f;
  p.pos[1] = o.pos[1] = 0.0f;
  p.cpuMode = mode;
  p.hyper = 3.0f;
  p.energyA = p.energyB = 1.0f;
  o.action = opponentAction;
  o.shieldTimer = 0;
  // Difficulty is saved and put back once the rule has run, so later rows see the value it had
  // before.
  const auto before = MatchSetup.difficulty;
  MatchSetup.difficulty = DIFFICULTY_HARD;
  GameFrame = frame;
  ButtonWord key = 0;
  log.Start();
  cpu(&p, &key);
  // Noting ends as soon as the rule returns, so nothing drawn after it counts.
  log.Stop();
  MatchSetup.difficulty = before;
  return key;
}

void CpuFrame(RandomLog& log, void (*cpu)(PlayerData*, ButtonWord*), int frame, ActionCode opponentAction,
              float distance, int mode) {
  (void)CpuKeys(log, cpu, frame, opponentAction, distance, mode);
}

Ahead::Ahead() : state_(kiva::GetRandomState()) {}
Ahead::~Ahead() { kiva::SetRandomState(state_); }
float Ahead::F(float min, float max) { return kiva::RandFloat(min, max); }
int Ahead::I(int min, int max) { return kiva::RandInt(min, max); }

// Both values come from one reader, so the second is the value drawn after the first, and the
// state is back in place on return.
std::array<float, 2> NextTwo(float min, float max) {
  Ahead next;
  const float first = next.F(min, max);
  return {first, next.F(min, max)};
}

// Times(2, "f") gives "f f ", with a trailing space.
std::string Times(int n, const std::string& words) {
  std::string out;
  for (int i = 0; i < n; ++i) out += words + " ";
  return out;
}

// Empty parts are skipped, so Cat({"a", "", "b"}) gives "a b".
std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& w : parts) {
    if (!w.empty()) out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

// A std::list never moves its elements, so each pointer returned stays valid as later strings are
// added; equal words get separate copies.
const char* Want(const std::string& words) {
  static std::list<std::string> kept;
  return kept.emplace_back(words).c_str();
}
