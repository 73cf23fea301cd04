/*
 * Runs DOBRA's knives and gimlets. A knife slows and then speeds up; on leaving the arena it
 * becomes a stuck knife, code 101, with its age reset, and destroys itself after 100 more frames.
 * A gimlet slows; on its first exit it is put back on a 540-radius wall, aimed at the opponent,
 * and marked by raising its age by 5000, so its second exit ends it. Both fade in through appear
 * and draw as sprite layers with additive glows.
 */
#include "game/weapons/dobra_missile.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kKnife = 100, kStuckKnife = 101, kGimlet = 200;
// After the rebound a gimlet's age is raised by this much.
constexpr int kRebounded = 5000;
constexpr float kWall = 540.0f;

const MissileKindRow kDobraMissiles[] = {
    {kKnife, 16.0f, 60, 150, ShapeCircle(8.0f), ShapeCircle(8.0f), 10.0f},
    {kGimlet, 30.0f, 60, 160, ShapeCircle(8.0f), ShapeCircle(8.0f), 10.0f},
};

// Sprite sets "db_knife0%d", "db_gimlet0%d" and "db_impact%d".
constexpr int kKnifeSet = 160, kGimletSet = 161, kImpactSet = 166;

int C0(const MissileShot& m) { return SideColour(m.side, 0); }
int C1(const MissileShot& m) { return SideColour(m.side, 1); }

// Appear grows from 0 to 1 in 10 frames and stays clamped at exactly 1.
void Appear(MissileShot& m) {
  m.appear += 0.1f;
  if (m.appear > 1.0f) m.appear = 1.0f;
}

// Back on the wall, in the direction the shot lies from the centre.
void OntoWall(MissileShot& m) {
  // The angle of the position from the centre puts the shot at radius 540 in that direction; (600,
  // 0) becomes (540, 0).
  const float a = GameAtan2(m.pos[1], m.pos[0]);
  m.pos[0] = kWall * GameCos(a);
  m.pos[1] = kWall * GameSin(a);
}

bool UpdateKnife(MissileShot& m) {
  Appear(m);
  // For ages 0 to 19 the speed is multiplied by 0.85 each frame, so 16 falls to about 0.6. After
  // that it rises by 0.5 per frame up to 20.
  if (m.age < 20) {
    m.speed *= 0.85f;
  } else if (m.speed < 20.0f) {
    m.speed += 0.5f;
  }
  MissileMove(m);
  // With a 0 margin the knife sticks as it leaves. Resetting the age starts the 100-frame
  // countdown in DobraMissileUpdate, and the body circle widens from 8 to 10.
  if (!MissileInsideArena(m, 0.0f)) {
    m.code = kStuckKnife;
    m.age = 0;
    m.bodyShape.radius = 10.0f;
    CommonEffect(1302, C0(m), m.pos, 0.0f, m.ownerKey, m.side);
    PlaySoundEffectTimed(22, 3);
  }
  return true;
}

bool UpdateGimlet(MissileShot& m) {
  Appear(m);
  // After the rebound the gimlet speeds up by 0.2 per frame with no cap. Before it, the speed is
  // multiplied by 0.85 from 30 until it is no more than 5, which takes about a dozen frames.
  if (m.age > kRebounded) {
    m.speed += 0.2f;
  } else if (m.speed > 5.0f) {
    m.speed *= 0.85f;
  }
  MissileMove(m);
  // Exhaust bursts come at ages 0, 2 and 4.
  if (m.age < 6 && m.age % 2 == 0) MissileExhaustBurst(m, RunOrder::CodeFirst, 12);
  if (!MissileInsideArena(m, 10.0f)) {
    if (m.age > kRebounded) return false;
    OntoWall(m);
    const PlayerData* o = PlayerGetOpponent(m.side);
    // With no opponent the gimlet keeps its current heading; either way it restarts at speed 5.
    if (o != nullptr) m.moveAngle = GameAtan2(o->pos[1] - m.pos[1], o->pos[0] - m.pos[0]);
    m.angle = m.moveAngle;
    m.age += kRebounded;
    m.speed = 5.0f;
    CommonEffect(1351, C1(m), m.pos, m.moveAngle, m.ownerKey, m.side);
    CommonEffect(1350, C1(m), m.pos, m.moveAngle, m.ownerKey, m.side);
    PlaySoundEffectTimed(11, 4);
  }
  return true;
}

ModelLayer Layer(const MissileShot& m, int set, int frame) {
  ModelLayer l{};
  l.spriteCode = set;
  l.frame = frame;
  l.x = m.pos[0];
  l.y = m.pos[1];
  l.angle = m.angle;
  return l;
}

void Tint(ModelLayer& l, float a, float r, float g, float b) {
  l.diffuse = true;
  l.alpha = a;
  l.red = r;
  l.green = g;
  l.blue = b;
}

void Scale(ModelLayer& l, float x, float y, float z) {
  l.scaled = true;
  l.scaleX = x;
  l.scaleY = y;
  l.scaleZ = z;
}

void DrawKnife(const MissileShot& m) {
  const float s = m.appear;
  // The body is drawn black until appear reaches 1. Its width shrinks from 3 to 1 while its height
  // grows from 0 to 1; at appear 0.5 it is 2 × 0.5.
  const float c = s < 1.0f ? 0.0f : 1.0f;
  const float pa = MissilePulseA(m.age);
  const float pb = MissilePulseB(m.age);
  const float k = pa * s * 0.5f;
  const bool stuck = m.code == kStuckKnife;
  // A stuck knife gets an impact layer under the body in normal blend and another over the glows,
  // additive at half brightness. Both are scaled by k.
  if (stuck) {
    ModelLayer l = Layer(m, kImpactSet, 0);
    Tint(l, pa * 0.5f, 1.0f, 1.0f, 1.0f);
    Scale(l, k, k, 0.0f);
    DrawModelLayer(m.colourSlot, l);
  }
  ModelLayer body = Layer(m, kKnifeSet, 0);
  Tint(body, 1.0f, c, c, c);
  Scale(body, 3.0f - 2.0f * s, s, 0.0f);
  DrawModelLayer(m.colourSlot, body);
  // The glows are additive; the blend goes back to normal at the end, so later draws are not
  // added.
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glowA = Layer(m, kKnifeSet, 1);
  Tint(glowA, pa, 1.0f, 1.0f, 1.0f);
  Scale(glowA, 3.0f - 2.0f * s, s, 0.0f);
  DrawModelLayer(m.colourSlot, glowA);
  ModelLayer glowB = Layer(m, kKnifeSet, 2);
  Tint(glowB, pb, 1.0f, 1.0f, 1.0f);
  Scale(glowB, 3.0f - 2.0f * s, s, 0.0f);
  DrawModelLayer(m.colourSlot, glowB);
  if (stuck) {
    ModelLayer l = Layer(m, kImpactSet, 1);
    Tint(l, pb, 0.5f, 0.5f, 0.5f);
    Scale(l, k, k, 0.0f);
    DrawModelLayer(m.colourSlot, l);
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

void DrawGimlet(const MissileShot& m) {
  const float s = m.appear;
  ModelLayer body = Layer(m, kGimletSet, 0);
  Scale(body, 2.0f - s, s, 1.0f);
  DrawModelLayer(m.colourSlot, body);
  // The exact comparison holds because Appear clamps to exactly 1; until then only the body is
  // drawn.
  if (s == 1.0f) {
    kiva::SetBlendMode(kiva::BlendAdd);
    ModelLayer glowA = Layer(m, kGimletSet, 1);
    Tint(glowA, MissilePulseA(m.age), 1.0f, 1.0f, 1.0f);
    DrawModelLayer(m.colourSlot, glowA);
    ModelLayer glowB = Layer(m, kGimletSet, 2);
    Tint(glowB, MissilePulseB(m.age), 1.0f, 1.0f, 1.0f);
    DrawModelLayer(m.colourSlot, glowB);
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

int DobraMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_DOBRA, kDobraMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               [](MissileShot& m) { m.appear = 0.0f; });
}

bool DobraMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case kKnife:
      return UpdateKnife(missile);
    case kStuckKnife:
      // After 100 frames the stuck knife calls OnDestroy for its effects and then ends.
      if (missile.age > 100) {
        (void)DobraMissileOnDestroy(missile);
        return false;
      }
      return true;
    case kGimlet:
      return UpdateGimlet(missile);
    default:
      return true;
  }
}

void DobraMissileDraw(MissileShot& missile) {
  if (missile.code == kKnife || missile.code == kStuckKnife) {
    DrawKnife(missile);
  } else if (missile.code == kGimlet) {
    DrawGimlet(missile);
  }
}

bool DobraMissileOnHit(MissileShot& missile) {
  // A stuck knife shows nothing on hit. The knife uses side colour 0 and the gimlet colour 1.
  if (missile.code != kKnife && missile.code != kGimlet) return false;
  const int c = missile.code == kKnife ? C0(missile) : C1(missile);
  CommonEffect(1302, c, missile.pos, 0.0f, missile.ownerKey, missile.side);
  CommonEffect(2500, c, missile.pos, missile.angle, missile.ownerKey, missile.side);
  PlaySoundEffect(21);
  return false;
}

bool DobraMissileOnDestroy(MissileShot& missile) {
  if (missile.code == kKnife || missile.code == kStuckKnife || missile.code == kGimlet) {
    CommonEffect(610, 0, missile.pos, 0.0f, missile.ownerKey, missile.side);
    CommonEffect(1301, 1, missile.pos, 0.0f, missile.ownerKey, missile.side);
    PlaySoundEffect(29);
  }
  return false;
}
