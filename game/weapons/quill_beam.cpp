/*
 * Builds and runs QUILL's beams: orbs, curving shots and walls. Create fills each record from a
 * row, then applies per-code setup. In that setup, the odd code of each curving pair is folded
 * into the even one, and the turn direction is kept in param as +1 or −1. Update dispatches by
 * code. Curving shots mark their second stage by jumping age to 1000, and orbs use the same mark,
 * which lets one age field carry both the stage and the time within it. An orb that leaves the
 * arena becomes burst code 110, which shrinks away. Walls fade in while laying a flash each frame,
 * then fade out.
 */
#include "game/weapons/quill_beam.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/weapons/flash.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kQuillBeams[] = {
    {100, 12.0f, ShapeCircle(8.0f), 120, 5.0f},   // orb that turns back
    {105, 12.0f, ShapeCircle(8.0f), 120, 5.0f},   // orb that keeps on
    {200, 20.0f, ShapeCircle(8.0f), 240, 10.0f},  // curving shot (205 turns the other way)
    {205, 20.0f, ShapeCircle(8.0f), 240, 10.0f},
    {210, 20.0f, ShapeCircle(8.0f), 280, 10.0f},  // curving, then homing (215 the other way)
    {215, 20.0f, ShapeCircle(8.0f), 280, 10.0f},
    {220, 24.0f, ShapeCircle(8.0f), 300, 10.0f},  // wide curving shot (225 the other way)
    {225, 24.0f, ShapeCircle(8.0f), 300, 10.0f},
    {300, 16.0f, ShapeNone(), 0, 0.0f},  // wall
    {310, 0.0f, ShapeNone(), 0, 0.0f},   // large wall, speed drawn at creation
};

constexpr int kOrbBurst = 110;
// The curving shots' second stage starts by setting the age to this mark.
constexpr int kSecondStage = 1000;

bool UpdateOrb(BeamShot& b) {
  // Speed shrinks by 0.925 each frame. From 12 it falls to 1 or below after 32 frames, since
  // 12·0.925³² ≈ 0.99. The heading then jumps by a random amount within ±π/2; orb 100 also turns
  // back by π.
  if (b.age < kSecondStage && b.speed > 1.0f) {
    b.speed *= 0.925f;
    if (!(b.speed > 1.0f)) {
      b.moveAngle += kiva::RandFloat(-kHalfPi, kHalfPi);
      if (b.code == 100) b.moveAngle += kPi;
      b.age = kSecondStage;
    }
  } else {
    // In the second stage, 100 drifts at +0.005 per frame and 105 at −0.005, with the heading
    // wrapped into ±π. Speed rises by 0.1 per frame to 5.
    if (b.code == 100) {
      b.moveAngle += 0.005f;
      if (b.moveAngle > kPi) b.moveAngle -= kTwoPi;
    } else {
      b.moveAngle -= 0.005f;
      if (b.moveAngle < -kPi) b.moveAngle += kTwoPi;
    }
    if (b.speed < 5.0f) b.speed += 0.1f;
  }
  BeamStraightStep(b);
  // Scale starts at 3 and shrinks by 0.05 per frame to 1, which takes 40 frames.
  if (b.scale > 1.0f) b.scale -= 0.05f;
  if (!BeamInsideArena(b, 20.0f)) {
    // The orb becomes a burst that no longer collides. QuillBeamUpdate then shrinks it by 0.5 per
    // frame from 3, so it ends on its sixth burst frame.
    b.code = kOrbBurst;
    b.active = 0;
    b.scale = 3.0f;
    CommonEffect(1302, SideColour(b.side, 0), b.pos, 0.0f, b.ownerKey, b.side);
  }
  return true;
}

// 200, 210 and 220: a turning first stage, then a wobbling second one.
bool UpdateCurve(BeamShot& b) {
  const bool wide = b.code == 220;
  // The value of s comes from create: −1 for the even code of a pair and +1 for the odd one.
  const float s = b.param;
  if (b.age < kSecondStage) {
    // Turning eases in over the first ten frames. At r 0.5 and speed 17.5, a narrow shot turns
    // 17.5·0.01·0.5 ≈ 0.09 per frame.
    const float r = b.age < 10 ? static_cast<float>(b.age) / 10.0f : 1.0f;
    b.moveAngle += b.speed * (wide ? 0.0075f : 0.01f) * s * r;
    b.angle = b.moveAngle;
    const float floor = wide ? 10.0f : 8.0f;
    if (b.speed > floor) b.speed -= 0.5f;
    // A shot older than 150 jumps to the second stage. Before that it cannot end by leaving the
    // arena.
    if (b.age > 150) b.age = kSecondStage;
  } else {
    if (!wide) b.speed += 0.1f;
    // Shot 210 homes only during ages 1000–1049. Its turn limit falls from (100/100)·0.05 = 0.05
    // at age 1000 to 0.0255 at age 1049.
    if (b.code == 210 && b.age < 1050) {
      if (const PlayerData* o = PlayerGetOpponent(b.side)) {
        TurnToward(b.moveAngle, GameAtan2(o->pos[1] - b.pos[1], o->pos[0] - b.pos[0]),
                   static_cast<float>(1100 - b.age) / 100.0f * 0.05f);
      }
    }
    // The wobble is a sine over 20 frames (40 for the wide shot) with amplitude 0.1 (0.15), signed
    // by s. It is added to the heading every frame.
    const int period = wide ? 40 : 20;
    const float phase = static_cast<float>(b.age % period) / static_cast<float>(period);
    b.moveAngle += GameSin(phase * kTwoPi) * (wide ? 0.15f : 0.1f) * s;
    b.angle = b.moveAngle;
  }
  BeamStraightStep(b);
  // Leaving the arena ends the shot only after age 1030, so it must spend at least 31 frames in
  // the second stage first.
  if (b.age > 1030 && !BeamInsideArena(b, 20.0f)) return false;
  // This per-frame trail is the only image a curving shot has.
  WeaponEffect(CHARA_QUILL, 100, SideColour(b.side, wide ? 2 : 1), b.pos, b.angle, b.ownerKey, b.side);
  return true;
}

// 300 and 310: fade in, stand and hit through flashes, fade out.
bool UpdateWall(BeamShot& b) {
  const bool large = b.code == 310;
  // The wall's half length is 80, or 120 for the large wall. At full alpha it fades in after 25
  // frames at 0.04 per frame. It stands until age 200 (300 for the large wall), then fades out
  // over 50 frames at 0.02 per frame.
  const float half = large ? 120.0f : 80.0f;
  if (b.age < (large ? 300 : 200)) {
    b.alpha += 0.04f;
    if (b.alpha > 1.0f) b.alpha = 1.0f;
    // Every tenth frame, an effect is placed at each end of the wall, perpendicular to its angle
    // and at the current half length.
    if (b.age % 10 == 0) {
      const int c = SideColour(b.side, 2);
      float at[3];
      PointAlong(b.pos, b.angle - kHalfPi, half * b.alpha, at);
      at[2] = b.pos[2];
      CommonEffect(1302, c, at, b.angle, b.ownerKey, b.side);
      PointAlong(b.pos, b.angle + kHalfPi, half * b.alpha, at);
      at[2] = b.pos[2];
      CommonEffect(1302, c, at, b.angle, b.ownerKey, b.side);
    }
    // A new flash 100 is laid each frame; the large wall skips ages 0–10. Each flash's half height
    // is set to the wall's current length, so the damage area grows with the fade-in.
    if (!large || b.age > 10) {
      const int i = BeamLayFlash(CHARA_QUILL, b, 100);
      if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
        FlashList[static_cast<size_t>(i)].shape.halfHeight = half * b.alpha;
      }
    }
  } else {
    b.alpha -= 0.02f;
    if (!(b.alpha > 0.0f)) return false;
  }
  // The wall slows to a stop, keeping 90% of its speed each frame.
  b.speed *= 0.9f;
  BeamStraightStep(b);
  return true;
}

// The wall: a stretched glow and core turned by the draw angle, then two end
// caps on either side along the move angle.
struct WallLook {
  // The glow and core half heights and the caps' distance from the centre are all scaled by alpha
  // when drawn.
  float glowHalfHeight;
  float coreHalfHeight;
  float capOffset;
};
constexpr WallLook kWall{90.0f, 100.0f, 80.0f};
constexpr WallLook kLargeWall{120.0f, 120.0f, 120.0f};

void DrawWall(const BeamShot& b, const WallLook& look) {
  const int c = SideColour(b.side, 2);
  float p[3];
  WorldToScreen(b.pos, p);
  // The glow and core turn by the draw angle, while the caps are placed along the move angle.
  DrawArenaQuad(BeamSphereTexture, p, 10.0f, look.glowHalfHeight * b.alpha, SphereGlowCell(c), b.angle,
                WhiteAlpha(AlphaByte(b.alpha, 64.0f)), kiva::BlendNormal);
  DrawArenaQuad(BeamSphereTexture, p, 2.0f, look.coreHalfHeight * b.alpha, SphereCoreCell(c), b.angle,
                WhiteAlpha(AlphaByte(b.alpha, 255.0f)), kiva::BlendAdd);
  for (const float side : {-kHalfPi, kHalfPi}) {
    float cap[3];
    PointAlong(b.pos, b.moveAngle + side, look.capOffset * b.alpha, cap);
    float q[3];
    WorldToScreen(cap, q);
    DrawSphere(q, c, 20.0f, 6.0f, b.alpha);
  }
}

}  // namespace

int QuillBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  // Orbs start at scale 3, and walls start fully transparent. The large wall draws a random speed
  // from 10 to 22.
  return BeamCreateFromRows(CHARA_QUILL, kQuillBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              switch (b.code) {
                                case 100:
                                case 105: b.scale = 3.0f; break;
                                case 300: b.alpha = 0.0f; break;
                                case 310:
                                  b.alpha = 0.0f;
                                  b.speed = kiva::RandFloat(0.0f, 12.0f) + 10.0f;
                                  break;
                                default:
                                  // The odd code of a pair turns the other way and runs as the even one.
                                  b.param = b.code % 10 == 5 ? 1.0f : -1.0f;
                                  // Codes 205, 215 and 225 become 200, 210 and 220, so update and
                                  // draw see only even curving codes.
                                  b.code -= b.code % 10;
                                  break;
                              }
                            });
}

bool QuillBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100:
    case 105: return UpdateOrb(beam);
    case kOrbBurst:
      beam.scale -= 0.5f;
      // The burst ends once its scale reaches zero or below.
      return beam.scale > 0.0f;
    case 200:
    case 210:
    case 220: return UpdateCurve(beam);
    case 300:
    case 310: return UpdateWall(beam);
    default: return true;
  }
}

void QuillBeamDraw(BeamShot& beam) {
  switch (beam.code) {
    case 100:
    case 105:
    case kOrbBurst: {
      float p[3];
      WorldToScreen(beam.pos, p);
      // Orbs and bursts share one sphere whose two radii scale together.
      DrawSphere(p, SideColour(beam.side, 0), 30.0f * beam.scale, 15.0f * beam.scale, 1.0f);
      break;
    }
    case 300: DrawWall(beam, kWall); break;
    case 310: DrawWall(beam, kLargeWall); break;
    default: break;  // the curving shots are drawn by their trail effects
  }
}

void QuillBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100:
    case 105: BeamHitBurst(beam, BeamBurst{1000, 3, 10, 5, 3, 0}); break;
    case 200:
    case 210:
    case 220: BeamHitBurst(beam, BeamBurst{1000, 3, 10, 5, 3, 1}); break;
    default: break;
  }
}
