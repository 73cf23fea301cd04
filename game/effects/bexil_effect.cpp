/*
 * Creates, steps and draws BEXIL's effect records, choosing the behaviour by each record's code.
 * BexilEffectCreate hands the init table to the shared creator. BexilEffectUpdate advances one
 * record per frame and returns false to drop it. BexilEffectDraw picks the look for the code. Code
 * 200 is the busiest: while it grows it lays flashes on both sides, scatters particles and appends
 * further 200 and 210 records around itself.
 */
#include "game/effects/bexil_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/effects/charaeffect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace {

constexpr int kAdd = kiva::BlendAdd;
constexpr int kBlastSprite = 396;  // "bx_exp0%d"
// The blast's hit areas belong to neither fighter, so they touch both.
constexpr int kBothSides = 3;

// One row per code the set can create, giving its starting layer, scale, alpha and aux behaviour;
// param is what the update adds to the scale.
const CharaEffectInit kBexilInit[] = {
    // code layer scale alpha aux                auxValue param   param2
    {100, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 0, 0.0f, 1.0f, CharaAux::Angle, 0.0f, 0.175f, 0.0f},
    {210, 1, 0.0f, 1.0f, CharaAux::RandomAspect, 0.0f, 0.175f, 1.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {350, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

constexpr CharaExplosionLook kExplosion{180.0f, 200.0f};
constexpr CharaPuffLook kPuff{0.05f, kBlastSprite, 2, 720.0f, 128.0f};
// glow w, h; head w, h; core w, h; by scale, glow by aux, core squared, tint age
constexpr CharaTrailLook kTrailShot{72.0f, 40.0f, 54.0f, 18.0f, 48.0f, 10.0f, false, false, false, 6,
                                    {0x00, 0x80, 0xFF}};
constexpr CharaTrailLook kTrailBurst{60.0f, 36.0f, 48.0f, 16.0f, 40.0f, 8.0f, true, false, true, 6,
                                     {0x00, 0x80, 0xFF}};

// param is added to scale and then shrinks by 0.8 each frame, so the growth converges. From the
// 200 row (scale 0, param 0.175), the scale runs 0.175, 0.315, 0.427 and so on toward 0.875. From
// age 50 it fades by 0.01 a frame until the fade ends the record.
bool UpdateBlast(EffectData& e) {
  if (e.age < 50) {
    e.scale += e.param;
    e.param *= 0.8f;
  } else if (!CharaEffectFade(e, 0.01f)) {
    return false;
  }
  // (age - 2) % 3 picks 200 at ages 2, 5, 8 … 38 and 210 on the other ages up to 40. That makes 39
  // frames of flashes.
  if (e.age >= 2 && e.age <= 40) {
    const int code = (e.age - 2) % 3 == 0 ? 200 : 210;
    if (const FlashCreateFn create = KindSlot(FlashCreateTable, CHARA_BEXIL)) {
      (void)create(code, e.position, e.angle, e.ownerKey, 0, kBothSides);
    }
  }
  // For ages 0 to 10, two particles a frame start at random points within radius 100 of the
  // centre, in the XY plane.
  if (e.age <= 10) {
    for (int i = 0; i < 2; ++i) {
      const float a = kiva::RandFloat(-kPi, kPi);
      const float r = kiva::RandFloat(0.0f, 100.0f);
      const float at[3] = {e.position[0] + r * GameCos(a), e.position[1] + r * GameSin(a), e.position[2]};
      ParticleCreate(1000, e.sub, at, a, e.ownerKey, 0, 1);
    }
  }
  // The record may move once something is appended: work on copies.
  const float at[3] = {e.position[0], e.position[1], e.position[2]};
  const EffectData owner = e;
  // Ages 0, 5 … 40 spawn one 210 under CHARA_BEXIL and return at once, so that frame skips the
  // spawn below. No later step touches e after the append.
  if (owner.age <= 40 && owner.age % 5 == 0) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)CharaEffectSpawnEffect(owner, CHARA_BEXIL, 210, 0, at, turn);
    return true;
  }
  // On every other age below 50, the spawn alternates 200 on even ages and 210 on odd ones, under
  // CHARA_NONE.
  if (owner.age < 50) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)CharaEffectSpawnEffect(owner, CHARA_NONE, owner.age % 2 == 0 ? 200 : 210, 0, at, turn);
  }
  return true;
}

// Greenish for colour slot 0, bluish for slot 1.
uint32_t SlotTint(const EffectData& e, int a) {
  if (CharaEffectSideColour(e, 3) == 0) return EffectColour(a, a, 255, 255 - a / 2);
  return EffectColour(a, a, 255 - a / 2, 255);
}

// Two quads of the blast sprite, turned by the record's angle itself: the
// white ring, then the tinted core (brighter on even ages).
void TwoQuads(const EffectData& e, float ring, float core) {
  const kiva::Angle16 rot = kiva::RadToAngle(e.angle);
  const bool even = e.age % 2 == 0;
  EffectDrawQuad(EffectSpriteTexture(e.side, kBlastSprite, 0), e.position, ring, ring, 0, 0, 255, 255,
                 EffectColour(EffectAlphaByte(128.0f, e.alpha), 255, 255, 255), kAdd, rot);
  const int a = EffectAlphaByte(even ? 225.0f : 192.0f, e.alpha);
  EffectDrawQuad(EffectSpriteTexture(e.side, kBlastSprite, 1), e.position, core, core, 0, 0, 255, 255, SlotTint(e, a),
                 kAdd, rot);
}

}  // namespace

EffectData* BexilEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_BEXIL, kBexilInit, code, sub, pos, angle, ownerKey, delay, side);
}

// Returning false ends the record. A code without a case is kept alive.
bool BexilEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return CharaExplosionUpdate(e);
    case 200:
      return UpdateBlast(e);
    case 210:
      return CharaPuffUpdate(e, kPuff);
    case 300:
      // Code 300 holds full alpha for its first five ages, then fades 0.1 a frame.
      if (e.age > 5) return CharaEffectFade(e, 0.1f);
      return true;
    case 350:
      // Starting from alpha 1, code 350 loses 0.1 a frame from age 3 and grows 0.25 a frame. It
      // ends after about ten fading frames.
      if (e.age > 2) e.alpha -= 0.1f;
      e.scale += 0.25f;
      return e.alpha > 0.0f;
    case 400:
      // Code 400 grows only while its scale is below 1 and starts fading after age 20.
      if (e.scale < 1.0f) e.scale += 0.2f;
      if (e.age > 20) return CharaEffectFade(e, 0.05f);
      return true;
    default:
      return true;
  }
}

void BexilEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      CharaExplosionDraw(e, kExplosion);
      break;
    case 200: {
      // At the blast's settled scale of 0.875, the ring is 630 wide. The core is 714 on even ages
      // and 840 on odd ones, which gives a pulse.
      const float core = 960.0f * e.scale * (e.age % 2 == 0 ? 0.85f : 1.0f);
      TwoQuads(e, 720.0f * e.scale, core);
      break;
    }
    case 210:
      CharaPuffDraw(e, kPuff);
      break;
    case 300:
      CharaTrailDraw(e, kTrailShot);
      break;
    case 350:
      CharaTrailDraw(e, kTrailBurst);
      break;
    case 400: {
      // The glow uses one size for both quads, alternating 320 and 280 times scale.
      const float h = (e.age % 2 == 0 ? 320.0f : 280.0f) * e.scale;
      TwoQuads(e, h, h);
      break;
    }
    default:
      break;
  }
}
