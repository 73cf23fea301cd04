/*
 * Drives X-ROTOR's five laser codes through a table row each, a per-frame update chosen by code
 * and a matching draw. The line and the two beams clear and rebuild their segment chain every
 * frame from the carrying actor, found by ownerKey. They end when that actor is gone or their age
 * limit passes. The broad laser and the cannon lay damage flashes 800 along the line every fifth
 * frame. They draw a fixed run of band quads whose height follows BroadScale. Drawing reads the
 * segments the update last rebuilt.
 */
#include "game/weapons/xrotor_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/spark.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kLine = 100, kBeam = 110, kOrbitBeam = 120, kBroad = 200, kCannon = 300;

const LaserKindRow kRotorLasers[] = {
    {kLine, 0, 0, 0, 0.0f, 0},
    {kBeam, 0, 1, 1, 0.0f, 1},
    {kOrbitBeam, 0, 1, 1, 0.0f, 1},
    {kBroad, 0, 3, 1, 5.0f, 1},
    {kCannon, 0, 3, 1, 5.0f, 1},
};

constexpr int kSheet = 291;  // "xr_laser"
constexpr int kFlashFar = 400, kFlashBroad = 600;
constexpr int kEffectWallSpark = 200, kEffectFlare = 850;
constexpr int kSegments = 40;
constexpr float kSegmentStep = 50.0f;

// Cells of the sheet (row y 256..319): the glow band, the core, the flare,
// and the four band cells of the broad lasers.
const kiva::RectI kGlowCell{0, 256, 63, 319};
const kiva::RectI kCoreCell{256, 256, 319, 319};
const kiva::RectI kFlareCell{448, 256, 511, 319};
// Cell f of the four runs right to left, each 64 wide: f 0 gives x 192..255 and f 3 gives x 0..63.
kiva::RectI BandCell(int f) { return kiva::RectI{(3 - f) * 64, 256, 255 - 64 * f, 319}; }

int C2(const LaserShot& l) { return SideColour(l.side, 2); }

// The actor the laser follows, or null once it is gone.
const EnemyData* Carrier(const LaserShot& l) { return EnemyFind(l.ownerKey); }

// Aligns the laser with the actor and puts its origin reach units ahead along the actor's angle.
void Follow(LaserShot& l, const EnemyData& actor, float reach) {
  l.angle = actor.angle;
  PointAlong(actor.pos, actor.angle, reach, l.origin);
}

void AppendSegment(LaserShot& l, const float at[3]) {
  LaserSegment seg{};
  seg.pos[0] = at[0];
  seg.pos[1] = at[1];
  seg.pos[2] = at[2];
  l.segments.push_back(seg);
}

// Where a beam meets the wall: X-ROTOR's spark (200), and every third frame
// the common flare 1301.
void WallSpark(const LaserShot& l, const float at[3]) {
  WeaponEffect(CHARA_ROTOR, kEffectWallSpark, C2(l), at, 0.0f, l.ownerKey, l.side);
  if (l.age % 3 == 0) CommonEffect(1301, C2(l), at, 0.0f, l.ownerKey, l.side);
}

// A flash of X-ROTOR 800 units along the laser.
int FarFlash(const LaserShot& l, int code) {
  float at[3];
  LaserPointAt(l, 800.0f, at);
  return WeaponFlash(CHARA_ROTOR, code, at, l.angle, l.ownerKey, l.side);
}

bool UpdateLine(LaserShot& l) {
  const EnemyData* actor = Carrier(l);
  // The segments are cleared before the ending checks, so a laser that ends this frame leaves
  // nothing to draw.
  l.segments.clear();
  if (l.age >= 20 || actor == nullptr) return false;
  Follow(l, *actor, 60.0f);
  LaserBuildChain(l, kSegments, kSegmentStep, 0.0f);
  return true;
}

bool UpdateBeam(LaserShot& l) {
  const bool orbit = l.code == kOrbitBeam;
  const EnemyData* actor = Carrier(l);
  l.segments.clear();
  // The plain beam ends at age 60 and the orbit beam at 150; either ends at once when its actor is
  // gone.
  if (l.age >= (orbit ? 150 : 60) || actor == nullptr) return false;
  Follow(l, *actor, 30.0f);
  if (orbit) {
    WallSpark(l, l.origin);
  } else if (l.age % 5 == 0) {
    CommonEffect(1302, C2(l), l.origin, 0.0f, l.ownerKey, l.side);
  }
  // Far flashes stop at the same ages where DrawBeam's fade begins, 50 for the plain beam and 130
  // for the orbit beam.
  if (l.age < (orbit ? 130 : 50)) {
    const int i = FarFlash(l, kFlashFar);
    // Only ages divisible by 5 keep their flash's damage. The flashes in between get damage 0,
    // which RotorFlashOnHit's 400 case treats as showing nothing. The returned index is checked
    // against FlashList before the write.
    if (l.age % 5 != 0 && i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
      FlashList[static_cast<size_t>(i)].damage = 0;
    }
  }
  for (int i = 0; i < kSegments; ++i) {
    float at[3];
    LaserPointAt(l, kSegmentStep * static_cast<float>(i), at);
    // Points 0 to 2, up to 100 from the origin, are never checked. From i 3 (150 out), the first
    // point outside the 10 margin gets the wall spark and ends the chain without being added.
    if (i > 2 && !GameIsInsideArena(at, 10.0f)) {
      WallSpark(l, at);
      break;
    }
    AppendSegment(l, at);
  }
  PlaySoundEffectTimed(9, 5);
  return true;
}

bool UpdateBroad(LaserShot& l) {
  PlaySoundEffectTimed(9, 5);
  if (l.age >= 80) return false;
  // Flashes at ages 10, 15, …, 60, eleven in all.
  if (l.age >= 10 && l.age <= 60 && l.age % 5 == 0) (void)FarFlash(l, kFlashBroad);
  return true;
}

bool UpdateCannon(LaserShot& l) {
  PlaySoundEffectTimed(9, 5);
  // Without an actor the cannon keeps its last origin and angle and still runs its timed effects
  // until age 80.
  if (const EnemyData* actor = Carrier(l)) {
    PointAlong(actor->pos, actor->angle, 250.0f, l.origin);
    // The origin follows the actor's angle, but the laser's direction follows its heading.
    l.angle = actor->heading;
  }
  if (l.age <= 50 && l.age % 5 == 0) WeaponEffect(CHARA_ROTOR, kEffectFlare, 0, l.origin, l.angle, l.ownerKey, l.side);
  if (l.age >= 80) return false;
  if (l.age >= 10 && l.age <= 60 && l.age % 5 == 0) (void)FarFlash(l, kFlashBroad);
  // Runs on ages 12, 15, …, 39. Each run scatters fifteen sparks 10 to 160 from the origin and
  // pushes the i-th spark 100·i along the laser, flying back toward the origin.
  if (l.age >= 11 && l.age <= 39 && l.age % 3 == 0) {
    for (int i = 1; i <= 15; ++i) {
      const float b = kiva::RandFloat(-kPi, kPi);
      const float d = kiva::RandFloat(10.0f, 160.0f);
      float at[3];
      PointAlong(l.origin, b, d, at);
      StepAlong(at, l.angle, 100.0f * static_cast<float>(i));
      SparkCreate(2010, C2(l), 10, 1, l.angle + kPi, at, l.ownerKey);
    }
  }
  return true;
}

// The broad lasers' grow and fade: age / 10 while growing, (80 - age) / 30
// once past 50.
float BroadScale(int age) {
  // For example, age 5 gives 0.5, age 65 gives (80 − 65) / 30 = 0.5, and age 80 gives 0.
  if (age < 10) return static_cast<float>(age) / 10.0f;
  if (age > 50) return static_cast<float>(80 - age) / 30.0f;
  return 1.0f;
}

void Quad(kiva::Texture* sheet, const float world[3], float hw, float hh, const kiva::RectI& src, float angle,
          int alpha) {
  float p[3];
  WorldToScreen(world, p);
  DrawArenaQuad(sheet, p, hw, hh, src, angle, WhiteAlpha(alpha), kiva::BlendAdd);
}

void DrawLine(const LaserShot& l, kiva::Texture* sheet) {
  for (const LaserSegment& s : l.segments) Quad(sheet, s.pos, 100.0f, 10.0f, kGlowCell, l.angle, 32);
  for (size_t i = 0; i < l.segments.size(); ++i) {
    // Skips one core in four, and the skipped index moves with age. At age 4, age % 3 is 1, so
    // cores 1, 5, 9… are left out. Cores where i % 4 is 3 are never skipped.
    if (l.age % 3 == static_cast<int>(i % 4)) continue;
    Quad(sheet, l.segments[i].pos, 60.0f, 2.0f, kCoreCell, l.angle, 255);
  }
}

void DrawBeam(const LaserShot& l, kiva::Texture* sheet) {
  float fade = 1.0f;
  if (l.code == kOrbitBeam) {
    // The fade runs from 1 to 0 over the orbit beam's last 20 frames and the plain beam's last 10;
    // a plain beam at age 55 gives 0.5.
    if (l.age > 130) fade = static_cast<float>(150 - l.age) / 20.0f;
  } else if (l.age > 50) {
    fade = static_cast<float>(60 - l.age) / 10.0f;
  }
  for (size_t i = 0; i < l.segments.size(); ++i) {
    // The first segment, at the origin, gets the flare instead of a glow; the core loop below
    // likewise starts at 1.
    if (i == 0) {
      Quad(sheet, l.segments[i].pos, 48.0f * fade, 48.0f * fade, kFlareCell, l.angle, 255);
    } else {
      Quad(sheet, l.segments[i].pos, 100.0f, 60.0f * fade, kGlowCell, l.angle, 32);
    }
  }
  for (size_t i = 1; i < l.segments.size(); ++i) {
    Quad(sheet, l.segments[i].pos, 60.0f, 16.0f * fade, kCoreCell, l.angle, 255);
  }
}

void DrawBroad(const LaserShot& l, kiva::Texture* sheet) {
  const float h = 280.0f * BroadScale(l.age);
  for (int i = 0; i < 24; ++i) {
    float at[3];
    LaserPointAt(l, 100.0f * static_cast<float>(i), at);
    // Twenty-four quads 100 apart reach 2300 along the laser. The cell index steps every two
    // frames and shifts by one per quad, so the bands scroll.
    Quad(sheet, at, 500.0f, h, BandCell((l.age / 2 + i) % 4), l.angle, 48);
  }
}

void DrawCannon(const LaserShot& l, kiva::Texture* sheet) {
  const float g = BroadScale(l.age);
  // The inner layer flickers between 0.85 and 1 by the parity of the global frame count, not the
  // laser's age.
  const float pulse = GameFrame % 2 == 0 ? 0.85f : 1.0f;
  for (int i = 0; i < 20; ++i) {
    float at[3];
    LaserPointAt(l, 100.0f * static_cast<float>(i), at);
    const kiva::RectI cell = BandCell((i + l.age / 2) % 4);
    Quad(sheet, at, 400.0f, 300.0f * g, cell, l.angle, 48);
    Quad(sheet, at, 400.0f, 200.0f * g * pulse, cell, l.angle, 64);
  }
}

}  // namespace

int RotorLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  // The chain's room at once: the per-frame rebuilds then never grow it.
  return LaserCreateFromRows(CHARA_ROTOR, kRotorLasers, code, pos, angle, ownerKey, side, colourSlot,
                             [](LaserShot& l) { l.segments.reserve(kSegments); });
}

bool RotorLaserUpdate(LaserShot& laser) {
  switch (laser.code) {
    case kLine: return UpdateLine(laser);
    case kBeam:
    case kOrbitBeam: return UpdateBeam(laser);
    case kBroad: return UpdateBroad(laser);
    case kCannon: return UpdateCannon(laser);
    default: return true;
  }
}

void RotorLaserDraw(LaserShot& laser) {
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, kSheet, 0);
  if (sheet == nullptr) return;
  switch (laser.code) {
    case kLine: DrawLine(laser, sheet); break;
    case kBeam:
    case kOrbitBeam: DrawBeam(laser, sheet); break;
    case kBroad: DrawBroad(laser, sheet); break;
    case kCannon: DrawCannon(laser, sheet); break;
    default: break;
  }
}

void RotorLaserOnHit(LaserShot&, int, PlayerData&) {}
