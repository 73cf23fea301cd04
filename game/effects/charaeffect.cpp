/*
 * Provides the shared create, update and draw routines that per-character effect sets build on.
 * Creation finds the code's row in the caller's init table, fills a new record from it and returns
 * what EffectAppend gives back. The update helpers change scale and alpha on each call and return
 * false when the record should be erased. The draw routines read a record's sub, age, scale and
 * alpha and issue two or three quads. A look struct or sprite id lets one routine serve several
 * sets with different sizes.
 */
#include "game/effects/charaeffect.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"

namespace {

constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

// Bounds-checked lookup: an index outside 0..N-1 yields null instead of reading past the array, so
// an index derived from record data can be tested for null.
template <int N>
kiva::Texture *Pick(kiva::Texture *const (&set)[N], int i) {
  return (i >= 0 && i < N) ? set[i] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- create

const CharaEffectInit *CharaEffectFindInit(const CharaEffectInit *table, size_t count, int code) {
  // Linear scan in table order: with duplicate codes the first matching row wins, and a count of 0
  // returns null.
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return &table[i];
  }
  return nullptr;
}

EffectData *CharaEffectCreate(int kind, const CharaEffectInit *table, size_t count, int code, int sub,
                              const float pos[3], float angle, int ownerKey, int delay, int side) {
  const CharaEffectInit *init = CharaEffectFindInit(table, count, code);
  // A code with no row creates nothing, so a set's table is also the list of codes it accepts.
  if (init == nullptr) return nullptr;
  EffectData e = EffectNewRecord(kind, code, sub, pos, angle, ownerKey, delay, side);
  // The table's values overwrite whatever EffectNewRecord put into these fields.
  e.layer = init->layer;
  e.scale = init->scale;
  e.alpha = init->alpha;
  // A CharaAux value outside the three cases leaves aux as EffectNewRecord set it. With
  // RandomAspect, a puff of size 32 at scale 1 gets a half height between 8 and 24 in
  // CharaPuffDraw.
  switch (init->aux) {
    case CharaAux::Angle:
      e.aux = angle;
      break;
    case CharaAux::Value:
      e.aux = init->auxValue;
      break;
    case CharaAux::RandomAspect:
      e.aux = kiva::RandFloat(0.25f, 0.75f);
      break;
  }
  e.param = init->param;
  e.param2 = init->param2;
  return EffectAppend(e);
}

// ---------------------------------------------------------------- update helpers

EffectData *CharaEffectSpawnEffect(const EffectData &e, int kind, int code, int sub, const float pos[3], float angle) {
  return CallKindSlot(EffectCreateTable, kind, code, sub, pos, angle, e.ownerKey, 0, e.side);
}

int CharaEffectSpawnFlash(const EffectData &e, int kind, int code, const float pos[3], float angle) {
  return CallSlotOr(-1, FlashCreateTable, kind, code, pos, angle, e.ownerKey, 0, e.side);
}

void CharaEffectScatter(int kind, int code, int sub, const float pos[3], float spread, int count, int firstDelay,
                        int delayStep, int ownerKey, int side) {
  const EffectCreateFn create = KindSlot(EffectCreateTable, kind);
  // The slot is resolved once, before the loop; an empty slot returns before any random number is
  // drawn.
  if (create == nullptr) return;
  for (int i = 0; i < count; ++i) {
    // Each copy starts again from pos, so the offsets do not accumulate from one copy to the next.
    float at[3] = {pos[0], pos[1], pos[2]};
    at[0] += kiva::RandFloat(-spread, spread);
    at[1] += kiva::RandFloat(-spread, spread);
    // Delays decrease with i: firstDelay 10 and delayStep 3 give 10, 7, 4 and so on.
    create(code, sub, at, 0.0f, ownerKey, firstDelay - delayStep * i, side);
  }
}

int CharaEffectSideColour(const EffectData &e, int column) {
  // Sides other than 1 and 2 and columns outside 0..3 give 0 rather than indexing SideColourTable;
  // since the side is used directly as the row, row 0 is never read here.
  if (e.side < 1 || e.side > 2 || column < 0 || column > 3) return 0;
  return SideColourTable[e.side][column];
}

// ---------------------------------------------------------------- explosion

bool CharaExplosionUpdate(EffectData &e) {
  // Starting from scale 2 and alpha 0, ten steps of 0.1 reach scale 1; the values are then snapped
  // to exactly 1 so float drift does not carry into the hold.
  if (e.age < 100) {
    e.alpha += 0.1f;
    e.scale -= 0.1f;
    if (e.scale <= 1.0f) {
      e.scale = 1.0f;
      e.alpha = 1.0f;
      // Setting age to 100 makes the hold start at the same age however long the growth took, and
      // ages 100 to 119 change nothing.
      e.age = 100;
      e.layer = 0;
    }
  } else if (e.age >= 120) {
    // From scale 1, about 20 steps of 0.05 reach 0; float rounding decides whether it is the 20th
    // or the 21st.
    e.alpha -= 0.05f;
    e.scale -= 0.05f;
    if (e.scale <= 0.0f) return false;
  }
  return true;
}

void CharaExplosionDraw(const EffectData &e, const CharaExplosionLook &look) {
  if (e.sub < 0) return;  // not a colour index
  // sub / 8 picks the atlas and sub % 8 the cell. For example, sub 13 gives texture 1 and cell 5,
  // which is column 1 and row 1, so the ring samples x 256..383 and the core x 384..511, both at y
  // 128..255.
  kiva::Texture *tex = Pick(EffectTextures.explosion, e.sub / 8);
  if (tex == nullptr) return;
  const int q = e.sub % 8;
  const int cx = q / 4;
  const int cy = q % 4;
  const kiva::Angle16 rot = kiva::RadToAngle(e.angle);
  const float ring = look.ringSize * e.scale;
  EffectDrawQuad(tex, e.position, ring, ring, 256 * cx, 128 * cy, 256 * cx + 127, 128 * cy + 127,
                 EffectColour(EffectAlphaByte(128.0f, e.alpha), 255, 255, 255), kAdd, rot);
  float core = look.coreSize * e.scale;
  // The core alternates between full size and 0.85 size on successive values of the chosen
  // counter.
  if ((look.coreByBattleFrame ? GameFrame : e.age) % 2 == 0) core *= 0.85f;
  EffectDrawQuad(tex, e.position, core, core, 256 * cx + 128, 128 * cy, 256 * cx + 255, 128 * cy + 127,
                 EffectColour(EffectAlphaByte(255.0f, e.alpha), 255, 255, 255), kAdd, rot);
}

// ---------------------------------------------------------------- puff

bool CharaPuffUpdate(EffectData &e, const CharaPuffLook &look) {
  // Clearing param2 on every update makes the draw's level 255 × param2 zero unless look.white is
  // set; only a record that has never been updated keeps its init param2.
  e.param2 = 0.0f;
  if (e.age < 20) {
    // The growth step decays by a factor of 0.8 with a floor of 0.02. From 0.175 the steps are
    // 0.175, 0.14, 0.112 and so on, and they reach the floor after about ten updates.
    e.scale += e.param;
    e.param *= 0.8f;
    if (e.param < 0.02f) e.param = 0.02f;
    return true;
  }
  // From age 20 the puff no longer grows, and CharaEffectFade's result is the erase decision.
  return CharaEffectFade(e, look.fade);
}

void CharaPuffDraw(const EffectData &e, const CharaPuffLook &look) {
  kiva::Texture *tex = EffectSpriteTexture(e.side, look.sprite, look.frame);
  const float hw = look.size * e.scale;
  // aux scales only the height, which gives each puff its own aspect.
  const float hh = look.size * e.scale * e.aux;
  const int level = look.white ? 255 : static_cast<int>(255.0f * e.param2);
  EffectDrawQuad(tex, e.position, hw, hh, 0, 0, 255, 255,
                 EffectColour(EffectAlphaByte(look.alphaMax, e.alpha), level, level, level), kNormal,
                 kiva::RadToAngle(-e.angle));
}

// ---------------------------------------------------------------- trail

void CharaTrailDraw(const EffectData &e, const CharaTrailLook &look) {
  if (e.sub < 0) return;  // not a colour index
  // Here sub / 8 is the column and sub % 8 the row. For example, sub 9 gives glow x 240..359, core
  // x 360..479 and head x 256..383, all at y 64..127.
  const int cx = e.sub / 8;
  const int cy = e.sub % 8;
  const kiva::Angle16 rot = kiva::RadToAngle(-e.angle);
  const float k = look.heightsByScale ? e.scale : 1.0f;

  const float glowAlpha = look.glowAlphaByAux ? 32.0f * e.alpha * e.aux : 32.0f * e.alpha;
  EffectDrawQuad(BeamEmitBTexture, e.position, look.glowHalfWidth, look.glowHalfHeight * k, 240 * cx, 64 * cy,
                 240 * cx + 119, 64 * cy + 63, EffectColour(static_cast<int>(glowAlpha), 255, 255, 255), kNormal,
                 rot);

  // At ages 0 and 1 the head takes the place of the core and the function returns early; the glow
  // is drawn at every age.
  if (e.age < 2) {
    EffectDrawQuad(BeamEmitTexture, e.position, look.headHalfWidth, look.headHalfHeight * k, 256 * cx, 64 * cy,
                   256 * cx + 127, 64 * cy + 63, EffectColour(255, 255, 255, 255), kAdd, rot);
    return;
  }
  // Squaring makes the core fade faster: alpha 0.5 gives 63 instead of 127.
  const float coreAlpha = look.coreAlphaSquared ? 255.0f * e.alpha * e.alpha : 255.0f * e.alpha;
  const bool tinted = e.age >= look.tintAge;
  const uint32_t colour = tinted ? EffectColour(static_cast<int>(coreAlpha), look.tint[0], look.tint[1], look.tint[2])
                                 : EffectColour(static_cast<int>(coreAlpha), 255, 255, 255);
  EffectDrawQuad(BeamEmitBTexture, e.position, look.coreHalfWidth, look.coreHalfHeight * k, 240 * cx + 120, 64 * cy,
                 240 * cx + 239, 64 * cy + 63, colour, kAdd, rot);
}

bool CharaShotFlareUpdate(EffectData &e) {
  // The flare holds for ages 0..2. After that, alpha 1 reaches about 0 in ten steps of 0.1.
  if (e.age <= 2) return true;
  e.alpha -= 0.1f;
  e.scale -= 0.075f;
  return e.alpha > 0.0f;
}

// ---------------------------------------------------------------- smoke cloud

void CharaSmokeCloudDraw(const EffectData &e, int32_t sprite) {
  // Frames advance every 12 ages and stop at 3: ages 0..11 use frame 0, and age 36 and above use
  // frame 3.
  const int frame = e.age / 12 < 3 ? e.age / 12 : 3;
  // The mask keeps only the low eight bits, so the bytes stay in range only while alpha is in
  // 0..1. For example, alpha 0.5 gives 127 and grey 64.
  const int a = static_cast<int>(255.0f * e.alpha) & 0xFF;
  const int rgb = static_cast<int>(128.0f * e.alpha) & 0xFF;
  const float h = 32.0f * e.scale;
  kiva::Texture *texture = EffectSpriteTexture(e.side, sprite, frame);
  const kiva::Angle16 rot = kiva::RadToAngle(-e.angle);
  EffectDrawQuad(texture, e.position, h, h, 0, 0, 127, 127, EffectColour(a, 255, 255, 255), kNormal, rot);
  // The second pass uses the same texture and rectangle and adds up to 128 grey on top of the
  // first.
  EffectDrawQuad(texture, e.position, h, h, 0, 0, 127, 127, EffectColour(a, rgb, rgb, rgb), kAdd, rot);
}

// ---------------------------------------------------------------- sprite blast

void CharaBlastDraw(const EffectData &e, int sprite) {
  // For example, param 200 and param2 0.5 draw both frames at a half size of 100.
  const float h = e.param * e.param2;
  EffectDrawQuadUnrotated(EffectSpriteTexture(e.side, sprite, 0), e.position, h, h, 0, 0, 255, 255,
                          EffectColour(EffectAlphaByte(64.0f, e.alpha), 255, 255, 255), kAdd, 0.0f);
  EffectDrawQuadUnrotated(EffectSpriteTexture(e.side, sprite, 1), e.position, h, h, 0, 0, 255, 255,
                          EffectColour(EffectAlphaByte(255.0f, e.alpha), 255, 255, 255), kAdd, 0.0f);
}
