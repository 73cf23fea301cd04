/*
 * Runs CORVI's beam kinds. There are two straight bolts that differ in trail effect, and an orb
 * that starts at scale 2 and shrinks toward 1 while it slows. At age 50 the orb turns in place
 * into code 310, a burst that takes no part in collisions and shrinks away. Code 310 has no row,
 * so it only ever comes from an orb, and on-vanish gives it no burst.
 */
#include "game/weapons/corvi_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBolt = 100, kHeavy = 200, kOrb = 300, kOrbBurst = 310;

const BeamKindRow kCorviBeams[] = {
    {kBolt, 20.0f, ShapeBox(24.0f, 8.0f), 100, 10.0f},
    {kHeavy, 15.0f, ShapeBox(20.0f, 10.0f), 120, 10.0f},
    {kOrb, 14.0f, ShapeCircle(10.0f), 50, 10.0f},
};

// Her own effects: the bolt's trail and the heavy bolt's glow.
constexpr int kEffectTrail = 200, kEffectGlow = 210;
// Her bolts may leave the arena while they are this young.
constexpr int kFreeAges = 20;
constexpr float kArenaMargin = 20.0f;
constexpr int kOrbBurstAge = 50;

// Arena exits are ignored up to age 20.
bool UpdateBolt(BeamShot& beam, int trail) {
  BeamStraightStep(beam);
  if (beam.age > kFreeAges && !BeamInsideArena(beam, kArenaMargin)) return false;
  (void)BeamEffect(CHARA_CORVI, beam, trail);
  return true;
}

// Scale drops 0.1 per frame from 2 to 1, and speed drops 0.5 per frame while above 2. The arena is
// never checked, so the orb ends only as a burst or by a hit.
bool UpdateOrb(BeamShot& beam) {
  beam.scale = beam.scale > 1.0f ? beam.scale - 0.1f : 1.0f;
  if (beam.speed > 2.0f) beam.speed -= 0.5f;
  BeamStraightStep(beam);
  // Changing the code sends the next update to the kOrbBurst case, and clearing active takes the
  // burst out of the collision passes.
  if (beam.age == kOrbBurstAge) {
    beam.code = kOrbBurst;
    beam.active = 0;
    beam.scale = 2.0f;
    (void)BeamEffectAt(CHARA_NONE, beam, 1302, 0.0f);
  }
  return true;
}

}  // namespace

int CorviBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_CORVI, kCorviBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              // Only the orb starts larger; the bolts keep BeamShotInit's scale of
                              // 1.
                              if (b.code == kOrb) b.scale = 2.0f;
                            });
}

bool CorviBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case kBolt: {
      if (!UpdateBolt(beam, kEffectTrail)) return false;
      // Fires once, on the update that sees age 1.
      if (beam.age == 1) (void)BeamEffect(CHARA_NONE, beam, 1352);
      return true;
    }
    case kHeavy:
      if (!UpdateBolt(beam, kEffectGlow)) return false;
      BeamParticlesBackwards(beam, 1200);
      return true;
    case kOrb:
      return UpdateOrb(beam);
    case kOrbBurst:
      // From 2 the burst shrinks by 0.25 per frame and reaches 0 on its eighth update, which
      // returns false.
      beam.scale -= 0.25f;
      return beam.scale > 0.0f;
    default:
      return true;
  }
}

void CorviBeamDraw(BeamShot& beam) {
  const int c = BeamColour(beam);
  float p[3];
  switch (beam.code) {
    case kHeavy:
      WorldToScreen(beam.pos, p);
      // A faint, normally blended glow is drawn first, and then an additively blended core over
      // it.
      DrawArenaQuad(BeamSphereTexture, p, 50.0f, 20.0f, SphereGlowCell(c), beam.angle,
                    WhiteAlpha(AlphaByte(beam.alpha, 96.0f)), kiva::BlendNormal);
      DrawArenaQuad(BeamSphereTexture, p, 30.0f, 10.0f, SphereCoreCell(c), beam.angle,
                    WhiteAlpha(AlphaByte(beam.alpha, 255.0f)), kiva::BlendAdd);
      break;
    case kOrb:
    case kOrbBurst:
      WorldToScreen(beam.pos, p);
      // The orb's size follows its scale, so both the shrinking and the burst show here.
      DrawSphere(p, c, 24.0f * beam.scale, 15.0f * beam.scale, beam.alpha);
      break;
    default:
      break;  // the bolt is seen through its trail
  }
}

void CorviBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case kBolt: BeamHitBurst(beam, BeamBurst{1000, 6, 6, 6, 3}); break;
    case kHeavy: BeamHitBurst(beam, BeamBurst{1000, 5, 5, 5, 3}); break;
    case kOrb: BeamHitBurst(beam, BeamBurst{1000, 3, 5, 5, 3}); break;
    // Code 310 falls through here.
    default: break;
  }
}
