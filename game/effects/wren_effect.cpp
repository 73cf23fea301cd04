/*
 * Builds, advances and draws WREN's effect records. Creation goes through the shared
 * CharaEffectCreate with the kWrenInit rows. Updates change scale, alpha and angle by code and
 * return false to end the record. Draws pick a sprite set or the beam emitter atlas by code. The
 * field (500) is the one code that touches game state: while it lives it puts a nearby opponent
 * into the stance condition and spawns rings and common flames.
 */
#include "game/effects/wren_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Sprite sets: moon (glow frame 1), blade (four frames), field ring, cone.
constexpr int kMoonSet = 456, kBladeSet = 457, kFieldSet = 458, kConeSet = 463;

// The field: its life, its reach, and how long it overheats.
constexpr int kFieldAges = 480;
// The distance from the field's position within which an opponent is caught.
constexpr float kFieldReach = 100.0f;
// The frames of the condition that each catch applies.
constexpr int kFieldFrames = 500;
// The index into conditionOn of the stance condition.
constexpr int kStanceSlot = 7;

// One row per code in the set; codes 150, 300 and 600 start in layer 1, the rest in layer 0.
const CharaEffectInit kWrenInit[] = {
    // code layer scale alpha aux         auxValue param param2
    {100, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {150, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {250, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {500, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {510, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {520, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {600, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

// Grows by grow and fades by fade each frame, ending once alpha reaches 0; a fade of 0.02 from
// alpha 1 lasts about 50 frames.
bool GrowAndFade(EffectData& e, float grow, float fade) {
  e.scale += grow;
  e.alpha -= fade;
  return e.alpha > 0.0f;
}

// The field lives through ages 0..480 and ends on the first frame past that.
bool UpdateField(EffectData& e) {
  if (e.age > kFieldAges) return false;
  if (PlayerData* o = PlayerGetOpponent(e.side)) {
    // Only an opponent not already in the condition is caught, so its 500 frames are not restarted
    // while it lasts.
    if (o->conditionOn[kStanceSlot] == 0 && GetDistance(o->pos, e.position) < kFieldReach) {
      PlayerApplyCondition(o, kStanceSlot, kFieldFrames);
    }
  }
  // Every 10th frame adds a ring 510 at the centre, turned at random; every 2nd frame adds a
  // common 3000 at a random point 10 to 80 from the centre.
  if (e.age % 10 == 0) {
    const float at[3] = {e.position[0], e.position[1], e.position[2]};
    const float a = kiva::RandFloat(-kPi, kPi);
    (void)CharaEffectSpawnEffect(e, CHARA_WREN, 510, 0, at, a);
  }
  if (e.age % 2 == 0) {
    const float t = kiva::RandFloat(-kPi, kPi);
    const float r = kiva::RandFloat(10.0f, 80.0f);
    const float at[3] = {e.position[0] + GameCos(t) * r, e.position[1] + GameSin(t) * r, e.position[2]};
    (void)CharaEffectSpawnEffect(e, CHARA_NONE, 3000, 0, at, 1.5707964f);
  }
  return true;
}

// Uses the whole 256-texel cell of the frame and turns the quad by -angle.
void Quad(const EffectData& e, int set, int frame, float hw, float hh, uint32_t colour, int blend) {
  EffectDrawQuad(EffectSpriteTexture(e.side, set, frame), e.position, hw, hh, 0, 0, 255, 255, colour, blend,
                 kiva::RadToAngle(-e.angle));
}

// White, with its alpha byte scaled from maximum by the record's alpha.
uint32_t White(float maximum, float alpha) { return EffectColour(EffectAlphaByte(maximum, alpha), 255, 255, 255); }

// The pile trails: the glow half of the "beamEmitB" cell of the record's colour.
void TrailGlow(const EffectData& e, float hw, float hh) {
  // sub picks the cell: column sub / 8 (240 wide) and row sub % 8 (64 high); for example, sub 10
  // gives column 1, row 2, and the glow half u 240..359.
  const int cx = e.sub / 8;
  const int cy = e.sub % 8;
  EffectDrawQuad(BeamEmitBTexture, e.position, hw, hh, 240 * cx, 64 * cy, 240 * cx + 119, 64 * cy + 63,
                 White(64.0f, e.alpha), kAdd, kiva::RadToAngle(-e.angle));
}

void TrailCore(const EffectData& e) {
  const int cx = e.sub / 8;
  const int cy = e.sub % 8;
  // The core's height shrinks with alpha, so it narrows as it fades; all four colour bytes take
  // the same value.
  const int a = EffectAlphaByte(128.0f, e.alpha);
  EffectDrawQuad(BeamEmitBTexture, e.position, 32.0f * e.scale, 20.0f * e.scale * e.alpha, 240 * cx + 120, 64 * cy,
                 240 * cx + 239, 64 * cy + 63, EffectColour(a, a, a, a), kAdd, kiva::RadToAngle(-e.angle));
}

}  // namespace

EffectData* WrenEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_WREN, kWrenInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool WrenEffectUpdate(EffectData& e) {
  switch (e.code) {
    case 100:
      return CharaEffectFade(e, 0.075f);
    case 150:
      return CharaEffectFade(e, 0.05f);
    case 200:
    case 250:
      return CharaEffectFade(e, 0.1f);
    // The blade also spins 0.125 radian a frame and lasts 20 frames at a fade of 0.05.
    case 300:
      e.scale += 0.075f;
      e.alpha -= 0.05f;
      e.angle += 0.125f;
      return e.alpha > 0.0f;
    case 500:
      return UpdateField(e);
    case 510:
    case 520:
      return GrowAndFade(e, 0.1f, 0.02f);
    case 600:
      return GrowAndFade(e, 0.1f, 0.1f);
    // Any other code returns true.
    default:
      return true;
  }
}

void WrenEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100:
      TrailGlow(e, 32.0f * e.scale, 20.0f * e.scale);
      break;
    case 150:
      TrailGlow(e, 48.0f * e.scale, 32.0f * e.scale);
      TrailCore(e);
      break;
    case 200:
      Quad(e, kMoonSet, 1, 72.0f * e.scale, 72.0f * e.scale, White(144.0f, e.alpha), kAdd);
      break;
    case 250:
      Quad(e, kMoonSet, 1, 72.0f * e.scale, 36.0f * e.scale, White(144.0f, e.alpha), kAdd);
      break;
    case 300: {
      // Shows blade frames 0, 1 and 2 for four frames each, then holds frame 3 from age 12.
      const int frame = e.age / 4 < 3 ? e.age / 4 : 3;
      Quad(e, kBladeSet, frame, 72.0f * e.scale, 72.0f * e.scale, White(255.0f, e.alpha), kNormal);
      break;
    }
    case 510:
      // The ring is drawn twice at the same size, normal then additive.
      Quad(e, kFieldSet, 0, 48.0f * e.scale, 48.0f * e.scale, White(128.0f, e.alpha), kNormal);
      Quad(e, kFieldSet, 0, 48.0f * e.scale, 48.0f * e.scale, White(128.0f, e.alpha), kAdd);
      break;
    case 520:
      Quad(e, kFieldSet, 0, 96.0f * e.scale, 28.0f * e.scale, White(96.0f, e.alpha), kNormal);
      break;
    case 600:
      Quad(e, kConeSet, 0, 96.0f * e.scale, 96.0f * e.scale, White(255.0f, e.alpha), kAdd);
      break;
    default:  // 500 draws nothing
      break;
  }
}
