/*
 * Builds and runs LUMEN's lasers. A row table seeds each code, create reserves the chain's room,
 * and update and draw dispatch by code. The special (100, 110) and the hyper beam (200) rebuild a
 * chain of circles along the angle every frame, and its radius is non-zero only between ages 16
 * and 60. The hyper beam stops its chain at the wall and places an explosion flash there. The
 * satellite (210) keeps no segments: it turns with its owning actor and lays flash 450 far out
 * every fifth frame.
 */
#include "game/weapons/lumen_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kLumenLasers[] = {
    {100, 0, 3, 2, 5.0f, 1},   // laser special (damage set every frame by the update)
    {110, 0, 3, 2, 5.0f, 1},   // the same
    {200, 0, 3, 1, 10.0f, 1},  // hyper beam
    {210, 0, 3, 1, 10.0f, 1},  // satellite laser
};

// The chain: 29 circles every 60 units from 60 on, hitting from age 16 to 60.
constexpr int kChainCount = 29;
// Circle k sits 60k along the angle, so the 29th is at 1740. The drawn band is 60 times the
// segment count long.
constexpr float kChainStep = 60.0f;
constexpr float kChainRadius = 50.0f;
constexpr int kChainFirstHitAge = 16;
constexpr int kChainLastHitAge = 60;
// Update returns false at age 100. From 61 to 99 the chain is still built and drawn, but with
// radius 0.
constexpr int kChainEndAge = 100;
// The hyper beam keeps its first nine circles; later ones end at the wall.
constexpr int kChainInside = 10;
constexpr float kWallMargin = 30.0f;

// The moves that hold the chain: while the fighter is in them it hits harder
// (special) or sprays light (hyper).
constexpr int kLaserMove = 310;
constexpr int kHyperMove = 323;

// Sheets: "lm_lsr0%d" and the "lm_slash" picture.
constexpr int kLaserSheet = 329;
constexpr int kSlashSheet = 321;

// If there is no fighter on the laser's side, the laser counts as not held.
bool Holding(const LaserShot& laser, int move) {
  const PlayerData* fighter = PlayerGetBySide(laser.side);
  return fighter != nullptr && fighter->action == move;
}

// Outside the hitting ages the circles are still appended at radius 0, so the segment count that
// DrawChain reads stays steady.
float ChainRadius(int age) { return age >= kChainFirstHitAge && age <= kChainLastHitAge ? kChainRadius : 0.0f; }

void AppendSegment(LaserShot& laser, const float at[3], float r) {
  LaserSegment seg{};
  seg.shape = HitShape{0.0f, 0.0f, r, 0.0f};
  seg.pos[0] = at[0];
  seg.pos[1] = at[1];
  seg.pos[2] = at[2];
  laser.segments.push_back(seg);
}

bool UpdateChain(LaserShot& laser) {
  // The vector is cleared rather than freed, so the room reserved at create is reused every frame.
  laser.segments.clear();
  const bool held = Holding(laser, kLaserMove);
  if (laser.age == 16) PlaySoundEffect(18);
  if (laser.age >= kChainEndAge) return false;
  if (held && laser.age % 3 == 0) {
    float muzzle[3];
    LaserPointAt(laser, 40.0f, muzzle);
    const int c = SideColour(laser.side, 0);
    CommonEffect(1351, c, muzzle, laser.angle, laser.ownerKey, laser.side);
    CommonEffect(1352, c, muzzle, laser.angle, laser.ownerKey, laser.side);
  }
  const float r = ChainRadius(laser.age);
  for (int k = 1; k <= kChainCount; ++k) {
    float at[3];
    LaserPointAt(laser, kChainStep * static_cast<float>(k), at);
    AppendSegment(laser, at, r);
  }
  // Damage lands only on every fourth frame: 60 while held, 30 otherwise. Age 16 deals damage;
  // ages 17 to 19 deal none.
  laser.damage = laser.age % 4 != 0 ? 0 : (held ? 60 : 30);
  return true;
}

// Where the hyper beam leaves the arena: an explosion and a flash that grows
// with the beam's age (harmless every fourth frame), and the slash wave once.
void WallExplosion(const LaserShot& laser, const float at[3]) {
  // The turn is drawn before the code, deliberately.
  (void)CommonPuff(2690, 13, at, laser.angle, 0.15f, laser.ownerKey, laser.side, RunOrder::AngleFirst);
  // The index check also rejects the -1 a failed create returns.
  const int i = WeaponFlash(CHARA_LUMEN, 400, at, laser.angle, laser.ownerKey, laser.side);
  if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
    FlashHit& flash = FlashList[static_cast<size_t>(i)];
    // The radius grows 4.2 a frame from 21; at age 40 it is (480 + 60) * 0.35 = 189.
    flash.shape.radius = (12.0f * static_cast<float>(laser.age) + 60.0f) * 0.35f;
    if (laser.age % 4 == 0) flash.damage = 0;
  }
  // Explosions run only on even ages past 3, and 80 is even, so the wave fires if the chain
  // reaches the wall at age 80.
  if (laser.age == 80) WeaponEffect(CHARA_LUMEN, 600, 0, at, 0.0f, laser.ownerKey, laser.side);
}

bool UpdateHyper(LaserShot& laser) {
  laser.segments.clear();
  const bool held = Holding(laser, kHyperMove);
  if (laser.age == 16) PlaySoundEffect(18);
  if (laser.age == 80) PlaySoundEffect(27);
  if (laser.age >= kChainEndAge) return false;
  // The muzzle spray stops at age 80 even while the move is held.
  if (held && laser.age < 80 && laser.age % 3 == 0) {
    float muzzle[3];
    LaserPointAt(laser, 40.0f, muzzle);
    const int c = SideColour(laser.side, 0);
    for (int i = -2; i <= 2; ++i) {
      const float jitter = kiva::RandFloat(-0.35f, 0.35f);
      // Five effects spread from -1.5 to +1.5 around the backward heading, each jittered by up to
      // 0.35.
      WeaponEffect(CHARA_LUMEN, 500, c, muzzle, laser.angle + kPi + 0.75f * static_cast<float>(i) + jitter,
                   laser.ownerKey, laser.side);
    }
  }
  const float r = ChainRadius(laser.age);
  for (int k = 1; k <= kChainCount; ++k) {
    float at[3];
    LaserPointAt(laser, kChainStep * static_cast<float>(k), at);
    // The first circle that fails this test stops the chain. On even ages past 3 the explosion
    // goes there and the loop breaks. On other ages the loop goes on testing later circles.
    if (k < kChainInside || GameIsInsideArena(at, kWallMargin)) {
      AppendSegment(laser, at, r);
    } else if (laser.age > 3 && laser.age % 2 == 0) {
      WallExplosion(laser, at);
      break;
    }
  }
  laser.damage = 0;  // the chain only throws; the wall flash hurts
  return true;
}

bool UpdateSatellite(LaserShot& laser) {
  laser.segments.clear();
  // While EnemyFind finds the owner, the laser follows its angle; otherwise the last angle stays.
  if (const EnemyData* actor = EnemyFind(laser.ownerKey)) laser.angle = actor->angle;
  if (laser.age >= 90) return false;
  // The muzzle effect fires at ages 2, 7, ..., 57.
  if (laser.age % 5 == 2 && laser.age <= 60) {
    float muzzle[3];
    LaserPointAt(laser, 30.0f, muzzle);
    CommonEffect(1350, SideColour(laser.side, 1), muzzle, laser.angle, laser.ownerKey, laser.side);
  }
  // Flash 450 is laid 800 out at ages 5, 10, ..., 60: twelve flashes in all.
  if (laser.age >= 5 && laser.age <= 60 && laser.age % 5 == 0) {
    float at[3];
    LaserPointAt(laser, 800.0f, at);
    WeaponFlash(CHARA_LUMEN, 450, at, laser.angle, laser.ownerKey, laser.side);
  }
  // This laser appends no segments; the flashes do all its hitting.
  return true;
}

// One quad of a band centred on a screen point, along the laser.
void BandQuad(kiva::Texture* texture, const float centre[2], float halfLength, float halfHeight,
              const kiva::RectI& src, float angle, int alpha, int blend) {
  DrawArenaQuad(texture, centre, halfLength, halfHeight, src, angle, WhiteAlpha(alpha), blend);
}

void DrawChain(const LaserShot& laser) {
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, kLaserSheet, 0);
  const int n = static_cast<int>(laser.segments.size());
  // Length and texture width follow the count. 29 circles give length 1740 and a right edge near
  // 493; a hyper beam cut to 12 gives 720 and about 204.
  const float length = kChainStep * static_cast<float>(n);
  const int right = static_cast<int>(static_cast<float>(n) / 30.0f * 511.0f);
  float mid[3];
  float centre[3];
  LaserPointAt(laser, length / 2.0f, mid);
  WorldToScreen(mid, centre);
  // Thin while it opens, fading over its last twenty frames.
  float factor = 1.0f;
  // The factor is 0.25 before age 15. Past 80 it falls linearly, for example to 0.5 at age 90.
  if (laser.age < 15) factor *= 0.25f;
  if (laser.age > 80) factor *= static_cast<float>(100 - laser.age) / 20.0f;
  const float h = (LaserFlicker(laser.age) ? 160.0f : 120.0f) * factor;
  const float pulse = laser.age % 2 == 0 ? 0.85f : 0.75f;
  // k cycles 0, 1, 2, advancing every two frames, and picks one of the three 60-row strips from
  // 160 to 339.
  const int k = (laser.age / 2) % 3;
  const float half = length / 2.0f;
  BandQuad(sheet, centre, half, h, kiva::RectI{0, 340, right, 499}, laser.angle, 96, kiva::BlendNormal);
  BandQuad(sheet, centre, half, h * pulse, kiva::RectI{0, 0, right, 159}, laser.angle, 160, kiva::BlendAdd);
  BandQuad(sheet, centre, half, 60.0f * factor, kiva::RectI{0, 160 + 60 * k, right, 219 + 60 * k}, laser.angle, 160,
           kiva::BlendAdd);
  // The n == 0 check keeps segments[n - 1] in range.
  if (laser.code != 200 || n == 0) return;
  // The hyper beam glows where its chain ends.
  const float grow = LaserFlicker(laser.age) ? 12.0f * static_cast<float>(laser.age) + 60.0f
                                             : 14.0f * static_cast<float>(laser.age) + 70.0f;
  float end[3];
  // This is the last appended circle, the point where the chain met the wall or its 29th circle.
  WorldToScreen(laser.segments[static_cast<size_t>(n - 1)].pos, end);
  BandQuad(SheetTexture(laser.colourSlot, kSlashSheet, 0), end, grow * factor, grow * factor,
           kiva::RectI{0, 128, 127, 255}, laser.angle, 255, kiva::BlendAdd);
}

// The satellite's wide laser: texture 1 of the sheet, the sphere in the
// side's second colour.
constexpr WideLaserLook kSatelliteLook{kLaserSheet, 1, 100.0f, 80.0f, 60, 90, 20.0f, 50.0f, 1, 2, 1};

void DrawSatellite(const LaserShot& laser) { WideLaserDraw(laser, kSatelliteLook); }

}  // namespace

int LumenLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  // The satellite gets no reservation, because it never appends.
  return LaserCreateFromRows(CHARA_LUMEN, kLumenLasers, code, pos, angle, ownerKey, side, colourSlot,
                             [](LaserShot& l) {
                               if (l.code != 210) l.segments.reserve(kChainCount);  // the chain's room, once
                             });
}

bool LumenLaserUpdate(LaserShot& laser) {
  // Unknown codes stay alive without doing anything.
  switch (laser.code) {
    case 100:
    case 110:
      return UpdateChain(laser);
    case 200:
      return UpdateHyper(laser);
    case 210:
      return UpdateSatellite(laser);
    default:
      return true;
  }
}

void LumenLaserDraw(LaserShot& laser) {
  switch (laser.code) {
    case 100:
    case 110:
    case 200:
      DrawChain(laser);
      break;
    case 210:
      DrawSatellite(laser);
      break;
    default:
      break;
  }
}

void LumenLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  // The hyper beam's chain does no damage, and on touch it only plays a sound.
  if (laser.code == 200) {
    PlaySoundEffectTimed(19, 5);
    return;
  }
  if (laser.code != 100 && laser.code != 110) return;
  // An out-of-range segment index does nothing.
  if (segmentIndex < 0 || segmentIndex >= static_cast<int>(laser.segments.size())) return;
  const float* at = laser.segments[static_cast<size_t>(segmentIndex)].pos;
  const int c = SideColour(laser.side, 0);
  ParticleCreate(1000, 0, at, laser.angle, laser.ownerKey, 0, 1);
  SparkCreate(1000, c, 10, 1, laser.angle, at, laser.ownerKey);
  PlaySoundEffectTimed(19, 5);
  // Ten effects spread from -1.75 to +1.4 around the angle in steps of 0.35, each jittered by up
  // to 0.25.
  for (int i = -5; i <= 4; ++i) {
    const float jitter = kiva::RandFloat(-0.25f, 0.25f);
    WeaponEffect(CHARA_LUMEN, 500, c, at, laser.angle + 0.35f * static_cast<float>(i) + jitter, laser.ownerKey,
                 laser.side);
  }
  PlaySoundEffectTimed(19, 4);
  // An extra effect with a random turn is added on ages divisible by 3.
  if (laser.age % 3 == 0) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    WeaponEffect(CHARA_LUMEN, 110, 0, at, turn, laser.ownerKey, laser.side);
  }
}
