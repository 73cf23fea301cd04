/*
 * Runs GORSE's three beam kinds from one row table. The bolt flies straight and trails. The ball
 * is made inactive and does not vanish on hit; it bounces off the rim and lays a GORSE flash 100
 * every frame, owned by its own id, so its damage comes through FlashList. The returned shot
 * starts inactive, waits, then becomes active and aims at the opponent. The age carries the bounce
 * count and the waiting phase.
 */
#include "game/weapons/gorse_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBolt = 100, kBall = 200, kReturn = 300;

const BeamKindRow kGorseBeams[] = {
    {kBolt, 12.0f, ShapeBox(24.0f, 8.0f), 120, 10.0f},
    {kBall, 10.0f, ShapeNone(), 200, 10.0f},
    {kReturn, 24.0f, ShapeBox(20.0f, 8.0f), 160, 10.0f},
};

constexpr float kArenaMargin = 10.0f;
constexpr float kRimRadius = 540.0f;
// Each bounce adds this to the ball's age; from kBounceLimit on it bounces no more.
constexpr int kBounceAge = 500;
constexpr int kBounceLimit = 1500;
// The returned shot waits this long, then flies from this age on.
constexpr int kReturnWait = 50;
constexpr int kReturnFlying = 1000;

// An effect of GORSE's set along the beam's draw angle in colour column `column`.
void Trail(const BeamShot& beam, int code, int column) {
  WeaponEffect(CHARA_GORSE, code, SideColour(beam.side, column), beam.pos, beam.angle, beam.ownerKey, beam.side);
}

bool UpdateBall(BeamShot& beam) {
  BeamStraightStep(beam);
  if (beam.age < kBounceLimit && !BeamInsideArena(beam, 0.0f)) {
    // The move angle is reflected about the radial direction d and the ball is set back onto the
    // rim. For example, hitting at d = 0 while moving at angle 0 gives 0 + kPi − 0, straight back.
    const float d = GameAtan2(beam.pos[1], beam.pos[0]);
    beam.moveAngle = 2.0f * d + kPi - beam.moveAngle;
    beam.pos[0] = kRimRadius * GameCos(d);
    beam.pos[1] = kRimRadius * GameSin(d);
    beam.angle = beam.moveAngle;
    // Each bounce adds 500, so a ball starting near age zero passes kBounceLimit after three
    // bounces. After that, its next exit is caught only by the margin-20 test and ends it.
    beam.age += kBounceAge;
    PlaySoundEffectTimed(37, 5);
    BeamEffectAt(CHARA_NONE, beam, 1302, 0.0f);
  }
  if (!BeamInsideArena(beam, 20.0f)) return false;
  (void)WeaponFlash(CHARA_GORSE, 100, beam.pos, beam.moveAngle, beam.id, beam.side);
  Trail(beam, 150, 0);
  return true;
}

bool UpdateReturn(BeamShot& beam) {
  if (beam.age < kReturnFlying) {
    // At age 50 the wait ends and the age jumps to 1000, so this branch runs once. Without an
    // opponent, the shot keeps its created angle.
    if (beam.age >= kReturnWait) {
      beam.age = kReturnFlying;
      beam.active = 1;
      if (const PlayerData* o = PlayerGetOpponent(beam.side)) {
        beam.moveAngle = GameAtan2(o->pos[1] - beam.pos[1], o->pos[0] - beam.pos[0]);
      }
      beam.angle = beam.moveAngle;
      PlaySoundEffectTimed(15, 5);
      CommonEffect(1301, SideColour(beam.side, 1), beam.pos, 0.0f, beam.ownerKey, beam.side);
    }
    return true;
  }
  // Brakes 2.5% a frame from its row speed of 24 until it is 12 or below.
  if (beam.speed > 12.0f) beam.speed *= 0.975f;
  BeamStraightStep(beam);
  if (!BeamInsideArena(beam, kArenaMargin)) return false;
  Trail(beam, 170, 1);
  return true;
}

}  // namespace

int GorseBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_GORSE, kGorseBeams, code, pos, angle, ownerKey, initialAge, side, [](BeamShot& b) {
    if (b.code == kBall) {
      b.active = 0;
      b.vanishOnHit = 0;
    } else if (b.code == kReturn) {
      b.active = 0;
    }
  });
}

bool GorseBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case kBolt:
      BeamStraightStep(beam);
      if (!BeamInsideArena(beam, kArenaMargin)) return false;
      Trail(beam, 100, 1);
      return true;
    case kBall: return UpdateBall(beam);
    case kReturn: return UpdateReturn(beam);
    default: return true;
  }
}

void GorseBeamDraw(BeamShot& beam) {
  // Only the waiting return shot is drawn; flying shots and the other codes show through their
  // trails.
  if (beam.code != kReturn || beam.age >= kReturnFlying) return;
  float screen[3];
  WorldToScreen(beam.pos, screen);
  SphereLook look;
  look.glowMax = 96.0f;
  look.glowBlend = kiva::BlendNormal;
  look.coreMax = 255.0f;
  look.coreBlend = kiva::BlendAdd;
  DrawSphere(screen, BeamColour(beam), 30.0f * beam.scale, 15.0f * beam.scale, beam.alpha, look);
}

void GorseBeamOnVanish(BeamShot& beam) {
  if (beam.code != kBolt && beam.code != kReturn) return;
  BeamBurst burst{1010, 5, 6, 6};
  burst.soundFrames = 3;
  BeamHitBurst(beam, burst);
}
