/*
 * Rebuilds QUILL's three laser kinds every frame as bundles of short segments, each with a fade
 * value, and draws each segment as a line. Creation accepts codes 100, 200 and 300 only and zeroes
 * knockback, which from then on holds the line's length. Every update clears the segments and
 * refills them, and a false return removes the laser. A reaching line that meets its owner's
 * standing missile rock becomes a tether on that missile.
 */
#include "game/weapons/quill_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kTether = 100, kReach = 200, kColumn = 300;
constexpr int kFanSegments = 20;
// A tether lets go of a launched rock after this many frames of flight.
constexpr int kLaunchedHold = 30;
constexpr int kRockLaunched = 200, kActorLeaving = 900;
// The missile rock that a reaching line can catch: standing, and once caught.
constexpr int kMissileRock = 100, kMissileStanding = 20, kMissileGrabbed = 10;

// Segment i of a fan fades in away from QUILL.
float FanAlpha(int i) {
  // Segments 0 to 4 are invisible, 5 to 14 rise by 0.1 each (segment 9 gives 0.4), and 15 to 19
  // are full.
  if (i <= 4) return 0.0f;
  if (i <= 14) return static_cast<float>(i - 5) / 10.0f;
  return 1.0f;
}

void AddSegment(LaserShot& l, float x, float y, float alpha) {
  LaserSegment s{};
  // The fade is stored in shape.angle; QuillLaserDraw turns it into the line's first colour
  // argument.
  s.shape.angle = alpha;
  s.pos[0] = x;
  s.pos[1] = y;
  l.segments.push_back(s);
}

// 20 segments from the origin along b, L / 20 apart.
void Fan(LaserShot& l, float b) {
  const float step = l.knockback / static_cast<float>(kFanSegments);
  const float c = GameCos(b), s = GameSin(b);
  for (int i = 0; i < kFanSegments; ++i) {
    const float d = step * static_cast<float>(i);
    AddSegment(l, l.origin[0] + c * d, l.origin[1] + s * d, FanAlpha(i));
  }
}

// A column: 20 segments straight up or down from the origin shifted by dx.
void Column(LaserShot& l, float dx, float b) {
  const float step = l.knockback / static_cast<float>(kFanSegments);
  // Only the sine is used: x stays at the origin plus dx, and the angle only scales how far up or
  // down each segment goes.
  const float s = GameSin(b);
  for (int i = 0; i < kFanSegments; ++i) {
    AddSegment(l, l.origin[0] + dx, l.origin[1] + s * step * static_cast<float>(i), FanAlpha(i));
  }
}

void Reach(LaserShot& l, const float to[3]) {
  const float dx = to[0] - l.origin[0], dy = to[1] - l.origin[1];
  l.angle = GameAtan2(dy, dx);
  l.knockback = GameSqrt(dx * dx + dy * dy);
}

bool UpdateTether(LaserShot& l) {
  l.segments.clear();
  const PlayerData* f = PlayerFindBySerial(l.ownerKey);
  if (f == nullptr) return false;
  const float* end = nullptr;
  if (l.linkKind == QUILL_LINK_MISSILE) {
    // A caught missile: followed by its own id until it is gone.
    const MissileShot* m = MissileFindById(l.linkId);
    if (m == nullptr) return false;
    end = m->pos;
  } else {
    const EnemyData* a = EnemyFind(l.linkId);
    // The tether ends when the rock is gone, is leaving, or is more than 30 frames into its
    // launch.
    if (a == nullptr || a->state == kActorLeaving || (a->state == kRockLaunched && a->stateFrame > kLaunchedHold)) {
      return false;
    }
    end = a->pos;
  }
  l.origin[0] = f->pos[0];
  l.origin[1] = f->pos[1];
  l.origin[2] = f->pos[2];
  Reach(l, end);
  for (const float b : {l.angle, l.angle - 0.05f, l.angle + 0.05f}) Fan(l, b);
  return true;
}

bool UpdateReach(LaserShot& l) {
  l.segments.clear();
  const PlayerData* f = PlayerFindBySerial(l.ownerKey);
  if (f == nullptr || f->action == ACTION_DASH) return false;
  l.origin[0] = f->pos[0];
  l.origin[1] = f->pos[1];
  l.origin[2] = f->pos[2];
  // Grows by 30 a frame from 0, reaches 300 on the tenth update and stays there.
  if (l.knockback < 300.0f) l.knockback += 30.0f;
  float mid[3];
  PointAlong(l.origin, l.angle, l.knockback / 2.0f, mid);
  // The box is centred at the midpoint with half the length as its half width, so it spans from
  // origin to tip, 20 to each side.
  const HitShape box = ShapeBox(l.knockback / 2.0f, 20.0f);
  for (MissileShot& m : MissileList) {
    if (m.ownerKey != l.ownerKey || m.code != kMissileRock || m.counter != kMissileStanding) continue;
    if (!HitTestShapes(m.pos, mid, m.bodyShape, box, m.angle, l.angle)) continue;
    l.linkId = m.id;
    l.linkKind = QUILL_LINK_MISSILE;
    l.code = kTether;
    // The grabbed counter with age 0 keeps the rock out of reach for ten frames in
    // QuillMissileUpdate. The new code sends the next update to UpdateTether, and this frame draws
    // no segments.
    m.counter = kMissileGrabbed;
    m.age = 0;
    return true;
  }
  if (l.age >= 50) return false;
  for (const float b : {l.angle, l.angle - 0.1f, l.angle + 0.1f, l.angle - 0.05f, l.angle + 0.05f}) Fan(l, b);
  return true;
}

bool UpdateColumn(LaserShot& l) {
  l.segments.clear();
  const EnemyData* a = EnemyFind(l.linkId);
  // The origin is never moved here, so the column stays where it was created while its length
  // follows the actor.
  if (a == nullptr || (a->state == kActorLeaving && a->stateFrame >= 61)) return false;
  Reach(l, a->pos);
  if (l.age % 5 == 0) CommonEffect(1350, SideColour(l.side, 0), l.origin, -kHalfPi, l.ownerKey, l.side);
  Column(l, 10.0f, l.angle);
  Column(l, 0.0f, l.angle - 0.05f);
  Column(l, -10.0f, l.angle + 0.05f);
  return true;
}

}  // namespace

int QuillLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateKind(CHARA_QUILL, code, pos, angle, ownerKey, side, colourSlot, [](LaserShot& l) {
    if (l.code != kTether && l.code != kReach && l.code != kColumn) return false;
    l.damage = 0;
    l.attackType = 0;
    l.cutMode = 0;
    l.knockback = 0.0f;
    l.weight = 0;
    l.linkKind = QUILL_LINK_ACTOR;
    l.segments.reserve(5 * kFanSegments);
    return true;
  });
}

bool QuillLaserUpdate(LaserShot& laser) {
  switch (laser.code) {
    case kTether: return UpdateTether(laser);
    case kReach: return UpdateReach(laser);
    case kColumn: return UpdateColumn(laser);
    default: return false;
  }
}

void QuillLaserDraw(LaserShot& laser) {
  kiva::Begin2DBlend(1);
  // Each line is length / 20 long, the same as the fan step, so neighbouring segments meet end to
  // end; for example, length 300 gives half 7.5.
  const float half = laser.knockback / 40.0f;
  for (size_t j = 0; j < laser.segments.size(); ++j) {
    const LaserSegment& s = laser.segments[j];
    float v[2] = {half, 0.0f};
    RotateVector(v, laser.angle);
    const float a[3] = {s.pos[0] + v[0], s.pos[1] + v[1], 0.0f};
    const float b[3] = {s.pos[0] - v[0], s.pos[1] - v[1], 0.0f};
    float sa[3], sb[3];
    WorldToScreen(a, sa);
    WorldToScreen(b, sb);
    // The phase is offset by segment index, so a ripple travels along the bundle; w swings from 0
    // to 100, and phase 0 gives w 50 and arguments 205 and 219.
    const int phase = (laser.age + static_cast<int>(j)) % 10;
    const int w = static_cast<int>(50.0f * GameSin(kTwoPi * static_cast<float>(phase) / 10.0f) + 50.0f);
    kiva::DrawLine(sa[0], sa[1], sb[0], sb[1],
                   ColourAlpha(static_cast<int>(255.0f * s.shape.angle), 230 - w / 2, 235 - w / 3, 255));
  }
  kiva::End2DBlend();
}

void QuillLaserOnHit(LaserShot&, int, PlayerData&) {}
