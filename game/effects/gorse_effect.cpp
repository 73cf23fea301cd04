/*
 * Creates, steps and draws GORSE's effect records. Creation only copies kGorseInit through
 * CharaEffectCreate, and update and draw choose by code. Most codes hold for a few steps and then
 * fade through CharaEffectFade. The explosion 200 uses the shared explosion helpers with
 * kSettling, and the spark 410 is drawn in towards a point in front of its owner part. The update
 * keeps a record with an unknown code alive, by returning true, and the draw shows nothing for it.
 */
#include "game/effects/gorse_effect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/effects/charaeffect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kAdd = kiva::BlendAdd;
constexpr int kNormal = kiva::BlendNormal;

// Sprite sets of GORSE's creature.
constexpr int kHandSet = 252, kCannonSet = 253;

// Starting values for each code, looked up by CharaEffectCreate.
const CharaEffectInit kGorseInit[] = {
    // code layer scale alpha aux              auxValue param  param2
    {100, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {150, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {170, 1, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {200, 1, 2.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {300, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {301, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {350, 0, 1.0f, 1.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {400, 1, 0.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
    {410, 1, 1.0f, 0.0f, CharaAux::Angle, 0.0f, 0.0f, 0.0f},
};

constexpr CharaExplosionLook kSettling{180.0f, 200.0f, false};

// Side colour slot 3 picks between the two tints used by the flares and the muzzle.
int SideSlot(const EffectData& e) { return CharaEffectSideColour(e, 3); }

// The spark first drifts along aux by param. It is then drawn towards an anchor 150 units ahead of
// its owner part, along the part's heading, by scaling its offset from the anchor by scale. For
// example, at scale 0.5 a spark 100 units out is moved to 50. Scale falls by 0.01 a step, so from
// 1 the spark lives about 100 steps. It dies at once if the owner part is gone.
bool UpdateSpark(EffectData& e) {
  e.alpha += 0.05f;
  if (e.alpha > 1.0f) e.alpha = 1.0f;
  e.position[0] += GameCos(e.aux) * e.param;
  e.position[1] += GameSin(e.aux) * e.param;
  e.scale -= 0.01f;
  const EnemyData* part = EnemyFind(e.ownerKey);
  if (part == nullptr) return false;
  const float ax = part->pos[0] + 150.0f * GameCos(part->heading);
  const float ay = part->pos[1] + 150.0f * GameSin(part->heading);
  e.position[0] = ax + (e.position[0] - ax) * e.scale;
  e.position[1] = ay + (e.position[1] - ay) * e.scale;
  return e.scale > 0.0f;
}

// The beam flares: the glow cell tinted by the side's colour slot, then the core.
void DrawFlare(const EffectData& e, float glowW, float glowH, float coreW, float coreH) {
  if (e.sub < 0) return;
  const kiva::Angle16 rot = kiva::RadToAngle(-e.angle);
  const int a = EffectAlphaByte(64.0f, e.alpha);
  // The glow alpha is capped at 64, so tint is at most 128.
  const int tint = (2 * a) & 0xFF;
  const uint32_t glow = SideSlot(e) == 0 ? EffectColour(a, tint, 255, 255) : EffectColour(a, 255, 255, tint);
  const kiva::RectI g = SphereGlowCell(e.sub);
  EffectDrawQuad(BeamSphereTexture, e.position, glowW * e.scale, glowH * e.scale, g.left, g.top, g.right, g.bottom,
                 glow, kNormal, rot);
  const kiva::RectI c = SphereCoreCell(e.sub);
  EffectDrawQuad(BeamSphereTexture, e.position, coreW * e.scale, coreH * e.scale, c.left, c.top, c.right, c.bottom,
                 EffectColour(EffectAlphaByte(255.0f, e.alpha), 255, 255, 255), kAdd, rot);
}

void DrawMuzzle(const EffectData& e) {
  CharaTrailLook look{};
  look.glowHalfWidth = 60.0f;
  look.glowHalfHeight = 40.0f;
  look.headHalfWidth = 48.0f;
  look.headHalfHeight = 16.0f;
  look.coreHalfWidth = 40.0f;
  look.coreHalfHeight = 8.0f;
  look.tintAge = 5;
  // Slot 0 tints the trail with 00 80 FF; every other slot tints it with FF FF 00.
  const bool slot0 = SideSlot(e) == 0;
  look.tint[0] = slot0 ? 0x00 : 0xFF;
  look.tint[1] = slot0 ? 0x80 : 0xFF;
  look.tint[2] = slot0 ? 0xFF : 0x00;
  CharaTrailDraw(e, look);
}

// A grey afterimage of a creature part, mirrored as the part was drawn.
void DrawAfterimage(const EffectData& e, int set, int frame, int texels, float size) {
  kiva::Texture* t = EffectSpriteTexture(e.side, set, frame);
  if (t == nullptr) return;
  const float s = size * e.scale;
  const kiva::RectI r = EffectScreenRect(e.position, s, s);
  // Putting right before left mirrors the sprite. When the angle is π/2 or more in size, top and
  // bottom are exchanged as well. texels − 1 is the last texel, so a 256 picture is sampled from 0
  // to 255. All four colour bytes are a, so the afterimage fades as grey.
  kiva::RectI dst{r.right, r.top, r.left, r.bottom};
  if (GameAbs(e.angle) >= kHalfPi) dst = kiva::RectI{r.right, r.bottom, r.left, r.top};
  const int a = EffectAlphaByte(255.0f, e.alpha);
  t->DrawRotate(dst, 1.0f, kiva::RectI{0, 0, texels - 1, texels - 1}, kiva::RadToAngle(-e.angle),
                EffectColour(a, a, a, a), kNormal);
}

// sub chooses the atlas (sub / 8, which must be 0 or 1) and a cell within it. For example, sub 13
// gives atlas 1 and q 5, so cx is 1 and cy is 1. The ring then comes from x 256..383, y 128..255,
// and the core from x 384..511, the right half of the same 256-wide cell. On even ages the core is
// drawn at 0.85 size, so it flickers.
void DrawSwelling(const EffectData& e) {
  if (e.sub < 0) return;
  const int atlas = e.sub / 8;
  if (atlas > 1) return;
  kiva::Texture* tex = EffectTextures.explosion[atlas];
  if (tex == nullptr) return;
  const int q = e.sub % 8;
  const int cx = q / 4;
  const int cy = q % 4;
  const float ring = 180.0f * e.scale;
  EffectDrawQuadUnrotated(tex, e.position, ring, ring, 256 * cx, 128 * cy, 256 * cx + 127, 128 * cy + 127,
                          EffectColour(EffectAlphaByte(128.0f, e.alpha), 255, 255, 255), kAdd);
  float core = 180.0f * e.scale;
  if (e.age % 2 == 0) core *= 0.85f;
  EffectDrawQuadUnrotated(tex, e.position, core, core, 256 * cx + 128, 128 * cy, 256 * cx + 255, 128 * cy + 127,
                          EffectColour(EffectAlphaByte(200.0f, e.alpha), 255, 255, 255), kAdd);
}

void DrawSpark(const EffectData& e) {
  if (e.sub < 0) return;
  const kiva::RectI g = SphereGlowCell(e.sub);
  const float glow = 120.0f * e.scale;
  EffectDrawQuad(BeamSphereTexture, e.position, glow, glow, g.left, g.top, g.right, g.bottom,
                 EffectColour(EffectAlphaByte(128.0f, e.alpha * e.scale), 255, 255, 255), kAdd, 0);
  const kiva::RectI c = SphereCoreCell(e.sub);
  const float core = 40.0f * e.scale;
  EffectDrawQuad(BeamSphereTexture, e.position, core, core, c.left, c.top, c.right, c.bottom,
                 EffectColour(EffectAlphaByte(255.0f, e.alpha * e.scale), 255, 255, 255), kAdd, 0);
}

}  // namespace

EffectData* GorseEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(CHARA_GORSE, kGorseInit, code, sub, pos, angle, ownerKey, delay, side);
}

bool GorseEffectUpdate(EffectData& e) {
  switch (e.code) {
    // 100 holds until past age 3, 150 until age 16 and 170 until age 2; after that each fades by
    // 0.1 a step.
    case 100: return e.age > 3 ? CharaEffectFade(e, 0.1f) : true;
    case 150: return e.age >= 16 ? CharaEffectFade(e, 0.1f) : true;
    case 170: return e.age >= 2 ? CharaEffectFade(e, 0.1f) : true;
    case 200: return CharaExplosionUpdate(e);
    case 300:
    case 301:
    case 350: return CharaEffectFade(e, 0.1f);
    case 400:
      // For its first 10 ages the swelling explosion gains 0.1 alpha a step, reaching 1 from the
      // table's 0; after that it fades.
      if (e.age < 10) {
        e.alpha += 0.1f;
        e.scale -= 0.05f;
        return true;
      }
      return CharaEffectFade(e, 0.1f);
    case 410: return UpdateSpark(e);
    default: return true;
  }
}

void GorseEffectDraw(const EffectData& e, int /*layer*/) {
  switch (e.code) {
    case 100: DrawFlare(e, 60.0f, 12.0f, 30.0f, 5.0f); break;
    case 150: DrawFlare(e, 60.0f, 16.0f, 40.0f, 5.0f); break;
    case 170: DrawMuzzle(e); break;
    case 200: CharaExplosionDraw(e, kSettling); break;
    case 300: DrawAfterimage(e, kHandSet, 1, 256, 72.0f); break;
    case 301: DrawAfterimage(e, kHandSet, 2, 256, 72.0f); break;
    case 350: DrawAfterimage(e, kCannonSet, 0, 512, 192.0f); break;
    case 400: DrawSwelling(e); break;
    case 410: DrawSpark(e); break;
    default: break;
  }
}
