/*
 * Runs the two beam kinds of CHARA_VIRNE: a moving bolt and a stationary afterimage that fades.
 * VirneBeamCreate builds either kind from kVirneBeams and always clears param, so a bolt homes
 * only if its creator sets param afterwards. On each update a live bolt creates one afterimage at
 * its own position through VirneBeamCreate, which can move the list's storage. Only afterimages
 * draw, and only the bolt bursts when it vanishes.
 */
#include "game/weapons/virne_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBolt = 100, kAfterimage = 110;

// Going by ApplyKindRow, the bolt gets speed 16, a 24 by 8 box, damage 100 and knockback 10; the
// afterimage has no speed, no shape and no damage.
const BeamKindRow kVirneBeams[] = {
    {kBolt, 16.0f, ShapeBox(24.0f, 8.0f), 100, 10.0f},
    {kAfterimage, 0.0f, ShapeNone(), 0, 0.0f},
};

// Her beams take the side's second colour throughout.
constexpr int kColumn = 1;
constexpr float kArenaMargin = 30.0f;
// Homing runs only while age is below this, with a turn rate that shrinks to nothing as age nears
// it.
constexpr int kHomingAges = 50;
// The afterimage is drawn white until this age, then tinted by the side's colour slot.
constexpr int kTintAge = 5;

bool UpdateBolt(BeamShot& beam) {
  if (beam.param > 0.0f && beam.age < kHomingAges) {
    // With param 0.001, age 10 gives (50 - 10) * 0.001 * 0.5 = 0.02 a step and age 49 gives
    // 0.0005, so the bolt turns hardest just after launch.
    const float rate = static_cast<float>(kHomingAges - beam.age) * beam.param * 0.5f;
    SteerTowardOpponent(beam.moveAngle, beam.side, beam.pos, rate);
    beam.angle = beam.moveAngle;
  }
  BeamStraightStep(beam);
  // The arena check is skipped for the first ten ages, so a bolt is not removed on its first
  // updates for starting beyond the margin.
  if (beam.age > 10 && !BeamInsideArena(beam, kArenaMargin)) return false;
  // The afterimage may move the list's storage: the bolt is read before it.
  const BeamShot at = beam;
  (void)VirneBeamCreate(kAfterimage, at.pos, at.moveAngle, at.ownerKey, 0, at.side);
  return true;
}

bool UpdateAfterimage(BeamShot& beam) {
  // After age 3, alpha falls by 0.2 each update; the afterimage ends on the first update that
  // leaves alpha at zero or below.
  if (beam.age > 3) beam.alpha -= 0.2f;
  return beam.alpha > 0.0f;
}

}  // namespace

int VirneBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  // The lambda runs on each new beam, and -1 comes back when no beam is made.
  return BeamCreateFromRows(CHARA_VIRNE, kVirneBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              b.param = 0.0f;
                              // Afterimages are made inactive so they take no part in hits.
                              if (b.code == kAfterimage) b.active = 0;
                            });
}

bool VirneBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case kBolt:
      return UpdateBolt(beam);
    case kAfterimage:
      return UpdateAfterimage(beam);
    default:
      // Unknown codes are kept alive unchanged.
      return true;
  }
}

void VirneBeamDraw(BeamShot& beam) {
  if (beam.code != kAfterimage) return;
  const int c = SideColour(beam.side, kColumn);
  float p[3];
  WorldToScreen(beam.pos, p);
  // A glow quad is drawn first, at up to 16 of 255 alpha.
  DrawArenaQuad(BeamEmitBTexture, p, 60.0f, 32.0f, EmitGlowCell(c), beam.angle, WhiteAlpha(AlphaByte(beam.alpha, 16.0f)),
                kiva::BlendNormal);
  // For the first two ages only a full-alpha head is added on top of the glow.
  if (beam.age < 2) {
    DrawArenaQuad(BeamEmitTexture, p, 48.0f, 16.0f, EmitHeadCell(c), beam.angle, WhiteAlpha(255), kiva::BlendAdd);
    return;
  }
  const int a = AlphaByte(beam.alpha, 255.0f);
  kiva::Color32 colour = WhiteAlpha(a);
  if (beam.age >= kTintAge) {
    colour = SideColour(beam.side, 3) == 0 ? ColourAlpha(a, 255, 0, 255) : ColourAlpha(a, 0, 255, 255);
  }
  DrawArenaQuad(BeamEmitBTexture, p, 40.0f, 8.0f, EmitCoreCell(c), beam.angle, colour, kiva::BlendAdd);
}

void VirneBeamOnVanish(BeamShot& beam) {
  if (beam.code != kBolt) return;
  BeamBurst burst{1000, 10, 10, 10};
  burst.column = kColumn;
  BeamHitBurst(beam, burst);
}
