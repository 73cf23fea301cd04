/*
 * Runs DOBRA's two stream lasers. Each update rebuilds 40 hit points on the laser's line from its
 * origin and waves them sideways by age (for 150, also lengthwise). It gives the points a hit
 * radius only on hitting frames and lays bead flashes at them. Draw puts a tornado sprite at each
 * point, and a touched fighter is pushed sideways. The laser ends after age 120, and the hyper
 * lays no points until age 15.
 */
#include "game/weapons/dobra_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kStream = 100, kHyperStream = 150;

const LaserKindRow kDobraLasers[] = {
    {kStream, 35, 3, 1, 0.0f, 1},
    {kHyperStream, 110, 3, 1, 0.0f, 1},
};

constexpr int kPointCount = 40;
constexpr int kEndAge = 120;
constexpr int kBead = 210;
// Sprite set "db_tor0%d".
constexpr int kTornadoSet = 163;

// Radius 60, or 80 for the hyper, on ages 15, 20, …, 90. On every other age the points have radius
// 0.
float HitRadius(const LaserShot& l) {
  if (l.age % 5 != 0 || l.age < 15 || l.age > 90) return 0.0f;
  return l.code == kHyperStream ? 80.0f : 60.0f;
}

// origin + dir x along + perp x across, z 0.
void StreamPoint(const LaserShot& l, float along, float across, float out[3]) {
  const float c = GameCos(l.angle);
  const float s = GameSin(l.angle);
  out[0] = l.origin[0] + c * along - s * across;
  out[1] = l.origin[1] + s * along + c * across;
  out[2] = 0.0f;
}

void AddPoint(LaserShot& l, const float at[3], float r) {
  LaserSegment seg{};
  seg.shape = HitShape{0.0f, 0.0f, r, 0.0f};
  seg.pos[0] = at[0];
  seg.pos[1] = at[1];
  seg.pos[2] = at[2];
  l.segments.push_back(seg);
}

// The beads on even frames 16..88, harmful only on multiples of 10.
void LayBead(const LaserShot& l, const float at[3]) {
  // The odd age 15 is excluded, so beads fall on ages 16 to 88. Those on 20, 30, …, 80 keep their
  // damage; the rest have it set to 0. A failed create (i < 0) is skipped.
  if (l.age % 2 != 0 || l.age < 15 || l.age >= 90) return;
  const int i = WeaponFlash(CHARA_DOBRA, kBead, at, l.angle, l.ownerKey, l.side);
  if (i >= 0 && l.age % 10 != 0) FlashList[static_cast<size_t>(i)].damage = 0;
}

// phase % period maps onto one full sine cycle; for example, period 20 and phase 5 give sin(π/2) =
// 1. A negative phase would give a negative remainder, which the caller's +80 avoids.
float Wave(int phase, int period) {
  return GameSin(kTwoPi * static_cast<float>(phase % period) / static_cast<float>(period));
}

}  // namespace

int DobraLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_DOBRA, kDobraLasers, code, pos, angle, ownerKey, side, colourSlot,
                             [](LaserShot& l) { l.segments.reserve(kPointCount); });
}

bool DobraLaserUpdate(LaserShot& laser) {
  laser.segments.clear();
  if (laser.age > kEndAge) return false;
  const bool hyper = laser.code == kHyperStream;
  // For its first 14 frames the hyper has no segments but stays alive.
  if (hyper && laser.age <= 14) return true;
  const float r = HitRadius(laser);
  // j from −20 to 19 gives 40 points, 50 apart, from −1000 to 950 along the line.
  for (int j = -20; j <= 19; ++j) {
    const int phase = laser.age + j + 80;  // kept positive; 80 is a multiple of every period
    float at[3];
    if (!hyper) {
      // The normal stream waves ±30 across with period 20. The hyper waves ±20 along with period
      // 40 and ±40 across with period 16.
      StreamPoint(laser, 50.0f * static_cast<float>(j), 30.0f * Wave(phase, 20), at);
    } else {
      const float along = 50.0f * static_cast<float>(j) + 20.0f * Wave(phase, 40);
      StreamPoint(laser, along, 40.0f * Wave(phase, 16), at);
    }
    AddPoint(laser, at, r);
    // Hyper puffs skip the five middle points, stop at age 100, and come only where age + j is a
    // multiple of 4.
    if (hyper && (j > 2 || j < -2) && laser.age < 100 && (laser.age + j) % 4 == 0) {
      // The turn is drawn before the code, deliberately.
      (void)CommonPuff(2660, 13, at, laser.angle, 0.05f, laser.ownerKey, laser.side, RunOrder::AngleFirst);
    }
    LayBead(laser, at);
  }
  return true;
}

void DobraLaserDraw(LaserShot& laser) {
  const kiva::RectI src{0, 0, 127, 127};
  const bool hyper = laser.code == kHyperStream;
  const float age = static_cast<float>(laser.age);
  const int slot = SideColour(laser.side, 3);
  for (size_t i = 0; i < laser.segments.size(); ++i) {
    const float fi = static_cast<float>(i);
    // t is the sprite's length, longest at the ends and shortest at the middle (i = 20). The
    // normal stream runs 240 to 540 and the hyper 180 to 780. It grows in over the first 10 ages
    // (half at age 5). Between ages 100 and 120, length and alpha shrink together to 0, with k =
    // 0.5 at age 110.
    float t = hyper ? 1.5f * (fi - 20.0f) * (fi - 20.0f) + 180.0f : 15.0f * GameAbs(fi - 20.0f) + 240.0f;
    int a = hyper ? 48 : 72;
    if (laser.age < 10) t *= age / 10.0f;
    if (laser.age > 100) {
      const float k = (120.0f - age) / 20.0f;
      t *= k;
      a = static_cast<int>(static_cast<float>(a) * k);
    }
    // Frames 0 to 3, changing every two ages, offset by index so neighbouring points differ.
    const int frame = ((laser.age + 2 * static_cast<int>(i)) / 2) % 4;
    kiva::Texture* tex = SheetTexture(slot, kTornadoSet, frame);
    float p[3];
    WorldToScreen(laser.segments[i].pos, p);
    DrawArenaQuad(tex, p, 100.0f, t, src, laser.angle, WhiteAlpha(a), kiva::BlendNormal);
    // The glow over it: as wide as the body plus 0.75 screen pixels (added
    // after the zoom division), three quarters of its length.
    DrawScreenQuad(tex, p, ScreenSize(100.0f) + 0.75f, ScreenSize(0.75f * t), src, laser.angle, WhiteAlpha(64),
                   kiva::BlendAdd);
  }
}

void DobraLaserOnHit(LaserShot& laser, int, PlayerData& player) {
  const int c = SideColour(laser.side, 0);
  // The hyper throws six jittered shards; the normal stream adds one slash at a random angle.
  if (laser.code == kHyperStream) {
    for (int i = -3; i <= 2; ++i) {
      const float a = kPi * static_cast<float>(i) / 3.0f + kiva::RandFloat(-0.25f, 0.25f);
      CommonEffect(1110, c, player.pos, a, laser.ownerKey, laser.side);
    }
  } else {
    CommonEffect(2500, c, player.pos, kiva::RandFloat(-kPi, kPi), laser.ownerKey, laser.side);
  }
  // The fighter is pushed at speed 5 toward angle + π/2 on ages that are multiples of 10, and
  // toward angle − π/2 otherwise.
  player.moveAngle = laser.age % 10 == 0 ? laser.angle + kHalfPi : laser.angle - kHalfPi;
  player.facing = player.moveAngle;
  player.speed = 5.0f;
  PlaySoundEffectTimed(21, 5);
}
