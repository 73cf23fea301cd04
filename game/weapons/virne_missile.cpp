/*
 * Runs the five missile kinds of CHARA_VIRNE: bullet, panel, homing missile, mine and orb.
 * VirneMissileCreate copies a kVirneMissiles row and then sets up each kind: the bullet gets a
 * random spin, the homing missile gets its turn factor, and the rest start invisible and inactive.
 * VirneMissileUpdate dispatches on code, and each update drives its kind through the appear,
 * active, counter, flag and age fields, ending the missile when it returns false. The panel fires
 * bolts through the beam table and, while the summon is present, writes kBoltHoming into each new
 * bolt's param. The mine fires bullets through VirneMissileCreate. OnHit and OnDestroy play end
 * effects and always return false.
 */
#include "game/weapons/virne_missile.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/virne.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/spark.h"
#include "game/effects/virne_effect.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBullet = 100, kPanel = 200, kHoming = 300, kMine = 400, kOrb = 500;

const MissileKindRow kVirneMissiles[] = {
    {kBullet, 15.0f, 60, 30, ShapeCircle(8.0f), ShapeCircle(8.0f), 5.0f},
    {kPanel, 0.0f, 180, 0, ShapeNone(), ShapeCircle(10.0f), 10.0f},
    {kHoming, 8.0f, 120, 200, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},
    {kMine, 0.0f, 180, 0, ShapeNone(), ShapeCircle(30.0f), 10.0f},
    {kOrb, 100.0f, 500, 0, ShapeNone(), ShapeCircle(30.0f), 10.0f},
};

constexpr float kArenaMargin = 10.0f;
// Her beam 100, the bolt the panels fire.
constexpr int kBolt = 100;
// Written into a new bolt's param; the beam's update turns this into a turn rate.
constexpr float kBoltHoming = 0.001f;
// Her own effects.
constexpr int kEffectSummonCone = 100, kEffectActorCone = 150, kEffectGuard = 200, kEffectGunfire = 300,
              kEffectExplosion = 350;

EffectData* OwnEffect(const MissileShot& m, int code, int sub, float angle) {
  return MissileEffect(CHARA_VIRNE, m, code, sub, angle);
}

// The fade-in of the kinds that grow into place: 0.1 an update; true on the
// update it completes (appear is then exactly 1).
bool AppearStep(MissileShot& m) {
  if (m.appear < 1.0f) m.appear += 0.1f;
  if (m.appear < 1.0f) return false;
  m.appear = 1.0f;
  return true;
}

bool UpdateBullet(MissileShot& m) {
  m.angle += 0.25f;  // the bullet spins
  // Keeps the spin angle in (-pi, pi].
  if (m.angle > kPi) m.angle -= kTwoPi;
  MissileMove(m);
  // Leaving the arena counts as a hit, so the bullet's impact effect plays before it ends.
  if (!MissileInsideArena(m, kArenaMargin)) {
    VirneMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdatePanel(MissileShot& m) {
  // From age 100 the panel stops hurting and fades by 0.1 each update, ending once appear reaches
  // zero.
  if (m.age >= 100) {
    m.active = 0;
    if (m.appear > 0.0f) m.appear -= 0.1f;
    return m.appear > 0.0f;
  }
  if (m.appear < 1.0f) m.appear += 0.1f;
  // It turns active only once appear has gone past 1, and appear is then clamped.
  if (m.appear > 1.0f) {
    m.active = 1;
    m.appear = 1.0f;
  }
  // Four bolts, five frames apart.
  if (m.age == 15 || m.age == 20 || m.age == 25 || m.age == 30) {
    // With the summon on the field the bolts spread wider and home.
    const bool summon = VirneFindKind100(m.side) >= 0;
    const int c = SideColour(m.side, 1);
    // Spread is plus or minus 0.5 radians with the summon present, and plus or minus 0.25 without
    // it.
    const float spread = summon ? kiva::RandFloat(-0.5f, 0.5f) : kiva::RandFloat(-0.25f, 0.25f);
    const int k = WeaponBeam(CHARA_VIRNE, kBolt, m.pos, m.angle + spread, m.ownerKey, m.side);
    MissileEffect(CHARA_NONE, m, 1352, c, m.angle);
    // k is -1 when no bolt was made; the bounds check guards the write into BeamList.
    if (summon && k >= 0 && static_cast<size_t>(k) < BeamList.size()) {
      BeamList[static_cast<size_t>(k)].param = kBoltHoming;
    }
    PlaySoundEffect(16);
  }
  return true;
}

bool UpdateHoming(MissileShot& m) {
  // Starting at speed 8 and losing 0.25 each update, it stops after 32 updates and stays stopped
  // until age 50.
  if (m.age < 50) {
    if (m.speed > 0.0f) m.speed -= 0.25f;
  } else {
    m.active = 1;
    // It then gains 0.1 each update up to 10. Up to age 200 it turns by speed * param2, which is
    // 10 * 0.0025 = 0.025 radians at full speed.
    if (m.speed < 10.0f) m.speed += 0.1f;
    if (m.age < 200) {
      MissileHomeMoveAngle(m, m.speed * m.param2);
      m.angle = m.moveAngle;
    }
  }
  MissileMove(m);
  // A trail puff is placed 20 units behind it on every even age.
  if (m.age % 2 == 0) {
    float behind[3];
    PointAlong(m.pos, m.angle, -20.0f, behind);
    CommonEffect(2050, 0, behind, m.moveAngle, m.ownerKey, m.side);
  }
  const bool inside = MissileInsideArena(m, kArenaMargin);
  // Launched from outside, it is kept until it has been inside after age 100.
  if (!inside && (m.flag != 0 || m.age >= 300)) {
    VirneMissileOnHit(m);
    return false;
  }
  if (inside && m.age > 100) m.flag = 1;
  return true;
}

bool UpdateMine(MissileShot& m) {
  // Counter 0 is the grow-in phase. Counter 10 is the armed phase, entered once when AppearStep
  // completes.
  if (m.counter == 0) {
    if (AppearStep(m)) {
      m.active = 1;
      m.counter = 10;
      m.speed = 10.0f;
      // Age restarts at activation, so the thirty-frame wait counts from arming.
      m.age = 0;
      // The mine's own id is passed as the owner key.
      EffectCreateTable[CHARA_VIRNE](kEffectActorCone, 1, m.pos, 0.0f, m.id, 0, m.side);
    }
    return true;
  }
  if (m.counter != 10) return true;
  if (m.age > 30) {  // it waits thirty frames first
    // Speed decays by 2.5% an update until it falls to 2, with exhaust on every third age while it
    // is still above 2.
    if (m.speed > 2.0f) m.speed *= 0.975f;
    if (m.speed > 2.0f && m.age % 3 == 0) MissileExhaustBurst(m, RunOrder::CodeFirst);
    m.angle += m.param2;
    WrapAngle(m.angle);
    MissileMove(m);
  }
  // For a wall direction a = 0 and a course of 0.3, the new course is 0 + pi - 0.3, about 2.84,
  // heading back inward, plus up to 0.1 of jitter.
  if (!GameIsInsideArena(m.pos, 0.0f)) {
    // Back onto the rim, the course mirrored about the wall normal.
    const float a = GameAtan2(m.pos[1], m.pos[0]);
    const float jitter = kiva::RandFloat(-0.1f, 0.1f);
    m.moveAngle = 2.0f * a + kPi - m.moveAngle + jitter;
    m.pos[0] = kArenaRadius * GameCos(a);
    m.pos[1] = kArenaRadius * GameSin(a);
    // After a rebound, age jumps to 1000, so the later age checks treat the wait as long over.
    m.age = 1000;
    PlaySoundEffect(37);
    CommonEffect(1300, SideColour(m.side, 0), m.pos, 0.0f, m.ownerKey, m.side);
  }
  if (m.age > 30 && m.age % 3 == 0) {
    const PlayerData* o = PlayerGetOpponent(m.side);
    float left[3], right[3];
    // The sight triangle reaches 300 ahead, 0.15 radians either side of the facing angle, and is
    // tested every third age.
    PointAlong(m.pos, m.angle - 0.15f, 300.0f, left);
    PointAlong(m.pos, m.angle + 0.15f, 300.0f, right);
    if (o != nullptr && PointInTriangle2(m.pos, left, right, o->pos)) {
      // The new bullet may move the list's storage: the mine is not used after it.
      const MissileShot at = m;
      const float spread = kiva::RandFloat(-0.1f, 0.1f);
      // The bullet's owner key is the mine's id.
      VirneMissileCreate(kBullet, at.pos, at.angle + spread, at.id, 0, at.side, at.colourSlot);
    }
  }
  return true;
}

bool UpdateOrb(MissileShot& m) {
  // Counter 0 grows in, 10 is idle, 20 is firing and 30 is the blast phase, which goes back to 10
  // at age 100. Any other value fades the orb out.
  switch (m.counter) {
    case 0:
      if (AppearStep(m)) {
        m.active = 1;
        m.counter = 10;
        OwnEffect(m, kEffectSummonCone, 1, 0.0f);
      }
      break;
    case 10:
      break;
    case 20:
      if (m.age % 5 == 0) OwnEffect(m, kEffectGuard, 1, m.angle);
      break;
    case 30:
      // The blast effects fire once, at age 5 of the blast phase.
      if (m.age == 5) {
        DarkAdd(100, 0.75f);
        BlurRequest(50, 0.5f, 1);
        OwnEffect(m, kEffectExplosion, 0, 0.0f);
        PlaySoundEffect(26);
      }
      if (m.age % 5 == 0) OwnEffect(m, kEffectGuard, 1, m.angle);
      if (m.age >= 100) m.counter = 10;
      break;
    default:  // fading out
      m.active = 0;
      if (m.appear > 0.0f) m.appear -= 0.1f;
      if (m.appear <= 0.0f) return false;
      break;
  }
  // The orb always faces the opponent when there is one.
  if (const PlayerData* o = PlayerGetOpponent(m.side)) {
    m.angle = GameAtan2(o->pos[1] - m.pos[1], o->pos[0] - m.pos[0]);
  }
  const PlayerData* owner = PlayerFindBySerial(m.ownerKey);
  // With no owner found, the orb keeps its place but stays alive.
  if (owner == nullptr) return true;
  // Holding SP while the owner is neutral pulls the orbit radius from 100 down to 50 in steps of
  // 10 (five updates) and switches idle to firing. Letting go grows the radius back by 5 a step
  // and returns firing to idle.
  if (owner->buttons.sp > BUTTON_STATE_RELEASED && owner->action == ACTION_NEUTRAL) {
    TurnToward(m.moveAngle, m.angle, 0.2f);
    if (m.speed > 50.0f) m.speed -= 10.0f;
    if (m.counter == 10) {
      m.counter = 20;
      OwnEffect(m, kEffectGunfire, 1, 0.0f);
    }
  } else {
    if (m.speed < 100.0f) m.speed += 5.0f;
    if (m.counter == 20) m.counter = 10;
  }
  // The position is rebuilt each update as the owner's position plus the radius along moveAngle.
  m.pos[0] = owner->pos[0] + m.speed * GameCos(m.moveAngle);
  m.pos[1] = owner->pos[1] + m.speed * GameSin(m.moveAngle);
  return true;
}

// The body and glow frames of the kinds that grow in: squeezed (s, 4 - 3s)
// and dark until they have appeared.
void DrawGrown(const MissileShot& m, int set, int bodyFrame) {
  // At s = 0.5 the body is scaled to (0.5, 2.5); at s = 1 it is at (1, 1).
  const float s = m.appear;
  DrawGlowTrio(m.colourSlot, GlowTrio{set, bodyFrame, m.pos[0], m.pos[1], m.angle, s, 4.0f - 3.0f * s, true, s, 1.0f},
               m.age);
}

}  // namespace

int VirneMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  // Returns the new index, or -1.
  return MissileCreateFromRows(CHARA_VIRNE, kVirneMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               [](MissileShot& m) {
                                 switch (m.code) {
                                   case kBullet:
                                     // Each bullet starts at a random spin angle.
                                     m.angle = kiva::RandFloat(-kPi, kPi);
                                     m.weight = 0.4f;
                                     break;
                                   case kHoming:
                                     // The homing turn factor used by UpdateHoming.
                                     m.param2 = 0.0025f;
                                     break;
                                   default:  // panel, mine and orb grow in, harmless at first
                                     m.appear = 0.0f;
                                     m.active = 0;
                                     m.counter = 0;
                                     break;
                                 }
                               });
}

// Unknown codes are kept alive.
bool VirneMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case kBullet: return UpdateBullet(missile);
    case kPanel: return UpdatePanel(missile);
    case kHoming: return UpdateHoming(missile);
    case kMine: return UpdateMine(missile);
    case kOrb: return UpdateOrb(missile);
    default: return true;
  }
}

void VirneMissileDraw(MissileShot& missile) {
  const MissileShot& m = missile;
  switch (m.code) {
    case kBullet: {
      ModelLayer l{};
      l.spriteCode = VIRNE_SET_BULLET;
      l.x = m.pos[0];
      l.y = m.pos[1];
      l.angle = m.angle;
      l.diffuse = true;
      DrawModelLayer(m.colourSlot, l);
      break;
    }
    case kPanel:
      DrawGrown(m, VIRNE_SET_PANEL, 0);
      break;
    case kHoming: {
      // MissileDrawFlame leaves additive blending on, so normal blending is restored before the
      // body is drawn.
      MissileDrawFlame(m, VIRNE_SET_FIRE, 42.0f);
      kiva::SetBlendMode(kiva::BlendNormal);
      // The body frame runs 0, 3, 6, changing every three ages; each value heads a three-frame
      // body and glow group.
      const int body = 3 * ((m.age / 3) % 3);
      DrawGlowTrio(m.colourSlot, GlowTrio{VIRNE_SET_MISSILE, body, m.pos[0], m.pos[1], m.angle, 1.0f, 1.0f, false,
                                          1.0f, 1.0f},
                   m.age);
      break;
    }
    case kMine:
      DrawGrown(m, VIRNE_SET_MINE, 3 * ((m.age / 5) % 3));
      break;
    case kOrb:
      // While firing, the orb cycles frames 3, 6 and 9 every four ages; otherwise it shows frame
      // 0.
      DrawGrown(m, VIRNE_SET_SUMMON, m.counter == 20 ? 3 * ((m.age / 4) % 3) + 3 : 0);
      break;
    default:
      break;
  }
}

bool VirneMissileOnHit(MissileShot& missile) {
  switch (missile.code) {
    case kBullet: {
      const int c = SideColour(missile.side, 1);
      // The impact effect faces back along the course.
      MissileEffect(CHARA_NONE, missile, 1000, c, missile.moveAngle + kPi);
      SparkCreate(1000, c, 4, 2, missile.angle, missile.pos, missile.ownerKey);
      PlaySoundEffect(19);
      break;
    }
    case kPanel:
    case kHoming:
      MissileSmallExplosion(missile, 20);
      break;
    case kMine:
      VirneLargeBlast(missile.pos, missile.ownerKey, missile.side);
      break;
    default:
      break;
  }
  // Every code ends the missile, including codes with no effect here.
  return false;
}

bool VirneMissileOnDestroy(MissileShot& missile) {
  switch (missile.code) {
    case kBullet:
      MissileEffect(CHARA_NONE, missile, 1302, SideColour(missile.side, 0), 0.0f);
      break;
    case kPanel:
    case kHoming:
      MissileSmallExplosion(missile, 29);
      break;
    case kOrb:
      // Only the orb makes the large blast when destroyed; the mine does so on hit.
      VirneLargeBlast(missile.pos, missile.ownerKey, missile.side);
      break;
    default:
      break;
  }
  return false;
}
