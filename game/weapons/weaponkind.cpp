/*
 * Shared helpers that the per-character weapon files build on. They copy kind rows into new shots,
 * look up side colours, and route effect, flash and beam creation through each character's slot in
 * the create tables. They also cover flat geometry and rim rebounds, age-driven pulses, texture
 * and model lookups in ModelTable with their quad and layer drawing, and on-hit building blocks
 * for flashes. On top of these sit ready-made parts for the beam, missile and segment-laser
 * families. Several draw helpers change the global blend mode: some set it back to normal before
 * returning, while MissileDrawFlame leaves it additive for its caller to reset.
 */
#include "game/weapons/weaponkind.h"

#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/commoneffect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"

// ---------------------------------------------------------------- kind tables

void ApplyKindRow(LaserShot& laser, const LaserKindRow& row) {
  // Only the combat fields come from the row; the shot's other fields are left as they are.
  laser.damage = row.damage;
  laser.attackType = row.attackType;
  laser.cutMode = row.cutMode;
  laser.knockback = row.knockback;
  laser.weight = row.weight;
}

void ApplyKindRow(FlashHit& flash, const FlashKindRow& row) {
  flash.attackType = row.attackType;
  flash.shape = row.shape;
  flash.damage = row.damage;
  flash.knockback = row.knockback;
}

void ApplyKindRow(BeamShot& beam, const BeamKindRow& row) {
  beam.speed = row.speed;
  beam.shape = row.shape;
  beam.damage = row.damage;
  beam.knockback = row.knockback;
}

void ApplyKindRow(MissileShot& missile, const MissileKindRow& row) {
  missile.speed = row.speed;
  missile.hp = row.hp;
  missile.damage = row.damage;
  missile.bodyShape = row.body;
  missile.hurtShape = row.hurt;
  missile.knockback = row.knockback;
}

// ---------------------------------------------------------------- colours, effects, other weapons

int SideColour(int side, int column) {
  // Only sides 1 and 2 and columns 0 to 3 are read from the table; anything else, such as side 0,
  // gives colour 0.
  if (side < 1 || side > 2 || column < 0 || column > 3) return 0;
  return SideColourTable[side][column];
}

EffectData* WeaponEffect(CharaId chara, int code, int sub, const float pos[3], float angle, int ownerKey,
                         int side) {
  return WeaponEffectDelayed(chara, code, sub, pos, angle, ownerKey, 0, side);
}

EffectData* WeaponEffectDelayed(CharaId chara, int code, int sub, const float pos[3], float angle, int ownerKey,
                                int delay, int side) {
  // Calls the effect creator in the given character's slot.
  return CallKindSlot(EffectCreateTable, chara, code, sub, pos, angle, ownerKey, delay, side);
}

EffectData* WeaponScatterEffect(CharaId chara, int code, int sub, const float centre[3], float d, float angle,
                                int ownerKey, int delay, int side) {
  // Works on a copy, so the centre stays unchanged: x and y each move by up to d, and z is kept.
  float p[3] = {centre[0], centre[1], centre[2]};
  p[0] += kiva::RandFloat(-d, d);
  p[1] += kiva::RandFloat(-d, d);
  return WeaponEffectDelayed(chara, code, sub, p, angle, ownerKey, delay, side);
}

int WeaponFlash(CharaId chara, int code, const float pos[3], float angle, int ownerKey, int side) {
  // Gives -1 when no flash comes back; the initial age passed is 0.
  return CallSlotOr(-1, FlashCreateTable, chara, code, pos, angle, ownerKey, 0, side);
}

EffectData* CommonPuff(int first, int sub, const float pos[3], float base, float spread, int ownerKey, int side,
                       RunOrder order) {
  // Picks one code from the run of 8 that starts at first, together with an angle from base and
  // spread.
  const RunDraw d = DrawRunEffect(first, 8, base, spread, order);
  return CommonEffect(d.code, sub, pos, d.angle, ownerKey, side);
}

int WeaponBeam(CharaId chara, int code, const float pos[3], float angle, int ownerKey, int side) {
  return CallSlotOr(-1, BeamCreateTable, chara, code, pos, angle, ownerKey, 0, side);
}

// ---------------------------------------------------------------- movement and steering

void StepAlong(float pos[3], float angle, float distance) {
  // Moves in the x and y plane only; z is untouched.
  pos[0] += GameCos(angle) * distance;
  pos[1] += GameSin(angle) * distance;
}

float PutOnArenaRim(float pos[3]) {
  // Moves the point onto the circle of radius kArenaRadius along its direction from the origin.
  // For example, (0, -5) becomes (0, -kArenaRadius), and the returned direction is -pi/2.
  const float d = GameAtan2(pos[1], pos[0]);
  pos[0] = kArenaRadius * GameCos(d);
  pos[1] = kArenaRadius * GameSin(d);
  return d;
}

// Mirrors the travel direction about the rim normal: a rim direction of 0 and travel of 0.3 give
// pi - 0.3.
float ReboundAngle(float rimDirection, float travel) { return 2.0f * rimDirection + kPi - travel; }

void PointAlong(const float pos[3], float angle, float distance, float out[3]) {
  out[0] = pos[0] + GameCos(angle) * distance;
  out[1] = pos[1] + GameSin(angle) * distance;
  // Unlike StepAlong, the output's z is reset to 0.
  out[2] = 0.0f;
}

void SteerTowardOpponent(float& angle, int side, const float pos[3], float rate) {
  const PlayerData* opponent = PlayerGetOpponent(side);
  // With no opponent, the angle is left as it was.
  if (opponent == nullptr) return;
  const float target = GameAtan2(opponent->pos[1] - pos[1], opponent->pos[0] - pos[0]);
  TurnToward(angle, target, rate);
}

bool BeamInsideArena(const BeamShot& beam, float margin) { return GameIsInsideArena(beam.pos, margin); }

bool MissileInsideArena(const MissileShot& missile, float margin) {
  return GameIsInsideArena(missile.pos, margin);
}

void MissileAppearStep(MissileShot& missile) {
  if (missile.appear < 1.0f) {
    // Steps by 0.2, so appear can go past 1 for one update before the next call clamps it.
    missile.appear += 0.2f;
  } else {
    missile.appear = 1.0f;
  }
}

namespace {
float PulsePhase(int age) {
  // The double modulo keeps negative ages in 0 to 49; age -3 gives 47, and the phase repeats every
  // 50 ages.
  const int m = ((age % 50) + 50) % 50;
  return kTwoPi * static_cast<float>(m) / 50.0f;
}
}  // namespace

// Ranges: A runs from 0.7 to 1.0 and B from 0.5 to 1.0; SoftPulseA matches B, and SoftPulseB runs
// from 0.3 to 1.0.
float MissilePulseA(int age) { return 0.85f + 0.15f * GameSin(PulsePhase(age)); }
float MissilePulseB(int age) { return 0.75f + 0.25f * GameSin(PulsePhase(age)); }
float SoftPulseA(int age) { return 0.75f + 0.25f * GameSin(PulsePhase(age)); }
float SoftPulseB(int age) { return 0.65f + 0.35f * GameSin(PulsePhase(age)); }

void LaserBuildChain(LaserShot& laser, int count, float step, float radius) {
  // The chain is rebuilt from scratch: segment i sits step * i along the laser, and a count of 0
  // or less leaves it empty.
  laser.segments.clear();
  for (int i = 0; i < count; ++i) {
    LaserSegment seg{};
    seg.shape = HitShape{0.0f, 0.0f, radius, 0.0f};
    LaserPointAt(laser, step * static_cast<float>(i), seg.pos);
    laser.segments.push_back(seg);
  }
}

int LaserLayFlash(const LaserShot& laser, int code, float distance) {
  float at[3];
  LaserPointAt(laser, distance, at);
  // The laser's kind selects which character's flash slot is used.
  return WeaponFlash(laser.kind, code, at, laser.angle, laser.ownerKey, laser.side);
}

// ---------------------------------------------------------------- drawing

namespace {
const ModelSet* FindSet(int colourSlot, int actionCode) {
  if (colourSlot < 0 || colourSlot >= kColourSlotCount || actionCode < 0 || actionCode >= kActionCodeCount) {
    return nullptr;
  }
  return &ModelTable[colourSlot][actionCode];
}
}  // namespace

kiva::Texture* SheetTexture(int colourSlot, int actionCode, int index) {
  const ModelSet* set = FindSet(colourSlot, actionCode);
  // Gives null for a missing set or an index outside its textures.
  if (set == nullptr || index < 0 || index >= static_cast<int>(set->textures.size())) return nullptr;
  return set->textures[static_cast<size_t>(index)];
}

kiva::Model* SheetModel(int colourSlot, int actionCode, int index) {
  const ModelSet* set = FindSet(colourSlot, actionCode);
  if (set == nullptr || index < 0 || index >= static_cast<int>(set->models.size())) return nullptr;
  return set->models[static_cast<size_t>(index)];
}

// The product is truncated and then keeps only its low 8 bits; 0.5 of 255 gives 127.
int AlphaByte(float factor, float maximum) { return static_cast<int>(factor * maximum) & 0xFF; }

void WorldToScreen(const float world[3], float screen[3]) {
  screen[0] = world[0];
  screen[1] = world[1];
  screen[2] = world[2];
  // The world point is copied and converted in place, so the input is untouched.
  GameWorldToScreen(screen);
}

// Divides by CameraZoom, so the same arena size draws smaller as zoom grows.
float ScreenSize(float arenaSize) { return arenaSize / CameraZoom; }

kiva::RectI ScreenRect(float x, float y, float hw, float hh) {
  // Builds a rectangle centred on (x, y) from half sizes, with each edge truncated to an integer.
  return kiva::RectI{static_cast<int32_t>(x - hw), static_cast<int32_t>(y - hh), static_cast<int32_t>(x + hw),
                     static_cast<int32_t>(y + hh)};
}

void DrawScreenQuad(kiva::Texture* texture, const float screen[2], float hw, float hh, const kiva::RectI& src,
                    float angle, kiva::Color32 colour, int blend) {
  // A null texture draws nothing. The angle is negated before conversion.
  if (texture == nullptr) return;
  texture->DrawRotate(ScreenRect(screen[0], screen[1], hw, hh), 1.0f, src, kiva::RadToAngle(-angle), colour, blend);
}

void LaserDrawBand(const LaserShot& laser, kiva::Texture* texture, float along, float halfLength, float halfThickness,
                   const kiva::RectI& src, int alpha, int blend) {
  float centre[3];
  LaserPointAt(laser, along, centre);
  float p[3];
  WorldToScreen(centre, p);
  DrawArenaQuad(texture, p, halfLength, halfThickness, src, laser.angle, WhiteAlpha(alpha), blend);
}

void LaserDrawWideBand(const LaserShot& laser, const WideBandLook& look) {
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, look.sheet, look.texture);
  if (sheet == nullptr) return;
  float factor = 1.0f;
  // While opening, the factor is (40 - 3 * age) * 0.1: 4.0 at age 0 and 1.3 at age 9, so the band
  // starts four times as thick and snaps to 1 at age 10.
  if (laser.age < 10) factor *= static_cast<float>(40 - 3 * laser.age) * 0.1f;
  if (laser.age > look.closeAfter) {
    // While closing, the factor falls linearly to 0 at look.end; with closeAfter 30 and end 40,
    // age 35 gives 0.5.
    factor *= static_cast<float>(look.end - laser.age) / static_cast<float>(look.end - look.closeAfter);
  }
  const float h = (LaserFlicker(laser.age) ? look.thickFlicker : look.thick) * factor;
  // The core row changes every two ages, cycling through three rows 40 pixels apart.
  const int row = (laser.age / 2) % 3;
  // Three passes: a dim normal band, an additive band at three quarters of the thickness, then the
  // core.
  LaserDrawBand(laser, sheet, look.along, look.halfLength, h, kiva::RectI{0, 100, 511, 199}, 64, kiva::BlendNormal);
  LaserDrawBand(laser, sheet, look.along, look.halfLength, h * 0.75f, kiva::RectI{0, 0, 511, 99}, 128,
                kiva::BlendAdd);
  LaserDrawBand(laser, sheet, look.along, look.halfLength, look.core * factor,
                kiva::RectI{0, 200 + 40 * row, 511, 239 + 40 * row}, look.coreAlpha, kiva::BlendAdd);
}

void BeamDrawImage(const BeamShot& beam, kiva::Texture* texture, const kiva::RectI& src, float w, float h,
                   float maximum, int blend) {
  float p[3];
  WorldToScreen(beam.pos, p);
  DrawArenaQuad(texture, p, w, h, src, beam.angle, WhiteAlpha(AlphaByte(beam.alpha, maximum)), blend);
}

kiva::RectI SphereGlowCell(int colour) {
  // The ones digit picks one of 100-pixel cells laid out two to a row, and the tens digit picks a
  // 250-pixel block. Colour 13 gives x 400 to 499 and y 100 to 199.
  const int d = colour % 10;
  const int q = colour / 10;
  return kiva::RectI{50 + 100 * (d % 2) + 250 * q, 100 * (d / 2), 149 + 100 * (d % 2) + 250 * q, 99 + 100 * (d / 2)};
}

kiva::RectI SphereCoreCell(int colour) {
  const int d = colour % 10;
  const int q = colour / 10;
  // Core cells are 50 pixels square; colour 13 gives x 250 to 299 and y 150 to 199.
  return kiva::RectI{250 * q, 50 * d, 49 + 250 * q, 49 + 50 * d};
}

kiva::RectI EmitHeadCell(int colour) {
  // Eight rows of 64 pixels to each column; colour 9 gives x 256 to 383 and y 64 to 127.
  const int k = colour / 8;
  const int r = colour % 8;
  return kiva::RectI{256 * k, 64 * r, 256 * k + 127, 64 * r + 63};
}

kiva::RectI EmitGlowCell(int colour) {
  const int k = colour / 8;
  const int r = colour % 8;
  // The glow and core cells split the same 240-pixel column into its left half (0 to 119) and its
  // right half (120 to 239).
  return kiva::RectI{240 * k, 64 * r, 240 * k + 119, 64 * r + 63};
}

kiva::RectI EmitCoreCell(int colour) {
  const int k = colour / 8;
  const int r = colour % 8;
  return kiva::RectI{240 * k + 120, 64 * r, 240 * k + 239, 64 * r + 63};
}

void DrawSphere(const float screen[2], int colour, float glowHalf, float coreHalf, float alpha,
                const SphereLook& look) {
  // Both half sizes pass through ScreenSize, so spheres follow the camera zoom.
  const float g = ScreenSize(glowHalf);
  const float c = ScreenSize(coreHalf);
  DrawScreenQuad(BeamSphereTexture, screen, g, g, SphereGlowCell(colour), 0.0f,
                 WhiteAlpha(AlphaByte(alpha, look.glowMax)), look.glowBlend);
  DrawScreenQuad(BeamSphereTexture, screen, c, c, SphereCoreCell(colour), 0.0f,
                 WhiteAlpha(AlphaByte(alpha, look.coreMax)), look.coreBlend);
}

ModelLayer ScaledModelLayer(int spriteCode, int frame, const float pos[3], float angle, float scaleX, float scaleY,
                            float scaleZ) {
  ModelLayer l{};
  l.spriteCode = spriteCode;
  l.frame = frame;
  l.x = pos[0];
  l.y = pos[1];
  l.angle = angle;
  l.diffuse = true;
  l.scaled = true;
  l.scaleX = scaleX;
  l.scaleY = scaleY;
  l.scaleZ = scaleZ;
  return l;
}

void DrawModelLayer(int colourSlot, const ModelLayer& layer) {
  kiva::Model* model = SheetModel(colourSlot, layer.spriteCode, layer.frame);
  if (model == nullptr) return;
  // SheetModel hands out the entry held in ModelTable, so its transform is reset before each layer
  // is drawn.
  model->ResetTransform();
  if (layer.diffuse) model->SetDiffuse(layer.alpha, layer.red, layer.green, layer.blue, -1);
  model->SetPosition(layer.x, layer.y, 0.0f);
  if (layer.scaled) model->SetScale(layer.scaleX, layer.scaleY, layer.scaleZ);
  // Position and scale are applied before the rotation.
  model->RotateZ(kiva::RadToAngle(layer.angle));
  model->Update(0.0f);
  model->Render();
}

// ---------------------------------------------------------------- flash on-hit building blocks

EffectData* FlashVictimEffect(const FlashHit& flash, const PlayerData& victim, int code, int column, float angle) {
  return FlashEffectAt(flash, victim.pos, code, column, angle);
}

EffectData* FlashEffectAt(const FlashHit& flash, const float at[3], int code, int column, float angle) {
  // The effect's sub code is the attacker's side colour from the given column.
  return CommonEffect(code, SideColour(flash.side, column), at, angle, flash.ownerKey, flash.side);
}

void FlashHeavyBlow(const FlashHit& flash) {
  (void)CommonEffect(2701, 13, flash.pos, 0.0f, flash.ownerKey, flash.side);
  PlaySoundEffect(25);
  BlurRequest(10, 0.75f, 1);
}

float FlashRandomAngle() { return kiva::RandFloat(-kPi, kPi); }

void FlashSparkRing(const FlashHit& flash, const PlayerData& victim, int n, int column, float jitter, bool rotated) {
  FlashSparkRingAt(flash, victim.pos, n, column, jitter, rotated);
}

void FlashSparkRingAt(const FlashHit& flash, const float at[3], int n, int column, float jitter, bool rotated) {
  if (n <= 0) return;
  float base = 0.0f;
  // Unless rotated, the ring starts at angle 0.
  if (rotated) base = kiva::RandFloat(-kPi, kPi);
  FlashSparkRingTurned(flash, at, n, column, base, jitter);
}

void FlashSparkRingTurned(const FlashHit& flash, const float at[3], int n, int column, float base, float jitter) {
  if (n <= 0) return;
  const float step = kTwoPi / static_cast<float>(n);
  // Indices run from -(n/2): for n = 6 they are -3 to 2, one step of about 1.047 radians apart,
  // each with its own jitter.
  const int first = -(n / 2);
  for (int i = first; i < first + n; ++i) {
    const float jitterAngle = kiva::RandFloat(-jitter, jitter);
    FlashEffectAt(flash, at, 1110, column, base + static_cast<float>(i) * step + jitterAngle);
  }
}

void FlashSetChainFlag(const FlashHit& flash) {
  PlayerData* attacker = PlayerGetBySide(flash.side);
  // Does nothing when no player is found on the flash's side.
  if (attacker != nullptr) attacker->meleeConnected = 1;
}

void FlashPullToCentre(FlashHit& flash, const PlayerData& victim) {
  // Points from the victim toward the flash centre; FlashPushFromCentre below is the reverse.
  flash.angle = GameAtan2(flash.pos[1] - victim.pos[1], flash.pos[0] - victim.pos[0]);
}

void FlashPushFromCentre(FlashHit& flash, const PlayerData& victim) {
  flash.angle = GameAtan2(victim.pos[1] - flash.pos[1], victim.pos[0] - flash.pos[0]);
}

bool FlashKnockbackGuardSpeed(FlashHit& flash, const PlayerData& victim, float speedLimit) {
  // Fires only for a victim already in knockback and moving faster than the limit. It clears
  // dealsDamage and returns true so callers can skip their effects.
  if (victim.action != ACTION_KNOCKBACK || !(victim.speed > speedLimit)) return false;
  flash.dealsDamage = 0;
  return true;
}

bool FlashKnockbackGuardFrames(FlashHit& flash, const PlayerData& victim, int frameLimit) {
  // Fires only during the first frameLimit frames of a victim's knockback.
  if (victim.action != ACTION_KNOCKBACK || victim.actionFrame >= frameLimit) return false;
  flash.dealsDamage = 0;
  return true;
}

void FlashComboBoost(FlashHit& flash) {
  const PlayerData* attacker = PlayerGetBySide(flash.side);
  // Knockback is raised to 10 once the attacker has 12 or more combo hits.
  if (attacker != nullptr && attacker->comboHits >= 12) flash.knockback = 10.0f;
}

EffectData* FlashOffsetEffect(const FlashHit& flash, const PlayerData& victim, int code, int column, float angle,
                              float d) {
  // The effect lands at a random point up to d away from the victim in x and y.
  return WeaponScatterEffect(CHARA_NONE, code, SideColour(flash.side, column), victim.pos, d, angle, flash.ownerKey,
                             0, flash.side);
}

// ---------------------------------------------------------------- beam family

EffectData* BeamEffect(CharaId chara, const BeamShot& beam, int code) {
  return BeamEffectAt(chara, beam, code, beam.angle);
}

EffectData* BeamEffectAt(CharaId chara, const BeamShot& beam, int code, float angle) {
  return WeaponEffect(chara, code, BeamColour(beam), beam.pos, angle, beam.ownerKey, beam.side);
}

void BeamParticlesBackwards(const BeamShot& beam, int type, int count) {
  // Particles head opposite to the beam's angle.
  ParticleCreate(type, BeamColour(beam), beam.pos, Backwards(beam.angle), beam.ownerKey, 0, count);
}

void BeamHitBurst(const BeamShot& beam, const BeamBurst& burst) {
  const int colour = SideColour(beam.side, burst.column);
  WeaponEffect(CHARA_NONE, burst.effect, colour, beam.pos, Backwards(beam.angle), beam.ownerKey, beam.side);
  // A negative particleColour means the side colour is used.
  const int particleColour = burst.particleColour >= 0 ? burst.particleColour : colour;
  ParticleCreate(1000, particleColour, beam.pos, beam.angle, beam.ownerKey, 0, burst.particles);
  SparkCreate(1000, colour, burst.sparkPoints, burst.sparks, beam.angle, beam.pos, beam.ownerKey);
  if (burst.soundFrames > 0) {
    PlaySoundEffectTimed(19, burst.soundFrames);
  } else {
    PlaySoundEffect(19);
  }
}

int BeamLayFlash(CharaId chara, const BeamShot& beam, int code) {
  return WeaponFlash(chara, code, beam.pos, beam.angle, beam.ownerKey, beam.side);
}

int BeamFollowUp(CharaId chara, const BeamShot& beam, int code) {
  return WeaponBeam(chara, code, beam.pos, beam.angle, beam.ownerKey, beam.side);
}

bool BeamUpdateRifleBolt(CharaId chara, BeamShot& beam, int trail, int particle) {
  // A bolt outside the 10-unit margin ends before any trail is made.
  if (!BeamInsideArena(beam, 10.0f)) return false;
  BeamEffect(chara, beam, trail);
  // Muzzle effects play once, at age 1; particles follow for the first ten ages.
  if (beam.age == 1) {
    BeamEffect(CHARA_NONE, beam, 1351);
    BeamEffect(CHARA_NONE, beam, 1352);
  }
  if (beam.age < 10) BeamParticlesBackwards(beam, particle);
  return true;
}

void BeamVanishIntoFollowUp(CharaId chara, const BeamShot& beam, int code) {
  // The copy is read instead of the list entry, because creating the follow-up can move the beam
  // list's storage.
  const BeamShot at = beam;
  BeamFollowUp(chara, at, code);
  PlaySoundEffect(19);
}

void BeamDrawSetImage(const BeamShot& beam, int actionCode, int frame, const kiva::RectI& src, float w, float h,
                      float maximum, int blend) {
  // The sheet is looked up with the side's column-3 colour as the colour slot.
  BeamDrawImage(beam, SheetTexture(SideColour(beam.side, 3), actionCode, frame), src, w, h, maximum, blend);
}

// ---------------------------------------------------------------- missile family

void MissileSmokeTrail(const MissileShot& missile) {
  float p[3];
  // Smoke is placed 20 units behind the missile with a random angle.
  PointAlong(missile.pos, missile.angle, -20.0f, p);
  const float angle = kiva::RandFloat(-kPi, kPi);
  CommonEffect(2000, 0, p, angle, missile.ownerKey, missile.side);
}

void MissileExhaustBurst(const MissileShot& missile, RunOrder order, int sub, float jitter, int delay) {
  const RunDraw d = DrawRunEffect(2600, 8, missile.angle, jitter, order);
  WeaponEffectDelayed(CHARA_NONE, d.code, sub, missile.pos, d.angle, missile.ownerKey, delay, missile.side);
}

EffectData* MissileGrazeTarget(const MissileShot& missile) {
  // The effect is owned by kGrazeNoPayee rather than by the missile's owner.
  return CommonEffect(100, 0, missile.pos, missile.angle, kGrazeNoPayee, missile.side);
}

void MissileSmallExplosion(const MissileShot& missile, int sound) {
  CommonEffect(610, 0, missile.pos, 0.0f, missile.ownerKey, missile.side);
  CommonEffect(1300, 1, missile.pos, 0.0f, missile.ownerKey, missile.side);
  PlaySoundEffect(sound);
}

EffectData* MissileEffect(CharaId chara, const MissileShot& missile, int code, int sub, float angle) {
  return WeaponEffect(chara, code, sub, missile.pos, angle, missile.ownerKey, missile.side);
}

void MissileDrawFlame(const MissileShot& missile, int flameSet, float back) {
  float flame[3];
  PointAlong(missile.pos, missile.angle + kPi, back, flame);
  // Additive blending stays set on return; callers must restore it themselves.
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow{};
  glow.spriteCode = flameSet;
  glow.frame = 1;
  glow.x = flame[0];
  glow.y = flame[1];
  glow.angle = missile.angle;
  DrawModelLayer(missile.colourSlot, glow);
  ModelLayer core = glow;
  core.frame = 0;
  // The core is flattened to 0.3 height for two ages out of every four, giving a flicker.
  if ((missile.age / 2) % 2 == 0) {
    core.scaled = true;
    core.scaleX = 1.0f;
    core.scaleY = 0.3f;
  }
  DrawModelLayer(missile.colourSlot, core);
}

void DrawGlowTrio(int colourSlot, const GlowTrio& trio, int age) {
  ModelLayer body{};
  body.spriteCode = trio.spriteCode;
  body.frame = trio.bodyFrame;
  body.x = trio.x;
  body.y = trio.y;
  body.angle = trio.angle;
  body.scaled = true;
  body.scaleX = trio.scaleX;
  body.scaleY = trio.scaleY;
  body.diffuse = trio.bodyDiffuse;
  body.alpha = 1.0f;
  // The body is drawn with whatever blend mode is current and lit at the given level; the glows
  // that follow are additive.
  body.red = body.green = body.blue = trio.level;
  DrawModelLayer(colourSlot, body);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glowA = body;
  // The glows use the two frames after the body frame, so a body frame of 3 uses 4 and 5.
  glowA.frame = trio.bodyFrame + 1;
  glowA.diffuse = true;
  glowA.alpha = SoftPulseA(age) * trio.glow;
  glowA.red = glowA.green = glowA.blue = 1.0f;
  DrawModelLayer(colourSlot, glowA);
  ModelLayer glowB = glowA;
  glowB.frame = trio.bodyFrame + 2;
  glowB.alpha = SoftPulseB(age) * trio.glow;
  DrawModelLayer(colourSlot, glowB);
  kiva::SetBlendMode(kiva::BlendNormal);
}

void MissileDrawLayers(const MissileShot& missile, const MissileLook& look) {
  const float s = missile.appear;
  // The flame appears only when a flame set is given and appear is exactly 1.
  if (look.flameSet >= 0 && s == 1.0f) MissileDrawFlame(missile, look.flameSet, look.flameBack);

  ModelLayer body{};
  body.spriteCode = look.bodySet;
  body.frame = look.bodyFrame;
  body.x = missile.pos[0];
  body.y = missile.pos[1];
  body.angle = missile.angle;
  body.scaled = true;
  // At s = 0 the scale is (3, 0), at s = 0.5 it is (2, 0.5), and at s = 1 it is (1, 1).
  body.scaleX = 3.0f - 2.0f * s;
  body.scaleY = s;
  body.diffuse = true;
  body.alpha = 1.0f;
  // The body stays black until fully appeared.
  const float lit = s < 1.0f ? 0.0f : 1.0f;
  body.red = lit;
  body.green = lit;
  body.blue = lit;
  kiva::SetBlendMode(kiva::BlendNormal);
  DrawModelLayer(missile.colourSlot, body);

  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glowA = body;
  glowA.frame = look.glowFrameA;
  glowA.alpha = MissilePulseA(missile.age);
  glowA.red = glowA.green = glowA.blue = 1.0f;
  DrawModelLayer(missile.colourSlot, glowA);
  ModelLayer glowB = glowA;
  glowB.frame = look.glowFrameB;
  glowB.alpha = MissilePulseB(missile.age);
  DrawModelLayer(missile.colourSlot, glowB);
  kiva::SetBlendMode(kiva::BlendNormal);
}

// ---------------------------------------------------------------- segment-laser family

float SegmentLaserFade(int age) {
  // Past the hit age, the band thins by a tenth each age until kSegmentLaserEndAge.
  if (age > kSegmentLaserHitAge) return static_cast<float>(kSegmentLaserEndAge - age) / 10.0f;
  return 1.0f;
}

bool SegmentLaserUpdate(LaserShot& laser, const SegmentLaserMuzzle& muzzle) {
  // Clearing first leaves an ended laser with no segments.
  laser.segments.clear();
  if (laser.age >= kSegmentLaserEndAge) return false;
  if (laser.age == 1) {
    // A sideColumn of 0 or more picks the side's colour; otherwise the fixed sub is used. The
    // muzzle effect plays only at age 1.
    const int sub = muzzle.sideColumn >= 0 ? SideColour(laser.side, muzzle.sideColumn) : muzzle.sub;
    WeaponEffect(muzzle.chara, muzzle.code, sub, laser.origin, laser.angle, laser.ownerKey, laser.side);
  }
  // Past the hit age the segments are still built for drawing, but with zero radius.
  const float r = laser.age <= kSegmentLaserHitAge ? kSegmentLaserRadius : 0.0f;
  LaserBuildChain(laser, kSegmentLaserCount, kSegmentLaserStep, r);
  return true;
}

void SegmentLaserDraw(const LaserShot& laser, const SegmentLaserLook& look) {
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, look.sheet, 0);
  if (sheet == nullptr) return;
  const bool pulse = LaserPulse(laser.age);
  const float fade = SegmentLaserFade(laser.age);
  size_t count = laser.segments.size();
  // With skipLast set, the final segment is not drawn.
  if (look.skipLast && count > 0) --count;
  for (size_t i = 0; i < count; ++i) {
    float p[3];
    WorldToScreen(laser.segments[i].pos, p);
    // The first segment draws only the muzzle square, which grows by the pulse pixels on pulse
    // ages.
    if (i == 0) {
      const float s = ScreenSize(look.muzzleHalf) + (pulse ? look.muzzlePulsePixels : 0.0f);
      DrawScreenQuad(sheet, p, s, s, look.muzzleSrc, laser.angle, WhiteAlpha(255), kiva::BlendAdd);
      continue;
    }
    // Every other segment draws two quads; a quad marked to fade is thinned by the fade.
    for (const SegmentLaserQuad* q : {&look.quadA, &look.quadB}) {
      float hh = pulse ? q->pulseHalfHeight : q->halfHeight;
      if (q->fades) hh *= fade;
      DrawArenaQuad(sheet, p, q->halfWidth, hh, q->src, laser.angle, WhiteAlpha(q->alpha), kiva::BlendAdd);
    }
  }
}

void SegmentLaserOnHit(const LaserShot& laser, int segmentIndex, int column, bool sound) {
  // Effects run only on even ages, and an out-of-range segment index is ignored.
  if (laser.age % 2 != 0) return;
  if (segmentIndex < 0 || segmentIndex >= static_cast<int>(laser.segments.size())) return;
  const float* at = laser.segments[static_cast<size_t>(segmentIndex)].pos;
  const int c = SideColour(laser.side, column);
  SparkCreate(1000, c, 10, 1, laser.angle, at, laser.ownerKey);
  // Five effects fan out 0.65 radians apart, from -1.3 to 1.3, each jittered by up to 0.45.
  for (int i = -2; i <= 2; ++i) {
    const float jitter = kiva::RandFloat(-0.45f, 0.45f);
    CommonEffect(1110, c, at, laser.angle + 0.65f * static_cast<float>(i) + jitter, laser.ownerKey, laser.side);
  }
  if (sound) PlaySoundEffectTimed(19, 4);
}

namespace {
const LaserKindRow kSegmentLaserRows[] = {kSegmentLaserRow};
}  // namespace

int SegmentLaserKindCreate(const SegmentLaserKind& kind, int code, const float pos[3], float angle, int ownerKey,
                           int side, int colourSlot) {
  return LaserCreateFromRows(kind.chara, kSegmentLaserRows, code, pos, angle, ownerKey, side, colourSlot,
                             NoExtra{});
}

bool SegmentLaserKindUpdate(const SegmentLaserKind& kind, LaserShot& laser) {
  // Other codes are kept alive unchanged.
  if (laser.code != kSegmentLaserCode) return true;
  return SegmentLaserUpdate(laser, kind.muzzle);
}

void SegmentLaserKindDraw(const SegmentLaserKind& kind, const LaserShot& laser) {
  if (laser.code == kSegmentLaserCode) SegmentLaserDraw(laser, kind.look);
}

void SegmentLaserKindOnHit(const SegmentLaserKind& kind, const LaserShot& laser, int segmentIndex) {
  if (laser.code == kSegmentLaserCode) SegmentLaserOnHit(laser, segmentIndex, kind.hitColumn, kind.hitSound);
}

void WideLaserDraw(const LaserShot& laser, const WideLaserLook& look) {
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, look.sheet, look.texture);
  const int age = laser.age;
  // At age 2 the size is 0.4.
  float size = age < 5 ? static_cast<float>(age) / 5.0f : 1.0f;  // opens over five frames
  int fade = 255;
  if (age > look.closeAfter) {
    const float span = static_cast<float>(look.end - look.closeAfter);
    size *= static_cast<float>(look.end - age) / span;
    // With closeAfter 20 and end 30, age 25 halves the size and gives a fade of 127.
    fade = static_cast<int>(255.0f * static_cast<float>(look.end - age) / span);
  }
  const float h = (LaserFlicker(age) ? look.thickFlicker : look.thick) * size;
  const int k = (age / 2) % 3;
  float mid[3];
  float centre[3];
  // The band's centre is 1000 along with a half length of 1000, so it covers 0 to 2000 from the
  // origin.
  LaserPointAt(laser, 1000.0f, mid);
  WorldToScreen(mid, centre);
  DrawArenaQuad(sheet, centre, 1000.0f, h, kiva::RectI{0, 340, 511, 499}, laser.angle, WhiteAlpha(fade / 5),
                kiva::BlendNormal);
  DrawArenaQuad(sheet, centre, 1000.0f, h * 0.75f, kiva::RectI{0, 0, 511, 159}, laser.angle, WhiteAlpha(fade / 3),
                kiva::BlendAdd);
  DrawArenaQuad(sheet, centre, 1000.0f, look.coreThick * size, kiva::RectI{0, 160 + 60 * k, 511, 219 + 60 * k},
                laser.angle, WhiteAlpha(160), kiva::BlendAdd);
  float muzzle[3];
  float at[3];
  // The muzzle sphere sits 30 along the laser.
  LaserPointAt(laser, 30.0f, muzzle);
  WorldToScreen(muzzle, at);
  const int colour = SideColour(laser.side, look.sphereColumn);
  const float g = ScreenSize(look.sphere * size);
  DrawScreenQuad(BeamSphereTexture, at, g, g, SphereGlowCell(colour), 0.0f, WhiteAlpha(fade / look.glowDiv),
                 kiva::BlendAdd);
  // The core quad is half a pixel larger than the glow on each side.
  DrawScreenQuad(BeamSphereTexture, at, g + 0.5f, g + 0.5f, SphereCoreCell(colour), 0.0f,
                 WhiteAlpha(fade / look.coreDiv), kiva::BlendAdd);
}
