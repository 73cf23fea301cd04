/*
 * Runs TAVIEL's three beam kinds: create builds a beam from the kind table, update picks a
 * movement routine by code, and the vanish call picks a burst by code. Each movement routine
 * changes the speed, steps the beam along its move angle, ends it once it is old enough and
 * outside the arena, then lays her trail. The crystal hook turns a dash shot that has not been
 * turned yet. It also sets the beam's age to 40, which is past the homing window, so the beam
 * keeps its new heading.
 */
#include "game/weapons/taviel_beam.h"

#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kTavielBeams[] = {
    {100, -8.0f, ShapeBox(30.0f, 8.0f), 120, 10.0f},   // small icicle
    {200, 30.0f, ShapeBox(24.0f, 10.0f), 240, 10.0f},  // dash shot
    {300, 16.0f, ShapeBox(20.0f, 6.0f), 100, 10.0f},   // mirror's answer
};

// Her trails of the three beams.
constexpr int kTrailDashShot = 300, kTrailShot = 310, kTrailMirror = 320;

// The homing turn: toward the opponent by at most (50 - age) x 0.003, the
// draw angle following.
void Home(BeamShot& beam) {
  // The turn cap shrinks as the beam ages. At age 20 it is 30 x 0.003 = 0.09, and at age 39 it is
  // 0.033. Callers home only before age 40 or 50, so the cap stays positive.
  SteerTowardOpponent(beam.moveAngle, beam.side, beam.pos, static_cast<float>(50 - beam.age) * 0.003f);
  beam.angle = beam.moveAngle;
}

// The muzzle sparkle of a young beam.
void Muzzle(const BeamShot& beam, int atAge) {
  // The muzzle effect fires only on the single frame whose age equals atAge.
  if (beam.age == atAge) (void)BeamEffect(CHARA_NONE, beam, 1351);
}

bool UpdateShot(BeamShot& beam) {
  // Speed climbs by 2 until it reaches at least 20. A shot starting at -8, moving backwards,
  // reaches 20 after 14 frames.
  if (beam.speed < 20.0f) beam.speed += 2.0f;
  BeamStraightStep(beam);
  // The arena check waits until age 20, so a shot made near the edge is not ended at once.
  if (beam.age >= 20 && !BeamInsideArena(beam, 10.0f)) return false;
  (void)BeamEffect(CHARA_TAVIEL, beam, kTrailShot);
  Muzzle(beam, 1);
  return true;
}

bool UpdateDashShot(BeamShot& beam) {
  // For twenty frames the shot brakes by 2 while above 2. After that it speeds up by 1.5 toward 25
  // and homes only for ages 20 to 39.
  if (beam.age < 20) {
    if (beam.speed > 2.0f) beam.speed -= 2.0f;
  } else {
    if (beam.speed < 25.0f) beam.speed += 1.5f;
    if (beam.age < 40) Home(beam);
  }
  BeamStraightStep(beam);
  if (beam.age >= 50 && !BeamInsideArena(beam, 20.0f)) return false;
  (void)BeamEffect(CHARA_TAVIEL, beam, kTrailDashShot);
  BeamParticlesBackwards(beam, 1110);
  Muzzle(beam, 3);
  return true;
}

bool UpdateMirrorShot(BeamShot& beam) {
  // This is gentler than the dash shot: it brakes by 1, then speeds up by 2 only to 12, and homes
  // for ages 20 to 49.
  if (beam.age < 20) {
    if (beam.speed > 2.0f) beam.speed -= 1.0f;
  } else {
    if (beam.speed < 12.0f) beam.speed += 2.0f;
    if (beam.age < 50) Home(beam);
  }
  BeamStraightStep(beam);
  if (beam.age >= 50 && !BeamInsideArena(beam, 10.0f)) return false;
  (void)BeamEffect(CHARA_TAVIEL, beam, kTrailMirror);
  Muzzle(beam, 1);
  return true;
}

}  // namespace

int TavielBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_TAVIEL, kTavielBeams, code, pos, angle, ownerKey, initialAge, side, NoExtra{});
}

bool TavielBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100: return UpdateShot(beam);
    case 200: return UpdateDashShot(beam);
    case 300: return UpdateMirrorShot(beam);
    // A beam with an unknown code is kept alive and left unchanged.
    default: return true;
  }
}

void TavielBeamDraw(BeamShot&) {}

void TavielBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100:
    case 300: BeamHitBurst(beam, BeamBurst{1010, 3, 4, 4}); break;
    case 200: BeamHitBurst(beam, BeamBurst{1000, 10, 10, 10}); break;
    default: break;
  }
}

bool TavielTurnDashShot(BeamShot& beam, const float at[3], float radius, float beamRadius, int ownerKey, int side) {
  // A param of 0 means the shot has not been turned yet. Setting it to 1 below means each dash
  // shot is turned at most once.
  if (beam.kind != CHARA_TAVIEL || beam.code != 200 || beam.ownerKey != ownerKey || beam.param != 0.0f) return false;
  if (!HitTestShapes(at, beam.pos, ShapeCircle(radius), ShapeCircle(beamRadius), 0.0f, 0.0f)) return false;
  if (const PlayerData* o = PlayerGetOpponent(side)) {
    beam.moveAngle = GameAtan2(o->pos[1] - beam.pos[1], o->pos[0] - beam.pos[0]);
    beam.angle = beam.moveAngle;
  }
  beam.param = 1.0f;
  // Age 40 ends the dash shot's homing window, so the heading set here is kept. It also means the
  // arena exit check begins ten frames later.
  beam.age = 40;
  if (beam.speed < 12.0f) beam.speed = 12.0f;
  return true;
}
