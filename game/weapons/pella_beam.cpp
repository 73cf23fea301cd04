/*
 * Builds PELLA's four beam kinds from a row table. Update first moves every known code one
 * straight step, then runs that code's own behaviour. The rifle bolt uses the shared helper; the
 * pellet, ball and blast use local steps. Draw layers the ball image only for 300 and 310.
 * On-vanish bursts the bolt and pellet, and it replaces the ball with blast 310 at the point where
 * it ended. The blast keeps laying PELLA's flash 100 until it ends, which is how the ball's
 * explosion deals damage.
 */
#include "game/weapons/pella_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/effects/effect.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kPellaBeams[] = {
    {100, 17.0f, ShapeBox(24.0f, 8.0f), 180, 10.0f},  // rifle bolt
    {200, 17.0f, ShapeBox(24.0f, 8.0f), 60, 10.0f},   // spread pellet
    {300, 15.0f, ShapeCircle(30.0f), 120, 10.0f},     // charged ball
    {310, 5.0f, ShapeNone(), 0, 0.0f},                // the ball's blast
};

constexpr float kArenaMargin = 10.0f;
// The charged-rifle sprite set "pl_rflC0%d".
constexpr int kBallSet = 39;
// A pellet turns harmless at this age and ends at the next.
constexpr int kPelletHarmlessAge = 20;
constexpr int kPelletEndAge = 30;
// The blast lays a flash every fourth frame through this age and ends after the last.
constexpr int kBlastLastFlashAge = 16;
constexpr int kBlastEndAge = 20;

bool UpdatePellet(BeamShot& beam) {
  // The pellet ends at age 30 or on leaving the arena. At age 20 it stops taking part in
  // collisions but stays drawn.
  if (beam.age >= kPelletEndAge || !BeamInsideArena(beam, kArenaMargin)) return false;
  if (beam.age == kPelletHarmlessAge) beam.active = 0;
  EffectData* trail = BeamEffect(CHARA_PELLA, beam, 210);
  // From age 21 the trail's aux ramps up by 0.1 per frame: age 21 gives 1 − 9/10 = 0.1, and age 29
  // gives 0.9.
  if (beam.age > kPelletHarmlessAge && trail != nullptr) {
    trail->aux = 1.0f - static_cast<float>(kPelletEndAge - beam.age) / 10.0f;
  }
  // The common effect fires once, at age 1. Particles spray only during ages 0–4.
  if (beam.age == 1) BeamEffect(CHARA_NONE, beam, 1352);
  if (beam.age < 5) BeamParticlesBackwards(beam, 1100);
  return true;
}

bool UpdateBall(BeamShot& beam) {
  if (!BeamInsideArena(beam, kArenaMargin)) return false;
  BeamEffect(CHARA_PELLA, beam, 220);
  // The two common effects fire together every eighth frame.
  if (beam.age % 8 == 0) {
    BeamEffect(CHARA_NONE, beam, 1350);
    BeamEffect(CHARA_NONE, beam, 1352);
  }
  BeamParticlesBackwards(beam, 1110);
  return true;
}

bool UpdateBlast(BeamShot& beam) {
  if (!BeamInsideArena(beam, kArenaMargin)) return false;
  // Flashes fall on ages 0, 4, 8, 12 and 16, so a blast starting at age 0 lays five of them.
  if (beam.age % 4 == 0 && beam.age <= kBlastLastFlashAge) BeamLayFlash(CHARA_PELLA, beam, 100);
  BeamEffect(CHARA_PELLA, beam, 220);
  if (beam.age % 5 == 0) BeamEffect(CHARA_NONE, beam, 1351);
  BeamParticlesBackwards(beam, 1110);
  // The blast lives through age 20 and is ended by the call at age 21.
  return beam.age <= kBlastEndAge;
}

}  // namespace

int PellaBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_PELLA, kPellaBeams, code, pos, angle, ownerKey, initialAge, side, NoExtra{});
}

bool PellaBeamUpdate(BeamShot& beam) {
  // Unknown codes return true here without moving. The second switch is therefore reached only by
  // the four listed codes, and its default handles only 310.
  switch (beam.code) {
    case 100:
    case 200:
    case 300:
    case 310:
      BeamStraightStep(beam);
      break;
    default:
      return true;
  }
  switch (beam.code) {
    case 100:
      return BeamUpdateRifleBolt(CHARA_PELLA, beam, 200, 1000);
    case 200:
      return UpdatePellet(beam);
    case 300:
      return UpdateBall(beam);
    default:
      return UpdateBlast(beam);
  }
}

void PellaBeamDraw(BeamShot& beam) {
  if (beam.code != 300 && beam.code != 310) return;
  const kiva::RectI src{0, 0, 127, 127};
  // Cell 0 is drawn additively at 128, and then cell 3 is drawn normally at 255 over it.
  BeamDrawSetImage(beam, kBallSet, 0, src, 60.0f, 40.0f, 128.0f, kiva::BlendAdd);
  BeamDrawSetImage(beam, kBallSet, 3, src, 60.0f, 40.0f, 255.0f, kiva::BlendNormal);
}

void PellaBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100:
      BeamHitBurst(beam, BeamBurst{1000, 10, 10, 10});
      break;
    case 200:
      BeamHitBurst(beam, BeamBurst{1010, 5, 6, 6});
      break;
    case 300:
      // The ball does not burst. Instead it leaves blast 310 in its place.
      BeamVanishIntoFollowUp(CHARA_PELLA, beam, 310);
      break;
    default:
      break;
  }
}
