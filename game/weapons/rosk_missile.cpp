#include "game/weapons/rosk_missile.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kRoskMissiles[] = {
    {100, 0.0f, 60, 120, ShapeCircle(16.0f), ShapeNone(), 10.0f},         // red lance
    {105, 0.0f, 60, 120, ShapeCircle(16.0f), ShapeNone(), 10.0f},         // red lance, spread
    {110, 1.0f, 60, 60, ShapeCircle(16.0f), ShapeNone(), 10.0f},          // red charged lance
    {150, 0.0f, 60, 120, ShapeCircle(16.0f), ShapeNone(), 10.0f},         // blue lance
    {155, 0.0f, 60, 120, ShapeCircle(16.0f), ShapeNone(), 10.0f},         // blue lance, spread
    {160, 1.0f, 60, 60, ShapeCircle(16.0f), ShapeNone(), 10.0f},          // blue charged lance
    {200, -8.0f, 60, 120, ShapeBox(30.0f, 16.0f), ShapeNone(), 10.0f},    // red sword
    {201, -8.0f, 60, 120, ShapeBox(30.0f, 16.0f), ShapeNone(), 5.0f},     // red sword of the far special
    {202, -8.0f, 60, 60, ShapeBox(30.0f, 16.0f), ShapeNone(), 5.0f},      // red sword of the near special
    {250, -8.0f, 60, 120, ShapeBox(30.0f, 16.0f), ShapeNone(), 10.0f},    // blue sword
    {251, -8.0f, 60, 120, ShapeBox(30.0f, 16.0f), ShapeNone(), 5.0f},
    {252, -8.0f, 60, 60, ShapeBox(30.0f, 16.0f), ShapeNone(), 5.0f},
    {500, 32.0f, 60, 0, ShapeNone(), ShapeNone(), 0.0f},                  // first chain, flying out
    {501, 0.0f, 60, 0, ShapeNone(), ShapeNone(), 0.0f},                   // first chain, holding
    {510, 32.0f, 60, 0, ShapeNone(), ShapeNone(), 0.0f},                  // second chain, flying out
    {511, 0.0f, 60, 0, ShapeNone(), ShapeNone(), 0.0f},                   // second chain, holding
};

constexpr float kArenaMargin = 10.0f;
// Sprite sets: red and blue lances, red and blue swords, chain links.
constexpr int kLanceRedSet = 519, kLanceBlueSet = 520, kSwordRedSet = 521, kSwordBlueSet = 522, kChainSet = 525;
// ROSK's own effects: lance glows, chain glint and broken pieces.
constexpr int kEffectGlowRed = 100, kEffectGlowBlue = 150, kEffectGlint = 570, kEffectPiece = 600,
              kEffectFirstPiece = 601;
constexpr float kLaunchSpeed = 17.0f;
// Chain flashes: the box's half height, and the half width of a holding chain's.
constexpr float kChainHalfHeight = 15.0f;
constexpr float kHoldHalfWidth = 200.0f;
// Fighters this near each other are not pushed by the chains.
constexpr float kChainNoPushDistance = 180.0f;
constexpr ActionCode kChainSpecial = 514;

bool IsRed(int code) { return code == 100 || code == 105 || code == 110 || code == 200; }
bool IsLance(int code) { return code == 100 || code == 105 || code == 110 || code == 150 || code == 155 || code == 160; }
bool IsSword(int code) { return code == 200 || code == 250; }
bool IsChain(int code) { return code == 500 || code == 501 || code == 510 || code == 511; }

// Create: the values beyond the table's columns.
void SetExtras(MissileShot& m) {
  switch (m.code) {
    case 500:
    case 501:
    case 510:
    case 511:
      m.active = 0;
      return;
    default:
      break;
  }
  m.appear = 0.0f;
  m.active = 0;
  switch (m.code) {
    case 100:
    case 105:
      m.attackType = 1;
      break;
    case 110:
      m.attackType = 1;
      m.param2 = 0.075f;
      break;
    case 160:
      m.param2 = -0.075f;
      break;
    case 200:
    case 201:
    case 202:
      m.attackType = 1;
      m.code = 200;
      break;
    case 251:
    case 252:
      m.code = 250;
      break;
    default:
      break;
  }
}

EffectData* OwnEffect(const MissileShot& m, int code, int sub) {
  return MissileEffect(CHARA_ROSK, m, code, sub, m.angle);
}

// The lance's and the charged lance's fade-in: 0.1 a frame, exactly 1 from the eleventh.
void AppearStep(MissileShot& m) {
  if (m.appear < 1.0f) {
    m.appear += 0.1f;
  } else {
    m.appear = 1.0f;
  }
}

bool UpdateLance(MissileShot& m) {
  AppearStep(m);
  if (m.age == 20) {
    const PlayerData* o = PlayerGetOpponent(m.side);
    if (o != nullptr) m.moveAngle = GameAtan2(o->pos[1] - m.pos[1], o->pos[0] - m.pos[0]);
    if (m.code == 105 || m.code == 155) m.moveAngle += kiva::RandFloat(-0.2f, 0.2f);
    m.angle = m.moveAngle;
    m.speed = kLaunchSpeed;
    m.active = 1;
  }
  if (m.age == 10) MissileGrazeTarget(m);
  if (m.age >= 20 && m.age <= 24) MissileExhaustBurst(m, RunOrder::CodeFirst, 12);
  MissileMove(m);
  if (m.age > 20 && m.age % 2 == 0) OwnEffect(m, IsRed(m.code) ? kEffectGlowRed : kEffectGlowBlue, m.colourSlot);
  if (m.age > 30 && !MissileInsideArena(m, kArenaMargin)) {
    RoskMissileOnDestroy(m);
    return false;
  }
  return true;
}

bool UpdateChargedLance(MissileShot& m) {
  AppearStep(m);
  if (m.speed < 18.0f) m.speed += 0.2f;
  if (m.speed < 14.0f) {
    m.moveAngle += m.param2;
    if (m.moveAngle > kPi) m.moveAngle -= kTwoPi;
    m.angle = m.moveAngle;
  }
  if (m.age == 10) m.active = 1;
  if (m.age == 60) m.damage = 120;
  if (m.age % 2 == 0) OwnEffect(m, IsRed(m.code) ? kEffectGlowRed : kEffectGlowBlue, 0);
  if (m.age == 70) {
    for (int i = 0; i < 4; ++i) MissileExhaustBurst(m, RunOrder::CodeFirst, 12, 0.1f, -3 * i);
    PlaySoundEffectTimed(14, 5);
  }
  MissileMove(m);
  if (m.age > 100 && !MissileInsideArena(m, kArenaMargin)) {
    RoskMissileOnDestroy(m);
    return false;
  }
  return true;
}

bool UpdateSword(MissileShot& m) {
  if (m.age < 40) {
    m.appear += 0.2f;
    if (m.appear > 1.0f) {
      m.appear = 1.0f;
      m.active = 1;
    }
  }
  if (m.speed < 20.0f) m.speed += 1.0f;
  if (m.age == 5) MissileGrazeTarget(m);
  MissileMove(m);
  if (m.age == 40) m.active = 0;
  if (m.age >= 40) m.appear -= 0.1f;
  return m.age != 50;
}

// The effects a chain head leaves, owned by the head itself (its id).
void ChainEffect(const MissileShot& m, int code, int sub) {
  WeaponEffect(CHARA_ROSK, code, sub, m.pos, m.angle, m.id, m.side);
}

// A chain flash of the head's owner and side, turned back along the chain:
// its box (hw x 15), doubled damage under the chain special, no push while
// the fighters stand close. The new flash, or null.
FlashHit* ChainFlash(const MissileShot& m, int code, const float at[3], float halfWidth, const PlayerData* owner) {
  const float back = GetWrappedAngle(m.moveAngle + kPi);
  const int i = WeaponFlash(CHARA_ROSK, code, at, back, m.ownerKey, m.side);
  if (i < 0) return nullptr;
  FlashHit& f = FlashList[static_cast<size_t>(i)];
  f.shape.halfWidth = halfWidth;
  f.shape.halfHeight = kChainHalfHeight;
  if (owner != nullptr && owner->action == kChainSpecial) f.damage *= 2;
  if (owner != nullptr && PlayerGetDistanceToOpponent(owner) <= kChainNoPushDistance) f.knockback = 0.0f;
  return &f;
}

void Midpoint(const MissileShot& m, const PlayerData& owner, float out[3]) {
  out[0] = (m.pos[0] + owner.pos[0]) * 0.5f;
  out[1] = (m.pos[1] + owner.pos[1]) * 0.5f;
  out[2] = (m.pos[2] + owner.pos[2]) * 0.5f;
}

// The head's flight: the broken-link effect (the very first at age 0), the
// move, the glint. True when it has just turned into its holding code.
bool ChainFly(MissileShot& m, int holdCode) {
  ChainEffect(m, m.age == 0 ? kEffectFirstPiece : kEffectPiece, 0);
  MissileMove(m);
  ChainEffect(m, kEffectGlint, (m.age / 2) % 3);
  if (m.age <= 10) return false;
  m.code = holdCode;
  m.age = 0;
  return true;
}

void ChainBurst(const MissileShot& m) {
  ParticleCreate(1100, SideColour(m.side, 2), m.pos, m.angle, m.ownerKey, 0, 2);
}

bool UpdateChain500(MissileShot& m) {
  if (ChainFly(m, 501)) return true;
  const PlayerData* owner = PlayerGetBySide(m.side);
  if (owner != nullptr) {
    float at[3];
    Midpoint(m, *owner, at);
    const float halfWidth = static_cast<float>(m.age) * m.speed / 2.0f + 40.0f;
    if (FlashHit* f = ChainFlash(m, 100, at, halfWidth, owner)) {
      if (m.age % 5 != 0) f->damage = 0;
    }
  }
  PlaySoundEffectTimed(40, 3);
  return true;
}

bool UpdateChain501(MissileShot& m) {
  if (m.age % 3 == 0) {
    if (const PlayerData* owner = PlayerGetBySide(m.side)) {
      float at[3];
      Midpoint(m, *owner, at);
      (void)ChainFlash(m, 100, at, kHoldHalfWidth, owner);
    }
  }
  if (m.age == 20) {
    ChainBurst(m);
    return false;
  }
  return true;
}

// The second chain's flashes sit 100 behind its head and never push.
FlashHit* SecondChainFlash(const MissileShot& m, int code) {
  float at[3];
  PointAlong(m.pos, m.moveAngle, -100.0f, at);
  at[2] = m.pos[2];
  const int i = WeaponFlash(CHARA_ROSK, code, at, GetWrappedAngle(m.moveAngle + kPi), m.ownerKey, m.side);
  if (i < 0) return nullptr;
  FlashHit& f = FlashList[static_cast<size_t>(i)];
  f.shape.halfWidth = kHoldHalfWidth;
  f.shape.halfHeight = kChainHalfHeight;
  f.knockback = 0.0f;
  return &f;
}

bool UpdateChain510(MissileShot& m) {
  if (ChainFly(m, 511)) return true;
  if (m.age == 6 || m.age == 9) (void)SecondChainFlash(m, 110);
  PlaySoundEffectTimed(40, 3);
  return true;
}

bool UpdateChain511(MissileShot& m) {
  if (m.age < 10 && m.age % 3 == 0) {
    if (FlashHit* f = SecondChainFlash(m, 100)) f->damage = 0;
  }
  if (m.age == 20) {
    ChainBurst(m);
    return false;
  }
  return true;
}

}  // namespace

int RoskMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot) {
  return MissileCreateFromRows(CHARA_ROSK, kRoskMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               &SetExtras);
}

bool RoskMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
    case 105:
    case 150:
    case 155:
      return UpdateLance(missile);
    case 110:
    case 160:
      return UpdateChargedLance(missile);
    case 200:
    case 250:
      return UpdateSword(missile);
    case 500:
      return UpdateChain500(missile);
    case 501:
      return UpdateChain501(missile);
    case 510:
      return UpdateChain510(missile);
    case 511:
      return UpdateChain511(missile);
    default:
      return true;
  }
}

void RoskMissileDraw(MissileShot& missile) {
  ModelLayer layer{};
  layer.x = missile.pos[0];
  layer.y = missile.pos[1];
  layer.angle = missile.angle;
  const float s = missile.appear;
  const int step = missile.age / 2;
  if (IsChain(missile.code)) {
    layer.spriteCode = kChainSet;
    layer.frame = step % 3 + 2;
    DrawModelLayer(missile.colourSlot, layer);
    return;
  }
  if (IsLance(missile.code)) {
    layer.spriteCode = IsRed(missile.code) ? kLanceRedSet : kLanceBlueSet;
    layer.frame = step % 3;
  } else if (IsSword(missile.code)) {
    layer.spriteCode = IsRed(missile.code) ? kSwordRedSet : kSwordBlueSet;
    layer.frame = s < 1.0f ? 0 : step % 6;
  } else {
    return;
  }
  // A black, stretched silhouette until it has faded in.
  const float lit = s < 1.0f ? 0.0f : 1.0f;
  layer.diffuse = true;
  layer.alpha = 1.0f;
  layer.red = layer.green = layer.blue = lit;
  layer.scaled = true;
  layer.scaleX = 3.0f - 2.0f * s;
  layer.scaleY = s;
  DrawModelLayer(missile.colourSlot, layer);
}

bool RoskMissileOnHit(MissileShot& missile) {
  if (!IsLance(missile.code) && !IsSword(missile.code)) return false;
  float angle = missile.angle;
  if (IsSword(missile.code)) angle += kiva::RandFloat(-0.5f, 0.5f);
  const int c = SideColour(missile.side, IsRed(missile.code) ? 1 : 0);
  MissileEffect(CHARA_NONE, missile, 2500, c, angle);
  SparkCreate(1000, c, 8, 8, missile.angle, missile.pos, missile.ownerKey);
  PlaySoundEffect(21);
  return false;
}

bool RoskMissileOnDestroy(MissileShot&) { return false; }
