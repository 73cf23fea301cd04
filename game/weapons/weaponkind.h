// What every character's weapon kinds share: the create convention (build a
// record, run the module's initialiser, set the per-code values, append or
// refuse), the per-code rows of the kind tables, and the movement, steering,
// colour, effect and drawing patterns of the laser, beam and missile families.
//
// A kind's create calls one of the *CreateKind templates with a setter that
// fills the per-code fields and returns false for a code that has no kind.
// The setter runs before anything is appended, so a refused code appends
// nothing; a setter that draws random numbers draws them only after it has
// accepted the code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "game/effects/commoneffect.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"

namespace kiva {
class Model;
}

// ---------------------------------------------------------------- create convention

template <typename SetCode>
int LaserCreateKind(CharaId kind, int code, const float pos[3], float angle, int ownerKey, int side,
                    int colourSlot, SetCode&& setCode) {
  LaserShot laser{};
  laser.kind = kind;
  LaserShotInit(laser, code, pos, angle, ownerKey, side, colourSlot);
  if (!setCode(laser)) return -1;
  return LaserAppend(std::move(laser));
}

template <typename SetCode>
int FlashCreateKind(CharaId kind, int code, const float pos[3], float angle, int ownerKey, int reserved, int side,
                    SetCode&& setCode) {
  FlashHit flash;
  FlashHitInit(flash, kind, code, pos, angle, ownerKey, reserved, side);
  if (!setCode(flash)) return -1;
  return FlashAppend(flash);
}

// As every create does, the initialiser runs (and takes an id) before the code
// is looked at; a refused code appends nothing.
template <typename SetCode>
int BeamCreateKind(CharaId kind, int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                   SetCode&& setCode) {
  BeamShot beam{};
  beam.kind = kind;
  BeamShotInit(beam, code, pos, angle, ownerKey, initialAge, side);
  if (!setCode(beam)) return -1;
  return BeamAppend(beam);
}

template <typename SetCode>
int MissileCreateKind(CharaId kind, int code, const float pos[3], float angle, int ownerKey, int initialAge,
                      int side, int colourSlot, SetCode&& setCode) {
  MissileShot missile{};
  missile.kind = kind;
  MissileShotInit(missile, code, pos, angle, ownerKey, initialAge, side, colourSlot);
  if (!setCode(missile)) return -1;
  return MissileAppend(missile);
}

// ---------------------------------------------------------------- kind tables

// Shapes as the kind tables write them.
constexpr HitShape ShapeNone() { return HitShape{0.0f, 0.0f, 0.0f, 0.0f}; }
constexpr HitShape ShapeCircle(float r) { return HitShape{0.0f, 0.0f, r, 0.0f}; }
constexpr HitShape ShapeBox(float halfWidth, float halfHeight) { return HitShape{halfWidth, halfHeight, 0.0f, 0.0f}; }

struct LaserKindRow {
  int32_t code;
  int32_t damage;
  int32_t attackType;
  int32_t cutMode;
  float knockback;
  uint8_t weight;
};
struct FlashKindRow {
  int32_t code;
  int32_t attackType;
  HitShape shape;
  int32_t damage;
  float knockback;
};
struct BeamKindRow {
  int32_t code;
  float speed;
  HitShape shape;
  int32_t damage;
  float knockback;
};
struct MissileKindRow {
  int32_t code;
  float speed;
  int32_t hp;
  int32_t damage;
  HitShape body;
  HitShape hurt;
  float knockback;
};

// The row of the code, or null.
template <typename Row, size_t N>
const Row* FindKindRow(const Row (&rows)[N], int code) {
  for (const Row& r : rows) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

void ApplyKindRow(LaserShot& laser, const LaserKindRow& row);
void ApplyKindRow(FlashHit& flash, const FlashKindRow& row);
void ApplyKindRow(BeamShot& beam, const BeamKindRow& row);
void ApplyKindRow(MissileShot& missile, const MissileKindRow& row);

// A create whose per-code values are all in its table: the row's values, then
// `extra` (for fields beyond the table's columns; may be a no-op lambda).
template <size_t N, typename Extra>
int LaserCreateFromRows(CharaId kind, const LaserKindRow (&rows)[N], int code, const float pos[3], float angle,
                        int ownerKey, int side, int colourSlot, Extra&& extra) {
  const LaserKindRow* row = FindKindRow(rows, code);
  return LaserCreateKind(kind, code, pos, angle, ownerKey, side, colourSlot, [&](LaserShot& l) {
    if (row == nullptr) return false;
    ApplyKindRow(l, *row);
    extra(l);
    return true;
  });
}
template <size_t N, typename Extra>
int FlashCreateFromRows(CharaId kind, const FlashKindRow (&rows)[N], int code, const float pos[3], float angle,
                        int ownerKey, int reserved, int side, Extra&& extra) {
  const FlashKindRow* row = FindKindRow(rows, code);
  return FlashCreateKind(kind, code, pos, angle, ownerKey, reserved, side, [&](FlashHit& f) {
    if (row == nullptr) return false;
    ApplyKindRow(f, *row);
    extra(f);
    return true;
  });
}
template <size_t N, typename Extra>
int BeamCreateFromRows(CharaId kind, const BeamKindRow (&rows)[N], int code, const float pos[3], float angle,
                       int ownerKey, int initialAge, int side, Extra&& extra) {
  const BeamKindRow* row = FindKindRow(rows, code);
  return BeamCreateKind(kind, code, pos, angle, ownerKey, initialAge, side, [&](BeamShot& b) {
    if (row == nullptr) return false;
    ApplyKindRow(b, *row);
    extra(b);
    return true;
  });
}
template <size_t N, typename Extra>
int MissileCreateFromRows(CharaId kind, const MissileKindRow (&rows)[N], int code, const float pos[3], float angle,
                          int ownerKey, int initialAge, int side, int colourSlot, Extra&& extra) {
  const MissileKindRow* row = FindKindRow(rows, code);
  return MissileCreateKind(kind, code, pos, angle, ownerKey, initialAge, side, colourSlot, [&](MissileShot& m) {
    if (row == nullptr) return false;
    ApplyKindRow(m, *row);
    extra(m);
    return true;
  });
}
// The `extra` of a create that needs nothing beyond its row.
struct NoExtra {
  template <typename Record>
  void operator()(Record&) const {}
};

// ---------------------------------------------------------------- colours, effects, other weapons

// SideColourTable[side][column]: columns 0..2 the side's colour indices, 3 its
// colour slot. A side other than 1 or 2 reads 0.
int SideColour(int side, int column);
// EffectCreateTable[chara](code, sub, pos, angle, ownerKey, 0, side); chara 0 is the common set.
// These creates make nothing (null or -1) through an empty slot.
EffectData* WeaponEffect(CharaId chara, int code, int sub, const float pos[3], float angle, int ownerKey, int side);
// The same with a delay (a negative delay keeps the effect dormant that long).
EffectData* WeaponEffectDelayed(CharaId chara, int code, int sub, const float pos[3], float angle, int ownerKey,
                                int delay, int side);
// An effect scattered around a centre: moved by RandFloat(-d, d) in x, then by
// RandFloat(-d, d) in y (one draw each, in that order; z the centre's).
EffectData* WeaponScatterEffect(CharaId chara, int code, int sub, const float centre[3], float d, float angle,
                                int ownerKey, int delay, int side);
inline EffectData* CommonEffect(int code, int sub, const float pos[3], float angle, int ownerKey, int side) {
  return WeaponEffect(CHARA_NONE, code, sub, pos, angle, ownerKey, side);
}
// A puff of a run of eight common effects (DrawRunEffect): code first +
// RandInt(0, 100) mod 8, angle base + RandFloat(-spread, spread), drawn in the
// order given.
EffectData* CommonPuff(int first, int sub, const float pos[3], float base, float spread, int ownerKey, int side,
                       RunOrder order);
// FlashCreateTable[chara](code, pos, angle, ownerKey, 0, side): the flash's index or -1.
int WeaponFlash(CharaId chara, int code, const float pos[3], float angle, int ownerKey, int side);
// BeamCreateTable[chara](code, pos, angle, ownerKey, 0, side): the beam's index or -1.
int WeaponBeam(CharaId chara, int code, const float pos[3], float angle, int ownerKey, int side);

// ---------------------------------------------------------------- movement and steering

// pos.xy += (cos angle, sin angle) * distance; z unchanged.
void StepAlong(float pos[3], float angle, float distance);
// out = pos + (cos angle, sin angle) * distance, z 0 (the point `distance` along a
// direction; a negative distance lies behind).
void PointAlong(const float pos[3], float angle, float distance, float out[3]);
// Puts a point that has left the arena back on its rim (radius 540) along
// its direction from the centre; returns that direction. A shot that
// rebounds off the rim there turns its travel to 2 d + pi - travel.
float PutOnArenaRim(float pos[3]);
float ReboundAngle(float rimDirection, float travel);
// The direction backwards of an angle (angle + pi).
inline float Backwards(float angle) { return angle + kPi; }
// Turns angle toward the opponent of `side` by at most rate (TurnToward). No
// opponent: unchanged.
void SteerTowardOpponent(float& angle, int side, const float pos[3], float rate);

// Beams: the straight step along the move angle, and the arena test after it.
inline void BeamStraightStep(BeamShot& beam) { StepAlong(beam.pos, beam.moveAngle, beam.speed); }
bool BeamInsideArena(const BeamShot& beam, float margin);
// Missiles: the move along the move angle; the fade-in (0, 0.2, ... then exactly 1).
inline void MissileMove(MissileShot& missile) { StepAlong(missile.pos, missile.moveAngle, missile.speed); }
bool MissileInsideArena(const MissileShot& missile, float margin);
void MissileAppearStep(MissileShot& missile);
// Glow pulses from p = 2 pi (age mod 50) / 50: A = 0.85 + 0.15 sin p, B = 0.75 + 0.25 sin p.
float MissilePulseA(int age);
float MissilePulseB(int age);

// Lasers: direction point at distance d from the origin (z 0); a straight chain
// of `count` circles of radius r every `step` units from the origin (the
// segment array is emptied first and keeps its storage).
inline void LaserPointAt(const LaserShot& laser, float d, float out[3]) {
  PointAlong(laser.origin, laser.angle, d, out);
}
void LaserBuildChain(LaserShot& laser, int count, float step, float radius);
// A flash of the laser's own kind at origin + dir·distance, along the laser,
// with its owner and side: the flash's index or -1. The wide lasers hit
// through such flashes and keep their segments empty.
int LaserLayFlash(const LaserShot& laser, int code, float distance);
// One quad of a wide laser's band: centred on origin + dir·along (screen
// point), half length L and half thickness H in arena units, turned with the
// laser, white with the alpha given.
void LaserDrawBand(const LaserShot& laser, kiva::Texture* texture, float along, float halfLength, float halfThickness,
                   const kiva::RectI& src, int alpha, int blend);
// The three-quad band of the wide lasers that hit through flashes: centred
// `along` the laser with half length `halfLength`; a soft body (source rows
// 100..199, alpha 64, normal blend), a bright body at 0.75 of its thickness
// (rows 0..99, alpha 128, additive) and a core row (200 + 40k .. 239 + 40k,
// k = (age div 2) mod 3, additive). The thicknesses open from 4 times at age 0
// to 1 at age 10 ((40 - 3 age) / 10) and close after closeAfter with
// (end - age) / (end - closeAfter).
struct WideBandLook {
  int sheet;           // ActionCode of the sprite set
  int texture;         // texture of the set
  float along;
  float halfLength;
  float thickFlicker;  // half thickness on flicker frames
  float thick;         // and on the others
  float core;          // the core row's half thickness
  int coreAlpha;
  int closeAfter;
  int end;
};
void LaserDrawWideBand(const LaserShot& laser, const WideBandLook& look);
// The wide laser with a muzzle sphere: a band of half length 1000 centred
// 1000 along the laser (three quads of the sheet: the soft body at fade / 5,
// the bright body at 0.75 of the thickness at fade / 3, a thin core row
// (age div 2) mod 3 at alpha 160), and the sphere 30 along it. Thickness,
// core and sphere open over the first five ages and close after closeAfter
// with (end - age) / (end - closeAfter), which also fades (255 before it).
struct WideLaserLook {
  int sheet;           // ActionCode of the sprite set
  int texture;         // texture of the set
  float thickFlicker;  // half thickness on flicker frames
  float thick;         // and on the others
  int closeAfter;
  int end;
  float coreThick;     // the core row's half thickness
  float sphere;        // the sphere's half size
  int sphereColumn;    // the side colour column of the sphere
  int glowDiv;         // sphere glow alpha fade / glowDiv
  int coreDiv;         // sphere core alpha fade / coreDiv
};
void WideLaserDraw(const LaserShot& laser, const WideLaserLook& look);
// Pulse frames: (age div 3) even. Flicker frames: (age div 2) odd.
inline bool LaserPulse(int age) { return (age / 3) % 2 == 0; }
inline bool LaserFlicker(int age) { return (age / 2) % 2 == 1; }

// ---------------------------------------------------------------- drawing

// Texture or model `index` of ModelTable[colourSlot][actionCode]; null when the
// set has no such entry (a loader that found nothing leaves it empty).
kiva::Texture* SheetTexture(int colourSlot, int actionCode, int index);
kiva::Model* SheetModel(int colourSlot, int actionCode, int index);

// White with the low 8 bits of `alpha` as its alpha byte.
constexpr kiva::Color32 WhiteAlpha(int alpha) {
  return (static_cast<kiva::Color32>(alpha & 0xFF) << 24) | 0x00FFFFFFu;
}
// RGB 0..255 each with the low 8 bits of `alpha`.
constexpr kiva::Color32 ColourAlpha(int alpha, int r, int g, int b) {
  return (static_cast<kiva::Color32>(alpha & 0xFF) << 24) | (static_cast<kiva::Color32>(r & 0xFF) << 16) |
         (static_cast<kiva::Color32>(g & 0xFF) << 8) | static_cast<kiva::Color32>(b & 0xFF);
}
// The truncated product factor x maximum, as an alpha byte (low 8 bits).
int AlphaByte(float factor, float maximum);

// A world point on the battle screen (GameWorldToScreen of a copy).
void WorldToScreen(const float world[3], float screen[3]);
// An arena size in screen pixels (divided by the camera zoom).
float ScreenSize(float arenaSize);
// The destination rectangle p +- (hw, hh) in screen pixels, edges truncated toward zero.
kiva::RectI ScreenRect(float x, float y, float hw, float hh);
// One quad at a screen point with half sizes already in screen pixels, rotated
// by RadToAngle(-angle), depth 1. A null texture draws nothing.
void DrawScreenQuad(kiva::Texture* texture, const float screen[2], float hw, float hh, const kiva::RectI& src,
                    float angle, kiva::Color32 colour, int blend);
// The same with half sizes in arena units (divided by the zoom first).
inline void DrawArenaQuad(kiva::Texture* texture, const float screen[2], float hw, float hh, const kiva::RectI& src,
                          float angle, kiva::Color32 colour, int blend) {
  DrawScreenQuad(texture, screen, ScreenSize(hw), ScreenSize(hh), src, angle, colour, blend);
}
// The beam image draw: a quad of half sizes (w, h) (arena units) at the beam,
// turned by its draw angle, white with alpha byte trunc(beam.alpha x maximum).
void BeamDrawImage(const BeamShot& beam, kiva::Texture* texture, const kiva::RectI& src, float w, float h,
                   float maximum, int blend);

// Colour atlas cells (colour index c). "beamSphere": with d = c mod 10 and
// q = c div 10, the 100 x 100 glow cell and the 50 x 50 core cell.
kiva::RectI SphereGlowCell(int colour);
kiva::RectI SphereCoreCell(int colour);
// "beamEmit" 256 x 64 cells and "beamEmitB" 240 x 64 cells at column c div 8,
// row c mod 8: the 128 x 64 bright head, the 120 x 64 glow and core halves.
kiva::RectI EmitHeadCell(int colour);
kiva::RectI EmitGlowCell(int colour);
kiva::RectI EmitCoreCell(int colour);
// The sphere: the glow cell into a square of half side G (arena units), alpha
// trunc(alpha x glowMax), then the core cell into half side C, alpha trunc(alpha
// x coreMax); unrotated.
struct SphereLook {
  float glowMax = 96.0f;
  int glowBlend = 1;
  float coreMax = 255.0f;
  int coreBlend = 2;
};
void DrawSphere(const float screen[2], int colour, float glowHalf, float coreHalf, float alpha,
                const SphereLook& look = SphereLook{});

// One model layer of a missile draw: ModelTable[colourSlot][spriteCode] model
// `frame`, transform reset, diffuse when given, position (x, y, 0), scale when
// given, turned about Z by RadToAngle(angle), updated and rendered.
struct ModelLayer {
  int spriteCode = 0;
  int frame = 0;
  float x = 0.0f, y = 0.0f;
  float angle = 0.0f;
  bool diffuse = false;
  float alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
  bool scaled = false;
  float scaleX = 1.0f, scaleY = 1.0f;
  float scaleZ = 1.0f;  // with scaled
};
void DrawModelLayer(int colourSlot, const ModelLayer& layer);
// A tinted, scaled layer at a point (opaque white until its colour is set).
ModelLayer ScaledModelLayer(int spriteCode, int frame, const float pos[3], float angle, float scaleX, float scaleY,
                            float scaleZ = 1.0f);

// ---------------------------------------------------------------- flash on-hit building blocks

// An effect of the common set at the victim: sub = the flash side's colour
// column k, owner key and side of the flash, delay 0.
EffectData* FlashVictimEffect(const FlashHit& flash, const PlayerData& victim, int code, int column, float angle);
// The same at another point ("effects at the flash": the flash's own position).
EffectData* FlashEffectAt(const FlashHit& flash, const float at[3], int code, int column, float angle);
// One draw of RandFloat(-pi, pi): a random effect angle.
float FlashRandomAngle();
// n common effects 1110 at the victim (colour column k), at i (2 pi / n) +
// RandFloat(-jitter, jitter) for i from -(n div 2) to n - 1 - (n div 2). A
// rotated ring first draws one base angle RandFloat(-pi, pi) for all of them.
void FlashSparkRing(const FlashHit& flash, const PlayerData& victim, int n, int column, float jitter = 0.25f,
                    bool rotated = false);
// The same ring around another point (the flash's own position).
void FlashSparkRingAt(const FlashHit& flash, const float at[3], int n, int column, float jitter = 0.25f,
                      bool rotated = false);
// The same ring turned to a given base angle (no draw for the base).
void FlashSparkRingTurned(const FlashHit& flash, const float at[3], int n, int column, float base,
                          float jitter = 0.25f);
// The attacker (the fighter of the flash's side) gets its melee chain flag set.
void FlashSetChainFlag(const FlashHit& flash);
// The flash's angle becomes the direction from the victim to the flash (pull)
// or from the flash to the victim (push), so the knock-back follows it.
void FlashPullToCentre(FlashHit& flash, const PlayerData& victim);
void FlashPushFromCentre(FlashHit& flash, const PlayerData& victim);
// Knock-back guards: a victim in the common knock-back action whose speed is
// above the limit (or whose frame in it is below the limit) is spared: the
// flash stops dealing damage and the guard returns true (the on-hit then does
// nothing else).
bool FlashKnockbackGuardSpeed(FlashHit& flash, const PlayerData& victim, float speedLimit);
bool FlashKnockbackGuardFrames(FlashHit& flash, const PlayerData& victim, int frameLimit);
// Damage gate: a flash whose creator zeroed its damage (the frames between
// damaging ones) shows nothing; the touch still staggers and throws.
inline bool FlashDamageGated(const FlashHit& flash) { return flash.damage == 0; }
// The heavy blow: a white common effect 2701 at the flash (angle 0), sound 25
// and a blur of 10 frames at 0.75 (blend 1).
void FlashHeavyBlow(const FlashHit& flash);
// Combo boost: an attacker with 12 or more combo hits throws with knock-back 10.
void FlashComboBoost(FlashHit& flash);
// An effect of the common set moved from the victim by RandFloat(-d, d) in x,
// then in y (z the victim's).
EffectData* FlashOffsetEffect(const FlashHit& flash, const PlayerData& victim, int code, int column, float angle,
                              float d);

// ---------------------------------------------------------------- beam family

// The beam's colour: column 0 of its side's row.
inline int BeamColour(const BeamShot& beam) { return SideColour(beam.side, 0); }
// An effect of a set (CHARA_NONE for the common set) at the beam in its colour:
// at its draw angle, or at the angle given.
EffectData* BeamEffect(CharaId chara, const BeamShot& beam, int code);
EffectData* BeamEffectAt(CharaId chara, const BeamShot& beam, int code, float angle);
// `count` particles of the type in the beam's colour, thrown backwards.
void BeamParticlesBackwards(const BeamShot& beam, int type, int count = 1);
// The usual on-vanish: common effect E backwards, P particles 1000 along the
// draw angle, N sparks 1000 (third argument S), then sound 19 (timed for
// soundFrames frames when above 0, else once); all in the colour of the
// side's column `column` (0 unless a kind says otherwise).
struct BeamBurst {
  int effect;
  int particles;
  int sparkPoints;
  int sparks;
  int soundFrames = 0;
  int column = 0;           // the side colour column of the effect, particles and sparks
  int particleColour = -1;  // the particles' colour index; -1: the column's colour
};
void BeamHitBurst(const BeamShot& beam, const BeamBurst& burst);
// A flash or a follow-up beam of the character at the beam, along its draw
// angle, with its owner and side: the new record's index or -1.
int BeamLayFlash(CharaId chara, const BeamShot& beam, int code);
int BeamFollowUp(CharaId chara, const BeamShot& beam, int code);
// A charged shot's on-vanish: the follow-up beam where it struck, then sound
// 19. Works on a copy: the follow-up may move the list's storage.
void BeamVanishIntoFollowUp(CharaId chara, const BeamShot& beam, int code);
// The rifle bolt: gone once out of the arena (margin 10); the character's
// trail effect every frame, common effects 1351 and 1352 at age 1, one
// particle of `particle` thrown backwards while younger than 10. Keep: true.
bool BeamUpdateRifleBolt(CharaId chara, BeamShot& beam, int trail, int particle);
// A sprite-set image of the beam's side (colour slot column 3): frame of the
// ActionCode drawn as BeamDrawImage.
void BeamDrawSetImage(const BeamShot& beam, int actionCode, int frame, const kiva::RectI& src, float w, float h,
                      float maximum, int blend);

// ---------------------------------------------------------------- missile family

// Homing steps toward the opponent of the missile's side.
inline void MissileHomeMoveAngle(MissileShot& missile, float rate) {
  SteerTowardOpponent(missile.moveAngle, missile.side, missile.pos, rate);
}
inline void MissileHomeDrawAngle(MissileShot& missile, float rate) {
  SteerTowardOpponent(missile.angle, missile.side, missile.pos, rate);
}
// Smoke trail: common effect 2000 (sub 0) 20 units behind along the draw
// angle (z 0), at a random angle.
void MissileSmokeTrail(const MissileShot& missile);
// Exhaust burst: common effect 2600 + (RandInt(0, 100) mod 8), sub 13, at the
// missile, angle = draw angle + RandFloat(-jitter, jitter), the two drawn in
// the order given, with the delay given.
void MissileExhaustBurst(const MissileShot& missile, RunOrder order, int sub = 13, float jitter = 0.2f,
                         int delay = 0);
// A graze target (common effect 100, sub 0) left where the missile is, at its
// draw angle. It belongs to no fighter: a hostile shot that grazes it is
// marked and shows the graze, but nobody is paid for it.
EffectData* MissileGrazeTarget(const MissileShot& missile);
// The small explosion: common effects 610 (sub 0) and 1300 (sub 1) at the
// missile, angle 0, then sound.
void MissileSmallExplosion(const MissileShot& missile, int sound);
// An effect of a set at the missile with the missile's owner and side.
EffectData* MissileEffect(CharaId chara, const MissileShot& missile, int code, int sub, float angle);

// The model-layer look of a missile: a flame set drawn `flameBack` units
// behind the nose once `appear` is 1 (frame 1, then frame 0 squeezed to
// (1, 0.3) on even age/2), a body frame, then two glow frames with pulses A
// and B; body and glows scaled (3 - 2s, s), the body black until s reaches 1.
struct MissileLook {
  int bodySet;
  int bodyFrame;
  int glowFrameA;
  int glowFrameB;
  int flameSet;       // -1: no flame
  float flameBack;
};
void MissileDrawLayers(const MissileShot& missile, const MissileLook& look);
// The flame alone: `flameSet` frame 1, then frame 0 squeezed to (1, 0.3) on
// even age/2, `back` units behind the nose, additive; the blend is Add after.
void MissileDrawFlame(const MissileShot& missile, int flameSet, float back);

// A body frame and the two glow frames after it on one spot, all at one scale
// and turn: the body (diffuse (1, level, level, level) when bodyDiffuse, else
// its own colour) in the blend mode already set, then additive the glows with
// diffuse (glow x pulse, 1, 1, 1) for the soft pulses below; Normal after.
struct GlowTrio {
  int spriteCode;
  int bodyFrame;
  float x, y, angle;
  float scaleX, scaleY;
  bool bodyDiffuse;
  float level;  // body colour
  float glow;   // factor of both glow alphas
};
void DrawGlowTrio(int colourSlot, const GlowTrio& trio, int age);
// Soft pulses from p = 2 pi (age mod 50) / 50: A = 0.75 + 0.25 sin p, B = 0.65 + 0.35 sin p.
float SoftPulseA(int age);
float SoftPulseB(int age);

// ---------------------------------------------------------------- segment-laser family

// The straight segment laser: 60 circles every 30 units, radius 20 through
// age 20 and 0 after, ends when the update sees age 30. At age 1 it lays its
// muzzle effect (a set's code and sub at the origin, along the laser).
struct SegmentLaserMuzzle {
  CharaId chara;
  int code;
  int sub;
  int sideColumn = -1;  // 0..3: the sub is this colour column of the laser's side instead
};
constexpr int kSegmentLaserCount = 60;
constexpr float kSegmentLaserStep = 30.0f;
constexpr float kSegmentLaserRadius = 20.0f;
constexpr int kSegmentLaserHitAge = 20;
constexpr int kSegmentLaserEndAge = 30;
bool SegmentLaserUpdate(LaserShot& laser, const SegmentLaserMuzzle& muzzle);
// The fade of the last ten frames: (30 - age) / 10 once age is above 20, else 1.
float SegmentLaserFade(int age);

// The draw: a muzzle quad at segment 0, two quads along the laser at every
// other segment (optionally all but the last). Sizes in arena units; pulse
// frames add screen pixels to the muzzle and use the pulse height of quad A.
struct SegmentLaserQuad {
  float halfWidth;
  float halfHeight;
  float pulseHalfHeight;  // the half height on pulse frames
  bool fades;             // the half height shrinks by SegmentLaserFade
  kiva::RectI src;
  int alpha;
};
struct SegmentLaserLook {
  int sheet;  // ActionCode of the sprite set, texture 0
  float muzzleHalf;
  float muzzlePulsePixels;
  kiva::RectI muzzleSrc;
  SegmentLaserQuad quadA;
  SegmentLaserQuad quadB;
  bool skipLast;
};
void SegmentLaserDraw(const LaserShot& laser, const SegmentLaserLook& look);
// The on-hit: on even ages only, a spark 1000 and five common effects 1110
// fanned 0.65 apart (each jittered by RandFloat(-0.45, 0.45)) at segment k in
// colour column `column`, then sound 19 (timed 4) when `sound` is set.
void SegmentLaserOnHit(const LaserShot& laser, int segmentIndex, int column, bool sound);

// A character's segment laser kind: laser 100 with the family's row, its
// muzzle effect, its look, and the colour column and sound of its on-hit. A
// character's laser table slots forward to the SegmentLaserKind* calls, which
// leave every other code alone (create refuses it, update keeps it, draw and
// on-hit do nothing).
constexpr int kSegmentLaserCode = 100;
constexpr LaserKindRow kSegmentLaserRow{kSegmentLaserCode, 10, 3, 2, 5.0f, 1};
struct SegmentLaserKind {
  CharaId chara;
  SegmentLaserMuzzle muzzle;
  SegmentLaserLook look;
  int hitColumn;
  bool hitSound;
};
int SegmentLaserKindCreate(const SegmentLaserKind& kind, int code, const float pos[3], float angle, int ownerKey,
                           int side, int colourSlot);
bool SegmentLaserKindUpdate(const SegmentLaserKind& kind, LaserShot& laser);
void SegmentLaserKindDraw(const SegmentLaserKind& kind, const LaserShot& laser);
void SegmentLaserKindOnHit(const SegmentLaserKind& kind, const LaserShot& laser, int segmentIndex);
// PELLA's sheet layout ("pl_laser", shared by EBBE's sheet) with the sheet's
// ActionCode: the muzzle flare and the two layers of the beam's body.
constexpr SegmentLaserLook PellaSheetLaserLook(int sheet) {
  return SegmentLaserLook{
      sheet,
      60.0f,
      5.0f,
      kiva::RectI{448, 64, 512, 127},
      SegmentLaserQuad{80.0f, 50.0f, 60.0f, true, kiva::RectI{320, 64, 383, 127}, 32},
      SegmentLaserQuad{120.0f, 20.0f, 20.0f, false, kiva::RectI{384, 64, 447, 127}, 32},
      false,
  };
}
