/*
 * Creates PELLA's effect records through the shared table-driven creator, advances each code once
 * per update and draws them with the shared chara helpers, using this file's look constants. An
 * update that returns false asks the caller to erase the record. The explosion (100) drops
 * randomly turned smoke puffs (110) as it burns. The travelling blast (350) moves forward every
 * update, laying flashes and side sparks until it expires.
 */
#include "game/effects/pella_effect.h"

#include "engine/app/math.h"
#include "game/effects/charaeffect.h"
#include "game/effects/spark.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

constexpr int kPellaBlastSprite = 37;  // "pl_exp0%d"

const CharaEffectInit kPellaInit[] = {
    // code layer scale alpha aux              auxValue param   param2
    {100, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {110, 1, 0.0f, 1.0f, CharaAux::RandomAspect, 0.0f, 0.175f, 1.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {210, 1, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {220, 0, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {300, 0, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
    {350, 1, 1.0f, 1.0f, CharaAux::Value, 1.0f, 0.0f, 0.0f},
};

constexpr CharaExplosionLook kExplosion{210.0f, 240.0f};
constexpr CharaPuffLook kPuff{0.1f, kPellaBlastSprite, 2, 300.0f, 64.0f};

// glow w, h; head w, h; core w, h; by scale, glow by aux, core squared, tint age
constexpr CharaTrailLook kTrail200{60.0f, 60.0f, 48.0f, 18.0f, 40.0f, 10.0f, false, false, false, 6,
                                   {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kTrail220{60.0f, 60.0f, 48.0f, 64.0f, 40.0f, 40.0f, true, true, true, 4, {0x00, 0x80, 0xFF}};

bool UpdateExplosion(EffectData& e) {
  if (!CharaExplosionUpdate(e)) return false;
  // Worked example: puffs appear at ages 5, 10 and so on up to 100, which is 20 puffs if every one
  // of those ages is reached.
  if (e.age <= 100 && e.age % 5 == 0) {
    const float at[3] = {e.position[0], e.position[1], e.position[2]};
    const float turn = kiva::RandFloat(-kPi, kPi);
    CharaEffectSpawnEffect(e, CHARA_PELLA, 110, 0, at, turn);
  }
  return true;
}

bool UpdateTravellingBlast(EffectData& e) {
  e.position[0] += GameCos(e.angle) * 24.0f;
  e.position[1] += GameSin(e.angle) * 24.0f;
  // param2 alternates between 0.85 on even ages and 1.0 on odd ones.
  e.param2 = (e.age % 2 == 0) ? 0.85f : 1.0f;
  // The flash is laid before the age check, so even the final update leaves one: code 350 on ages
  // divisible by 4, code 351 on all others.
  CharaEffectSpawnFlash(e, CHARA_PELLA, e.age % 4 == 0 ? 350 : 351, e.position, e.angle);
  // At 24 per update, the blast has moved 1920 units by age 80 if it starts from age 0.
  if (e.age >= 80) return false;
  const int colour = CharaEffectSideColour(e, 0);
  for (int n = 0; n < 2; ++n) {
    const float t = kiva::RandFloat(-kPi / 2.0f, kPi / 2.0f);
    // Because cos t is never negative, the spark lies 40 behind to 120 ahead and up to 300 to
    // either side, before being rotated into the blast's heading. The sparks fly backwards (angle
    // + pi).
    float offset[2] = {GameCos(t) * 160.0f - 40.0f, GameSin(t) * 300.0f};
    RotateVector(offset, e.angle);
    const float at[3] = {e.position[0] + offset[0], e.position[1] + offset[1], e.position[2]};
    SparkCreate(2010, colour, 10, 1, e.angle + kPi, at, e.ownerKey);
  }
  return true;
}

}  // namespace

EffectData* PellaEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_PELLA, kPellaInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool PellaEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return UpdateExplosion(e);
    case 110:
      return CharaPuffUpdate(e, kPuff);
    case 200:
      // Holds at full alpha through age 5, then fades 0.1 per update.
      if (e.age > 5) return CharaEffectFade(e, 0.1f);
      return true;
    case 210:
      return CharaShotFlareUpdate(e);
    case 220:
      // Shrinks from age 3 and fades from age 6; starting at alpha 1.0, it is erased about ten
      // updates later.
      if (e.age > 2) e.scale -= 0.05f;
      if (e.age > 5) e.alpha -= 0.1f;
      return e.alpha > 0.0f;
    case 300:
      return CharaEffectFade(e, 0.35f);
    case 350:
      return UpdateTravellingBlast(e);
    // Codes not handled here are never erased by this update.
    default:
      return true;
  }
}

void PellaEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      CharaExplosionDraw(e, kExplosion);
      break;
    case 110:
      CharaPuffDraw(e, kPuff);
      break;
    case 200:
      CharaTrailDraw(e, kTrail200);
      break;
    case 210:
      CharaTrailDraw(e, kCharaShotFlare);
      break;
    case 220:
      CharaTrailDraw(e, kTrail220);
      break;
    case 300:
    case 350:
      CharaBlastDraw(e, kPellaBlastSprite);
      break;
    default:
      break;
  }
}
