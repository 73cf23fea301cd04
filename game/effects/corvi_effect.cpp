/*
 * Builds, ages and draws CORVI's effect records through the shared chara-effect helpers: create
 * hands kCorviInit to CharaEffectCreate, update picks a fade, a grow step or an orbit step by
 * code, and draw picks sprite quads, the bolt trail or the sphere glow by code. Only the petals,
 * codes 400 and 410, read outside state: each update looks up the bit by ownerKey and the fighter
 * by side, and puts the petal on a circle around the bit, with aux as its phase and param as its
 * radius. Any other code stays alive and draws nothing.
 */
#include "game/effects/corvi_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/weaponkind.h"

namespace {

// Sprite sets "cv_bit", "cv_bug0%d", "cv_petal0%d" and "cv_cone0%d".
constexpr int kBitSet = 420, kBugSet = 422, kPetalSet = 424, kConeSet = 413;

// One row per code; 100 is the only row on layer 0, so the insect missile's glow sits under the
// fighters.
const CharaEffectInit kCorviInit[] = {
    // code layer scale alpha aux          auxValue param param2
    {100, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {210, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {301, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {302, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {410, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// The bolt's trail: glow 60 x 40, head 48 x 16, core 40 x 8, tinted from age 5.
constexpr CharaTrailLook kTrail{60.0f, 40.0f, 48.0f, 16.0f, 40.0f, 8.0f, false, false, false, 5, {0x00, 0x80, 0xFF}};

// The orbit radius stops here: param starts at 0 and gains 4 per update, so it reads 4, 8, … 32
// and stops opening after 8 updates.
constexpr float kPetalRadius = 32.0f;

// A petal circles its bit at a radius that opens by 4 per update up to 32.
bool UpdatePetal(EffectData& e) {
  const EnemyData* bit = EnemyFind(e.ownerKey);
  // Returning false makes EffectUpdate erase the petal on this same pass.
  if (bit == nullptr || PlayerGetBySide(e.side) == nullptr) return false;  // nothing left to circle
  if (e.param < kPetalRadius) e.param += 4.0f;
  e.scale += 0.1f;
  // With a starting scale of 1 this holds it at 1; a scale lowered after creation climbs back by
  // 0.1 per update.
  if (e.scale > 1.0f) e.scale = 1.0f;
  e.aux += 0.1f;
  // aux is the orbit phase and gains 0.1 per update; angle follows it, so the drawn petal turns
  // with its orbit.
  e.angle = e.aux;
  e.position[0] = bit->pos[0] + GameCos(e.aux) * e.param;
  e.position[1] = bit->pos[1] + GameSin(e.aux) * e.param;
  // A 400 petal starts fading at age 31 and a 410 petal at age 51; before that it only orbits.
  if (e.age >= (e.code == 400 ? 31 : 51)) return CharaEffectFade(e, 0.05f);
  return true;
}

uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

// One quad of a sprite-set frame turned by minus the record's angle.
void DrawSprite(const EffectData& e, int set, int frame, float hw, float hh, float maximum, int blend) {
  // Always samples the texture's 0,0 to 127,127 cell; the radian angle is negated and turned into
  // a 16-bit angle.
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, hw, hh, 0, 0, 127, 127, White(maximum, e.alpha),
                 blend, kiva::RadToAngle(-e.angle));
}

void DrawSphereGlow(const EffectData& e) {
  // The sub argument chooses which atlas cell of the beam sphere texture is used.
  const kiva::RectI cell = SphereGlowCell(e.sub);
  EffectDrawQuad(BeamSphereTexture, e.position, 32.0f, 18.0f, cell.left, cell.top, cell.right, cell.bottom,
                 White(32.0f, e.alpha), kiva::BlendAdd, kiva::RadToAngle(-e.angle));
}

void DrawPetal(const EffectData& e) {
  // A 410 petal has twice the half extent of a 400 petal; only its height follows scale.
  const float size = e.code == 410 ? 64.0f : 32.0f;
  DrawSprite(e, kPetalSet, 1, size, size * e.scale, 192.0f, kiva::BlendNormal);
  // Two passes of the same quad: frame 1 blended normally, then frame 0 added over it.
  DrawSprite(e, kPetalSet, 0, size, size * e.scale, 192.0f, kiva::BlendAdd);
}

}  // namespace

EffectData* CorviEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_CORVI, kCorviInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool CorviEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100: return CharaEffectFade(e, 0.075f);
    // EffectUpdate raises age before this runs, so with delay 0 the first update sees age 1 and
    // fading starts on the third update.
    case 200: return e.age > 2 ? CharaEffectFade(e, 0.1f) : true;
    case 210: return e.age > 2 ? CharaEffectFade(e, 0.2f) : true;
    case 300:
    case 301:
    case 302: return CharaEffectFade(e, 0.1f);
    case 400:
    case 410: return UpdatePetal(e);
    case 500:
      // From alpha 1 the flash stays through 6 updates (alpha about 0.1 and scale 2.5), and the
      // 7th takes alpha below 0 and ends it.
      e.alpha -= 0.15f;
      e.scale += 0.25f;
      return e.alpha > 0.0f;
    default: return true;
  }
}

void CorviEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100: DrawSprite(e, kBugSet, 0, 32.0f * e.scale, 32.0f * e.scale, 128.0f, kiva::BlendAdd); break;
    case 200: CharaTrailDraw(e, kTrail); break;
    case 210: DrawSphereGlow(e); break;
    case 300:
    case 301:
    // Codes 300, 301 and 302 draw frames 0, 1 and 2 of the bit set.
    case 302: DrawSprite(e, kBitSet, e.code - 300, 27.0f * e.scale, 27.0f * e.scale, 128.0f, kiva::BlendAdd); break;
    case 400:
    case 410: DrawPetal(e); break;
    case 500:
      // Cycles frames 6, 7 and 8, holding each for 3 ages: ages 0 to 2 give 6, 3 to 5 give 7, 6 to
      // 8 give 8, and 9 gives 6 again.
      DrawSprite(e, kConeSet, 6 + (e.age / 3) % 3, 48.0f * e.scale, 48.0f * e.scale, 128.0f, kiva::BlendAdd);
      break;
    default: break;
  }
}
