/*
 * Rebuilds FENWY's ring laser every frame. The update empties the segments, follows the actor
 * found by the owner key and lays twelve segments on an ellipse around it. It stores the current
 * size scale in each segment's shape for the draw to read back. The age doubles as the phase:
 * below kClosing the ring is open, and a jump to kClosing starts a fifty-frame close that ends at
 * kClosed.
 */
#include "game/weapons/fenwy_laser.h"

#include "game/actors/actor.h"
#include "game/shell/gamemath.h"
#include "game/battle/player.h"
#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kFenwyLasers[] = {
    {100, 0, 0, 0, 0.0f, 0},  // ring around an actor
};

constexpr int kRingGlows = 12;
constexpr int kClosing = 1000, kClosed = 1050;

}  // namespace

int FenwyLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_FENWY, kFenwyLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool FenwyLaserUpdate(LaserShot& laser) {
  // Clearing first means a wrong code or an ended ring leaves no stale segments behind.
  laser.segments.clear();
  if (laser.code != 100) return false;
  const EnemyData* a = EnemyFind(laser.ownerKey);
  // A missing actor, or one in state 900, jumps the age to kClosing once; later frames count on
  // from there.
  if (laser.age < kClosing && (a == nullptr || a->state == 900)) laser.age = kClosing;
  if (laser.age >= kClosed) return false;
  if (a != nullptr) {
    laser.origin[0] = a->pos[0];
    laser.origin[1] = a->pos[1];
    laser.origin[2] = a->pos[2];
  }
  float s = 1.0f;
  // Scale grows from 0 to 1 over the first ten frames and falls from 1 to 0 between kClosing and
  // kClosed; for example, age 1025 gives 0.5.
  if (laser.age < 10) s = static_cast<float>(laser.age) / 10.0f;
  if (laser.age > kClosing) s = static_cast<float>(kClosed - laser.age) / 50.0f;
  // The turn cycles through one glow spacing (kPi/6) every ten frames, so the twelve glows appear
  // to circle continuously.
  const float turn = kPi / 6.0f * static_cast<float>(GameFrame % 10) / 10.0f;
  for (int i = -kRingGlows / 2; i < kRingGlows / 2; ++i) {
    const float d = kPi * static_cast<float>(i) / 6.0f + turn;
    // An ellipse 140 across and 30 high at full scale, turned by the laser's angle afterwards.
    float v[2] = {140.0f * s * GameCos(d), 30.0f * s * GameSin(d)};
    RotateVector(v, laser.angle);
    LaserSegment seg{};
    // Only halfHeight carries s; FenwyLaserDraw reads it back as the glow size.
    seg.shape = HitShape{0.0f, s, 0.0f, 0.0f};
    seg.pos[0] = laser.origin[0] + v[0];
    seg.pos[1] = laser.origin[1] + v[1];
    seg.pos[2] = laser.origin[2];
    laser.segments.push_back(seg);
  }
  return true;
}

void FenwyLaserDraw(LaserShot& laser) {
  if (laser.code != 100) return;
  const int c = SideColour(laser.side, 0);
  for (const LaserSegment& seg : laser.segments) {
    const float s = seg.shape.halfHeight;
    float p[3];
    WorldToScreen(seg.pos, p);
    DrawArenaQuad(BeamSphereTexture, p, 24.0f * s, 24.0f * s, SphereGlowCell(c), 0.0f,
                  WhiteAlpha(static_cast<int>(64.0f * s)), 1);
    DrawArenaQuad(BeamSphereTexture, p, 10.0f * s, 10.0f * s, SphereCoreCell(c), 0.0f,
                  ColourAlpha(static_cast<int>(144.0f * s), 255, 128, 255), 2);
  }
}

void FenwyLaserOnHit(LaserShot&, int, PlayerData&) {}
