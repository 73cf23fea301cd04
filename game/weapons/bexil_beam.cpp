/*
 * Creates, moves and ends BEXIL's two rifle-bolt beams through the shared row helpers. Create
 * looks the code up in kBexilBeams; update steps each bolt straight and returns false once it is
 * past the arena margin, which has the beam loop erase it. On-vanish plays the hit feedback.
 * Update and on-vanish both switch on beam.code, so a new kind needs a row and a case in each.
 */
#include "game/weapons/bexil_beam.h"

#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kBexilBeams[] = {
    {100, 25.0f, ShapeBox(36.0f, 16.0f), 360, 10.0f},  // single shot
    {150, 16.0f, ShapeBox(24.0f, 12.0f), 180, 10.0f},  // burst shot
};

constexpr float kArenaMargin = 10.0f;
// Her trails: the single shot's and the burst shot's.
constexpr int kTrailShot = 300, kTrailBurst = 350;

}  // namespace

int BexilBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_BEXIL, kBexilBeams, code, pos, angle, ownerKey, initialAge, side, NoExtra{});
}

bool BexilBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100:
      BeamStraightStep(beam);
      // Checked after the step, so the bolt goes on the first frame its new position lies past the
      // margin.
      if (!BeamInsideArena(beam, kArenaMargin)) return false;
      // The age here is the one before the loop adds 1, so with initial age 0 this fires on ages
      // 0, 3, 6 and so on.
      if (beam.age % 3 == 0) (void)BeamEffect(CHARA_NONE, beam, 1352);
      (void)BeamEffect(CHARA_BEXIL, beam, kTrailShot);
      return true;
    case 150:
      BeamStraightStep(beam);
      if (!BeamInsideArena(beam, kArenaMargin)) return false;
      if (beam.age % 2 == 0) BeamParticlesBackwards(beam, 1110);
      (void)BeamEffect(CHARA_BEXIL, beam, kTrailBurst);
      return true;
    default:
      return true;
  }
}

void BexilBeamDraw(BeamShot&) {}

void BexilBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100: {
      // Taken once so that the particles and the sparks share one colour.
      const int c = BeamColour(beam);
      (void)BeamEffectAt(CHARA_NONE, beam, 1000, Backwards(beam.angle));
      (void)BeamEffect(CHARA_NONE, beam, 1300);
      ParticleCreate(1000, c, beam.pos, beam.angle, beam.ownerKey, 0, 10);
      SparkCreate(1000, c, 10, 10, beam.angle, beam.pos, beam.ownerKey);
      PlaySoundEffect(19);
      PlaySoundEffect(21);
      break;
    }
    case 150:
      // Code 150 uses the shared burst instead of the hand-built one above.
      BeamHitBurst(beam, BeamBurst{1000, 10, 6, 6});
      break;
    default:
      break;
  }
}
