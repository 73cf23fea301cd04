// EBBE: loader, act handlers, selector, computer opponent and draws.
#include "game/characters/ebbe.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"

const char kEbbePack[] = "mdl\\charaAdd.dat";
const char kEbbePackB[] = "mdl\\charaAddB.dat";

namespace {

constexpr int kBeamShot = 100;
constexpr int kSoundShot = 15, kSoundHammer = 47;

const CharaSpriteSet kSets[] = {
    {EBBE_STD, "ebB_std0%d", 3, 96.0f},        {EBBE_FWD, "ebB_fwd0%d", 3, 96.0f},
    {EBBE_BCK, "ebB_bck0%d", 3, 96.0f},        {EBBE_LOSE, "ebB_los0%d", 6, 96.0f},
    {EBBE_SHIELD, "ebB_sld0%d", 5, 96.0f},     {EBBE_DASH, "ebB_dsh0%d", 9, 96.0f},
    {EBBE_RNG, "ebB_rng0%d", 2, 512.0f},       {EBBE_SYSTEM, "ebB_system", 1, 512.0f},
    {EBBE_R_PUNCH, "ebB_Rpch0%d", 4, 192.0f},  {EBBE_R_HAMMER, "ebB_Rhmmr0%d", 4, 256.0f},
    {EBBE_R_SHIELD, "ebB_Rsld0%d", 18, 128.0f}, {EBBE_SET_LASER, "ebB_laser", 1, 256.0f},
    {EBBE_SET_SMOKE, "ebB_smk0%d", 4, 128.0f},
};

// Specials (one stock each) and moves, first match wins. SP, WB and HYPER
// together start Special4; WB and DASH held with HYPER start Special3Dash
// before RShield is tried.
const CharaCommand kSpecialLines[] = {
    {BUTTON_SP, BUTTON_HYPER, EBBE_SPECIAL4, kCharaSpecialCost, nullptr},
    {BUTTON_WB | BUTTON_DASH, BUTTON_HYPER, EBBE_SPECIAL3_DASH, kCharaSpecialCost, nullptr},
    {BUTTON_WB, BUTTON_HYPER, EBBE_R_SHIELD, kCharaSpecialCost, nullptr},
};
const CharaCommand kMoveLines[] = {
    {BUTTON_SP, BUTTON_WA, EBBE_R_PUNCH, 0.0f, nullptr},
    {BUTTON_DASH, BUTTON_WB, EBBE_DASH_SUB, 0.0f, nullptr},
    {0, BUTTON_WB, EBBE_R_HAMMER, 0.0f, nullptr},
    {BUTTON_DASH, BUTTON_WA, EBBE_DASH_SHOT, 0.0f, nullptr},
    {0, BUTTON_WA, EBBE_SHOT, 0.0f, nullptr},
};

bool Select(PlayerData* p) {
  return CharaSelectAction(p, kSpecialLines, sizeof kSpecialLines / sizeof kSpecialLines[0], kMoveLines,
                           sizeof kMoveLines / sizeof kMoveLines[0]);
}

// pos + distance along `angle`, x and y only (z stays the fighter's).
void Beside(const PlayerData* p, float angle, float distance, float out[3]) {
  out[0] = p->pos[0] + distance * GameCos(angle);
  out[1] = p->pos[1] + distance * GameSin(angle);
  out[2] = p->pos[2];
}

// An actor placed at (x, y) (its z as the create left it), turned and moving along `angle`.
EnemyData* PlaceActor(const PlayerData* p, int variant, const float at[2], float angle) {
  EnemyData* e = CharaNewEnemy(p, variant);
  if (e == nullptr) return nullptr;
  e->pos[0] = at[0];
  e->pos[1] = at[1];
  e->angle = angle;
  e->heading = angle;
  return e;
}

// A punch beside the fighter, aimed from its own position at the opponent.
void PunchBeside(const PlayerData* p, int variant, float side) {
  float at[3];
  Beside(p, p->facing + side, 50.0f, at);
  EnemyData* e = PlaceActor(p, variant, at, p->facing);
  if (e == nullptr) return;
  if (const PlayerData* o = PlayerGetOpponent(p->side)) {
    const float a = GameAtan2(o->pos[1] - e->pos[1], o->pos[0] - e->pos[0]);
    e->angle = a;
    e->heading = a;
  }
}

// Frame 0 only: aim, and optionally the special start.
void Begin(PlayerData* p, bool aim, bool special, float spin = 0.0f, float tilt = 0.0f) {
  if (p->actionFrame != 0) return;
  if (aim) CharaAim(p);
  if (special) CharaStartSequence(p, CharaSpecialFx(spin, tilt));
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* EbbeSpriteSets(size_t* count) {
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// Colour B comes from a copy of "charaAdd.dat" in other colours
// ("charaAddB.dat", the same sets), so two EBBEs in one battle can be told
// apart.
void EbbeLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kEbbePack, kEbbePackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool EbbeActStd(PlayerData* p) { return CharaActNeutral(p); }
bool EbbeActDash(PlayerData* p) { return CharaActStub(p); }
bool EbbeActKnockback(PlayerData* p) { return CharaActStub(p); }
bool EbbeActShield(PlayerData* p) { return CharaActStub(p); }
bool EbbeActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- moves

bool EbbeActShot(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  if (f >= 10 && f <= 22) {
    // Every shot of a frame flies the same way: -pi, -pi/2, 0, pi/2 by f mod 4.
    const float angle = static_cast<float>((f % 4) - 2) * kHalfPi;
    for (int n = 0; n < 2; ++n) {
      const float dx = kiva::RandFloat(-200.0f, 200.0f);
      const float dy = kiva::RandFloat(-200.0f, 200.0f);
      const float at[3] = {p->pos[0] + dx, p->pos[1] + dy, p->pos[2]};
      (void)CharaBeam(p, kBeamShot, at, angle);
    }
    PlaySoundEffectTimed(kSoundShot, 3);
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool EbbeActRPunch(PlayerData* p) {
  const int f = p->actionFrame;
  Begin(p, true, false);
  // The first punch on the upper side of the aim, the second on the lower.
  const bool right = GameAbs(p->facing) <= kHalfPi;
  if (f == 5) PunchBeside(p, EBBE_ACTOR_PUNCH, right ? kHalfPi : -kHalfPi);
  if (f == 10) PunchBeside(p, EBBE_ACTOR_PUNCH_OTHER, right ? -kHalfPi : kHalfPi);
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool EbbeActSpecial4(PlayerData* p) {
  const int f = p->actionFrame;
  // The speed lines follow the facing the aim has just set.
  if (f == 0) CharaAim(p);
  Begin(p, false, true, p->facing, kQuarterPi);
  if (f >= 5 && f <= 45 && f % 5 == 0) {
    const int variant = EBBE_ACTOR_VOLLEY + 2 * (((f - 5) / 5) % 2) + ((f - 5) / 10) % 2;
    const float r = kiva::RandFloat(20.0f, 100.0f);
    const bool tens = f % 10 == 0;
    const bool right = GameAbs(p->facing) < kHalfPi;
    const float side = (tens == right) ? -kHalfPi : kHalfPi;
    float at[3];
    Beside(p, p->facing + side, r, at);
    (void)PlaceActor(p, variant, at, p->facing);
  }
  if (f == 50) {
    if (const PlayerData* o = PlayerGetOpponent(p->side)) {
      const float at[3] = {o->pos[0] - 100.0f * GameCos(p->facing), o->pos[1] - 100.0f * GameSin(p->facing),
                           o->pos[2]};
      if (GetDistance(p->pos, at) <= 160.0f) {
        if (EnemyData* e = PlaceActor(p, EBBE_ACTOR_FINISHER, at, p->facing)) e->pos[2] = at[2];
      }
    }
  }
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

bool EbbeActRHammer(PlayerData* p) {
  if (p->actionFrame == 0) CharaFaceAcross(p);
  if (p->actionFrame == 5) {
    const float right[2] = {p->pos[0] + 120.0f, p->pos[1] + 150.0f};
    const float left[2] = {p->pos[0] - 120.0f, p->pos[1] + 150.0f};
    (void)PlaceActor(p, EBBE_ACTOR_HAMMER_RIGHT, right, -kHalfPi);
    (void)PlaceActor(p, EBBE_ACTOR_HAMMER_LEFT, left, -kHalfPi);
    PlaySoundEffect(kSoundHammer);
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool EbbeActRShield(PlayerData* p) {
  const int f = p->actionFrame;
  Begin(p, true, true);
  if (f >= 10 && f <= 30 && (f - 10) % 4 == 0) {
    const float s = kiva::RandFloat(20.0f, 200.0f);
    const float b = kiva::RandFloat(50.0f, 100.0f);
    const float side = (f - 10) % 8 == 0 ? kHalfPi : -kHalfPi;
    float at[3];
    Beside(p, p->facing + side, s, at);
    at[0] -= b * GameCos(p->facing);
    at[1] -= b * GameSin(p->facing);
    (void)PlaceActor(p, EBBE_ACTOR_PLATE, at, p->facing);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

bool EbbeActDashSub(PlayerData* p) {
  Begin(p, true, false);
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool EbbeActSpecial3Dash(PlayerData* p) {
  Begin(p, true, true);
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

bool EbbeActDashShot(PlayerData* p) {
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

// ---------------------------------------------------------------- selectors

bool EbbeSelectActionA(PlayerData* p) { return Select(p); }
// Scheme B has no commands of its own: it takes scheme A's, so the fighter
// still runs its current action (knock-back, knock-out) instead of freezing.
bool EbbeSelectActionB(PlayerData* p) { return Select(p); }

// ---------------------------------------------------------------- computer opponent

namespace {

ButtonWord g_cpuKey = 0;

}  // namespace

void EbbeCpuInput(PlayerData* /*p*/, ButtonWord* out) {
  CharaCpuRenew(g_cpuKey, 10);
  if (out != nullptr) *out = g_cpuKey;
}

// ---------------------------------------------------------------- drawing

size_t EbbeDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case EBBE_STD: l.Standing(p, EBBE_STD); break;
    // Only frames 0 to 5 of the nine: toward the opponent, then away.
    case EBBE_DASH: l.Facing(EBBE_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case EBBE_LOSE: l.Facing(EBBE_LOSE, CharaKnockOutFrame(p), true); break;
    case EBBE_KNOCKBACK: l.Facing(EBBE_LOSE, 0, true); break;
    case EBBE_SHIELD:
    case EBBE_SHOT:
    case EBBE_DASH_SUB:
    case EBBE_R_HAMMER:
    case EBBE_R_PUNCH:
    case EBBE_SPECIAL4:
    case EBBE_R_SHIELD:
    case EBBE_SPECIAL3_DASH:
    case EBBE_DASH_SHOT: l.Facing(EBBE_SHIELD, CharaFrameDiv(f, 4, 4), true); break;
    default: break;
  }
  return l.n;
}

namespace {

void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &EbbeDrawLayers); }

}  // namespace

void EbbeDrawStd(PlayerData* p) { DrawPose(p, EBBE_STD); }
void EbbeDrawDash(PlayerData* p) { DrawPose(p, EBBE_DASH); }
void EbbeDrawLose(PlayerData* p) { DrawPose(p, EBBE_LOSE); }
void EbbeDrawKnockback(PlayerData* p) { DrawPose(p, EBBE_KNOCKBACK); }
void EbbeDrawShield(PlayerData* p) { DrawPose(p, EBBE_SHIELD); }
void EbbeDrawShot(PlayerData* p) { DrawPose(p, EBBE_SHOT); }
void EbbeDrawDashSub(PlayerData* p) { DrawPose(p, EBBE_DASH_SUB); }
void EbbeDrawRHammer(PlayerData* p) { DrawPose(p, EBBE_R_HAMMER); }
void EbbeDrawRPunch(PlayerData* p) { DrawPose(p, EBBE_R_PUNCH); }
void EbbeDrawSpecial4(PlayerData* p) { DrawPose(p, EBBE_SPECIAL4); }
void EbbeDrawRShield(PlayerData* p) { DrawPose(p, EBBE_R_SHIELD); }
void EbbeDrawSpecial3Dash(PlayerData* p) { DrawPose(p, EBBE_SPECIAL3_DASH); }
void EbbeDrawDashShot(PlayerData* p) { DrawPose(p, EBBE_DASH_SHOT); }
