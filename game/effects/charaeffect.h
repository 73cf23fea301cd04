// The per-character effect family: what every character's effect set (the
// create, update and draw slots at its CharaId in the Effect module's tables)
// has in common. A set is a table of initial values per code plus three small
// functions that branch on the code; the recurring looks (explosion, smoke
// puff, shot trail) are here as patterns that a set parametrises with its own
// sizes and sprites.
//
//   const CharaEffectInit kTable[] = {{100, 1, 2.0f, 0.0f, CharaAux::Angle}, ...};
//   EffectData* XEffectCreate(int code, int sub, const float pos[3], float angle,
//                             int ownerKey, int delay, int side) {
//     return CharaEffectCreate(CHARA_X, kTable, code, sub, pos, angle, ownerKey, delay, side);
//   }
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/effects/effect.h"

// ---------------------------------------------------------------- create

// Where a code's aux value comes from at creation.
enum class CharaAux : int32_t {
  Angle,         // the create's angle argument
  Value,         // the table's auxValue
  RandomAspect,  // RandFloat(0.25, 0.75): one random draw (the puff's aspect)
};

// The initial values of one code of a set; fields not named stay 0 and angle
// is always the create's angle argument.
struct CharaEffectInit {
  int32_t code;
  int32_t layer;
  float scale;
  float alpha;
  CharaAux aux;
  float auxValue;
  float param;
  float param2;
};

// The row of the table for the code, or null.
const CharaEffectInit *CharaEffectFindInit(const CharaEffectInit *table, size_t count, int code);

// The family's create: null (nothing appended) for a code not in the table;
// otherwise the record of the Effect module's create convention with the
// code's initial values, appended to EffectList.
EffectData *CharaEffectCreate(int kind, const CharaEffectInit *table, size_t count, int code, int sub,
                              const float pos[3], float angle, int ownerKey, int delay, int side);
template <size_t N>
EffectData *CharaEffectCreate(int kind, const CharaEffectInit (&table)[N], int code, int sub, const float pos[3],
                              float angle, int ownerKey, int delay, int side) {
  return CharaEffectCreate(kind, table, N, code, sub, pos, angle, ownerKey, delay, side);
}

// ---------------------------------------------------------------- update helpers

// Fades by step: alpha -= step; false (erase) once alpha is 0 or below.
inline bool CharaEffectFade(EffectData &e, float step) {
  e.alpha -= step;
  return e.alpha > 0.0f;
}

// What an update creates, owned like the record (its ownerKey and side):
// an effect of the set `kind` with delay 0, or a flash of the character
// `kind` (its FlashCreateTable entry, reserved 0). Empty slots create nothing.
EffectData *CharaEffectSpawnEffect(const EffectData &e, int kind, int code, int sub, const float pos[3], float angle);
int CharaEffectSpawnFlash(const EffectData &e, int kind, int code, const float pos[3], float angle);
// The first colour index of the record's side (SideColourTable column 0), or
// 0 for a side outside 1..2.
int CharaEffectSideColour(const EffectData &e, int column = 0);
// `count` effects of the set `kind` scattered about pos: the i-th moved by
// RandFloat(-spread, spread) in x, then in y (z kept), with delay
// firstDelay - delayStep x i, owned by ownerKey and side.
void CharaEffectScatter(int kind, int code, int sub, const float pos[3], float spread, int count, int firstDelay,
                        int delayStep, int ownerKey, int side);

// ---------------------------------------------------------------- explosion pattern

// Scale 2 and alpha 0 at creation; shrinks into place and turns opaque over
// ten updates, then jumps its age to 100 and drops below the fighters; holds
// until age 119, then fades and shrinks away (erased at age 139 with delay 0).
bool CharaExplosionUpdate(EffectData &e);
// Two quads of the "explosion" atlas cell of the record's colour index (sub):
// the ring (half size ringSize x scale, alpha max 128) and the core (half size
// coreSize x scale, 0.85 of that on even ages, alpha max 255); both additive,
// turned by the record's angle itself.
struct CharaExplosionLook {
  float ringSize;
  float coreSize;
  bool coreByBattleFrame = false;  // the core pulses with GameFrame, not the age
};
void CharaExplosionDraw(const EffectData &e, const CharaExplosionLook &look);

// ---------------------------------------------------------------- puff pattern

// Initial values: scale 0, alpha 1, aux RandomAspect, param 0.175, param2 1.
// Grows by a shrinking step for 19 updates, then fades by look.fade; its
// colour level (param2) is 0 from the first update on, so it draws black.
struct CharaPuffLook {
  float fade;         // alpha step from age 20
  int32_t sprite;     // ActionCode of the sprite set
  int32_t frame;      // texture of the set
  float size;         // half width = size x scale; half height times aux
  float alphaMax;
  bool white = false; // drawn white whatever its colour level
};
bool CharaPuffUpdate(EffectData &e, const CharaPuffLook &look);
void CharaPuffDraw(const EffectData &e, const CharaPuffLook &look);

// ---------------------------------------------------------------- trail pattern

// One record per frame left behind a moving shot, drawn from the beam atlases
// at the cell of the record's colour index (sub): a glow ("beamEmitB" left
// half, normal blend) and a core ("beamEmit" head while age < 2, then the
// "beamEmitB" right half, additive, tinted from tintAge on).
struct CharaTrailLook {
  float glowHalfWidth, glowHalfHeight;
  float headHalfWidth, headHalfHeight;
  float coreHalfWidth, coreHalfHeight;
  bool heightsByScale;    // the three half heights times scale
  bool glowAlphaByAux;    // glow alpha 32 x alpha x aux (else 32 x alpha)
  bool coreAlphaSquared;  // core alpha 255 x alpha x alpha (else 255 x alpha)
  int32_t tintAge;
  uint8_t tint[3];        // the core's RGB from tintAge on
};
inline constexpr uint8_t kCharaTrailTint[3] = {0x00, 0x80, 0xFF};
void CharaTrailDraw(const EffectData &e, const CharaTrailLook &look);
// The muzzle flare of a shot (initial scale 1, alpha 1, aux 1): from age 3
// it shrinks by 0.075 and fades by 0.1 a frame (erased at age 12 with delay
// 0); blue glow 60 x 50, head 48 x 16, core 40 x 8, all heights by scale,
// glow alpha by aux, core alpha squared, tinted from age 6.
bool CharaShotFlareUpdate(EffectData &e);
inline constexpr CharaTrailLook kCharaShotFlare{60.0f, 50.0f, 48.0f, 16.0f, 40.0f,           8.0f,
                                                true,  true,  true,  6,     {0x00, 0x80, 0xFF}};

// ---------------------------------------------------------------- smoke cloud

// A smoke cloud of a sprite set: frame min(age / 12, 3), half size 32 x
// scale, turned by the angle; a white quad at alpha 255 x alpha (normal
// blend), then the same quad with grey 128 x alpha added.
void CharaSmokeCloudDraw(const EffectData &e, int32_t sprite);

// ---------------------------------------------------------------- sprite flash

// Frames 0 (alpha max 64) then 1 (alpha max 255) of a sprite set, unrotated,
// depth 0, half size param x param2, white, additive: the hyper blasts.
void CharaBlastDraw(const EffectData &e, int sprite);
